// The fish of a player: keys and momentum, bounds and drift, its look, the blow and its volley, the
// hurt, the sinking, the new fish and the end of a player.
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

using PlayerTest = PlayTest;

// --- Keys and momentum -------------------------------------------------------------------------

struct InputCase {
  const char* name;
  int16_t player;
  std::vector<int> keys;
  int16_t vx0, vy0;
  int16_t vx, vy, fire;
  // With 2 players the arrow keys are not steering keys for player 0 and Up is player 1's blow
  // key; the cases that end in 1 play alone, where the arrows steer player 0.
  int16_t players = 2;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InputCase; a failing case is then printed by its name and not as raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerInputTest : public PlayTest, public ::testing::WithParamInterface<InputCase> {};

// Calls the poll by itself, without Player_Move, so neither the drift nor the borders of the
// playfield play a part in the result.
TEST_P(PlayerInputTest, KeysChangeTheVelocityOnceAPollWithinItsLimits) {
  const InputCase& c = GetParam();
  NewGame(c.players);
  PlayerRec& fish = game.Players[c.player];
  PlayerRec& other = game.Players[1 - c.player];
  fish.VX = c.vx0;
  fish.VY = c.vy0;
  fish.Fire = 1;  // from the last poll: every poll starts afresh
  // A copy, not a reference: it has to hold the values from before the poll to compare with
  // afterwards.
  const PlayerRec otherBefore = other;
  // This has to follow NewGame, because the keys are sampled for game.Player and the same key can
  // mean different things with one player and with two.
  HoldKeys(c.keys);
  game.Player_Input(c.player);
  EXPECT_EQ(fish.VX, c.vx);
  EXPECT_EQ(fish.VY, c.vy);
  EXPECT_EQ(fish.Fire, c.fire);
  EXPECT_EQ(other.VX, otherBefore.VX) << "the other player's keys and fish are not touched";
  EXPECT_EQ(other.VY, otherBefore.VY);
  EXPECT_EQ(other.Fire, otherBefore.Fire);
}

// The columns are name, player, keys, VX and VY before, then VX, VY and Fire after, and last the
// number of players if it is not 2. A key changes the velocity by one a poll, up to 4 sideways and
// 3 up or down: ClampRight starts at 4 with J held and stays at 4. Two keys for the same direction
// still count as one step, so Y and W together give -1, not -2.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerInputTest,
    ::testing::Values(
        InputCase{"NoKeyKeepsTheMomentum", 0, {}, 3, -2, 3, -2, 0},
        InputCase{"UpY", 0, {vk::Y}, 0, 0, 0, -1, 0}, InputCase{"DownN", 0, {vk::N}, 0, 0, 0, 1, 0},
        InputCase{"RightJ", 0, {vk::J}, 0, 0, 1, 0, 0},
        InputCase{"LeftG", 0, {vk::G}, 0, 0, -1, 0, 0},
        InputCase{"BlowZ", 0, {vk::Z}, 1, 0, 1, 0, 1},
        InputCase{"OppositeKeysCancel", 0, {vk::Y, vk::N, vk::G, vk::J}, 2, 1, 2, 1, 0},
        InputCase{"ClampRight", 0, {vk::J}, 4, 0, 4, 0, 0},
        InputCase{"ClampLeft", 0, {vk::G}, -4, 0, -4, 0, 0},
        InputCase{"ClampDown", 0, {vk::N}, 0, 3, 0, 3, 0},
        InputCase{"ClampUp", 0, {vk::Y}, 0, -3, 0, -3, 0},
        InputCase{
            "SecondSetIsNotPlayerZeros", 0, {vk::Numpad8, vk::Numpad6, vk::Up}, 0, 0, 0, 0, 0},
        InputCase{"Keypad8Up", 1, {vk::Numpad8}, 0, 0, 0, -1, 0},
        InputCase{"Keypad2Down", 1, {vk::Numpad2}, 0, 0, 0, 1, 0},
        InputCase{"Keypad6Right", 1, {vk::Numpad6}, 0, 0, 1, 0, 0},
        InputCase{"Keypad4Left", 1, {vk::Numpad4}, 0, 0, -1, 0, 0},
        InputCase{"UpArrowBlowsNotSteers", 1, {vk::Up}, 0, 0, 0, 0, 1},
        InputCase{"FirstSetIsNotPlayerOnes", 1, {vk::Y, vk::J, vk::Z}, 0, 0, 0, 0, 0},
        InputCase{"UpW", 0, {vk::W}, 0, 0, 0, -1, 0}, InputCase{"DownS", 0, {vk::S}, 0, 0, 0, 1, 0},
        InputCase{"RightD", 0, {vk::D}, 0, 0, 1, 0, 0},
        InputCase{"LeftA", 0, {vk::A}, 0, 0, -1, 0, 0},
        InputCase{"BothSetsHoldOneSpeedStep", 0, {vk::Y, vk::W, vk::J, vk::D}, 0, 0, 1, -1, 0},
        InputCase{"WasdIsNotPlayerOnes", 1, {vk::W, vk::A, vk::S, vk::D}, 0, 0, 0, 0, 0},
        InputCase{
            "ArrowsDoNotSteerBesidePlayerTwo", 0, {vk::Left, vk::Down, vk::Right}, 1, 1, 1, 1, 0},
        InputCase{"AloneUpArrow", 0, {vk::Up}, 0, 0, 0, -1, 0, 1},
        InputCase{"AloneDownArrow", 0, {vk::Down}, 0, 0, 0, 1, 0, 1},
        InputCase{"AloneLeftArrow", 0, {vk::Left}, 0, 0, -1, 0, 0, 1},
        InputCase{"AloneRightArrow", 0, {vk::Right}, 0, 0, 1, 0, 0, 1},
        InputCase{"AloneKeysStillSteer", 0, {vk::Y, vk::G}, 0, 0, -1, -1, 0, 1},
        InputCase{"AloneKeypadIsNothing", 0, {vk::Numpad8, vk::Numpad6}, 0, 0, 0, 0, 0, 1}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// --- Bounds, drift, facing and frames ------------------------------------------------------------

struct TailCase {
  const char* name;
  int32_t x0, y0;
  int16_t vx, vy;
  // The place expected after one tick, with the drift and the borders already applied.
  int32_t x, y;
};

void PrintTo(const TailCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerBoundsTest : public PlayTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(PlayerBoundsTest, MovesByItsVelocityAndTheDriftInsideThePlayfield) {
  const TailCase& c = GetParam();
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.X = c.x0;
  fish.Y = c.y0;
  fish.VX = c.vx;
  fish.VY = c.vy;
  game.Player_Move(0);
  EXPECT_EQ(fish.X, c.x);
  EXPECT_EQ(fish.Y, c.y);
  EXPECT_EQ(fish.VX, c.vx) << "a border stops the fish but not its momentum";
  EXPECT_EQ(fish.VY, c.vy);
}

// A tick adds VX and then a drift of one to the left, so 100 with VX 4 ends at 100 + 4 - 1 = 103.
// X is kept within 0 to 368 and Y within 0 to 268. Each Exact case lands on the border by itself,
// and its Clamps neighbour would pass it: 366 + 3 = 369 becomes 368, and 267 + 3 = 270 becomes
// 268.
INSTANTIATE_TEST_SUITE_P(
    Tail, PlayerBoundsTest,
    ::testing::Values(TailCase{"StillFishDriftsLeft", 50, 200, 0, 0, 49, 200},
                      TailCase{"StillFishStopsAtTheLeftEdge", 0, 100, 0, 0, 0, 100},
                      TailCase{"FastLeftAtTheEdgeIsClamped", 0, 100, -4, 0, 0, 100},
                      TailCase{"FastestRightIsThree", 100, 100, 4, 0, 103, 100},
                      TailCase{"RightEdgeIsExact", 365, 100, 4, 0, 368, 100},
                      TailCase{"RightEdgeClamps", 366, 100, 4, 0, 368, 100},
                      TailCase{"TopClamps", 100, 2, 0, -3, 99, 0},
                      TailCase{"TopIsExact", 100, 3, 0, -3, 99, 0},
                      TailCase{"BottomIsExact", 100, 265, 0, 3, 99, 268},
                      TailCase{"BottomClamps", 100, 267, 0, 3, 99, 268}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AFishLeavesABorderAsSoonAsItsVelocityPointsAway) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.X = 0;
  fish.VX = -2;
  game.Player_Move(0);
  EXPECT_EQ(fish.X, 0);
  // One call serves the four ticks below, since the sampled record stays in game.Input until it is
  // replaced; each tick polls it again and adds one to VX.
  HoldKeys({vk::J});
  game.Player_Move(0);  // VX -1: still pressed against the edge
  game.Player_Move(0);  // VX 0: the drift holds it there
  game.Player_Move(0);  // VX 1: the drift cancels it
  EXPECT_EQ(fish.X, 0);
  game.Player_Move(0);  // VX 2
  EXPECT_EQ(fish.X, 1);
}

TEST_F(PlayerTest, FacingFollowsTheSignOfVXAndTheFrameStepsEveryTick) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  struct Step {
    int16_t vx;
    int16_t frame;
    // Three frames of 32 px face left from 0 and three face right from 96. Frame 1 is therefore at
    // 32 with a negative VX and at 96 + 32 = 128 otherwise; VX 0 counts as facing right.
    int32_t srcX;
  };
  // A new game starts at frame 0, so the first tick shows frame 1.
  const Step steps[] = {{1, 1, 128}, {0, 2, 160}, {-1, 0, 0}, {-3, 1, 32}, {-1, 2, 64}, {2, 0, 96}};
  // The order of the steps matters: the frame runs on from one step to the next, 1, 2, 0, and does
  // not start over when the fish turns.
  for (const Step& step : steps) {
    fish.VX = step.vx;
    game.Player_Move(0);
    EXPECT_EQ(fish.Frame, step.frame);
    EXPECT_EQ(fish.SrcX, step.srcX) << "VX " << step.vx;
    EXPECT_EQ(fish.MaskX, step.srcX);
    EXPECT_EQ(fish.W, 32);
    EXPECT_EQ(fish.H, 32);
  }
}

TEST_F(PlayerTest, OneSwimTickInTwentyBlinks) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  // floor(20 r) is 10 only for r in [0.5, 0.55).
  const struct {
    double r;
    int32_t row;
  } draws[] = {{0.4999, 0}, {0.5, 64}, {0.5499, 64}, {0.55, 0}, {0.0, 0}, {0.9999, 0}};
  for (const auto& draw : draws) {
    // One known draw is queued before each tick. 0.5499 gives floor(10.998) = 10 and blinks, while
    // 0.55 gives 11 and does not.
    platform.QueueRandom({draw.r});
    game.Player_Move(0);
    EXPECT_EQ(fish.SrcY, draw.row) << "r " << draw.r;
    // The blink changes only the row of the picture; the mask row is the same in both cases.
    EXPECT_EQ(fish.MaskY, 32);
  }
}

// --- The blow ------------------------------------------------------------------------------------

TEST_F(PlayerTest, ABlowLaunchesSpreadPlusOneBubblesFromWhereTheFishWas) {
  // Two players, because the volley under test is player 1's, whose slots begin at 6, after the
  // six of player 0.
  NewGame(2);
  PlayerRec& fish = game.Players[1];
  fish.X = 120;
  fish.Y = 80;
  fish.VX = -2;
  // Spread 2 means three bubbles, in slots 6, 7 and 8. Spread, Hold and Reach all differ from a
  // new fish's 0, 30 and 15, so the bubbles can only have got them from this fish.
  fish.Spread = 2;
  fish.Hold = 45;
  fish.Reach = 17;
  game.Shots[9] = ShotRec{1, 7, 3, 1, 11, 12};  // still flying, not part of this volley
  HoldKeys({vk::Up});
  game.Player_Move(1);
  EXPECT_EQ(fish.State, Blow);
  // The launch tick leaves the timer at 0; the ticks of the blow are counted from the next one.
  EXPECT_EQ(fish.Timer, 0);
  for (int16_t i = 6; i <= 8; ++i) {
    const ShotRec& shot = game.Shots[i];
    EXPECT_EQ(shot.Active, 1) << "slot " << i;
    EXPECT_EQ(shot.Hold, 45);
    // A bubble's Speed is the fish's Reach at the launch.
    EXPECT_EQ(shot.Speed, 17);
    EXPECT_EQ(shot.Dir, -1);
    EXPECT_EQ(shot.X, 120) << "the place before this tick's move";
    EXPECT_EQ(shot.Y, 80);
  }
  EXPECT_EQ(game.Shots[9].X, 11) << "slots past Spread are left alone";
  EXPECT_EQ(game.Shots[9].Speed, 3);
  for (int16_t i = 0; i <= 5; ++i)
    EXPECT_EQ(game.Shots[i].Active, 0) << "player 0's slots";
  // The launch comes before the tail of the same tick moves the fish: the bubbles start at 120 and
  // the fish ends at 117.
  EXPECT_EQ(fish.X, 120 - 2 - 1);
}

TEST_F(PlayerTest, AStillFishBlowsToTheRightAndOverwritesAFlyingBubble) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  // Without a sideways velocity the bubble goes right, which agrees with the way a still fish is
  // drawn.
  fish.VX = 0;
  // A bubble on its way left in the slot that the next volley uses. The launch does not look for a
  // free slot, so its direction, speed, hold and place must all be replaced.
  game.Shots[0] = ShotRec{1, 60, 2, -1, 300, 10};
  HoldKeys({vk::Z});
  game.Player_Move(0);
  EXPECT_EQ(game.Shots[0].Dir, 1);
  EXPECT_EQ(game.Shots[0].Speed, 15);
  EXPECT_EQ(game.Shots[0].Hold, 30);
  EXPECT_EQ(game.Shots[0].X, 50);
  EXPECT_EQ(game.Shots[1].Active, 0) << "Spread 0: one bubble";
}

