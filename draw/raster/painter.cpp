// Drawing on a window's image through the drawing layer, written down first when asked to.
#include "draw/raster/painter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "draw/raster/raster.h"

namespace kurpo {

namespace {

// Each call of the steady part in words: its kind, then its numbers two to a word.
enum class SteadyCall : uint64_t { Box = 1, Sprite, Text };

uint64_t Pair(int32_t a, int32_t b) {
  return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

void Note(SteadyPart& steady, SteadyCall call, std::initializer_list<int32_t> numbers) {
  steady.Add(uint64_t(call));
  const int32_t* n = numbers.begin();
  for (size_t i = 0; i + 1 < numbers.size(); i += 2)
    steady.Add(Pair(n[i], n[i + 1]));
  if (numbers.size() % 2 != 0) steady.Add(Pair(n[numbers.size() - 1], 0));
}

// The whole image in one colour. With `over`, where it has held that colour alone since the last
// such fill, only the rows drawn on since are painted again: a frame's sea leaves most rows as
// they were.
void FillWhole(Image& target, uint32_t rgb, bool over) {
  const size_t rows = size_t(target.height);
  if (!over || !target.plainKnown || target.plainColour != rgb ||
      target.unplainRows.size() != rows) {
    raster::FillBox(target, 0, 0, target.width, target.height, rgb);
    target.unplainRows.assign(rows, 0);
  } else {
    std::vector<uint8_t>& marked = target.unplainRows;
    for (size_t top = 0; top < rows;) {
      if (marked[top] == 0) {
        ++top;
        continue;
      }
      size_t bottom = top + 1;
      while (bottom < rows && marked[bottom] != 0)
        ++bottom;
      raster::FillBox(target, 0, int32_t(top), target.width, int32_t(bottom), rgb);
      std::fill(marked.begin() + std::ptrdiff_t(top), marked.begin() + std::ptrdiff_t(bottom),
                uint8_t{0});
      top = bottom;
    }
  }
  target.plainKnown = true;
  target.plainColour = rgb;
}

}  // namespace

void Painter::MarkDrawn(int32_t from, int32_t to, bool steady) {
  Image& target = *target_;
  const RowBand band{std::max(from, 0), std::min(to, target.height)};
  if (band.Empty()) return;
  RowBand& rows = steady ? target.steady.rows : target.drawn;
  rows = rows.Joined(band);
  if (target.unplainRows.size() == size_t(target.height)) {
    std::fill(target.unplainRows.begin() + band.top, target.unplainRows.begin() + band.bottom,
              uint8_t{1});
  }
}

void Painter::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
  Fill(x1, y1, x2, y2, bgr, false);
}

void Painter::FillFrame(uint32_t bgr) {
  Fill(0, 0, target_->width, target_->height, bgr, true);
}

void Painter::Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr, bool over) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Box, {}, {x1, y1, x2, y2}, 0, bgr});
  const uint32_t rgb = RgbFromBgr(bgr);
  Image& target = *target_;
  const bool wholeImage = std::min(x1, x2) <= 0 && std::max(x1, x2) >= target.width &&
                          std::min(y1, y2) <= 0 && std::max(y1, y2) >= target.height;
  if (!wholeImage) {
    raster::FillBox(target, x1, y1, x2, y2, rgb);
  } else {
    FillWhole(target, rgb, over);
    target.flat = true;
    target.flatColour = rgb;
    target.drawn = RowBand{};
    target.steady = SteadyPart{};
    return;
  }
  if (steady_) Note(target.steady, SteadyCall::Box, {x1, y1, x2, y2, int32_t(bgr)});
  // A box of no width paints no row.
  if (x1 != x2) MarkDrawn(std::min(y1, y2), std::max(y1, y2), steady_);
}

void Painter::DrawText(std::string_view text, int32_t x, int32_t y, double points, uint32_t bgr) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Text, std::string(text), {x, y}, points, bgr});
  text_->Draw(*target_, text, x, y, points, RgbFromBgr(bgr));
  if (steady_) {
    SteadyPart& steady = target_->steady;
    Note(steady, SteadyCall::Text, {x, y, int32_t(bgr), int32_t(text.size())});
    uint64_t size = 0;
    static_assert(sizeof(size) == sizeof(points));
    std::memcpy(&size, &points, sizeof(size));
    steady.Add(size);
    // The glyphs, eight bytes to a word.
    for (size_t i = 0; i < text.size(); i += 8) {
      uint64_t word = 0;
      for (size_t k = i; k < std::min(text.size(), i + 8); ++k)
        word = word << 8 | uint8_t(text[k]);
      steady.Add(word);
    }
  }
  MarkDrawn(y, y + text_->Height(points), steady_);
}

void Painter::MaskedBlit(const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  if (recorder != nullptr) {
    recorder->push_back(
        DrawOp{DrawOp::Kind::Sprite, sheet.name, {x, y, w, h, srcX, srcY, maskX, maskY}, 0, 0});
  }
  raster::MaskedBlit(*target_, sheet, x, y, w, h, srcX, srcY, maskX, maskY);
  if (steady_) {
    Note(target_->steady, SteadyCall::Sprite, {x, y, w, h, srcX, srcY, maskX, maskY});
    target_->steady.Add(sheet.serial());
  }
  MarkDrawn(y, y + h, steady_);
}

// An image may change between frames, so a picture copied is never steady.
void Painter::DrawPicture(const Image& picture, int32_t x, int32_t y) {
  raster::Copy(*target_, picture, x, y);
  MarkDrawn(y, y + picture.height, false);
}

}  // namespace kurpo
