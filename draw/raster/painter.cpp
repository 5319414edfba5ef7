// Drawing on a window's image through the drawing layer, written down first when asked to.
#include "draw/raster/painter.h"

#include <algorithm>

#include "draw/raster/raster.h"

namespace kurpo {

namespace {

// Rows from .. to - 1 of the target, as far as they lie on it, now count as drawn on.
void MarkDrawn(Image& target, int32_t from, int32_t to) {
  const RowBand band{std::max(from, 0), std::min(to, target.height)};
  if (!band.Empty()) target.drawn = target.drawn.Joined(band);
}

}  // namespace

void Painter::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Box, {}, {x1, y1, x2, y2}, 0, bgr});
  const uint32_t rgb = RgbFromBgr(bgr);
  raster::FillBox(*target_, x1, y1, x2, y2, rgb);
  Image& target = *target_;
  const bool wholeImage = std::min(x1, x2) <= 0 && std::max(x1, x2) >= target.width &&
                          std::min(y1, y2) <= 0 && std::max(y1, y2) >= target.height;
  if (wholeImage) {
    target.flat = true;
    target.flatColour = rgb;
    target.drawn = RowBand{};
    return;
  }
  // A box of no width paints no row.
  if (x1 != x2) MarkDrawn(target, std::min(y1, y2), std::max(y1, y2));
}

void Painter::DrawText(std::string_view text, int32_t x, int32_t y, double points, uint32_t bgr) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Text, std::string(text), {x, y}, points, bgr});
  text_->Draw(*target_, text, x, y, points, RgbFromBgr(bgr));
  MarkDrawn(*target_, y, y + text_->Height(points));
}

void Painter::MaskedBlit(const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  if (recorder != nullptr) {
    recorder->push_back(
        DrawOp{DrawOp::Kind::Sprite, sheet.name, {x, y, w, h, srcX, srcY, maskX, maskY}, 0, 0});
  }
  raster::MaskedBlit(*target_, sheet, x, y, w, h, srcX, srcY, maskX, maskY);
  MarkDrawn(*target_, y, y + h);
}

void Painter::DrawPicture(const Image& picture, int32_t x, int32_t y) {
  raster::Copy(*target_, picture, x, y);
  MarkDrawn(*target_, y, y + picture.height);
}

}  // namespace kurpo
