// The enemy kinds, one row each: what moves it, how it looks and how big it is when it comes in,
// how many bubbles trap it, how it shows in a bubble, what it sounds like and what a fish gets for
// collecting it. The rules, the frame and the sounds all read a kind from here, so a new kind is a
// row, its move routine and its art.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "sim/table.h"
#include "sim/world.h"

namespace kurpo {

// What a fish gets for touching a trapped enemy of the kind: none is a kick.
enum class PowerUp : uint8_t {
  None,
  Spread,  // one more bubble per blow
  Reach,   // faster bubbles
  Hold,    // a longer trap
  Shield,  // the shield full again
};

// The sounds a kind makes, by name; the sound layer gives each its own effect.
enum class KindSound : uint8_t {
  None,
  Trap,
  Kick,
  BossArrives,
  BossTrapped,
  BossKicked,
  SpreadCap,
  ReachCap,
  HoldCap,
  LifeCap,
};

// A picture cell and its mask cell in the enemy sheet.
struct KindCells {
  int32_t srcX;
  int32_t srcY;
  int32_t maskX;
  int32_t maskY;
};

using KindMove = void (Frm_mainO::*)(int16_t);

// What a row leaves out is the most common: 32 x 32, no tail, no power-up, no sound.
struct KindRow {
  std::string_view name;
  // Moves one enemy of the kind every tick, and gives a new one its spawn values.
  KindMove move = nullptr;
  // Its look when it comes in; one that can come from either side looks so coming from the right,
  // and its routine turns it for the left.
  KindCells cells = {};
  int32_t w = 32;
  int32_t h = 32;
  int16_t hp = 0;  // bubble hits that trap it, or Untrappable
  // In a bubble it shows this many bubbles across and down, side by side over it.
  int16_t bubbles = 0;
  // A chain draws its tail of segments before its head.
  bool tail = false;
  PowerUp powerUp = PowerUp::None;
  KindSound arrives = KindSound::None;    // heard when it takes its slot
  KindSound trapped = KindSound::None;    // heard when a bubble traps it
  KindSound kicked = KindSound::None;     // heard when a fish kicks it out
  KindSound collected = KindSound::None;  // heard when a fish collects it
};

// Row n is the kind that script digit n brings; row 0 stands for a slot that no kind has taken,
// which nothing moves and which keeps quiet; in a bubble it would show one, as any enemy.
inline constexpr auto kKinds = std::to_array<KindRow>({
    {.name = "none", .bubbles = 1},
    {.name = "Faller",
     .move = &Frm_mainO::Faller_Move,
     .cells = {0, 32, 64, 32},
     .hp = 1,
     .bubbles = 1,
     .trapped = KindSound::Trap,
     .kicked = KindSound::Kick},
    {.name = "Pulser",
     .move = &Frm_mainO::Pulser_Move,
     .cells = {0, 0, 64, 0},
     .hp = 1,
     .bubbles = 1,
     .trapped = KindSound::Trap,
     .kicked = KindSound::Kick},
    {.name = "Dasher",
     .move = &Frm_mainO::Dasher_Move,
     .cells = {0, 96, 128, 96},
     .hp = 1,
     .bubbles = 1,
     .trapped = KindSound::Trap,
     .kicked = KindSound::Kick},
    {.name = "Hook", .move = &Frm_mainO::Hook_Move, .cells = {192, 64, 224, 64}, .hp = Untrappable},
    {.name = "Lurker",
     .move = &Frm_mainO::Lurker_Move,
     .cells = {0, 160, 64, 160},
     .hp = Untrappable},
    {.name = "Chain",
     .move = &Frm_mainO::Chain_Move,
     .cells = {0, 64, 64, 64},
     .hp = 4,
     .bubbles = 1,
     .tail = true,
     .trapped = KindSound::Trap,
     .kicked = KindSound::Kick},
    {.name = "Pillar",
     .move = &Frm_mainO::Pillar_Move,
     .cells = {256, 0, 288, 0},
     .h = 192,
     .hp = Untrappable},
    {.name = "Boss",
     .move = &Frm_mainO::Boss_Move,
     .cells = {128, 128, 192, 128},
     .w = 64,
     .h = 64,
     .hp = 30,
     .bubbles = 2,
     .arrives = KindSound::BossArrives,
     .trapped = KindSound::BossTrapped,
     .kicked = KindSound::BossKicked},
    {.name = "SpreadCap",
     .move = &Frm_mainO::Capsule_Move,
     .cells = {96, 32, 192, 32},
     .hp = 1,
     .bubbles = 1,
     .powerUp = PowerUp::Spread,
     .trapped = KindSound::Trap,
     .collected = KindSound::SpreadCap},
    {.name = "ReachCap",
     .move = &Frm_mainO::Capsule_Move,
     .cells = {128, 32, 192, 32},
     .hp = 1,
     .bubbles = 1,
     .powerUp = PowerUp::Reach,
     .trapped = KindSound::Trap,
     .collected = KindSound::ReachCap},
    {.name = "HoldCap",
     .move = &Frm_mainO::Capsule_Move,
     .cells = {160, 32, 192, 32},
     .hp = 1,
     .bubbles = 1,
     .powerUp = PowerUp::Hold,
     .trapped = KindSound::Trap,
     .collected = KindSound::HoldCap},
    {.name = "LifeCap",
     .move = &Frm_mainO::Capsule_Move,
     .cells = {128, 0, 160, 0},
     .hp = 1,
     .bubbles = 1,
     .powerUp = PowerUp::Shield,
     .trapped = KindSound::Trap,
     .collected = KindSound::LifeCap},
});

// Whether a Kind has a row: the script's digits past the table name no kind yet.
constexpr bool HasRow(int16_t kind) {
  return kind >= 0 && kind < int16_t(kKinds.size());
}

// The row of an enemy's Kind. Routines take their row from here rather than by their own name,
// so that a kind may move by another kind's routine and still be itself.
constexpr const KindRow& KindOf(int16_t kind) {
  if (!HasRow(kind)) TableIndexFault("kKinds", kind, long(kKinds.size()));
  return kKinds[size_t(kind)];
}

// Gives a spawning enemy the look, size and hit points of its own kind.
inline void TakeKind(EnemyRec& enemy) {
  const KindRow& row = KindOf(enemy.Kind);
  SetCells(enemy, row.cells.srcX, row.cells.srcY, row.cells.maskX, row.cells.maskY);
  enemy.W = row.w;
  enemy.H = row.h;
  enemy.HP = row.hp;
}

}  // namespace kurpo
