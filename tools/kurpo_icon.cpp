// Writes the game window's icon as a PNG, blown up by a whole number, for the desktop's menu. The
// icon's clear pixels stay clear, so the fish sits on whatever the menu shows behind it.
// Usage: kurpo-icon SCALE OUT.png
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/xpm.h"
#include "tools/png_writer.h"

namespace {

// The opacity of each pixel of an XPM picture: 0 where its colour is "None", else 255. Empty if
// the picture is not the plain kind the art generator writes ("W H COLOURS CHARS-PER-PIXEL").
std::vector<uint8_t> XpmOpacity(const char* const* xpm) {
  int width = 0;
  int height = 0;
  int colours = 0;
  int chars = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &chars) != 4 || width < 1 ||
      height < 1 || chars < 1) {
    return {};
  }
  std::vector<std::string> clear;
  for (int i = 1; i <= colours; ++i) {
    const char* line = xpm[i];
    if (std::strlen(line) > size_t(chars) && std::strstr(line + chars, "None") != nullptr) {
      clear.emplace_back(line, size_t(chars));
    }
  }
  std::vector<uint8_t> opacity;
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    if (std::strlen(row) < size_t(width) * size_t(chars)) return {};
    for (int x = 0; x < width; ++x) {
      const std::string code(row + size_t(x) * size_t(chars), size_t(chars));
      bool isClear = false;
      for (const std::string& c : clear)
        isClear = isClear || c == code;
      opacity.push_back(isClear ? 0 : 255);
    }
  }
  return opacity;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kurpo-icon SCALE OUT.png\n");
    return 2;
  }
  const int scale = std::atoi(argv[1]);
  const char* const* xpm = kurpo::assets::WindowIcon();
  const kurpo::Image icon = kurpo::DecodeXpmImage(xpm);
  if (icon.width == 0 || scale < 1 || scale > 16) {
    std::fprintf(stderr, "kurpo-icon: no icon at scale %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> opacity = XpmOpacity(xpm);
  if (!kurpo::WritePng(kurpo::ScaleNearest(icon, scale),
                       kurpo::ScaleNearest(opacity, icon.width, scale), argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
