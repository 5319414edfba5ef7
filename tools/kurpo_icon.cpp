// Writes the game window's icon as a PNG, blown up by a whole number, for the desktop's menu and
// the web page's manifest, or as an icon file (OUT ending in .ico) for the page's favicon. The
// icon's clear pixels stay clear, so the fish sits on whatever the menu shows behind it.
// Usage: kurpo-icon SCALE OUT.png|OUT.ico
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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
  const kurpo::Image scaled = kurpo::ScaleNearest(icon, scale);
  const std::vector<uint8_t> png =
      kurpo::EncodePng(scaled, kurpo::ScaleNearest(opacity, icon.width, scale));
  const std::string out = argv[2];
  const bool ico = out.size() > 4 && out.compare(out.size() - 4, 4, ".ico") == 0;
  if (!kurpo::WriteFile(ico ? kurpo::EncodeIco(png, scaled.width, scaled.height) : png, out)) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
