// Working out the blocks and stores of a sheet's cells, and the picture holder that keeps them
// with its image.
#include "draw/raster/sheet_spans.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace kurpo {

namespace {

// A count that never wraps tells every picture of a run apart, whichever thread makes it.
uint64_t NextPictureSerial() {
  static std::atomic<uint64_t> made{0};
  return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

constexpr uint32_t kBlack = Rgb(0, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);

// (dest AND mask) OR sprite gives dest back where the mask is white and the sprite black, dest
// holding no bits beside its colour but those every pixel holds: such a pixel is kept.
bool Kept(uint32_t sprite, uint32_t mask) {
  return mask == kWhite && sprite == kBlack;
}

// Where the mask is black, the sprite's pixel is all that is left.
bool Replaced(uint32_t mask) {
  return mask == kBlack;
}

// Three independent multiplies rather than a chain of six: the lookup is made for every sprite
// drawn.
size_t SlotOf(int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY, int32_t w, int32_t h,
              size_t slots) {
  const auto pair = [](int32_t low, int32_t high) {
    return uint64_t(uint32_t(low)) | uint64_t(uint32_t(high)) << 32;
  };
  const uint64_t hash = pair(srcX, srcY) * 0x9E3779B97F4A7C15ULL ^
                        pair(maskX, maskY) * 0xC2B2AE3D27D4EB4FULL ^
                        pair(w, h) * 0x165667B19E3779F9ULL;
  return size_t((hash ^ (hash >> 29)) >> 32) % slots;
}

// The stores that write a run of `length` replaced pixels: fours for a run of four or more, the
// last one ending where the run ends; two overlapping twos for a run of three; a two; a one.
int32_t StoresOf(int32_t length) {
  if (length >= 4) return (length + 3) / 4;
  return length == 1 ? 1 : length - 1;
}

// The colours those stores take, overlaps counted twice.
int32_t StoredPixels(int32_t length) {
  if (length >= 4) return 4 * StoresOf(length);
  return length == 1 ? 1 : 2 * StoresOf(length);
}

}  // namespace

SheetSpans::SheetSpans(size_t pixels) : pixels_(pixels) {
  Reserve();
}

SheetSpans::SheetSpans(const SheetSpans& other) : pixels_(other.pixels_) {
  Reserve();
}

SheetSpans& SheetSpans::operator=(const SheetSpans& other) {
  if (this != &other) {
    entries_ = {};
    rows_.clear();
    places_.clear();
    offsets_.clear();
    colours_.clear();
    pixels_ = other.pixels_;
    Reserve();
  }
  return *this;
}

void SheetSpans::Reserve() {
  rows_.reserve(kRows);
  places_.reserve(pixels_);
  offsets_.reserve(pixels_);
  colours_.reserve(pixels_);
}

const SheetSpans::Cell* SheetSpans::Find(const Image& sheet, int32_t srcX, int32_t srcY,
                                         int32_t maskX, int32_t maskY, int32_t w, int32_t h,
                                         int32_t targetWidth) {
  if (w <= 0 || h <= 0 || w % 4 != 0 || w > 256) return nullptr;
  const auto inside = [&sheet, w, h](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x <= sheet.width - w && y <= sheet.height - h;
  };
  if (!inside(srcX, srcY) || !inside(maskX, maskY)) return nullptr;
  const Key key{srcX, srcY, maskX, maskY, w, h};
  // Open addressing: the first free slot on the way ends the search.
  size_t slot = SlotOf(srcX, srcY, maskX, maskY, w, h, kSlots);
  for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    Entry& entry = entries_[slot];
    if (entry.used && entry.key == key) return &entry.cell;
    if (!entry.used) {
      // A plain cell is drawn by its stores alone; only the others need their blocks.
      Cell cell;
      WorkOutStores(sheet, key, cell);
      if (!cell.plain) {
        cell.rows = WorkOutRows(sheet, key);
        if (cell.rows == nullptr) return nullptr;
      }
      WorkOutOffsets(key, targetWidth, cell);
      entry = Entry{key, cell, true};
      return &entry.cell;
    }
  }
  return nullptr;
}

// Appends the cell's rows if they fit in the room taken at load; nullptr if not.
const SheetSpans::Row* SheetSpans::WorkOutRows(const Image& sheet, const Key& key) {
  if (rows_.size() + size_t(key.h) > rows_.capacity()) return nullptr;
  const size_t firstRow = rows_.size();
  for (int32_t row = 0; row < key.h; ++row) {
    Row blocks = 0;
    for (int32_t block = 0; block < key.w / 4; ++block) {
      const uint32_t* sprite = &sheet.at(key.srcX + 4 * block, key.srcY + row);
      const uint32_t* mask = &sheet.at(key.maskX + 4 * block, key.maskY + row);
      bool kept = true;
      for (int32_t i = 0; i < 4; ++i)
        kept = kept && Kept(sprite[i], mask[i]);
      if (!kept) blocks |= uint64_t(1) << block;
    }
    rows_.push_back(blocks);
  }
  return rows_.data() + firstRow;
}

