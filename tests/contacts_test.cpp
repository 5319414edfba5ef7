// The capsules' bounce, their bubble and their rewards, and the contacts between fish and enemies:
// hurt, kick or collect, player 0 before player 1.
#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

using ContactTest = PlayTest;

// --- Capsules ------------------------------------------------------------------------------------

struct CapsuleLook {
  int16_t kind;
  int32_t srcX, srcY, maskX, maskY;
};

class CapsuleLookTest : public PlayTest, public ::testing::WithParamInterface<CapsuleLook> {};

TEST_P(CapsuleLookTest, ACapsuleIsSetUpAtTheRightEdgeInItsOwnPicture) {
  const CapsuleLook& c = GetParam();
  NewGame(1);
  EnemyRec& capsule = game.Enemies[2];
  capsule.Kind = c.kind;
  capsule.State = Spawn;
  // The one queued draw settles the vertical direction: 0.7 gives VDir 1, which is down.
  platform.QueueRandom({0.7});
  game.Capsule_Move(2);
  EXPECT_EQ(capsule.State, 2);
  EXPECT_EQ(capsule.X, 399);
  EXPECT_EQ(capsule.Y, 150);
  EXPECT_EQ(capsule.W, 32);
  EXPECT_EQ(capsule.H, 32);
  EXPECT_EQ(capsule.HP, 1);
  EXPECT_EQ(capsule.VDir, 1);
  EXPECT_EQ(capsule.SrcX, c.srcX);
  EXPECT_EQ(capsule.SrcY, c.srcY);
  EXPECT_EQ(capsule.MaskX, c.maskX);
  EXPECT_EQ(capsule.MaskY, c.maskY);
}

// The first three kinds share the mask at 192, 32, while LifeCap has its own at 160, 0.
INSTANTIATE_TEST_SUITE_P(Kinds, CapsuleLookTest,
                         ::testing::Values(CapsuleLook{SpreadCap, 96, 32, 192, 32},
                                           CapsuleLook{ReachCap, 128, 32, 192, 32},
                                           CapsuleLook{HoldCap, 160, 32, 192, 32},
                                           CapsuleLook{LifeCap, 128, 0, 160, 0}));

// Each move goes 4 to the left and 4 up or down. From 399, 108 moves lead to 399 - 432 = -33, and
// the 109th finds the capsule there and removes it. From 150, 31 steps down reach 274 and 39 steps
// up reach -6.
TEST_F(ContactTest, ACapsuleBouncesBetweenMinusSixAndTwoSeventyFourAndLeavesOnItsHundredNinthMove) {
  NewGame(1);
  EnemyRec& capsule = game.Enemies[0];
  capsule.Kind = HoldCap;
  capsule.State = Spawn;
  platform.QueueRandom({0.9});  // sinking first
  game.Capsule_Move(0);
  int32_t lowest = capsule.Y;
  int32_t highest = capsule.Y;
  int moves = 0;
  while (capsule.State == 2 && moves < 1000) {
    const int32_t x = capsule.X;
    game.Capsule_Move(0);
    ++moves;
    if (capsule.State == 2) {
      EXPECT_EQ(capsule.X, x - 4) << "the current does not carry it";
      lowest = std::min(lowest, capsule.Y);
      highest = std::max(highest, capsule.Y);
    } else {
      EXPECT_EQ(x, -33) << "it leaves on the first move that starts below -32";
    }
  }
  EXPECT_EQ(moves, 109);
  EXPECT_EQ(lowest, -6);
  EXPECT_EQ(highest, 274);
}

TEST_F(ContactTest, ATrappedCapsuleRisesThenBouncesOnOrIsLostAboveTheTop) {
  NewGame(1);
  // Both capsules rise by 2 an update. The one at -28 is released at -32, after two updates, and
  // stays in play. The one at -31 is already at -33 when its single update of trap time runs out,
  // so it is freed at once.
  EnemyRec& kept = PlaceEnemy(0, SpreadCap, Trapped, 200, -28, 0);
  kept.TrapTime = 2;
  kept.VDir = 1;
  EnemyRec& lost = PlaceEnemy(1, ReachCap, Trapped, 250, -31, 0);
  lost.TrapTime = 1;
  game.Capsule_Move(0);
  game.Capsule_Move(1);
  EXPECT_EQ(lost.State, Free) << "released and gone in the same update";
  EXPECT_EQ(kept.Y, -30);
  game.Capsule_Move(0);
  EXPECT_EQ(kept.State, 2);
  EXPECT_EQ(kept.Y, -32) << "-32 is still in the sea";
  game.Capsule_Move(0);
  EXPECT_EQ(kept.Y, -28);
  EXPECT_EQ(kept.X, 196) << "free again, it bounces on the way it went";
}