// The period is the launch tick plus the twenty ticks of the blow. After a launch in tick 0, ticks
// 1 to 20 are blow ticks, the last of them goes back to Swim, and tick 21 is the first that can
// launch again. The 64 ticks run from 0 to 63, just enough for the fourth launch.
TEST_F(PlayerTest, AHeldBlowKeyLaunchesEveryTwentyOneTicks) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  HoldKeys({vk::Z});
  std::vector<int> launches;
  for (int tick = 0; tick < 64; ++tick) {
    // Read before the move, because a launch is a tick that begins in Swim and ends in Blow.
    // Looking at the state afterwards alone would count every tick of the blow.
    const bool swimming = fish.State == Swim;
    game.Player_Move(0);
    if (swimming && fish.State == Blow) launches.push_back(tick);
    if (!swimming) {
      EXPECT_EQ(fish.SrcY, 96);
      EXPECT_EQ(fish.MaskY, 128);
    }
  }
  EXPECT_EQ(launches, (std::vector<int>{0, 21, 42, 63}));
}

TEST_F(PlayerTest, ABlowLastsTwentyTicksAfterTheLaunch) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  HoldKeys({vk::Z});
  game.Player_Move(0);
  // With the key released, the blow has to run to its end on its timer, and no new launch can
  // follow to hide the return to Swim.
  HoldKeys({});
  for (int16_t tick = 1; tick <= 19; ++tick) {
    game.Player_Move(0);
    EXPECT_EQ(fish.Timer, tick);
    EXPECT_EQ(fish.State, Blow);
  }
  game.Player_Move(0);
  EXPECT_EQ(fish.Timer, 20);
  EXPECT_EQ(fish.State, Swim);
  EXPECT_EQ(fish.SrcY, 96) << "the tick that ends the blow still shows it";
}

