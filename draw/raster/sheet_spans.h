// What masked drawing knows about the cells of one sprite sheet. Most pixels of a cell are either
// kept (white mask, black picture) or replaced (black mask), so each cell is worked out once, on
// its first drawing: a cell whose every pixel is kept or replaced becomes a list of plain stores
// of its replaced pixels; any other, per row, which blocks of four pixels hold a pixel that is not
// kept. The room for both is taken when the sheet loads, so working out a cell during play
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "draw/raster/image.h"

namespace kurpo {

class SheetSpans {
 public:
  // One row of a cell: bit b is set when block b (pixels 4b to 4b + 3) holds a pixel that is not
  // kept.
  using Row = uint64_t;

  // A cell as drawing needs it.
  struct Cell {
    const Row* rows = nullptr;  // one per row of a cell that is not plain
    // Where nothing in the cell is neither kept nor replaced: the runs of replaced pixels, as
    // stores of four, two or one pixels (a run of three or of more than four ends with a store
    // that overlaps the one before it). Each place is row << 16 | column within the cell, in order
    // of row, then column, for each size of store; the colours follow one another in the same
    // order, four, two or one per store.
    bool plain = false;
    uint32_t fours = 0;
    uint32_t twos = 0;
    uint32_t ones = 0;
    const uint32_t* places = nullptr;
    const uint32_t* colours = nullptr;
    // The same places as row * offsetsWidth + column, for drawing on targets of that width (the
    // width of the first one the cell was drawn on); 0 when there are none.
    int32_t offsetsWidth = 0;
    const uint32_t* offsets = nullptr;
  };

  // `pixels` sizes the room for the stores: as many as the sheet has pixels.
  explicit SheetSpans(size_t pixels);
  // A copy starts with no cells worked out, but with the same room.
  SheetSpans(const SheetSpans& other);
  SheetSpans& operator=(const SheetSpans& other);
  SheetSpans(SheetSpans&&) noexcept = default;
  SheetSpans& operator=(SheetSpans&&) noexcept = default;
  ~SheetSpans() = default;

  // The w x h cell of the sheet, to be drawn on a target `targetWidth` pixels wide. nullptr when
  // its width is no multiple of four or above 256, when it does not lie wholly inside the sheet, or
  // when it needs its rows and there is no room left for them; it is then drawn pixel by pixel.
  // A cell needs its rows when it is not plain, or when its stores find no room: it is then drawn
  // by its blocks.
  const Cell* Find(const Image& sheet, int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY,
                   int32_t w, int32_t h, int32_t targetWidth);

 private:
  struct Key {
    int32_t srcX, srcY, maskX, maskY, w, h;
    bool operator==(const Key&) const = default;
  };
  // The cell's pointers lead into the room, which never moves once taken.
  struct Entry {
    Key key;
    Cell cell;
    bool used;
  };
  // Far more than the cells the game has; a sheet that had more would draw the rest pixel by
  // pixel.
  static constexpr size_t kSlots = 256;
  static constexpr size_t kRows = size_t{16} * 1024;

  void Reserve();
  const Row* WorkOutRows(const Image& sheet, const Key& key);
  void WorkOutStores(const Image& sheet, const Key& key, Cell& cell);
  void WorkOutOffsets(const Key& key, int32_t targetWidth, Cell& cell);

  size_t pixels_ = 0;
  std::array<Entry, kSlots> entries_{};
  std::vector<Row> rows_;
  std::vector<uint32_t> places_;
  std::vector<uint32_t> offsets_;
  std::vector<uint32_t> colours_;
};

}  // namespace kurpo
