// A check of the whole world in one number: two worlds that differ in any field kurpo-trace
// prints give different hashes (but by a chance of one in 2^64), so a replay or a peer can tell in
// eight bytes whether it still plays the same game.
#pragma once

#include <cstdint>

#include "sim/world.h"

namespace kurpo {

uint64_t WorldHash(const Frm_mainO& game);

}  // namespace kurpo
