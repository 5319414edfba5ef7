// Text in the built-in font: SDL_ttf renders each glyph once per size; printing blends the kept
// coverage into an image, the same way on every platform.
#include "draw/raster/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/raster/font_data.h"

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
      WorkOutPaint(glyph);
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

void TextRenderer::WorkOutPaint(Glyph& glyph) {
  constexpr uint8_t kFull = 255;
  for (int row = 0; row < glyph.height; ++row) {
    const uint8_t* coverage = glyph.coverage.data() + size_t(row) * size_t(glyph.width);
    for (int column = 0; column < glyph.width;) {
      if (coverage[column] == kFull) {
        int end = column + 1;
        while (end < glyph.width && coverage[end] == kFull)
          ++end;
        glyph.solids.push_back(Glyph::Solid{uint16_t(row), uint16_t(column), uint16_t(end)});
        column = end;
        continue;
      }
      if (coverage[column] != 0)
        glyph.edges.push_back(Glyph::Edge{uint16_t(row), uint16_t(column), coverage[column]});
      ++column;
    }
  }
}

TextRenderer::Clip TextRenderer::ClipGlyph(const Image& target, const Glyph& glyph, int32_t x,
                                           int32_t y) {
  return Clip{std::max(0, -x), std::min(glyph.width, target.width - x), std::max(0, -y),
              std::min(glyph.height, target.height - y)};
}

namespace {

// A run of one colour, four pixels to a store where it is long enough; the last store ends where
// the run ends, over part of the one before it when the run is no multiple of four.
void PaintRun(uint32_t* out, int32_t count, uint32_t rgb) {
  if (count < 4) {
    for (int32_t i = 0; i < count; ++i)
      out[i] = rgb;
    return;
  }
  const uint32_t four[4] = {rgb, rgb, rgb, rgb};
  for (int32_t i = 0; i + 4 < count; i += 4)
    std::memcpy(out + i, four, sizeof four);
  std::memcpy(out + count - 4, four, sizeof four);
}

}  // namespace

void TextRenderer::Draw(Image& target, std::string_view text, int32_t x, int32_t y, double points,
                        uint32_t rgb) {
  const Face& face = FaceFor(points);
  // Held here: the compiler cannot know that painting pixels leaves the image's fields alone.
  uint32_t* const pixels = target.pixels.data();
  const auto width = ptrdiff_t(target.width);
  const CoverageParts over = CoverageColour(rgb);
  int32_t pen = x;
  for (char c : text) {
    if (c < kFirstGlyph || c > kLastGlyph) continue;
    const Glyph& glyph = face.glyphs[size_t(c - kFirstGlyph)];
    const Clip clip = ClipGlyph(target, glyph, pen, y);
    const bool whole = clip.firstColumn == 0 && clip.firstRow == 0 &&
                       clip.endColumn == glyph.width && clip.endRow == glyph.height;
    const auto at = [pixels, width, pen, y](int32_t row, int32_t column) {
      return pixels + (ptrdiff_t(y + row) * width + (pen + column));
    };
    for (const Glyph::Solid& solid : glyph.solids) {
      int32_t begin = solid.begin;
      int32_t end = solid.end;
      if (!whole) {
        if (solid.row < clip.firstRow || solid.row >= clip.endRow) continue;
        begin = std::max(begin, clip.firstColumn);
        end = std::min(end, clip.endColumn);
        if (begin >= end) continue;
      }
      PaintRun(at(solid.row, begin), end - begin, rgb);
    }
    if (whole) {
      // Two at a time: no two edges are the same pixel, so a pair is read and written together.
      const Glyph::Edge* edge = glyph.edges.data();
      const Glyph::Edge* const end = edge + glyph.edges.size();
      for (; edge + 2 <= end; edge += 2) {
        BlendCoverageTwo(*at(edge[0].row, edge[0].column), *at(edge[1].row, edge[1].column),
                         edge[0].coverage, edge[1].coverage, over);
      }
      if (edge != end) {
        uint32_t* out = at(edge->row, edge->column);
        *out = BlendCoverage(rgb, *out, edge->coverage);
      }
    } else {
      for (const Glyph::Edge& edge : glyph.edges) {
        if (edge.row < clip.firstRow || edge.row >= clip.endRow || edge.column < clip.firstColumn ||
            edge.column >= clip.endColumn)
          continue;
        uint32_t* out = at(edge.row, edge.column);
        *out = BlendCoverage(rgb, *out, edge.coverage);
      }
    }
    pen += glyph.advance;
  }
}

void TextRenderer::DrawPerPixel(Image& target, std::string_view text, int32_t x, int32_t y,
                                double points, uint32_t rgb) {
  const Face& face = FaceFor(points);
  int32_t pen = x;
  for (char c : text) {
    if (c < kFirstGlyph || c > kLastGlyph) continue;
    const Glyph& glyph = face.glyphs[size_t(c - kFirstGlyph)];
    const Clip clip = ClipGlyph(target, glyph, pen, y);
    for (int32_t row = clip.firstRow; row < clip.endRow; ++row) {
      for (int32_t column = clip.firstColumn; column < clip.endColumn; ++column) {
        uint32_t& out = target.at(pen + column, y + row);
        out = BlendCoverage(rgb, out, glyph.coverage[size_t(row) * size_t(glyph.width) + column]);
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace kurpo