// --- Hurt, sink, a new fish, out -----------------------------------------------------------------

TEST_F(PlayerTest, AHurtCostsOneShieldPointAndFlashesForTwentyTicks) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.State = Blow;  // a hit ends a blow at once
  fish.Timer = 7;
  game.Player_Move(0);
  // The test sets the hurt by hand, as a contact would leave it. Timer 0 marks a hurt that has not
  // been paid for: the first tick takes the shield from 4 to 3, and the later ones, with the timer
  // running, take nothing.
  fish.State = Hurt;
  fish.Timer = 0;
  for (int16_t tick = 1; tick <= 20; ++tick) {
    // N is held in tick 3 alone and Z in all the others, so one run shows both that steering still
    // works, VY going from 0 to 1, and that the blow key does nothing.
    HoldKeys({tick == 3 ? vk::N : vk::Z});
    game.Player_Move(0);
    EXPECT_EQ(fish.Shield, 3) << "tick " << tick;
    EXPECT_EQ(fish.Timer, tick);
    EXPECT_EQ(fish.SrcY, 96);
    EXPECT_EQ(fish.MaskY, tick % 2 == 1 ? 160 : 128) << "tick " << tick;
    EXPECT_EQ(fish.State, tick < 20 ? Hurt : Swim) << "tick " << tick;
  }
  EXPECT_EQ(fish.VY, 1) << "a hurt fish can still be steered";
  for (int16_t i = 0; i <= 5; ++i)
    EXPECT_EQ(game.Shots[i].Active, 0) << "but cannot blow";
  // Tick 20 went back to Swim but had already run as a hurt tick, so Z, still held, is first acted
  // on here.
  game.Player_Move(0);
  EXPECT_EQ(fish.State, Blow) << "the held blow key acts in the first swim tick";
}

