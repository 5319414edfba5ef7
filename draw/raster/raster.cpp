// Software drawing into an Image, shared by every platform.
#include "draw/raster/raster.h"

#include "draw/raster/sheet_spans.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace kurpo::raster {

namespace {

#if defined(__wasm_simd128__)
// The browser's C library fills wide characters one at a time, a quarter of the page's tick;
// four stores of four pixels a step fill at the speed of its memset.
void FillRun(uint32_t* first, size_t count, uint32_t rgb) {
  const v128_t four = wasm_i32x4_splat(int32_t(rgb));
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    wasm_v128_store(first + i, four);
    wasm_v128_store(first + i + 4, four);
    wasm_v128_store(first + i + 8, four);
    wasm_v128_store(first + i + 12, four);
  }
  for (; i < count; ++i)
    first[i] = rgb;
}
#else
// The C library's fill of wide characters is memset for a 32-bit pattern, as fast as memset
// itself; the compiler's own loop over the pixels stores a fraction of that per cycle.
void FillRun(uint32_t* first, size_t count, uint32_t rgb) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a pixel is one wide character");
  std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(rgb), count);
}
#endif

}  // namespace

void FillBox(Image& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
  const int32_t left = std::max<int32_t>(std::min(x1, x2), 0);
  const int32_t right = std::min<int32_t>(std::max(x1, x2), target.width);
  const int32_t top = std::max<int32_t>(std::min(y1, y2), 0);
  const int32_t bottom = std::min<int32_t>(std::max(y1, y2), target.height);
  // A box wholly beside the image, or of no width, paints nothing: never form a pointer past it.
  if (right <= left || bottom <= top) return;
  // Rows of the whole width lie end to end: one run, such as the playfield's sea, fills at once.
  if (left == 0 && right == target.width) {
    FillRun(&target.at(0, top), size_t(bottom - top) * size_t(target.width), rgb);
    return;
  }
  for (int32_t y = top; y < bottom; ++y)
    FillRun(&target.at(left, y), size_t(right - left), rgb);
}

