// Working out the runs of a sheet's cells, and the picture holder that keeps them with its image.
#include "platform/sheet_spans.h"

#include <utility>

namespace kurpo {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// (dest AND mask) OR sprite: a black mask gives the sprite whatever dest is; a white mask over a
// black sprite gives dest back, dest holding no bits above its 24 colour bits.
SheetSpans::Kind KindOf(uint32_t sprite, uint32_t mask) {
  if (mask == kBlack) return SheetSpans::kCopy;
  if (mask == kWhite && sprite == kBlack) return SheetSpans::kKeep;
  return SheetSpans::kCombine;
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
    rowStarts_.clear();
    blocks_.clear();
    runs_.clear();
    pixels_.clear();
    Reserve();
  }
  return *this;
}

void SheetSpans::Reserve() {
  rowStarts_.reserve(kRows);
  blocks_.reserve(kRows);
  runs_.reserve(kRuns);
  pixels_.reserve(kPixels);
}

const uint32_t* SheetSpans::Rows(const Image& sheet, int32_t srcX, int32_t srcY, int32_t maskX,
                                 int32_t maskY, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || w > 0xFFFF) return nullptr;
  const auto inside = [&sheet, w, h](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x <= sheet.width - w && y <= sheet.height - h;
  };
  if (!inside(srcX, srcY) || !inside(maskX, maskY)) return nullptr;
  const Key key{srcX, srcY, maskX, maskY, w, h};
  // Open addressing: the first free slot on the way ends the search.
  size_t slot = SlotOf(srcX, srcY, maskX, maskY, w, h, kSlots);
  for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    Entry& entry = entries_[slot];
    if (entry.used && entry.key == key) return rowStarts_.data() + entry.firstRow;
    if (!entry.used) {
      const uint32_t firstRow = WorkOut(sheet, key);
      if (firstRow == UINT32_MAX) return nullptr;
      entry = Entry{key, firstRow, true};
      return rowStarts_.data() + firstRow;
    }
  }
  return nullptr;
}

// Appends the cell's runs and row starts if they fit in the room taken at load; UINT32_MAX if not.
uint32_t SheetSpans::WorkOut(const Image& sheet, const Key& key) {
  const size_t firstRun = runs_.size();
  const size_t firstPixel = pixels_.size();
  const auto firstRow = uint32_t(rowStarts_.size());
  if (rowStarts_.size() + size_t(key.h) + 1 > rowStarts_.capacity()) return UINT32_MAX;
  for (int32_t row = 0; row < key.h; ++row) {
    rowStarts_.push_back(uint32_t(runs_.size()));
    blocks_.push_back(0);
    const size_t rowFirstRun = runs_.size();
    for (int32_t col = 0; col < key.w; ++col) {
      const Kind kind = KindOf(sheet.at(key.srcX + col, key.srcY + row),
                               sheet.at(key.maskX + col, key.maskY + row));
      if (kind != kKeep && col < 256) blocks_.back() |= uint64_t(1) << (col / 4);
      if (col > 0 && runs_.back().kind == kind) {
        ++runs_.back().length;
        continue;
      }
      if (runs_.size() == runs_.capacity()) {
        rowStarts_.resize(firstRow);
        blocks_.resize(firstRow);
        runs_.resize(firstRun);
        pixels_.resize(firstPixel);
        return UINT32_MAX;
      }
      runs_.push_back(Run{1, kind, 0});
    }
    Simplify(rowFirstRun);
    if (!Pack(sheet, key, row, rowFirstRun)) {
      rowStarts_.resize(firstRow);
      blocks_.resize(firstRow);
      runs_.resize(firstRun);
      pixels_.resize(firstPixel);
      return UINT32_MAX;
    }
  }
  rowStarts_.push_back(uint32_t(runs_.size()));
  blocks_.push_back(0);
  return firstRow;
}

// A short gap of kept pixels between two drawn runs costs more to skip than to combine, and
// combining it leaves those pixels as they were: it joins its neighbours. Runs that come out
// side by side and both drawn become one; a copy joined to anything else becomes a combination,
// which gives a copy's result wherever the mask is black.
void SheetSpans::Simplify(size_t rowFirstRun) {
  constexpr uint16_t kShortGap = 4;
  size_t kept = rowFirstRun;
  for (size_t r = rowFirstRun; r < runs_.size(); ++r) {
    Run run = runs_[r];
    const bool inner = r > rowFirstRun && r + 1 < runs_.size();
    if (run.kind == kKeep && inner && run.length < kShortGap) run.kind = kCombine;
    if (kept > rowFirstRun && run.kind != kKeep && runs_[kept - 1].kind != kKeep) {
      Run& last = runs_[kept - 1];
      last.length = uint16_t(last.length + run.length);
      if (last.kind != run.kind) last.kind = kCombine;
      continue;
    }
    runs_[kept++] = run;
  }
  runs_.resize(kept);
}

bool SheetSpans::Pack(const Image& sheet, const Key& key, int32_t row, size_t rowFirstRun) {
  int32_t col = 0;
  for (size_t r = rowFirstRun; r < runs_.size(); ++r) {
    Run& run = runs_[r];
    if (run.kind != kKeep) {
      const size_t needed = 2 * size_t(run.length);
      if (pixels_.size() + needed > pixels_.capacity()) return false;
      run.pixels = uint32_t(pixels_.size());
      for (int32_t i = 0; i < run.length; ++i)
        pixels_.push_back(sheet.at(key.srcX + col + i, key.srcY + row));
      for (int32_t i = 0; i < run.length; ++i)
        pixels_.push_back(sheet.at(key.maskX + col + i, key.maskY + row));
    }
    col += run.length;
  }
  return true;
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
