// Decoding the XPM pictures built into the program.
#include "draw/raster/xpm.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <span>
#include <string_view>

namespace kurpo {

namespace {

// Four characters per pixel at most, so that a pixel's code fits in a word.
constexpr int kMostCharsPerPixel = 4;
// Larger than any picture of the game, small enough that its pixels always fit in memory.
constexpr int kMostSide = 4096;

struct Header {
  int width = 0;
  int height = 0;
  int colours = 0;
  int chars = 0;
};

struct Colour {
  uint32_t code;
  uint32_t rgb;
  bool clear;
};

uint32_t CodeAt(const char* text, int chars) {
  uint32_t code = 0;
  for (int i = 0; i < chars; ++i)
    code = code << 8 | uint8_t(text[i]);
  return code;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RGB", "#RRGGBB", "#RRRGGGBBB" or "#RRRRGGGGBBBB"; each part keeps its top eight bits, a
// one-digit part is repeated ("#F80" is "#FF8800").
bool ParseHex(std::string_view value, uint32_t& rgb) {
  if (value.size() < 4 || value[0] != '#' || (value.size() - 1) % 3 != 0) return false;
  const size_t digits = (value.size() - 1) / 3;
  if (digits > 4) return false;
  rgb = 0;
  for (size_t part = 0; part < 3; ++part) {
    uint32_t whole = 0;
    for (size_t i = 0; i < digits; ++i) {
      const int digit = HexDigit(value[1 + part * digits + i]);
      if (digit < 0) return false;
      whole = whole << 4 | uint32_t(digit);
    }
    // The bits below the top eight of a part of three or four digits.
    constexpr uint32_t kDropped[] = {0, 0, 0, 4, 8};
    const uint32_t top = digits == 1 ? whole * 0x11 : whole >> kDropped[digits];
    rgb = rgb << 8 | top;
  }
  return true;
}

bool IsNone(std::string_view value) {
  return value.size() == 4 && std::tolower(uint8_t(value[0])) == 'n' &&
         std::tolower(uint8_t(value[1])) == 'o' && std::tolower(uint8_t(value[2])) == 'n' &&
         std::tolower(uint8_t(value[3])) == 'e';
}

// The words of `text` between blanks and tabs, as many as `words` holds; returns how many it found.
size_t SplitWords(std::string_view text, std::span<std::string_view> words) {
  size_t count = 0;
  while (!text.empty() && count < words.size()) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const size_t end = std::min(text.find_first_of(" \t"), text.size());
    words[count++] = text.substr(0, end);
    text.remove_prefix(end);
  }
  return count;
}

// A header number: the whole word in decimal digits, no sign, from `least` to `most`.
bool ParseNumber(std::string_view word, int least, int most, int& value) {
  if (word.empty() || word[0] < '0' || word[0] > '9') return false;
  const char* const end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  return error == std::errc{} && stop == end && value >= least && value <= most;
}

// "WIDTH HEIGHT COLOURS CHARS-PER-PIXEL" and nothing more, each within what the picture's lines
// can hold: a colour line for each colour and a row for each row after the header line.
bool ParseHeader(std::string_view line, size_t lineCount, Header& header) {
  std::string_view words[5];
  if (SplitWords(line, words) != 4) return false;
  if (!ParseNumber(words[0], 1, kMostSide, header.width) ||
      !ParseNumber(words[1], 1, kMostSide, header.height) ||
      !ParseNumber(words[2], 1, std::numeric_limits<int>::max(), header.colours) ||
      !ParseNumber(words[3], 1, kMostCharsPerPixel, header.chars)) {
    return false;
  }
  return size_t(header.colours) + size_t(header.height) < lineCount;
}

// The colour line after its code: pairs of a key and a value, of which the colour key "c" counts.
bool ParseColour(std::string_view rest, Colour& colour) {
  std::string_view words[16];
  const size_t count = SplitWords(rest, words);
  for (size_t i = 0; i + 1 < count; i += 2) {
    if (words[i] != "c") continue;
    colour.clear = IsNone(words[i + 1]);
    uint32_t hex = 0;
    if (!colour.clear && !ParseHex(words[i + 1], hex)) return false;
    colour.rgb = RgbFromHex(hex);
    return true;
  }
  return false;
}

}  // namespace

Image DecodeXpmImage(XpmLines lines, std::vector<uint8_t>* clear) {
  if (clear != nullptr) clear->clear();
  Header header;
  if (lines.empty() || lines[0] == nullptr || !ParseHeader(lines[0], lines.size(), header)) {
    return {};
  }
  const size_t colours = size_t(header.colours);
  const size_t chars = size_t(header.chars);
  const XpmLines colourLines = lines.subspan(1, colours);
  const XpmLines rows = lines.subspan(1 + colours, size_t(header.height));

  std::vector<Colour> palette;
  palette.reserve(colours);
  for (const char* line : colourLines) {
    if (line == nullptr) return {};
    const std::string_view text(line);
    if (text.size() < chars) return {};
    Colour colour{CodeAt(line, header.chars), 0, false};
    if (!ParseColour(text.substr(chars), colour)) return {};
    palette.push_back(colour);
  }
  std::sort(palette.begin(), palette.end(),
            [](const Colour& a, const Colour& b) { return a.code < b.code; });
  // Every row is there and long enough before the picture's pixels are allocated.
  const size_t rowBytes = size_t(header.width) * chars;
  for (const char* row : rows) {
    if (row == nullptr || std::string_view(row).size() < rowBytes) return {};
  }

  Image image(header.width, header.height);
  if (clear != nullptr) clear->assign(size_t(header.width) * size_t(header.height), 0);
  for (int y = 0; y < header.height; ++y) {
    const char* row = rows[size_t(y)];
    for (int x = 0; x < header.width; ++x) {
      const uint32_t code = CodeAt(row + size_t(x) * chars, header.chars);
      const auto found = std::lower_bound(
          palette.begin(), palette.end(), code,
          [](const Colour& colour, uint32_t wanted) { return colour.code < wanted; });
      if (found == palette.end() || found->code != code) {
        if (clear != nullptr) clear->clear();
        return {};
      }
      image.at(x, y) = found->rgb;
      if (clear != nullptr) {
        (*clear)[size_t(y) * size_t(header.width) + size_t(x)] = found->clear ? 1 : 0;
      }
    }
  }
  return image;
}

}  // namespace kurpo