TEST_F(PlayerTest, TheLastShieldPointSinksTheFishAndANewOneComes) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.State = Hurt;
  fish.Timer = 0;
  // The hurt tick takes this last point, and the same tick turns Hurt into Sink and takes a life,
  // from 2 to 1.
  fish.Shield = 1;
  fish.X = 100;
  fish.Y = 200;
  fish.VX = -3;
  fish.VY = 2;
  fish.Frame = 1;
  // Values unlike those of a new fish, so that the checks at the end can tell that they were
  // reset.
  fish.Spread = 4;
  fish.Hold = 55;
  fish.Reach = 19;
  HoldKeys({vk::Z, vk::J});
  game.Player_Move(0);
  EXPECT_EQ(fish.State, Sink);
  EXPECT_EQ(fish.Shield, 0);
  EXPECT_EQ(fish.Lives, 1);
  EXPECT_EQ(fish.Timer, 1);
  EXPECT_EQ(fish.MaskY, 160) << "it finishes its hurt tick";
  EXPECT_EQ(fish.VX, -2) << "steered in that tick";
  EXPECT_EQ(fish.Y, 202);

  // Sinking: 32 px a tick plus its last VY, clamped by the bottom, no keys.
  const int32_t expectedY[] = {236, 268};
  // 202 + 32 + 2 = 236, and 236 + 34 = 270 is clamped to 268.
  for (int32_t y : expectedY) {
    game.Player_Move(0);
    EXPECT_EQ(fish.State, Sink);
    EXPECT_EQ(fish.Y, y);
    EXPECT_EQ(fish.VX, -2) << "keys are not polled";
    EXPECT_EQ(fish.SrcY, 96);
    EXPECT_EQ(fish.MaskY, 160) << "the last hurt look stays";
  }
  game.Player_Move(0);  // 268 + 32 = 300: the fish has left the sea
  // Whether the fish is gone has to be decided on the 300, before the border is applied; the clamp
  // would put it back to 268 each tick and the sinking would never end.
  EXPECT_EQ(fish.State, Swim);
  // The life was already taken when the sinking began, so the new fish costs no second one.
  EXPECT_EQ(fish.Lives, 1);
  EXPECT_EQ(fish.Shield, 4);
  EXPECT_EQ(fish.X, 50 + 1 - 1) << "the tail still moves the new fish";
  EXPECT_EQ(fish.Y, 200);
  EXPECT_EQ(fish.VX, 1);
  EXPECT_EQ(fish.VY, 0);
  EXPECT_EQ(fish.Fire, 0);
  EXPECT_EQ(fish.Spread, 0);
  EXPECT_EQ(fish.Hold, 30);
  EXPECT_EQ(fish.Reach, 15);
  EXPECT_EQ(fish.Timer, 0);
  EXPECT_EQ(fish.Frame, 2) << "the frame runs on: 1, then 2, 0, 1, 2";
  EXPECT_EQ(fish.SrcX, 160);
  EXPECT_EQ(fish.SrcY, 96) << "the new fish shows the sink look in its first tick";
  EXPECT_EQ(fish.MaskY, 160);
  EXPECT_EQ(game.PlayersOut, 0);
}

