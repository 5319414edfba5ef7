// The table of kinds: each kind, brought in by the world's update, comes in with its own hit points
// and size and a picture inside the enemy sheet; and each row's look in a bubble, sounds and
// power-up fit what can happen to an enemy of that kind.
#include <string>
#include <string_view>

#include "sim/kinds.h"
#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

class KindsTest : public PlayTest {};

struct DesignedKind {
  std::string_view name;
  int16_t kind;
  int16_t hp;
  int32_t w;
  int32_t h;
};

// The kinds as the game is designed: the name, script digit, hit points and size of each.
constexpr DesignedKind kDesigned[] = {
    {"Faller", 1, 1, 32, 32},    {"Pulser", 2, 1, 32, 32},   {"Dasher", 3, 1, 32, 32},
    {"Hook", 4, -1, 32, 32},     {"Lurker", 5, -1, 32, 32},  {"Chain", 6, 4, 32, 32},
    {"Pillar", 7, -1, 32, 192},  {"Boss", 8, 30, 64, 64},    {"SpreadCap", 9, 1, 32, 32},
    {"ReachCap", 10, 1, 32, 32}, {"HoldCap", 11, 1, 32, 32}, {"LifeCap", 12, 1, 32, 32},
};

TEST_F(KindsTest, EveryKindComesInThroughTheWorldUpdateWithItsHitPointsSizeAndAPictureOfTheSheet) {
  for (const DesignedKind& d : kDesigned) {
    SCOPED_TRACE(std::string(d.name));
    NewGame(1);
    EXPECT_EQ(KindOf(d.kind).name, d.name) << "the row of script digit " << d.kind;
    // The slot still holds what a different kind left there: the spawn must set it all.
    EnemyRec& enemy = PlaceEnemy(3, d.kind, Spawn, 7, 9, 99, 5, 6);
    enemy.SrcX = enemy.SrcY = enemy.MaskX = enemy.MaskY = 999;
    game.World_Move();
    EXPECT_GT(enemy.State, Spawn) << "its routine took it";
    EXPECT_EQ(enemy.HP, d.hp);
    EXPECT_EQ(enemy.W, d.w);
    EXPECT_EQ(enemy.H, d.h);
    const Image& sheet = game.Pic_enemy.image();
    EXPECT_GE(enemy.SrcX, 0);
    EXPECT_LE(enemy.SrcX + enemy.W, sheet.width);
    EXPECT_GE(enemy.MaskX, 0);
    EXPECT_LE(enemy.MaskX + enemy.W, sheet.width);
    EXPECT_GE(enemy.SrcY, 0);
    EXPECT_LE(enemy.SrcY + enemy.H, sheet.height);
    EXPECT_GE(enemy.MaskY, 0);
    EXPECT_LE(enemy.MaskY + enemy.H, sheet.height);
  }
}

// Every move routine of the table, with the designed kind it was written for.
struct Routine {
  std::string_view name;
  KindMove move;
  int16_t kind;
};

constexpr Routine kRoutines[] = {
    {"Faller_Move", &Frm_mainO::Faller_Move, Faller},
    {"Pulser_Move", &Frm_mainO::Pulser_Move, Pulser},
    {"Dasher_Move", &Frm_mainO::Dasher_Move, Dasher},
    {"Hook_Move", &Frm_mainO::Hook_Move, Hook},
    {"Lurker_Move", &Frm_mainO::Lurker_Move, Lurker},
    {"Chain_Move", &Frm_mainO::Chain_Move, Chain},
    {"Pillar_Move", &Frm_mainO::Pillar_Move, Pillar},
    {"Boss_Move", &Frm_mainO::Boss_Move, Boss},
    {"Capsule_Move", &Frm_mainO::Capsule_Move, SpreadCap},
};

TEST_F(KindsTest, AKindMovedByAnotherKindsRoutineComesInWithTheSizeAndHitPointsOfItsOwnRow) {
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(std::string(r.name));
    NewGame(1);
    // A trial kind: another row than the routine's own, of another size and other hit points.
    const int16_t trial = r.kind == Boss ? Pillar : Boss;
    ASSERT_NE(KindOf(trial).hp, KindOf(r.kind).hp);
    ASSERT_NE(KindOf(trial).h, KindOf(r.kind).h);
    EnemyRec& enemy = PlaceEnemy(3, trial, Spawn, 7, 9, 99, 5, 6);
    (game.*r.move)(3);
    EXPECT_EQ(enemy.HP, KindOf(trial).hp);
    EXPECT_EQ(enemy.W, KindOf(trial).w);
    EXPECT_EQ(enemy.H, KindOf(trial).h);
  }
}

