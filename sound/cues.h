// The sounds of play, heard from the world: a copy of the world taken before a tick, and the
// effects that the changes from it to the world after the tick call for. The rules of play know
// nothing of it, so the game plays the same with sound or without.
#pragma once

#include <cstdint>

#include "sim/world.h"
#include "sound/effects.h"

namespace kurpo::sound {

// What the cues compare: a plain copy, no allocation.
struct WorldBefore {
  decltype(Frm_mainO::Players) Players;
  decltype(Frm_mainO::Enemies) Enemies;
  int16_t Player;
  int16_t EndCount;
  int16_t BossDown;
};

WorldBefore Snapshot(const Frm_mainO& game);

// The effects one tick asks for; each at most once, however many things made it.
SoundSet TickSounds(const WorldBefore& before, const Frm_mainO& after);

}  // namespace kurpo::sound
