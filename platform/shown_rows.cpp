// A frame fills the sea over the whole image and draws the rest on it: the rows that can have
// changed since the last frame are this frame's drawn rows and the last frame's, all others being
// the sea's colour on both.
#include "platform/shown_rows.h"

namespace kurpo {

RowBand ShownRows::Take(Image& image, bool whole) {
  const RowBand all{0, image.height};
  RowBand band = all;
  if (!whole && onScreen_) {
    if (!image.flat) {
      band = image.drawn;
    } else if (flat_ && colour_ == image.flatColour) {
      band = image.drawn.Joined(drawn_);
    }
  }
  if (image.flat) {
    flat_ = true;
    colour_ = image.flatColour;
    drawn_ = image.drawn;
  } else if (flat_) {
    drawn_ = drawn_.Joined(image.drawn);
  }
  onScreen_ = true;
  image.drawn = RowBand{};
  image.flat = false;
  return band;
}

}  // namespace kurpo
