// The world's rules between ticks: the world's own ranges, and what only the ticks before show.
#include "tests/soak/invariants.h"

#include "sim/kinds.h"
#include "sim/world_ranges.h"

namespace kurpo::soak {

void WorldWatch::Start(const Frm_mainO& game) {
  spawned_.fill(false);
  for (int e = 0; e < game.Enemies.size; ++e)
    lastState_[size_t(e)] = game.Enemies.slot[e].State;
}

std::string WorldWatch::AfterTick(const Frm_mainO& game) {
  if (std::string text = WorldOutOfRange(game); !text.empty()) return text;

  // A chain runs its spawn step in the tick the script places it, unless a bubble trapped it
  // first; once spawned it holds one tail record, its Aux, which no other chain holds.
  std::array<int, 11> owners{};
  for (int e = 0; e < game.Enemies.size; ++e) {
    const EnemyRec& enemy = game.Enemies.slot[e];
    const bool isNew = lastState_[size_t(e)] == Free && enemy.State != Free;
    if (enemy.State == Free) spawned_[size_t(e)] = false;
    if (isNew) spawned_[size_t(e)] = enemy.Kind == Chain && enemy.State == 2;
    lastState_[size_t(e)] = enemy.State;
    if (!spawned_[size_t(e)] || enemy.Kind != Chain || enemy.State <= Free) continue;
    if (++owners[size_t(enemy.Aux)] > 1)
      return "two chains hold the tail record of chain (" + std::to_string(e) + ")";
  }
  return "";
}

}  // namespace kurpo::soak
