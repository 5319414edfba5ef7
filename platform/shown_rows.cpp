// A frame fills the sea over the whole image and draws the rest on it: the rows that can have
// changed since the last frame are this frame's drawn rows and the last frame's, all others being
// the sea's colour on both, or the steady part drawn alike on the same sea.
#include "platform/shown_rows.h"

namespace kurpo {

ShownBands ShownBands::Of(RowBand a, RowBand b) {
  if (a.Empty() || b.Empty() || (a.top <= b.bottom && b.top <= a.bottom))
    return ShownBands{a.Joined(b), RowBand{}};
  return a.top < b.top ? ShownBands{a, b} : ShownBands{b, a};
}

ShownBands ShownRows::Take(Image& image, bool whole) {
  ShownBands bands{RowBand{0, image.height}, RowBand{}};
  const RowBand drawnNow = image.drawn.Joined(image.steady.rows);
  if (!whole && onScreen_) {
    if (!image.flat) {
      bands = ShownBands::Of(drawnNow, RowBand{});
    } else if (flat_ && colour_ == image.flatColour) {
      const bool steadyAlike = steadyKnown_ && image.steady.DrawnAlike(steady_);
      bands = ShownBands::Of(image.drawn.Joined(drawn_),
                             steadyAlike ? RowBand{} : image.steady.rows.Joined(steady_.rows));
    }
  }
  if (image.flat) {
    flat_ = true;
    colour_ = image.flatColour;
    drawn_ = image.drawn;
    steady_ = image.steady;
    steadyKnown_ = true;
  } else if (flat_) {
    // Drawn on without the sea under it: the steady part is no longer known to be alone on its
    // rows, which count as drawn from now on.
    drawn_ = drawn_.Joined(steady_.rows).Joined(drawnNow);
    steady_.rows = RowBand{};
    steadyKnown_ = false;
  }
  onScreen_ = true;
  image.drawn = RowBand{};
  image.flat = false;
  image.steady.rows = RowBand{};
  image.steady.count = 0;
  image.steady.overflowed = false;
  return bands;
}

bool ShownRows::MarksHold(const Image& image) const {
  const size_t rows = size_t(image.height);
  return marksKnown_ && image.plainKnown && image.plainColour == marksColour_ &&
         image.unplainRows.size() == rows && marks_.size() == rows;
}

// Kept in place: a window's marks keep their size, so play allocates nothing here.
void ShownRows::KeepMarks(const Image& image) {
  marksKnown_ = image.plainKnown && image.unplainRows.size() == size_t(image.height);
  if (!marksKnown_) return;
  marks_.assign(image.unplainRows.begin(), image.unplainRows.end());
  marksColour_ = image.plainColour;
}

}  // namespace kurpo
