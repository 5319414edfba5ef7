// Text in the built-in font: SDL_ttf renders each glyph once per size; printing blends the kept
// coverage into an image, the same way on every platform.
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/font_data.h"

namespace kurpo {

namespace {

constexpr char kFirstGlyph = ' ';
constexpr char kLastGlyph = '~';

}  // namespace

TextRenderer::TextRenderer() {
  if (TTF_WasInit() == 0) TTF_Init();
}

TextRenderer::~TextRenderer() = default;

void TextRenderer::Prepare(double points) {
  FaceFor(points);
}

TextRenderer::Face& TextRenderer::FaceFor(double points) {
  for (auto& face : faces_) {
    if (face->points == points) return *face;
  }
  auto face = std::make_unique<Face>();
  face->points = points;
  // TTF sizes are whole points: four times the size at a quarter of 96 dpi keeps 9.75 pt exact.
  SDL_RWops* data = SDL_RWFromConstMem(kFontData, int(kFontDataSize));
  TTF_Font* font = TTF_OpenFontDPIRW(data, 1, int(std::lround(points * 4)), 24, 24);
  if (font != nullptr) {
    for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
      Glyph& glyph = face->glyphs[size_t(c - kFirstGlyph)];
      int minX = 0, maxX = 0, minY = 0, maxY = 0;
      TTF_GlyphMetrics32(font, uint32_t(c), &minX, &maxX, &minY, &maxY, &glyph.advance);
      SDL_Surface* rendered =
          TTF_RenderGlyph32_Blended(font, uint32_t(c), SDL_Color{255, 255, 255, 255});
      if (rendered == nullptr) continue;
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(rendered);
      if (argb == nullptr) continue;
      glyph.width = argb->w;
      glyph.height = argb->h;
      glyph.coverage.resize(size_t(argb->w) * argb->h);
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
          glyph.coverage[size_t(y) * argb->w + x] = uint8_t(row[x] >> 24);
      }
      glyph.inkBegin.assign(size_t(argb->h), 0);
      glyph.inkEnd.assign(size_t(argb->h), 0);
      for (int y = 0; y < argb->h; ++y) {
        const uint8_t* row = glyph.coverage.data() + size_t(y) * argb->w;
        int begin = 0;
        int end = argb->w;
        while (begin < end && row[begin] == 0)
          ++begin;
        while (end > begin && row[end - 1] == 0)
          --end;
        if (begin < end) {
          glyph.inkBegin[size_t(y)] = uint16_t(begin);
          glyph.inkEnd[size_t(y)] = uint16_t(end);
        }
      }
      SDL_FreeSurface(argb);
    }
    TTF_CloseFont(font);
  }
  faces_.push_back(std::move(face));
  return *faces_.back();
}

int TextRenderer::Width(std::string_view text, double points) {
  const Face& face = FaceFor(points);
  int width = 0;
  for (char c : text) {
    if (c >= kFirstGlyph && c <= kLastGlyph) width += face.glyphs[size_t(c - kFirstGlyph)].advance;
  }
  return width;
}

void TextRenderer::Draw(Image& target, std::string_view text, int32_t x, int32_t y, double points,
                        uint32_t rgb) {
  const Face& face = FaceFor(points);
  const CoverageParts over = CoverageColour(rgb);
  int32_t pen = x;
  for (char c : text) {
    if (c < kFirstGlyph || c > kLastGlyph) continue;
    const Glyph& glyph = face.glyphs[size_t(c - kFirstGlyph)];
    // The columns and rows of the glyph that land on the target.
    const int firstColumn = std::max(0, -pen);
    const int endColumn = std::min(glyph.width, target.width - pen);
    const int firstRow = std::max(0, -y);
    const int endRow = std::min(glyph.height, target.height - y);
    for (int gy = firstRow; gy < endRow; ++gy) {
      const int begin = std::max<int>(firstColumn, glyph.inkBegin[size_t(gy)]);
      const int end = std::min<int>(endColumn, glyph.inkEnd[size_t(gy)]);
      if (begin >= end) continue;
      const uint8_t* __restrict coverage = glyph.coverage.data() + size_t(gy) * glyph.width + begin;
      uint32_t* __restrict out = &target.at(pen + begin, y + gy);
      // Every pixel of the inked columns takes the same arithmetic, uncovered ones included, so
      // the loop has no branch to guess wrong.
      const int count = end - begin;
      int i = 0;
      for (; i + 2 <= count; i += 2)
        BlendCoverageTwo(out + i, coverage + i, over);
      for (; i < count; ++i)
        out[i] = BlendCoverage(rgb, out[i], coverage[i]);
    }
    pen += glyph.advance;
  }
}

}  // namespace kurpo