// --- Contacts ------------------------------------------------------------------------------------

TEST_F(ContactTest, AnUntrappedEnemyHurtsTheFishAndStays) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.Timer = 7;
  // Even a capsule hurts while it swims in state 2; it has to be trapped before it gives a reward.
  EnemyRec& capsule = PlaceEnemy(3, LifeCap, 2, 60, 210);
  game.Player_Collide();
  EXPECT_EQ(fish.State, Hurt);
  EXPECT_EQ(fish.Timer, 0);
  EXPECT_EQ(capsule.State, 2);
  EXPECT_EQ(fish.Shield, 4) << "the hurt itself comes in the next tick";
}

struct RewardCase {
  const char* name;
  int16_t kind;
  // The names ending in 0 are the fish's values before the contact, the others those it must have
  // after it.
  int16_t spread0, reach0, hold0, shield0;
  int16_t spread, reach, hold, shield;
};

void PrintTo(const RewardCase& c, std::ostream* out) {
  *out << c.name;
}

class RewardTest : public PlayTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, ATrappedCapsuleGivesItsRewardWithinItsCapAndIsGone) {
  const RewardCase& c = GetParam();
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.Spread = c.spread0;
  fish.Reach = c.reach0;
  fish.Hold = c.hold0;
  fish.Shield = c.shield0;
  // Kept for the check at the end, because LifeCap must leave Lives alone and raise Shield
  // instead.
  const int16_t lives = fish.Lives;
  EnemyRec& capsule = PlaceEnemy(5, c.kind, Trapped, 40, 190, 0);
  game.Player_Collide();
  EXPECT_EQ(capsule.State, Free);
  EXPECT_EQ(fish.State, Swim) << "a trapped capsule does not hurt";
  EXPECT_EQ(fish.Spread, c.spread);
  EXPECT_EQ(fish.Reach, c.reach);
  EXPECT_EQ(fish.Hold, c.hold);
  EXPECT_EQ(fish.Shield, c.shield);
  EXPECT_EQ(fish.Lives, lives) << "no capsule gives a life";
}