namespace {

// The part of a w x h block at (x, y) that lands on the target and whose sprite and mask blocks
// both lie inside the sheet, as columns and rows of the block.
struct Clip {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The part that lands on the target alone.
Clip ClipToTarget(const Image& target, int32_t x, int32_t y, int32_t w, int32_t h) {
  return Clip{std::max<int32_t>(0, -x), std::max<int32_t>(0, -y),
              std::min<int32_t>(w, target.width - x), std::min<int32_t>(h, target.height - y)};
}

Clip ClipBlock(const Image& target, const Image& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
               int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  Clip clip = ClipToTarget(target, x, y, w, h);
  clip.left = std::max({clip.left, -srcX, -maskX});
  clip.top = std::max({clip.top, -srcY, -maskY});
  clip.right = std::min({clip.right, sheet.width - srcX, sheet.width - maskX});
  clip.bottom = std::min({clip.bottom, sheet.height - srcY, sheet.height - maskY});
  return clip;
}

void Combine(uint32_t* out, const uint32_t* sprite, const uint32_t* mask, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    out[i] = (out[i] & mask[i]) | sprite[i];
}

// Four pixels at a time, in whichever vector registers the machine has.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// The bits of blocks first .. end - 1.
uint64_t BlockRange(int32_t first, int32_t end) {
  if (first >= end) return 0;
  const uint64_t below = end >= 64 ? ~uint64_t(0) : (uint64_t(1) << end) - 1;
  return below & ~((uint64_t(1) << first) - 1);
}

// Pixels from .. to - 1 of a cell's row; the pointers stand at its column `left`.
void CombineFromSheet(uint32_t* out, const uint32_t* sprite, const uint32_t* mask, int32_t left,
                      int32_t from, int32_t to) {
  for (int32_t i = from; i < to; ++i)
    out[i - left] = (out[i - left] & mask[i - left]) | sprite[i - left];
}

// Only the blocks of four in which some pixel is not kept are worked, as one vector AND and OR
// straight from the sheet; the others are left as they are, which is what AND with white and OR
// with black would give. Where the target cuts the cell, the blocks it cuts are worked pixel by
// pixel.
void BlitByBlocks(Image& target, const Image& sheet, const SheetSpans::Row* rows, const Clip& clip,
                  int32_t x, int32_t y, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  const int32_t firstWhole = (clip.left + 3) / 4;
  const int32_t endWhole = clip.right / 4;
  const uint64_t inside = BlockRange(firstWhole, endWhole);
  const bool cut = clip.left % 4 != 0 || clip.right % 4 != 0;
  const int32_t left = clip.left;
  for (int32_t row = clip.top; row < clip.bottom; ++row) {
    uint64_t bits = rows[row];
    if (bits == 0) continue;
    // Counted from the first column drawn, so that no pointer stands before its row where the
    // target cuts the cell on the left.
    uint32_t* out = &target.at(x + left, y + row);
    const uint32_t* sprite = &sheet.at(srcX + left, srcY + row);
    const uint32_t* mask = &sheet.at(maskX + left, maskY + row);
    if (cut) {
      if (firstWhole < endWhole) {
        CombineFromSheet(out, sprite, mask, left, left, 4 * firstWhole);
        CombineFromSheet(out, sprite, mask, left, 4 * endWhole, clip.right);
      } else {
        CombineFromSheet(out, sprite, mask, left, left, clip.right);
      }
    }
    for (bits &= inside; bits != 0; bits &= bits - 1) {
      const int32_t i = 4 * __builtin_ctzll(bits) - left;
      Pixels4 under;
      Pixels4 cover;
      Pixels4 picture;
      std::memcpy(&under, out + i, sizeof under);
      std::memcpy(&cover, mask + i, sizeof cover);
      std::memcpy(&picture, sprite + i, sizeof picture);
      under = (under & cover) | picture;
      std::memcpy(out + i, &under, sizeof under);
    }
  }
}

// Makes those of the cell's stores first .. first + count - 1, of kPixels pixels each and with
// their colours from `colour` on, that land in the clip, the cell being plain and w x h at
// (x, y). Only replaced pixels are written; the kept ones are never read or written.
template <int32_t kPixels>
void StoreReplaced(Image& target, int32_t x, int32_t y, const Clip& clip, int32_t w, int32_t h,
                   const SheetSpans::Cell& cell, size_t first, size_t count,
                   const uint32_t* colour) {
  const uint32_t* const places = cell.places;
  size_t last = first + count;
  // Places run in order of row, then column, so the rows inside the clip are one stretch.
  if (clip.top > 0 || clip.bottom < h) {
    last = size_t(std::lower_bound(places + first, places + last, uint32_t(clip.bottom) << 16) -
                  places);
    const auto from =
        size_t(std::lower_bound(places + first, places + last, uint32_t(clip.top) << 16) - places);
    colour += (from - first) * kPixels;
    first = from;
  }
  const auto rowOf = [](uint32_t place) { return int32_t(place >> 16); };
  const auto columnOf = [](uint32_t place) { return int32_t(place & 0xFFFF); };
  const auto width = ptrdiff_t(target.width);
  uint32_t* const pixels = target.pixels.data();
  if (clip.left == 0 && clip.right == w) {
    // Indices rather than pointers: (x, y) itself lies above the target when its top is cut.
    const ptrdiff_t origin = ptrdiff_t(y) * width + x;
    if (cell.offsets != nullptr && cell.offsetsWidth == target.width) {
      const uint32_t* const offsets = cell.offsets;
      for (size_t k = first; k < last; ++k, colour += kPixels)
        std::memcpy(pixels + (origin + ptrdiff_t(offsets[k])), colour, kPixels * sizeof *colour);
      return;
    }
    for (size_t k = first; k < last; ++k, colour += kPixels) {
      const ptrdiff_t offset = ptrdiff_t(rowOf(places[k])) * width + columnOf(places[k]);
      std::memcpy(pixels + (origin + offset), colour, kPixels * sizeof *colour);
    }
    return;
  }
  for (size_t k = first; k < last; ++k, colour += kPixels) {
    const int32_t row = rowOf(places[k]);
    const int32_t column = columnOf(places[k]);
    if (column >= clip.left && column + kPixels <= clip.right) {
      std::memcpy(&target.at(x + column, y + row), colour, kPixels * sizeof *colour);
      continue;
    }
    for (int32_t i = std::max(0, clip.left - column); i < std::min(kPixels, clip.right - column);
         ++i)
      target.at(x + column + i, y + row) = colour[i];
  }
}

}  // namespace

void MaskedBlitPerPixel(Image& target, const Image& sheet, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  const Clip clip = ClipBlock(target, sheet, x, y, w, h, srcX, srcY, maskX, maskY);
  if (clip.right <= clip.left) return;
  for (int32_t row = clip.top; row < clip.bottom; ++row) {
    Combine(&target.at(x + clip.left, y + row), &sheet.at(srcX + clip.left, srcY + row),
            &sheet.at(maskX + clip.left, maskY + row), clip.right - clip.left);
  }
}

void MaskedBlit(Image& target, const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h,
                int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY) {
  const Image& image = sheet.image();
  SheetSpans* spans = sheet.spans();
  const SheetSpans::Cell* cell =
      spans != nullptr ? spans->Find(image, srcX, srcY, maskX, maskY, w, h, target.width) : nullptr;
  if (cell == nullptr) {
    MaskedBlitPerPixel(target, image, x, y, w, h, srcX, srcY, maskX, maskY);
    return;
  }
  // A cell that is found lies wholly inside its sheet: only the target can cut it.
  const Clip clip = ClipToTarget(target, x, y, w, h);
  if (clip.right <= clip.left || clip.bottom <= clip.top) return;
  if (cell->plain) {
    const size_t fours = cell->fours;
    const size_t twos = cell->twos;
    const uint32_t* colours = cell->colours;
    StoreReplaced<4>(target, x, y, clip, w, h, *cell, 0, fours, colours);
    StoreReplaced<2>(target, x, y, clip, w, h, *cell, fours, twos, colours + 4 * fours);
    StoreReplaced<1>(target, x, y, clip, w, h, *cell, fours + twos, cell->ones,
                     colours + 4 * fours + 2 * twos);
    return;
  }
  BlitByBlocks(target, image, cell->rows, clip, x, y, srcX, srcY, maskX, maskY);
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
