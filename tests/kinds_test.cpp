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
