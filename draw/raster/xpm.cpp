// Decoding the XPM pictures built into the program.
#include "draw/raster/xpm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace kurpo {

namespace {

// Four characters per pixel at most, so that a pixel's code fits in a word.
constexpr int kMostCharsPerPixel = 4;
// Larger than any picture of the game, small enough that its pixels always fit in memory.
constexpr int kMostSide = 4096;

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

// The colour line after its code: pairs of a key and a value, of which the colour key "c" counts.
bool ParseColour(std::string_view rest, Colour& colour) {
  std::string_view words[16];
  size_t count = 0;
  while (!rest.empty() && count < std::size(words)) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    words[count++] = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  for (size_t i = 0; i + 1 < count; i += 2) {
    if (words[i] != "c") continue;
    colour.clear = IsNone(words[i + 1]);
    colour.rgb = 0;
    return colour.clear || ParseHex(words[i + 1], colour.rgb);
  }
  return false;
}

}  // namespace

Image DecodeXpmImage(const char* const* xpm, std::vector<uint8_t>* clear) {
  if (clear != nullptr) clear->clear();
  if (xpm == nullptr || xpm[0] == nullptr) return {};
  int width = 0;
  int height = 0;
  int colours = 0;
  int chars = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &chars) != 4 || width < 1 ||
      height < 1 || width > kMostSide || height > kMostSide || colours < 1 || chars < 1 ||
      chars > kMostCharsPerPixel) {
    return {};
  }

  std::vector<Colour> palette;
  palette.reserve(size_t(colours));
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    if (line == nullptr || std::strlen(line) < size_t(chars)) return {};
    Colour colour{CodeAt(line, chars), 0, false};
    if (!ParseColour(std::string_view(line + chars), colour)) return {};
    palette.push_back(colour);
  }
  std::sort(palette.begin(), palette.end(),
            [](const Colour& a, const Colour& b) { return a.code < b.code; });

  Image image(width, height);
  if (clear != nullptr) clear->assign(size_t(width) * size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    if (row == nullptr || std::strlen(row) < size_t(width) * size_t(chars)) {
      if (clear != nullptr) clear->clear();
      return {};
    }
    for (int x = 0; x < width; ++x) {
      const uint32_t code = CodeAt(row + size_t(x) * size_t(chars), chars);
      const auto found = std::lower_bound(
          palette.begin(), palette.end(), code,
          [](const Colour& colour, uint32_t wanted) { return colour.code < wanted; });
      if (found == palette.end() || found->code != code) {
        if (clear != nullptr) clear->clear();
        return {};
      }
      image.at(x, y) = found->rgb;
      if (clear != nullptr) (*clear)[size_t(y) * size_t(width) + size_t(x)] = found->clear ? 1 : 0;
    }
  }
  return image;
}

}  // namespace kurpo
