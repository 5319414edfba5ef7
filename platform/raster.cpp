// Software drawing into an Image, shared by every platform.
#include "platform/raster.h"

#include <algorithm>

namespace kurpo::raster {

void FillBox(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
  const int32_t left = std::max<int32_t>(std::min(x1, x2), 0);
  const int32_t right = std::min<int32_t>(std::max(x1, x2), target.width);
  const int32_t top = std::max<int32_t>(std::min(y1, y2), 0);
  const int32_t bottom = std::min<int32_t>(std::max(y1, y2), target.height);
  // A box wholly beside the image, or of no width, paints nothing: never form a pointer past it.
  if (right <= left) return;
  for (int32_t y = top; y < bottom; ++y) {
    std::fill(&target.at(left, y), &target.at(left, y) + (right - left), rgb);
  }
}

void MaskedBlit(Image& target, const Image& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  // Clip the destination, then clip again against the sheet so no block reads outside it.
  int32_t left = std::max<int32_t>(0, -x);
  int32_t top = std::max<int32_t>(0, -y);
  int32_t right = std::min<int32_t>(w, target.width - x);
  int32_t bottom = std::min<int32_t>(h, target.height - y);
  left = std::max({left, -srcX, -maskX});
  top = std::max({top, -srcY, -maskY});
  right = std::min({right, sheet.width - srcX, sheet.width - maskX});
  bottom = std::min({bottom, sheet.height - srcY, sheet.height - maskY});
  if (right <= left) return;
  for (int32_t row = top; row < bottom; ++row) {
    uint32_t* out = &target.at(x + left, y + row);
    const uint32_t* sprite = &sheet.at(srcX + left, srcY + row);
    const uint32_t* mask = &sheet.at(maskX + left, maskY + row);
    for (int32_t col = left; col < right; ++col) {
      *out = (*out & *mask) | *sprite;
      ++out;
      ++sprite;
      ++mask;
    }
  }
}

void Copy(Image& target, const Image& source, int32_t x, int32_t y) {
  const int32_t left = std::max<int32_t>(0, -x);
  const int32_t top = std::max<int32_t>(0, -y);
  const int32_t right = std::min<int32_t>(source.width, target.width - x);
  const int32_t bottom = std::min<int32_t>(source.height, target.height - y);
  for (int32_t row = top; row < bottom; ++row) {
    if (right <= left) break;
    std::copy(&source.at(left, row), &source.at(left, row) + (right - left),
              &target.at(x + left, y + row));
  }
}

}  // namespace kurpo::raster
