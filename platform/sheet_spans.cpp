// Working out the blocks of a sheet's cells, and the picture holder that keeps them with its image.
#include "platform/sheet_spans.h"

#include <utility>

namespace kurpo {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// (dest AND mask) OR sprite gives dest back where the mask is white and the sprite black, dest
// holding no bits above its 24 colour bits: such a pixel is kept.
bool Kept(uint32_t sprite, uint32_t mask) {
  return mask == kWhite && sprite == kBlack;
}

size_t SlotOf(int32_t srcX, int32_t srcY, int32_t maskX, int32_t maskY, int32_t w, int32_t h,
              size_t slots) {
  uint32_t hash = 2166136261U;
  for (const int32_t value : {srcX, srcY, maskX, maskY, w, h})
    hash = (hash ^ uint32_t(value)) * 16777619U;
  return hash % slots;
}

}  // namespace

SheetSpans::SheetSpans() {
  Reserve();
}

SheetSpans::SheetSpans(const SheetSpans& /*other*/) {
  Reserve();
}

SheetSpans& SheetSpans::operator=(const SheetSpans& other) {
  if (this != &other) {
    entries_ = {};
    rows_.clear();
    Reserve();
  }
  return *this;
}

void SheetSpans::Reserve() {
  rows_.reserve(kRows);
}

const SheetSpans::Row* SheetSpans::Rows(const Image& sheet, int32_t srcX, int32_t srcY,
                                        int32_t maskX, int32_t maskY, int32_t w, int32_t h) {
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
    if (entry.used && entry.key == key) return rows_.data() + entry.firstRow;
    if (!entry.used) {
      const uint32_t firstRow = WorkOut(sheet, key);
      if (firstRow == UINT32_MAX) return nullptr;
      entry = Entry{key, firstRow, true};
      return rows_.data() + firstRow;
    }
  }
  return nullptr;
}

// Appends the cell's rows if they fit in the room taken at load; UINT32_MAX if not.
uint32_t SheetSpans::WorkOut(const Image& sheet, const Key& key) {
  if (rows_.size() + size_t(key.h) > rows_.capacity()) return UINT32_MAX;
  const auto firstRow = uint32_t(rows_.size());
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
  return firstRow;
}

Picture::Picture(const char* name_, Image image)
    : name(name_), image_(std::move(image)), spans_(std::make_unique<SheetSpans>()) {}

Picture::Picture(const Picture& other)
    : name(other.name),
      image_(other.image_),
      spans_(other.spans_ ? std::make_unique<SheetSpans>() : nullptr) {}

Picture& Picture::operator=(const Picture& other) {
  if (this != &other) {
    name = other.name;
    image_ = other.image_;
    spans_ = other.spans_ ? std::make_unique<SheetSpans>() : nullptr;
  }
  return *this;
}

Picture::Picture() = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;
Picture::~Picture() = default;

}  // namespace kurpo
