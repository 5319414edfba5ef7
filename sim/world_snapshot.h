// The world as bytes, for a machine that takes up a game another one holds: every field of the
// world in the order of its one field list, the generator's state, the game's seed and the tick the
// world stands at. Reading one back refuses it whole, and leaves the world as it was, unless it has
// exactly the bytes of a world of these rules and every field lies where the rules can put it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.h"
#include "sim/world.h"

namespace kurpo {

// Far more than a world takes (about 2.6 kB), so that the buffer needs no allocation.
constexpr size_t kWorldSnapshotMaxBytes = 4096;

struct WorldSnapshot {
  std::array<uint8_t, kWorldSnapshotMaxBytes> bytes{};
  size_t size = 0;
  std::span<const uint8_t> View() const { return {bytes.data(), size}; }
};

// The world as tick `tick` begins, and the platform's generator as it stands.
void TakeWorldSnapshot(const Frm_mainO& game, const Platform& platform, uint32_t tick,
                       WorldSnapshot& out);

struct SnapshotRead {
  std::string refusal;  // empty when the world and the generator now hold the snapshot's
  uint32_t tick = 0;    // the tick the restored world begins
  bool Ok() const { return refusal.empty(); }
};

// Restores the world and the generator from `bytes`, or refuses them with the reason and changes
// nothing. Reads no byte past the end.
SnapshotRead RestoreWorldSnapshot(Frm_mainO& game, Platform& platform,
                                  std::span<const uint8_t> bytes);

}  // namespace kurpo
