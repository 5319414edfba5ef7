// Text in the built-in font: each glyph's coverage comes from the table made at build time, and
// printing blends it into an image, the same way on every platform.
#include "draw/raster/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "draw/raster/glyph_table.h"

namespace kurpo {

namespace {

constexpr char kFirstGlyph = glyphs::kFirst;
constexpr char kLastGlyph = glyphs::kLast;

}  // namespace

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer() = default;

void TextRenderer::Prepare(double points) {
  FaceFor(points);
}

TextRenderer::Face& TextRenderer::FaceFor(double points) {
  for (auto& face : faces_) {
    if (face->points == points) return *face;
  }
  const glyphs::Face* made = nullptr;
  for (size_t i = 0; i < glyphs::kFaceCount; ++i) {
    if (glyphs::kFaces[i].points == points) made = &glyphs::kFaces[i];
  }
  // Printing at a size no glyphs were made for is a fault of the program, not a blank line.
  if (made == nullptr) {
    std::fprintf(stderr, "kurpo: failed check: text at %g pt, a size the font was not made at\n",
                 points);
    std::abort();
  }
  auto face = std::make_unique<Face>();
  face->points = points;
  for (size_t i = 0; i < glyphs::kCount; ++i) {
    const glyphs::Glyph& source = made->glyphs[i];
    Glyph& glyph = face->glyphs[i];
    glyph.advance = source.advance;
    glyph.width = source.width;
    glyph.height = source.height;
    glyph.coverage = made->coverage + source.offset;
    WorkOutPaint(glyph);
    face->height = std::max(face->height, glyph.height);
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
    const uint8_t* coverage = glyph.coverage + size_t(row) * size_t(glyph.width);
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
