// Renders the game's font through SDL_ttf at every size the game prints at and writes the glyphs'
// coverage as a C++ source, so that the game itself draws text without a font library.
// Usage: kurpo-fontgen FONT.ttf OUTPUT.cpp
#include <cstdio>
#include <string>

#include "draw/raster/glyph_table.h"
#include "draw/raster/text.h"
#include "tools/fontgen/glyph_render.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kurpo-fontgen FONT.ttf OUTPUT.cpp\n");
    return 2;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "kurpo-fontgen: %s\n", TTF_GetError());
    return 1;
  }
  std::string out =
      "// Generated at build time by kurpo-fontgen from the game's font; do not edit.\n"
      "#include \"draw/raster/glyph_table.h\"\n\nnamespace kurpo::glyphs {\nnamespace {\n";
  std::string faces;
  int index = 0;
  for (const double points : kurpo::kTextSizes) {
    TTF_Font* font = kurpo::fontgen::OpenFace(argv[1], points);
    if (font == nullptr) {
      std::fprintf(stderr, "kurpo-fontgen: cannot open %s: %s\n", argv[1], TTF_GetError());
      return 1;
    }
    std::string table = "constexpr Glyph kGlyphs" + std::to_string(index) + "[] = {\n";
    std::string coverage = "constexpr uint8_t kCoverage" + std::to_string(index) + "[] = {";
    size_t offset = 0;
    for (char c = kurpo::glyphs::kFirst; c <= kurpo::glyphs::kLast; ++c) {
      kurpo::fontgen::Rendered glyph;
      if (!kurpo::fontgen::Render(font, c, glyph)) {
        std::fprintf(stderr, "kurpo-fontgen: cannot render '%c' at %g pt: %s\n", c, points,
                     TTF_GetError());
        return 1;
      }
      table += "    {" + std::to_string(glyph.advance) + ", " + std::to_string(glyph.width) + ", " +
               std::to_string(glyph.height) + ", " + std::to_string(offset) + "},\n";
      for (size_t i = 0; i < glyph.coverage.size(); ++i) {
        coverage += (i % 32 == 0 ? "\n    " : " ") + std::to_string(glyph.coverage[i]) + ",";
      }
      offset += glyph.coverage.size();
    }
    TTF_CloseFont(font);
    out += table;
    out += "};\n";
    out += coverage;
    out += "\n};\n";
    char size[32];
    std::snprintf(size, sizeof size, "%.17g", points);
    faces += "    {" + std::string(size) + ", kGlyphs" + std::to_string(index) + ", kCoverage" +
             std::to_string(index) + "},\n";
    ++index;
  }
  TTF_Quit();
  out += "\n}  // namespace\n\nconst Face kFaces[] = {\n" + faces +
         "};\nconst size_t kFaceCount = " + std::to_string(index) +
         ";\n\n}  // namespace kurpo::glyphs\n";
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "kurpo-fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
