// What masked drawing knows about the cells of one sprite sheet. Most pixels of a cell are either
// kept (white mask, black picture) or replaced (black mask), so each row of a cell is worked out
// once, on the cell's first drawing, in blocks of four pixels: which blocks hold a pixel that is
// not kept. Drawing then works only those. The room for them is taken when the sheet loads, so
// working out a cell during play allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace kurpo {

class SheetSpans {
 public:
  // One row of a cell: bit b is set when block b (pixels 4b to 4b + 3) holds a pixel that is not
  // kept.
  using Row = uint64_t;

  SheetSpans();
  // A copy starts with no cells worked out, but with the same room.
  SheetSpans(const SheetSpans& other);
  SheetSpans& operator=(const SheetSpans& other);
  SheetSpans(SheetSpans&&) noexcept = default;
  SheetSpans& operator=(SheetSpans&&) noexcept = default;
  ~SheetSpans() = default;

  // The rows of a w x h cell of the sheet. nullptr when its width is no multiple of four or
  // above 256, when it does not lie wholly inside the sheet, or when there is no room left for
  // it; it is then drawn pixel by pixel.
  const Row* Rows(const Image& sheet, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY,
                  int32_t w, int32_t h);

 private:
  struct Key {
    int32_t srcX, srcY, maskX, maskY, w, h;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    uint32_t firstRow;  // into rows_
    bool used;
  };
  // Far more than the cells the game has; a sheet that had more would draw the rest pixel by
  // pixel.
  static constexpr size_t kSlots = 256;
  static constexpr size_t kRows = 16 * 1024;

  void Reserve();
  uint32_t WorkOut(const Image& sheet, const Key& key);

  std::array<Entry, kSlots> entries_{};
  std::vector<Row> rows_;
};

}  // namespace kurpo
