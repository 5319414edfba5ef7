// The spawn script: every 80th tick the next group of three digits is read, and each digit that
// names a kind takes the lowest free enemy slot. Its kind's routine sets it up later in the tick.
#include <algorithm>

#include "sim/world.h"

namespace kurpo {

namespace {

// Past the end the script goes back to its last eleven groups, which repeat for the rest of the
// game.
constexpr int32_t kLoopStart = 192;

int16_t DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return int16_t(digit - '0');
  if (digit >= 'A' && digit <= 'F') return int16_t(digit - 'A' + 10);
  return -1;
}

}  // namespace

void Frm_mainO::Script_StartAt(int32_t group) {
  StartGroup = std::clamp(group, 0, kLastGroup);
}

void Frm_mainO::Script_Step() {
  SpawnCount = SpawnCount + 1;
  if (SpawnCount < SpawnEvery) return;

  for (int32_t i = 1; i <= 3; ++i) {
    if (ScriptPos + i > int32_t(Script.size())) ScriptPos = kLoopStart;
    const int32_t position = ScriptPos + i;  // 1-based
    if (position < 1 || position > int32_t(Script.size()))
      TableIndexFault("Script", position - 1, long(Script.size()));
    const int16_t kind = DigitValue(Script[size_t(position - 1)]);
    if (kind < 0) CheckFault("the spawn script holds a character that is not a hexadecimal digit");
    if (kind == 0) continue;
    // With every slot taken the digit is dropped: enemies lost this way never come back.
    for (int16_t e = 0; e <= 10; ++e) {
      if (Enemies[e].State == Free) {
        Enemies[e].Kind = kind;
        Enemies[e].State = Spawn;
        break;
      }
    }
  }
  ScriptPos = ScriptPos + 3;
  SpawnCount = 0;
}

}  // namespace kurpo