// Leaves the cell not plain when some pixel is neither kept nor replaced, when its stores do not
// fit in the room left, or when it is too tall for a row to be told in 16 bits.
void SheetSpans::WorkOutStores(const Image& sheet, const Key& key, Cell& cell) {
  const auto eachRun = [&sheet, &key](auto&& take) {
    for (int32_t row = 0; row < key.h; ++row) {
      const uint32_t* mask = &sheet.at(key.maskX, key.maskY + row);
      for (int32_t column = 0; column < key.w;) {
        if (!Replaced(mask[column])) {
          ++column;
          continue;
        }
        int32_t end = column + 1;
        while (end < key.w && Replaced(mask[end]))
          ++end;
        take(row, column, end);
        column = end;
      }
    }
  };

  if (key.h > 0xFFFF) return;
  for (int32_t row = 0; row < key.h; ++row) {
    for (int32_t column = 0; column < key.w; ++column) {
      const uint32_t sprite = sheet.at(key.srcX + column, key.srcY + row);
      const uint32_t mask = sheet.at(key.maskX + column, key.maskY + row);
      if (!Kept(sprite, mask) && !Replaced(mask)) return;
    }
  }
  size_t stores = 0;
  size_t pixels = 0;
  eachRun([&](int32_t, int32_t begin, int32_t end) {
    const int32_t length = end - begin;
    stores += size_t(StoresOf(length));
    pixels += size_t(StoredPixels(length));
  });
  if (places_.size() + stores > places_.capacity() ||
      colours_.size() + pixels > colours_.capacity())
    return;

  cell.places = places_.data() + places_.size();
  cell.colours = colours_.data() + colours_.size();
  const auto store = [&](int32_t row, int32_t column, int32_t count) {
    places_.push_back(uint32_t(row) << 16 | uint32_t(column));
    const uint32_t* sprite = &sheet.at(key.srcX + column, key.srcY + row);
    colours_.insert(colours_.end(), sprite, sprite + count);
  };
  eachRun([&](int32_t row, int32_t begin, int32_t end) {
    if (end - begin < 4) return;
    for (int32_t column = begin; column < end; column += 4) {
      store(row, std::min(column, end - 4), 4);
      ++cell.fours;
    }
  });
  eachRun([&](int32_t row, int32_t begin, int32_t end) {
    const int32_t length = end - begin;
    if (length != 2 && length != 3) return;
    store(row, begin, 2);
    if (length == 3) store(row, begin + 1, 2);
    cell.twos += uint32_t(length - 1);
  });
  eachRun([&](int32_t row, int32_t begin, int32_t end) {
    if (end - begin != 1) return;
    store(row, begin, 1);
    ++cell.ones;
  });
  cell.plain = true;
}

// Leaves the cell without offsets when it has no places, or when its offsets would not fit in 32
// bits. The room for them is that of the places.
void SheetSpans::WorkOutOffsets(const Key& key, int32_t targetWidth, Cell& cell) {
  const size_t count = size_t(cell.fours) + cell.twos + cell.ones;
  if (!cell.plain || targetWidth <= 0 || count == 0) return;
  if (uint64_t(key.h) * uint64_t(targetWidth) > UINT32_MAX) return;
  cell.offsets = offsets_.data() + offsets_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t place = cell.places[k];
    offsets_.push_back((place >> 16) * uint32_t(targetWidth) + (place & 0xFFFF));
  }
  cell.offsetsWidth = targetWidth;
}

Picture::Picture(const char* name_, Image image)
    : name(name_),
      image_(std::move(image)),
      spans_(std::make_unique<SheetSpans>(image_.pixels.size())),
      serial_(NextPictureSerial()) {}

Picture::Picture(const Picture& other)
    : name(other.name),
      image_(other.image_),
      spans_(other.spans_ ? std::make_unique<SheetSpans>(*other.spans_) : nullptr),
      serial_(other.serial_) {}

Picture& Picture::operator=(const Picture& other) {
  if (this != &other) {
    name = other.name;
    image_ = other.image_;
    spans_ = other.spans_ ? std::make_unique<SheetSpans>(*other.spans_) : nullptr;
    serial_ = other.serial_;
  }
  return *this;
}

// A picture moved from holds no image, and so is no longer the one it was.
Picture::Picture(Picture&& other) noexcept
    : name(other.name),
      image_(std::move(other.image_)),
      spans_(std::move(other.spans_)),
      serial_(std::exchange(other.serial_, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    name = other.name;
    image_ = std::move(other.image_);
    spans_ = std::move(other.spans_);
    serial_ = std::exchange(other.serial_, 0);
  }
  return *this;
}

Picture::Picture() = default;
Picture::~Picture() = default;

}  // namespace kurpo
