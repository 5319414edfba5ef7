// What masked drawing knows about the cells of one sprite sheet. Most pixels of a cell are either
// kept (white mask, black picture) or replaced (black mask), so each row of a cell is worked out
// once, on the cell's first drawing, as runs to keep, to copy and to combine with AND and OR.
// The room for them is taken when the sheet loads, so working out a cell during play allocates
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace kurpo {

class SheetSpans {
 public:
  enum Kind : uint8_t { kKeep, kCopy, kCombine };
  // A drawn run keeps its sprite pixels and then its mask pixels in a block of their own, so
  // drawing a cell reads one short stream instead of two rows of the sheet.
  struct Run {
    uint16_t length;
    uint8_t kind;
    uint32_t pixels;  // into pixels(): length sprite pixels, then as many mask pixels
  };

  SheetSpans();
  // A copy starts with no cells worked out, but with the same room.
  SheetSpans(const SheetSpans& other);
  SheetSpans& operator=(const SheetSpans& other);
  SheetSpans(SheetSpans&&) noexcept = default;
  SheetSpans& operator=(SheetSpans&&) noexcept = default;
  ~SheetSpans() = default;

  // The runs of a w x h cell of the sheet: row r of the cell is runs()[rows[r]] up to
  // runs()[rows[r + 1]]. nullptr when the cell does not lie wholly inside the sheet or there is
  // no room left for it; it is then drawn pixel by pixel.
  const uint32_t* Rows(const Image& sheet, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY,
                       int32_t w, int32_t h);
  const Run* runs() const { return runs_.data(); }
  // For a cell whose width is a multiple of four, at most 256: per row of the table that Rows
  // gave, one bit for each block of four pixels in which any pixel is not kept.
  const uint64_t* BlocksOf(const uint32_t* rows) const {
    return blocks_.data() + (rows - rowStarts_.data());
  }
  const uint32_t* pixels() const { return pixels_.data(); }

 private:
  struct Key {
    int32_t srcX, srcY, maskX, maskY, w, h;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    uint32_t firstRow;  // into rowStarts_
    bool used;
  };
  // Far more than the cells the game has; a sheet that had more would draw the rest pixel by
  // pixel.
  static constexpr size_t kSlots = 256;
  static constexpr size_t kRows = 16 * 1024;
  static constexpr size_t kRuns = 64 * 1024;
  static constexpr size_t kPixels = 512 * 1024;

  void Reserve();
  uint32_t WorkOut(const Image& sheet, const Key& key);
  void Simplify(size_t rowFirstRun);
  bool Pack(const Image& sheet, const Key& key, int32_t row, size_t rowFirstRun);

  std::array<Entry, kSlots> entries_{};
  std::vector<uint32_t> rowStarts_;
  std::vector<uint64_t> blocks_;  // beside rowStarts_, entry for entry
  std::vector<Run> runs_;
  std::vector<uint32_t> pixels_;
};

}  // namespace kurpo
