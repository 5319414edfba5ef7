// Whole numbers as kurpo-trace's options take them, and the words with which it refuses them.
#include "base/option_number.h"

#include <charconv>
#include <system_error>

#include "base/quoted.h"

namespace kurpo {

std::optional<uint64_t> ParseUnsigned(std::string_view text, uint64_t max) {
  if (text.empty()) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Only digits reach from_chars, so its one possible failure is overflow. 18446744073709551616
  // then leaves value at 0, which would pass the test against max, so the error has to be tested
  // as well.
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

OptionNumber ReadOptionNumber(std::string_view option, std::string_view text, uint64_t min,
                              uint64_t max) {
  const std::optional<uint64_t> value = ParseUnsigned(text, max);
  // ParseUnsigned knows only the upper bound. With a range of 1 to 8, "9" comes back empty and "0"
  // fails here, and both get the same refusal.
  if (value && *value >= min) return OptionNumber{value, {}};
  return OptionNumber{std::nullopt, std::string(option) + " wants a whole number from " +
                                        std::to_string(min) + " to " + std::to_string(max) +
                                        ", not " + Quoted(text)};
}

std::string GivenTwice(std::string_view option) {
  return std::string(option) + " is given more than once";
}

}  // namespace kurpo
