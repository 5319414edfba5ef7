// Drawing on a window's image through the drawing layer, written down first when asked to.
#include "draw/raster/painter.h"

#include "draw/raster/raster.h"

namespace kurpo {

void Painter::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Box, {}, {x1, y1, x2, y2}, 0, bgr});
  raster::FillBox(*target_, x1, y1, x2, y2, RgbFromBgr(bgr));
}

void Painter::DrawText(std::string_view text, int32_t x, int32_t y, double points, uint32_t bgr) {
  if (recorder != nullptr)
    recorder->push_back(DrawOp{DrawOp::Kind::Text, std::string(text), {x, y}, points, bgr});
  text_->Draw(*target_, text, x, y, points, RgbFromBgr(bgr));
}

void Painter::MaskedBlit(const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                         int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  if (recorder != nullptr) {
    recorder->push_back(
        DrawOp{DrawOp::Kind::Sprite, sheet.name, {x, y, w, h, srcX, srcY, maskX, maskY}, 0, 0});
  }
  raster::MaskedBlit(*target_, sheet, x, y, w, h, srcX, srcY, maskX, maskY);
}

void Painter::DrawPicture(const Image& picture, int32_t x, int32_t y) {
  raster::Copy(*target_, picture, x, y);
}

}  // namespace kurpo
