// The snapshot's bytes: a header, then each field of the world's field list little-endian in its
// own width, so that the length of a snapshot follows from the rules alone.
#include "sim/world_snapshot.h"

#include <type_traits>

#include "sim/rules_version.h"
#include "sim/world_fields.h"
#include "sim/world_ranges.h"

namespace kurpo {

namespace {

// The walks of the field list: each Out sees every field by reference, in the list's order.
template <typename Self>
class FieldWalk {
 public:
  template <typename T>
  void Field(std::string_view /*name*/, T& value, bool /*first*/ = false) {
    static_cast<Self*>(this)->Value(value);
  }
  template <typename Table>
  void ArrayField(std::string_view /*name*/, Table& table) {
    for (auto& value : table.slot)
      static_cast<Self*>(this)->Value(value);
  }
  template <typename Table, typename Visit>
  void Records(std::string_view /*name*/, Table& table, Visit visit) {
    for (auto& record : table.slot)
      visit(record);
  }
};

class Sizer : public FieldWalk<Sizer> {
 public:
  template <typename T>
  void Value(const T& /*value*/) {
    bytes += sizeof(T);
  }
  size_t bytes = 0;
};

class Writer : public FieldWalk<Writer> {
 public:
  explicit Writer(WorldSnapshot& out) : out_(out) {}
  template <typename T>
  void Value(const T& value) {
    using Bits = std::make_unsigned_t<T>;
    const auto bits = Bits(value);
    for (size_t i = 0; i < sizeof(T); ++i)
      out_.bytes[out_.size++] = uint8_t(bits >> (8 * i));
  }

 private:
  WorldSnapshot& out_;
};

// Reads bytes whose length is already known to be right.
class Reader : public FieldWalk<Reader> {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  void Value(T& value) {
    using Bits = std::make_unsigned_t<T>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      bits = Bits(bits | Bits(Bits(bytes_[at_++]) << (8 * i)));
    value = T(bits);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// The header: the rules that made the world, its tick, the generator and the game's seed.
struct Header {
  int32_t rules = kRulesVersion;
  uint32_t tick = 0;
  uint64_t random = 0;
  uint64_t seed = 0;
};

template <typename Walk>
void WalkHeader(Walk& walk, Header& header) {
  walk.Value(header.rules);
  walk.Value(header.tick);
  walk.Value(header.random);
  walk.Value(header.seed);
}

size_t SnapshotBytes(Frm_mainO& game) {
  Sizer sizer;
  Header header;
  WalkHeader(sizer, header);
  VisitWorld(sizer, game);
  return sizer.bytes;
}

}  // namespace

void TakeWorldSnapshot(const Frm_mainO& game, const Platform& platform, uint32_t tick,
                       WorldSnapshot& out) {
  out.size = 0;
  Writer writer(out);
  Header header{kRulesVersion, tick, platform.RandomState(), game.Seed};
  WalkHeader(writer, header);
  VisitWorld(writer, game);
}

SnapshotRead RestoreWorldSnapshot(Frm_mainO& game, Platform& platform,
                                  std::span<const uint8_t> bytes) {
  SnapshotRead read;
  const size_t expected = SnapshotBytes(game);
  if (bytes.size() != expected) {
    read.refusal = (bytes.size() < expected ? "cut short: " : "too long: ") +
                   std::to_string(bytes.size()) + " bytes where a world has " +
                   std::to_string(expected);
    return read;
  }
  Reader reader(bytes);
  Header header;
  WalkHeader(reader, header);
  if (header.rules != kRulesVersion) {
    read.refusal = "a world of another version of the rules (" + std::to_string(header.rules) + ")";
    return read;
  }
  // The world as it stands goes back if any field of the new one is out of its range.
  WorldSnapshot before;
  TakeWorldSnapshot(game, platform, 0, before);
  VisitWorld(reader, game);
  if (std::string wrong = WorldOutOfRange(game); !wrong.empty()) {
    Reader back(before.View());
    Header ignored;
    WalkHeader(back, ignored);
    VisitWorld(back, game);
    read.refusal = "a field out of range: " + wrong;
    return read;
  }
  game.Seed = header.seed;
  platform.SeedRandom(header.random);
  read.tick = header.tick;
  return read;
}

}  // namespace kurpo
