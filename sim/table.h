// Fixed-size tables whose every index is checked: an index outside a table stops the program with a
// message that names the table and the index, instead of reading or writing someone else's memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kurpo {

// A string literal usable as a template argument, so each table carries its name at no cost.
template <size_t N>
struct TableName {
  char text[N];
  constexpr TableName(const char (&name)[N]) { std::copy_n(name, N, text); }  // NOLINT
};

[[noreturn]] void TableIndexFault(const char* table, long index, long size);
// Any other check that failed: the program stops and says which.
[[noreturn]] void CheckFault(const char* what);

template <typename T, int16_t Size, TableName Name>
struct Table {
  T slot[Size]{};

  static constexpr int16_t size = Size;

  constexpr bool operator==(const Table&) const = default;

  constexpr T& operator[](long index) {
    if (index < 0 || index >= Size) TableIndexFault(Name.text, index, Size);
    return slot[index];
  }
  constexpr const T& operator[](long index) const {
    if (index < 0 || index >= Size) TableIndexFault(Name.text, index, Size);
    return slot[index];
  }
};

}  // namespace kurpo
