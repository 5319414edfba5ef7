// The version of the rules: the same seed and input records play the same game exactly when two
// builds have the same rules version. A change that makes them play differently (the pinned
// replays fail on it and are pinned again) raises it, so that old recordings and peers of the
// other rules are refused with a word rather than played into a different game.
#pragma once

#include <cstdint>

namespace kurpo {

constexpr int32_t kRulesVersion = 1;

}  // namespace kurpo
