// Lines of text laid out the way a sanitizer can police: every line in an allocation of its own,
// exactly as long as its text and the end that C strings need, and the table of lines exactly as
// long as the count. A decoder that reads one byte past a line, or one line past the last, faults
// under AddressSanitizer instead of reading a neighbour.
#pragma once

#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kurpo::testing {

class ExactLines {
 public:
  template <typename Texts>
  explicit ExactLines(const Texts& texts) {
    for (const std::string_view text : texts)
      Add(text);
    Seal();
  }
  ExactLines(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts)
      Add(text);
    Seal();
  }
  // `text` cut at every '\n', the NUL bytes kept, so a NUL ends a line early as C strings do.
  static ExactLines SplitAtNewlines(std::string_view text) {
    ExactLines lines;
    for (;;) {
      const size_t end = text.find('\n');
      lines.Add(text.substr(0, end));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    lines.Seal();
    return lines;
  }

  std::span<const char* const> span() const { return {table_.get(), texts_.size()}; }

 private:
  ExactLines() = default;

  void Add(std::string_view text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    texts_.push_back(std::move(copy));
  }
  void Seal() {
    table_ = std::make_unique<const char*[]>(texts_.size());
    for (size_t i = 0; i < texts_.size(); ++i)
      table_[i] = texts_[i].get();
  }

  std::vector<std::unique_ptr<char[]>> texts_;
  std::unique_ptr<const char*[]> table_;
};

}  // namespace kurpo::testing
