// Whole numbers as kurpo-trace's options take them. The page's test address takes its seed and
// group through the same code, so that the page plays what kurpo-trace plays and refuses what
// kurpo-trace refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kurpo {

// Parses a whole text as an unsigned decimal number no greater than max; digits only, so "+1",
// "-1", " 1", "1x" and "" are all refused, and leading zeros are no part of the number's size.
std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max);

// The value of an option that wants a number from min to max, or why it is refused, in one line
// that names the option and shows the text.
struct OptionNumber {
  std::optional<uint64_t> value;
  std::string refusal;  // empty when the value is taken
};
OptionNumber ReadOptionNumber(std::string_view option, std::string_view text, uint64_t min,
                              uint64_t max);

// The refusal of an option given twice.
std::string GivenTwice(std::string_view option);

}  // namespace kurpo
