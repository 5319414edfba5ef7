// Which rows of a window's image a repaint sends to the screen, from what the drawing says it
// changed (Image::drawn, Image::flat, Image::steady) rather than from a comparison of the pixels:
// every platform that keeps the last picture on its screen asks the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

// The rows a repaint sends: one band, or two with rows between them that stay as they are, the
// upper one first.
struct ShownBands {
  RowBand first;
  RowBand second;  // empty but where apart from the first

  // The rows of both, as one band where they touch or overlap.
  static ShownBands Of(RowBand a, RowBand b);
  bool Empty() const { return first.Empty() && second.Empty(); }
  bool Holds(int32_t y) const {
    return (y >= first.top && y < first.bottom) || (y >= second.top && y < second.bottom);
  }
  bool operator==(const ShownBands&) const = default;
};

class ShownRows {
 public:
  // The rows of the image as it is now that can differ from what the screen holds, the image's
  // account of its drawing then taken; every row with `whole`, when the screen may hold none of
  // it (a window just shown or uncovered, a surface made anew).
  ShownBands Take(Image& image, bool whole);
  // As Take, each band cut into the runs of rows drawn on in this frame or the last, as the
  // image marks the rows drawn since its last fill (Image::unplainRows): every other row held
  // the fill's colour alone on both. Runs fewer than `joinBelow` rows apart go as one, for a
  // screen where a send of rows costs more than the rows between. Each run goes to `send`, the
  // upper first.
  template <typename Send>
  void TakeRuns(Image& image, int32_t joinBelow, Send send);
  // The screen shows something else than the image now (a picture in its place, the image blown
  // up): the next repaint sends every row.
  void Forget() { onScreen_ = false; }

 private:
  // Whether the marks kept and the image's own tell every row either frame drew on.
  bool MarksHold(const Image& image) const;
  void KeepMarks(const Image& image);

  bool onScreen_ = false;  // the screen holds the image as it was last taken
  // The image as it was last taken: every row outside `drawn_` and the steady part's rows held
  // `colour_` alone, and those rows held `colour_` under the steady part, when it is known.
  bool flat_ = false;
  uint32_t colour_ = 0;
  RowBand drawn_;
  SteadyPart steady_;
  bool steadyKnown_ = false;
  // The image's marks of rows drawn on since its fill with marksColour_, as it was last taken.
  std::vector<uint8_t> marks_;
  bool marksKnown_ = false;
  uint32_t marksColour_ = 0;
};

template <typename Send>
void ShownRows::TakeRuns(Image& image, int32_t joinBelow, Send send) {
  const bool cut = onScreen_ && MarksHold(image);
  const ShownBands bands = Take(image, false);
  for (const RowBand band : {bands.first, bands.second}) {
    if (!cut) {
      if (!band.Empty()) send(band);
      continue;
    }
    RowBand run;
    for (int32_t y = band.top; y < band.bottom; ++y) {
      if (image.unplainRows[size_t(y)] == 0 && marks_[size_t(y)] == 0) continue;
      if (!run.Empty() && y - run.bottom >= joinBelow) {
        send(run);
        run = RowBand{};
      }
      if (run.Empty()) run.top = y;
      run.bottom = y + 1;
    }
    if (!run.Empty()) send(run);
  }
  KeepMarks(image);
}

}  // namespace kurpo