TEST_F(PlayerTest, TheThirdLostFishPutsThePlayerOut) {
  NewGame(2);
  PlayerRec& fish = game.Players[1];
  // No fish in reserve: a new game starts with Lives at 2, and losing the last fish takes 0 to -1,
  // the value that leads to Out and not to a new fish.
  fish.Lives = 0;
  fish.Shield = 1;
  fish.State = Hurt;
  fish.Timer = 0;
  fish.Y = 250;
  fish.VX = 2;
  game.Player_Move(1);
  EXPECT_EQ(fish.State, Sink);
  EXPECT_EQ(fish.Lives, -1);
  game.Player_Move(1);  // 250 + 32 = 282, clamped to 268
  EXPECT_EQ(fish.State, Sink);
  // Kept for the last tick, in which the fish still moves by VX 2 less the drift of 1.
  const int32_t x = fish.X;
  game.Player_Move(1);  // 300: gone
  EXPECT_EQ(fish.State, Out);
  EXPECT_EQ(game.PlayersOut, 1);
  EXPECT_EQ(fish.Lives, -1);
  EXPECT_EQ(fish.X, x + 1) << "the tail still runs in the tick it goes out";
  // No new fish is set up here, so the tail clamps the 300 to the bottom.
  EXPECT_EQ(fish.Y, 268);
  EXPECT_EQ(game.Players[0].State, Swim);
}

TEST_F(PlayerTest, AStateWithoutABranchRunsTheTailAlone) {
  NewGame(1);
  PlayerRec& fish = game.Players[0];
  fish.State = Out;
  fish.X = 100;
  // A row that no state uses in these tests. If it is still 7 after the tick, no branch has set
  // the look.
  fish.SrcY = 7;
  HoldKeys({vk::J, vk::Z});
  game.Player_Move(0);
  EXPECT_EQ(fish.State, Out);
  EXPECT_EQ(fish.VX, 1) << "no keys";
  // VX 1 and the drift cancel each other, so the tail has run although X is the same.
  EXPECT_EQ(fish.X, 100);
  EXPECT_EQ(fish.SrcY, 7);
  EXPECT_EQ(game.Shots[0].Active, 0);
  // The count goes up when a sinking fish goes out, not for each tick spent in Out; otherwise a
  // single lost player would be counted again and again.
  EXPECT_EQ(game.PlayersOut, 0);
}

}  // namespace
}  // namespace kurpo::testing
