// The ranges every field of the world keeps between two ticks of any game, as the rules make them:
// table indices inside their tables, kinds of the table of kinds, states a kind has, counts and
// positions the rules reach, picture blocks inside their sheets, and every live chain holding a
// tail in use. A world from outside (a snapshot from another machine) is played only once this
// finds nothing wrong; the soak checks every tick of its games against it.
#pragma once

#include <string>

#include "sim/world.h"

namespace kurpo {

// The first field out of its range, in a few words with its value, or an empty string.
std::string WorldOutOfRange(const Frm_mainO& game);

}  // namespace kurpo
