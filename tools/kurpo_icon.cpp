// Writes the game window's icon as a PNG, blown up by a whole number, for the desktop's menu. The
// icon's clear pixels stay clear, so the fish sits on whatever the menu shows behind it.
// Usage: kurpo-icon SCALE OUT.png
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/xpm.h"
#include "tools/png_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kurpo-icon SCALE OUT.png\n");
    return 2;
  }
  const int scale = std::atoi(argv[1]);
  const kurpo::XpmLines xpm = kurpo::assets::WindowIcon();
  std::vector<uint8_t> clear;
  const kurpo::Image icon = kurpo::DecodeXpmImage(xpm, &clear);
  if (icon.width == 0 || scale < 1 || scale > 16) {
    std::fprintf(stderr, "kurpo-icon: no icon at scale %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> opacity(clear.size());
  for (size_t i = 0; i < clear.size(); ++i)
    opacity[i] = clear[i] != 0 ? 0 : 255;
  if (!kurpo::WritePng(kurpo::ScaleNearest(icon, scale),
                       kurpo::ScaleNearest(opacity, icon.width, scale), argv[2])) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
