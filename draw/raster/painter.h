// What the game draws on one window's image: boxes, masked sprites, text and pictures, in the
// game's colours (packed 0x00BBGGRR). A painter does nothing of its own beyond the drawing layer
// but keep the image's account of the rows it changed (Image::drawn); while a recorder is set it
// also writes down each box, sprite and text as asked for, which is how tests and the trace tool
// see a frame. Play leaves the recorder unset and so pays nothing for it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "draw/raster/image.h"
#include "draw/raster/text.h"

namespace kurpo {

// One drawing call, as made.
struct DrawOp {
  enum class Kind : uint8_t { Box, Sprite, Text };
  Kind kind = Kind::Box;
  std::string name;            // the sheet of a sprite, the string of a text
  std::array<int32_t, 8> v{};  // box: x1 y1 x2 y2; sprite: X Y W H SrcX SrcY MaskX MaskY; text: x y
  double points = 0;           // text
  uint32_t colour = 0;         // box and text, packed 0x00BBGGRR
};

class Painter {
 public:
  // The target and the glyphs stay where they are for as long as the painter draws with them.
  Painter(Image& target, TextRenderer& text) : target_(&target), text_(&text) {}

  // The box between two corners, the far row and column excluded.
  void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr);
  // The whole image in one colour under a new frame, written down as the box of the whole image.
  // Over an image drawn on through painters alone since its last such fill, it paints only the
  // rows drawn on since, which is all that differs.
  void FillFrame(uint32_t bgr);
  // Paints only the glyphs, top-left of the text at (x, y), in points at 96 dpi.
  void DrawText(std::string_view text, int32_t x, int32_t y, double points, uint32_t bgr);
  int TextWidth(std::string_view text, double points) const { return text_->Width(text, points); }
  // dest = (dest AND mask) OR sprite for a w x h cell of the sheet, clipped at every edge.
  void MaskedBlit(const Picture& sheet, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                  int32_t srcY, int32_t maskX, int32_t maskY);
  // A whole picture copied to (x, y), clipped; not recorded.
  void DrawPicture(const Image& picture, int32_t x, int32_t y);

  const Image& target() const { return *target_; }
  TextRenderer& text() const { return *text_; }

  // Receives every box, sprite and text drawn while set.
  std::vector<DrawOp>* recorder = nullptr;

 private:
  friend class SteadyDrawing;
  // A box; with `over`, the whole image filled as a frame's background.
  void Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t bgr, bool over);
  // Rows from .. to - 1, as far as they lie on the target, now count as drawn on, as its steady
  // part or not.
  void MarkDrawn(int32_t from, int32_t to, bool steady);

  Image* target_;
  TextRenderer* text_;
  bool steady_ = false;  // what is drawn now is the target's steady part
};

// While one lives, the boxes, sprites and texts a painter draws are its image's steady part: a
// part of the frame drawn alike frame after frame while what it shows stays, over the sea and
// under nothing else, whose rows a screen that shows the last frame already holds.
class SteadyDrawing {
 public:
  explicit SteadyDrawing(Painter& painter) : painter_(painter) { painter_.steady_ = true; }
  ~SteadyDrawing() { painter_.steady_ = false; }
  SteadyDrawing(const SteadyDrawing&) = delete;
  SteadyDrawing& operator=(const SteadyDrawing&) = delete;

 private:
  Painter& painter_;
};

}  // namespace kurpo
