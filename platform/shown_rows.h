// Which rows of a window's image a repaint sends to the screen, from what the drawing says it
// changed (Image::drawn, Image::flat) rather than from a comparison of the pixels: every platform
// that keeps the last picture on its screen asks the same.
#pragma once

#include <cstdint>

#include "draw/raster/image.h"

namespace kurpo {

class ShownRows {
 public:
  // The rows of the image as it is now that can differ from what the screen holds, the image's
  // account of its drawing then taken; every row with `whole`, when the screen may hold none of
  // it (a window just shown or uncovered, a surface made anew).
  RowBand Take(Image& image, bool whole);
  // The screen shows something else than the image now (a picture in its place, the image blown
  // up): the next repaint sends every row.
  void Forget() { onScreen_ = false; }

 private:
  bool onScreen_ = false;  // the screen holds the image as it was last taken
  // The image as it was last taken: every row outside `drawn_` held `colour_` alone.
  bool flat_ = false;
  uint32_t colour_ = 0;
  RowBand drawn_;
};

}  // namespace kurpo
