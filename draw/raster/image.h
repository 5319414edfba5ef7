// An off-screen picture in memory: the persistent image behind a window, a sprite sheet, the title
// art.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kurpo {

// Rows top .. bottom - 1 of an image; none when bottom <= top.
struct RowBand {
  int32_t top = 0;
  int32_t bottom = 0;

  bool Empty() const { return bottom <= top; }
  // The one band from the first row of either to the last of either.
  RowBand Joined(RowBand other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return RowBand{top < other.top ? top : other.top,
                   bottom > other.bottom ? bottom : other.bottom};
  }
  bool operator==(const RowBand&) const = default;
};

// What the drawing drew as the image's steady part since the whole image was last filled: the
// parts a frame draws alike while what they show stays (the HUD), each call written down in
// words, so that a frame drawn alike is known without looking at a pixel.
struct SteadyPart {
  static constexpr size_t kWordsMax = 160;
  RowBand rows;
  std::array<uint64_t, kWordsMax> words{};
  uint16_t count = 0;
  bool overflowed = false;  // more calls than the words hold: never counted alike

  void Add(uint64_t word) {
    if (count == kWordsMax) {
      overflowed = true;
      return;
    }
    words[count++] = word;
  }
  // The same calls on the same rows: the same pixels there, over the same sea.
  bool DrawnAlike(const SteadyPart& other) const {
    return !overflowed && !other.overflowed && rows == other.rows && count == other.count &&
           std::equal(words.begin(), words.begin() + count, other.words.begin());
  }
};

// Where a pixel's colour parts lie in its word, chosen when the game is built so that a window
// repaints by plain copy: 0x00RRGGBB, the layout of the desktop's window surfaces, or, in a web
// page, the bytes R, G, B, A of its canvas (the word 0xAABBGGRR, the page's machine being
// little-endian), every pixel opaque.
struct PixelLayout {
  int redShift;
  int blueShift;
  uint32_t opaque;  // the bits every pixel holds beside its colour
};
#if defined(KURPO_CANVAS_PIXELS)
inline constexpr PixelLayout kPixelLayout{0, 16, 0xFF000000u};
#else
inline constexpr PixelLayout kPixelLayout{16, 0, 0};
#endif

// A pixel of these colour parts.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t(r) << kPixelLayout.redShift | uint32_t(g) << 8 |
         uint32_t(b) << kPixelLayout.blueShift | kPixelLayout.opaque;
}
// The game's colours are packed 0x00BBGGRR (blue high, red low).
constexpr uint32_t RgbFromBgr(uint32_t bgr) {
  return Rgb(uint8_t(bgr), uint8_t(bgr >> 8), uint8_t(bgr >> 16));
}
// A colour written 0xRRGGBB, as pictures write theirs.
constexpr uint32_t RgbFromHex(uint32_t hex) {
  return Rgb(uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex));
}

// Pixels lie as kPixelLayout says.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // What drawing through a Painter changed since the platform last took it: the rows drawn on,
  // and whether the whole image was filled with one colour meanwhile, which leaves every row
  // outside `drawn` holding `flatColour` alone. A frame's sea is such a fill, so a platform knows
  // the rows a frame changed from this and the last frame's rows, without comparing any pixels.
  // The steady part's rows are not in `drawn`, unless drawn on otherwise too.
  RowBand drawn;
  bool flat = false;
  uint32_t flatColour = 0;
  SteadyPart steady;
  // For the painter's fill under a frame: while `plainKnown`, the rows not marked in
  // `unplainRows` (one byte a row) have been drawn on by no painter since one last filled the
  // whole image with `plainColour`, so that a frame's fill of it paints the marked rows only.
  std::vector<uint8_t> unplainRows;
  bool plainKnown = false;
  uint32_t plainColour = 0;

  Image() = default;
  Image(int w, int h, uint32_t fill = Rgb(0, 0, 0))
      : width(w), height(h), pixels(size_t(w) * h, fill), flat(true), flatColour(fill) {}

  uint32_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const uint32_t& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

class SheetSpans;

// A picture holder: a named image that serves as the source of masked drawing. What drawing
// works out about its cells holds for its image only, so the image cannot change afterwards: a
// new image makes a new picture.
class Picture {
 public:
  Picture();
  Picture(const char* name, Image image);
  Picture(const Picture& other);
  Picture& operator=(const Picture& other);
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;
  ~Picture();

  const char* name = "";

  const Image& image() const { return image_; }
  // What masked drawing works out for the cells it draws: a cache, filled as cells are
  // first drawn, that never changes what is drawn. nullptr for a picture made empty.
  SheetSpans* spans() const { return spans_.get(); }
  // Which image this is, the same for its copies and for no other picture made; 0 for none.
  uint64_t serial() const { return serial_; }

 private:
  Image image_;
  std::unique_ptr<SheetSpans> spans_;
  uint64_t serial_ = 0;
};

}  // namespace kurpo