// Spread and Reach grow by 1 up to 5 and 20, and Hold by 5 up to 60, where a start of 55 lands
// exactly on the cap. At the cap the value stays, but the capsule is used up all the same. LifeCap
// takes Shield from 1 to 4.
INSTANTIATE_TEST_SUITE_P(
    Rewards, RewardTest,
    ::testing::Values(RewardCase{"Spread", SpreadCap, 0, 15, 30, 2, 1, 15, 30, 2},
                      RewardCase{"SpreadCap", SpreadCap, 5, 15, 30, 2, 5, 15, 30, 2},
                      RewardCase{"Reach", ReachCap, 0, 19, 30, 2, 0, 20, 30, 2},
                      RewardCase{"ReachCap", ReachCap, 0, 20, 30, 2, 0, 20, 30, 2},
                      RewardCase{"Hold", HoldCap, 0, 15, 30, 2, 0, 15, 35, 2},
                      RewardCase{"HoldCap", HoldCap, 0, 15, 60, 2, 0, 15, 60, 2},
                      RewardCase{"HoldToItsCap", HoldCap, 0, 15, 55, 2, 0, 15, 60, 2},
                      RewardCase{"Shield", LifeCap, 0, 15, 30, 1, 0, 15, 30, 4}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST_F(ContactTest, ATrappedEnemyThatIsNoCapsuleIsKickedAndNeverTouchedAgain) {
  NewGame(1);
  EnemyRec& dasher = PlaceEnemy(0, Dasher, Trapped, 45, 205, 0);
  game.Player_Collide();
  EXPECT_EQ(dasher.State, Kicked);
  // The enemy has not moved since the first pass, so the fish still overlaps it, and only the
  // Kicked state keeps the fish from being hurt.
  game.Player_Collide();
  EXPECT_EQ(game.Players[0].State, Swim) << "a kicked enemy takes part in no contact";
}

TEST_F(ContactTest, AHurtFishStillCollectsAndKicksWhatComesLaterInItsPass) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.State = Blow;  // a blowing fish touches like a swimming one
  // Slot 1 comes before slots 4 and 6, so the fish is already hurt when the pass reaches the
  // trapped enemies, and it still handles them. The fish's state decides whether its pass starts,
  // not whether it goes on.
  PlaceEnemy(1, Faller, 2, 50, 200);
  EnemyRec& capsule = PlaceEnemy(4, SpreadCap, Trapped, 50, 200, 0);
  EnemyRec& faller = PlaceEnemy(6, Faller, Trapped, 50, 200, 0);
  game.Player_Collide();
  EXPECT_EQ(fish.State, Hurt);
  EXPECT_EQ(fish.Spread, 1);
  EXPECT_EQ(capsule.State, Free);
  EXPECT_EQ(faller.State, Kicked);
}

// One of each contact is laid on the fish: a capsule to collect, an enemy to kick and one that
// would hurt. Unlike a fish hurt in the middle of its pass, one that is already in these states
// beforehand is left out.
TEST_F(ContactTest, AFishThatIsHurtSinkingOrOutTouchesNothing) {
  for (const int16_t state : {Hurt, Sink, Out}) {
    NewGame(1);
    PlayerRec& fish = game.Players[0];
    fish.State = state;
    EnemyRec& capsule = PlaceEnemy(0, SpreadCap, Trapped, 50, 200, 0);
    EnemyRec& dasher = PlaceEnemy(1, Dasher, Trapped, 50, 200, 0);
    PlaceEnemy(2, Dasher, 2, 50, 200);
    // A new hurt would set this to 0, so the 5 shows that none happened, even in the round where
    // the state is Hurt already.
    fish.Timer = 5;
    game.Player_Collide();
    EXPECT_EQ(fish.State, state);
    EXPECT_EQ(fish.Timer, 5);
    EXPECT_EQ(capsule.State, Trapped);
    EXPECT_EQ(dasher.State, Trapped);
  }
}

TEST_F(ContactTest, PlayerZeroTakesACapsuleBothFishTouchAndOnlyPlayingFishAreTested) {
  NewGame(2);
  // Both fish overlap both enemies. Player 0's pass frees the capsule and kicks the dasher, so
  // player 1 finds nothing left to touch and keeps Reach 15.
  game.Players[1].X = 52;
  game.Players[1].Y = 198;
  EnemyRec& capsule = PlaceEnemy(0, ReachCap, Trapped, 50, 200, 0);
  EnemyRec& dasher = PlaceEnemy(1, Dasher, Trapped, 50, 200, 0);
  game.Player_Collide();
  EXPECT_EQ(game.Players[0].Reach, 16);
  EXPECT_EQ(game.Players[1].Reach, 15);
  EXPECT_EQ(capsule.State, Free);
  EXPECT_EQ(dasher.State, Kicked);

  // With one player the second record is never looked at, even where it touches.
  NewGame(1);
  // Player 0 is moved away so that the faller overlaps only the second record.
  game.Players[0].X = 300;
  game.Players[1].X = 50;
  game.Players[1].Y = 200;
  EnemyRec& faller = PlaceEnemy(0, Faller, 2, 50, 200);
  game.Player_Collide();
  EXPECT_EQ(game.Players[1].State, Swim);
  EXPECT_EQ(faller.State, 2);
}

struct BoxCase {
  const char* name;
  int32_t fishX, fishY;
  bool touches;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << c.name;
}

class ContactBoxTest : public PlayTest, public ::testing::WithParamInterface<BoxCase> {};

// An enemy at (100, 100), 64 x 64: the fish touches it for 80 < X < 156 and 80 < Y < 156.
TEST_P(ContactBoxTest, TheContactBoxIsStrictOnEverySideAndUsesTheEnemysSize) {
  // The lower bound is 100 - 20 = 80, and the upper one takes in the enemy's size: 100 + 64 - 8 =
  // 156.
  const BoxCase& c = GetParam();
  NewGame(1);
  game.Players[0].X = c.fishX;
  game.Players[0].Y = c.fishY;
  // The size is 64, twice that of a capsule, so a contact test with a fixed 32 would miss the fish
  // at 155.
  PlaceEnemy(0, Boss, 2, 100, 100, 30, 64, 64);
  game.Player_Collide();
  EXPECT_EQ(game.Players[0].State == Hurt, c.touches);
}

// The rows at 80 and 156 lie just outside and those at 81 and 155 just inside. The row at 155, 155
// tries the right and bottom sides together.
INSTANTIATE_TEST_SUITE_P(
    Sides, ContactBoxTest,
    ::testing::Values(BoxCase{"Inside", 120, 120, true}, BoxCase{"LeftEdge", 80, 120, false},
                      BoxCase{"JustInsideLeft", 81, 120, true},
                      BoxCase{"RightEdge", 156, 120, false},
                      BoxCase{"JustInsideRight", 155, 155, true},
                      BoxCase{"TopEdge", 120, 80, false}, BoxCase{"BottomEdge", 120, 156, false}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurpo::testing
