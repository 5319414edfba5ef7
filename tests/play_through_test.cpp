// Whole games played through the tick, from the first enemies to GAME OVER and the menu: a fish
// left alone is hurt, flashes, sinks, comes back, and after its last life the player is out.
#include <vector>

#include "tests/game_fixture.h"

namespace kurpo::testing {
namespace {

class PlayThroughTest : public GameTest {
 protected:
  std::vector<DrawOp> ops;

  // Plays ticks until the title menu comes back (true) or the limit is reached (false).
  bool PlayUntilMenu(int limit, const std::function<void(int tick)>& afterTick) {
    game.screen.recorder = &ops;
    for (int tick = 1; tick <= limit; ++tick) {
      ops.clear();
      try {
        game.Game_Tick();
      } catch (const NoMoreEvents&) {
        return true;
      }
      afterTick(tick);
    }
    return false;
  }

  bool PrintedGameOver() const {
    for (const DrawOp& op : ops) {
      if (op.kind == DrawOp::Kind::Text && op.name == "GAME OVER") return true;
    }
    return false;
  }
};

TEST_F(PlayThroughTest, AFishLeftAloneLosesEveryLifeAndTheGameEndsInGameOverAndTheMenu) {
  StartGame(1);
  const PlayerRec& fish = game.Players[0];
  PlayerRec last = fish;
  int hurts = 0, sinks = 0, newFish = 0, gameOverTicks = 0, outTick = 0, enemiesSeen = 0;
  const bool menu = PlayUntilMenu(20000, [&](int tick) {
    for (int16_t e = 0; e <= 10; ++e)
      enemiesSeen += game.Enemies[e].State > 0 ? 1 : 0;
    // A contact at the end of a tick sets the hurt; the next tick costs the shield point.
    if (last.State == Hurt && last.Timer == 0) {
      ++hurts;
      EXPECT_TRUE(fish.Shield == last.Shield - 1 || fish.State == Sink) << "tick " << tick;
      EXPECT_EQ(fish.Timer, 1);
      EXPECT_EQ(fish.MaskY, 160) << "the first hurt tick is pale";
    }
    if (fish.State == Hurt && fish.Timer > 0) {
      EXPECT_EQ(fish.MaskY, fish.Timer % 2 == 0 ? 128 : 160)
          << "a hurt fish flashes, tick " << tick;
    }
    if (fish.State == Sink && last.State != Sink) {
      ++sinks;
      EXPECT_EQ(fish.Shield, 0);
      EXPECT_EQ(fish.Lives, last.Lives - 1);
    }
    if (last.State == Sink && fish.State == Swim) {
      ++newFish;
      EXPECT_EQ(fish.X, 50);
      EXPECT_EQ(fish.Y, 200);
      EXPECT_EQ(fish.Shield, 4);
    }
    if (fish.State == Out && last.State != Out) {
      outTick = tick;
      EXPECT_EQ(last.State, Sink);
      EXPECT_EQ(fish.Lives, -1);
      EXPECT_EQ(game.PlayersOut, 1);
    }
    if (PrintedGameOver()) {
      ++gameOverTicks;
      EXPECT_EQ(tick, outTick + gameOverTicks - 1)
          << "GAME OVER shows from the tick the player is out";
    }
    last = fish;
  });
  ASSERT_TRUE(menu) << "the game never ended";
  EXPECT_GT(enemiesSeen, 0);
  EXPECT_EQ(sinks, 3) << "three fish in all";
  EXPECT_EQ(newFish, 2);
  EXPECT_GE(hurts, 12) << "four hits sink each fish";
  // The 31st GAME OVER tick brings the menu back from inside the tick.
  EXPECT_EQ(gameOverTicks, 30);
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Title));
  EXPECT_FALSE(platform.IsWindowShown(WindowId::Game));
  EXPECT_EQ(game.Running, False);
}

// Holds the keys that bring the fish's height towards target and stop it there.
void SteerTowards(HeadlessPlatform& platform, const PlayerRec& fish, int32_t target) {
  platform.SetKeyHeld(vk::Y, false);
  platform.SetKeyHeld(vk::N, false);
  const int32_t wanted = fish.Y > target + 4 ? -1 : fish.Y < target - 4 ? 1 : 0;
  if (fish.VY > wanted) platform.SetKeyHeld(vk::Y, true);
  if (fish.VY < wanted) platform.SetKeyHeld(vk::N, true);
}

TEST_F(PlayThroughTest, WithTwoPlayersTheGameGoesOnUntilBothAreOut) {
  StartGame(2);
  // Player 1 keeps to the top of the sea, where nothing reaches it, until player 2 is out; then it
  // swims back into the enemies' way.
  const PlayerRec& survivor = game.Players[0];
  int oneOutTicks = 0, survivorMoves = 0;
  bool captionWhileOneOut = false;
  PlayerRec last = survivor;
  const bool menu = PlayUntilMenu(40000, [&](int) {
    if (game.PlayersOut == 1) {
      ++oneOutTicks;
      captionWhileOneOut = captionWhileOneOut || PrintedGameOver();
      survivorMoves += survivor.Frame != last.Frame ? 1 : 0;
    }
    SteerTowards(platform, survivor, game.Players[1].State == Out ? 200 : 0);
    last = survivor;
  });
  ASSERT_TRUE(menu);
  EXPECT_EQ(game.PlayersOut, 2);
  EXPECT_EQ(game.Players[0].State, Out);
  EXPECT_GT(oneOutTicks, 0) << "the two fish were not lost in the same tick";
  EXPECT_FALSE(captionWhileOneOut) << "no caption while one player still plays";
  EXPECT_GT(survivorMoves, oneOutTicks / 2) << "the other fish went on alone";
}

TEST_F(PlayThroughTest, AfterGameOverANewChoiceStartsAFreshGameInsideTheInterruptedTick) {
  StartGame(1);
  // The second menu will be answered with two players.
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  // The world as the interrupted tick leaves it, once the new game has started.
  bool newGame = false;
  int16_t running = 0, playersOut = -1, endCount = -1;
  int32_t spawnCount = -1;
  bool enemiesFree = false, fishSwim = false;
  PlayUntilMenu(20000, [&](int) {
    if (newGame || game.Player != 2) return;
    newGame = true;
    running = game.Running;
    playersOut = game.PlayersOut;
    endCount = game.EndCount;
    spawnCount = game.SpawnCount;
    enemiesFree = true;
    for (int16_t e = 0; e <= 10; ++e)
      enemiesFree = enemiesFree && game.Enemies[e].State == Free;
    fishSwim = game.Players[0].State == Swim && game.Players[1].State == Swim;
  });
  ASSERT_TRUE(newGame);
  EXPECT_EQ(running, True);
  EXPECT_EQ(playersOut, 0);
  EXPECT_EQ(endCount, 0);
  EXPECT_EQ(spawnCount, 0);
  EXPECT_TRUE(enemiesFree) << "the interrupted tick's contacts found nothing to change";
  EXPECT_TRUE(fishSwim);
}

}  // namespace
}  // namespace kurpo::testing