TEST_F(KindsTest, AChainOfAKindWithOneHitPointShowsNoHitOnItsTailAtFullHitPoints) {
  NewGame(1);
  EnemyRec& enemy = PlaceEnemy(3, Faller, Spawn, 7, 9);
  game.Chain_Move(3);
  ASSERT_EQ(enemy.HP, 1);
  game.Chain_Move(3);
  const TailRec& tail = game.Tails[enemy.Aux];
  for (int16_t j = 0; j < 3; ++j)
    EXPECT_NE(tail.SegState[j], Trapped) << "segment " << j;
}

// Every routine takes an enemy in a bubble and a kicked one as the others do (the Boss its own
// way), so a kind that can be trapped may move by any of them.
TEST_F(KindsTest, EveryRoutineHandsOnATrappedAndAKickedEnemy) {
  for (const Routine& r : kRoutines) {
    SCOPED_TRACE(std::string(r.name));
    NewGame(1);
    EnemyRec& enemy = PlaceEnemy(3, r.kind, Spawn, 7, 9);
    (game.*r.move)(3);
    const bool boss = r.kind == Boss;

    enemy.State = Trapped;
    enemy.TrapTime = 5;
    enemy.X = 100;
    enemy.Y = 100;
    (game.*r.move)(3);
    EXPECT_EQ(enemy.State, Trapped);
    EXPECT_EQ(enemy.TrapTime, 4);
    EXPECT_EQ(enemy.X, 100) << "a bubble does not drift";
    EXPECT_EQ(enemy.Y, boss ? 100 : 98) << "a bubble rises, but the Boss's holds it";

    enemy.State = Kicked;
    enemy.Y = 100;
    (game.*r.move)(3);
    EXPECT_EQ(enemy.State, Kicked);
    EXPECT_EQ(enemy.X, 100) << "a kicked enemy does not drift";
    EXPECT_EQ(enemy.Y, boss ? 120 : 132) << "it sinks";
    enemy.Y = 290;
    (game.*r.move)(3);
    EXPECT_EQ(enemy.State, Free) << "out at the bottom";
  }
}

TEST(KindRowsTest, AKindOutsideTheTableStopsTheProgram) {
  EXPECT_DEATH(KindOf(int16_t(kKinds.size())), "index 13 is outside the table kKinds");
  EXPECT_DEATH(KindOf(-1), "index -1 is outside the table kKinds");
}

TEST(KindRowsTest, WhatARowSaysFitsWhatCanHappenToItsKind) {
  for (int16_t k = 1; k < int16_t(kKinds.size()); ++k) {
    const KindRow& row = kKinds[size_t(k)];
    SCOPED_TRACE(std::string(row.name));
    EXPECT_NE(row.move, nullptr) << "a kind moves";
    if (row.hp == Untrappable) {
      // Never trapped, so never kicked or collected either.
      EXPECT_EQ(row.bubbles, 0);
      EXPECT_EQ(row.powerUp, PowerUp::None);
      EXPECT_EQ(row.trapped, KindSound::None);
      EXPECT_EQ(row.kicked, KindSound::None);
      EXPECT_EQ(row.collected, KindSound::None);
      continue;
    }
    EXPECT_GT(row.hp, 0);
    // Its bubbles cover it exactly, side by side.
    EXPECT_EQ(row.bubbles * 32, row.w);
    EXPECT_EQ(row.bubbles * 32, row.h);
    EXPECT_NE(row.trapped, KindSound::None);
    // A fish collects a trapped kind with a power-up and kicks any other: one sound or the other.
    if (row.powerUp == PowerUp::None) {
      EXPECT_NE(row.kicked, KindSound::None);
      EXPECT_EQ(row.collected, KindSound::None);
    } else {
      EXPECT_EQ(row.kicked, KindSound::None);
      EXPECT_NE(row.collected, KindSound::None);
    }
  }
}

}  // namespace
}  // namespace kurpo::testing
