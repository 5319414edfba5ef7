// The sounds of play: what a tick changes in the world, and the effects it asks the platform for.
// The ticks run through the game window's timer event, as in play, also in two recorded games.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sound/cues.h"
#include "tests/play_fixture.h"
#include "tools/trace_core.h"

namespace kurpo::testing {
namespace {

using sound::Bit;
using sound::Effect;

class SoundCuesTest : public PlayTest {
 protected:
  std::vector<SoundSet> log;

  void NewGame(int16_t players) {
    PlayTest::NewGame(players);
    platform.soundLog = &log;
  }

  // One timer event; the effects it asked for (a tick asks at most once).
  SoundSet Tick() {
    log.clear();
    game.Tim_mainO_Timer();
    EXPECT_LE(log.size(), 1U) << "a tick asks for its effects in one go";
    return log.empty() ? 0 : log.front();
  }

  // An enemy that no routine moves: it stays where it is put.
  EnemyRec& StillEnemy(int16_t e, int16_t state, int32_t x, int32_t y, int16_t hp = 5) {
    return PlaceEnemy(e, 0, state, x, y, hp);
  }
};

TEST_F(SoundCuesTest, AVolleyIsOneBlowHoweverManyBubbles) {
  NewGame(1);
  game.Players[0].Spread = 5;
  HoldKeys({vk::Z});
  EXPECT_EQ(Tick(), Bit(Effect::Blow));
  for (int16_t i = 0; i <= 5; ++i)
    EXPECT_EQ(game.Shots[i].Active, 1) << "slot " << i;
  // The key is still held, but a blow lasts: no new volley, nothing to hear.
  EXPECT_EQ(Tick(), 0U);
}

TEST_F(SoundCuesTest, AVolleySpentOnTheSpotAndAHurtInItsTickAreBothHeard) {
  NewGame(1);
  // The bubble meets an enemy on its first step and the fish touches it too.
  StillEnemy(0, 2, 60, 200);
  HoldKeys({vk::Z});
  EXPECT_EQ(Tick(), Bit(Effect::Blow));
  ASSERT_EQ(game.Shots[0].Active, 0);
  ASSERT_EQ(game.Players[0].State, Hurt);
  HoldKeys({});
  // The hurt shows in the next tick, which takes the shield point.
  EXPECT_EQ(Tick(), Bit(Effect::Hurt));
}

TEST_F(SoundCuesTest, FishHurtInOneTick) {
  struct Case {
    const char* what;
    int16_t shield0;
    int16_t shield1;
    SoundSet expected;
  };
  const Case cases[] = {
      {"both fish keep a point: one hurt sound", 4, 3, Bit(Effect::Hurt)},
      {"one sinks, the other is hurt", 1, 2, Bit(Effect::Hurt) | Bit(Effect::Sinking)},
      {"both sink", 1, 1, Bit(Effect::Sinking)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewGame(2);
    game.Players[1].X = 200;
    game.Players[1].Y = 50;
    game.Players[0].Shield = c.shield0;
    game.Players[1].Shield = c.shield1;
    StillEnemy(0, 2, 50, 200);
    StillEnemy(1, 2, 200, 50);
    EXPECT_EQ(Tick(), 0U) << "the contacts come after the frame";
    ASSERT_EQ(game.Players[0].State, Hurt);
    ASSERT_EQ(game.Players[1].State, Hurt);
    EXPECT_EQ(Tick(), c.expected);
  }
}

TEST_F(SoundCuesTest, ASunkFishBringsANewOneOrNothingOnceThePlayerIsOut) {
  NewGame(2);
  game.Players[0].State = Sink;
  game.Players[0].Y = 280;
  game.Players[0].Lives = 1;
  game.Players[1].State = Sink;
  game.Players[1].Y = 280;
  game.Players[1].Lives = -1;
  EXPECT_EQ(Tick(), Bit(Effect::NewFish));
  ASSERT_EQ(game.Players[0].State, Swim);
  ASSERT_EQ(game.Players[1].State, Out);

  // A new fish that comes in on an enemy is hurt in its first tick, and still heard coming.
  NewGame(1);
  game.Players[0].State = Sink;
  game.Players[0].Y = 280;
  StillEnemy(0, 2, 50, 200);
  EXPECT_EQ(Tick(), Bit(Effect::NewFish));
  ASSERT_EQ(game.Players[0].State, Hurt);
}

TEST_F(SoundCuesTest, ATrappedCapsuleCollectedSoundsItsOwnPowerUpNotAKick) {
  const std::pair<int16_t, Effect> capsules[] = {{SpreadCap, Effect::SpreadCap},
                                                 {ReachCap, Effect::ReachCap},
                                                 {HoldCap, Effect::HoldCap},
                                                 {LifeCap, Effect::LifeCap}};
  for (const auto& [kind, effect] : capsules) {
    SCOPED_TRACE(kind);
    NewGame(1);
    PlaceEnemy(3, kind, Trapped, 50, 200, 0).TrapTime = 20;
    EXPECT_EQ(Tick(), Bit(effect));
    EXPECT_EQ(game.Enemies[3].State, Free);
  }
}

TEST_F(SoundCuesTest, ACapsuleLostOffTheTopOrTheLeftEdgeGoesInSilence) {
  NewGame(1);
  PlaceEnemy(2, LifeCap, Trapped, 200, -31, 0).TrapTime = 20;
  PlaceEnemy(3, ReachCap, 2, -33, 100, 1);
  EXPECT_EQ(Tick(), 0U);
  EXPECT_EQ(game.Enemies[2].State, Free);
  EXPECT_EQ(game.Enemies[3].State, Free);
}

TEST_F(SoundCuesTest, TrappedAndTakenInOneTickIsHeardAsBoth) {
  // The bubble's first step reaches the enemy that the fish touches too.
  NewGame(1);
  HoldKeys({vk::Z});
  PlaceEnemy(0, SpreadCap, 2, 60, 200, 1);
  EXPECT_EQ(Tick(), Bit(Effect::Blow) | Bit(Effect::Trap) | Bit(Effect::SpreadCap));
  EXPECT_EQ(game.Enemies[0].State, Free);

  NewGame(1);
  HoldKeys({vk::Z});
  PlaceEnemy(0, Faller, 2, 60, 200, 1);
  EXPECT_EQ(Tick(), Bit(Effect::Blow) | Bit(Effect::Trap) | Bit(Effect::Kick));
  EXPECT_EQ(game.Enemies[0].State, Kicked);
}

TEST_F(SoundCuesTest, TrapsAndKicksOfEnemiesAndOfTheBoss) {
  // A bubble's first step from the fish at (50, 200) takes it to (65, 200).
  NewGame(1);
  HoldKeys({vk::Z});
  PlaceEnemy(0, Faller, 2, 80, 200, 1);
  EXPECT_EQ(Tick(), Bit(Effect::Blow) | Bit(Effect::Trap));

  NewGame(1);
  HoldKeys({vk::Z});
  PlaceEnemy(0, Boss, 2, 80, 180, 1, 64, 64);
  EXPECT_EQ(Tick(), Bit(Effect::Blow) | Bit(Effect::BossTrapped));

  NewGame(1);
  HoldKeys({});
  PlaceEnemy(0, Faller, Trapped, 50, 200, 0).TrapTime = 20;
  EXPECT_EQ(Tick(), Bit(Effect::Kick));
  EXPECT_EQ(game.Enemies[0].State, Kicked);
  EXPECT_EQ(Tick(), 0U) << "a kicked enemy falls in silence";

  NewGame(1);
  PlaceEnemy(0, Boss, Trapped, 40, 190, 0, 64, 64).TrapTime = 20;
  EXPECT_EQ(Tick(), Bit(Effect::BossKicked));
}

TEST_F(SoundCuesTest, TheBossIsHeardArriving) {
  NewGame(1);
  game.ScriptPos = 189;  // the group that brings the boss
  game.SpawnCount = game.SpawnEvery - 1;
  EXPECT_EQ(Tick(), Bit(Effect::BossArrives));
  ASSERT_EQ(game.Enemies[0].Kind, Boss);
  EXPECT_EQ(Tick(), 0U);
}

TEST_F(SoundCuesTest, GameOverSoundsWhenItsCaptionStartsAndOnlyThen) {
  NewGame(1);
  game.Players[0].State = Sink;
  game.Players[0].Y = 280;
  game.Players[0].Lives = -1;
  EXPECT_EQ(Tick(), Bit(Effect::GameOver));
  ASSERT_EQ(game.EndCount, 1);
  EXPECT_EQ(Tick(), 0U);
}

TEST_F(SoundCuesTest, TheCreditsSoundWhenTheBossIsDownEvenOverGameOver) {
  NewGame(1);
  const sound::WorldBefore playing = sound::Snapshot(game);
  game.BossDown = 1;
  game.EndCount = 1;
  EXPECT_EQ(sound::TickSounds(playing, game), Bit(Effect::Credits));

  // GAME OVER showing for five ticks, then the boss sinks out.
  game.BossDown = 0;
  game.EndCount = 5;
  const sound::WorldBefore gameOver = sound::Snapshot(game);
  game.BossDown = 1;
  game.EndCount = 6;
  EXPECT_EQ(sound::TickSounds(gameOver, game), Bit(Effect::Credits));
}

TEST_F(SoundCuesTest, AGameThatEndsInsideATickLeavesOnlyTheMenusChoiceToHear) {
  NewGame(1);
  game.Players[0].State = Out;
  game.PlayersOut = 1;
  game.EndCount = 30;
  // The old world holds a trapped capsule: the reset frees its slot, which is no collection.
  PlaceEnemy(4, SpreadCap, Trapped, 300, 100, 0).TrapTime = 20;
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  EXPECT_EQ(Tick(), Bit(Effect::MenuChoice));
  ASSERT_EQ(game.EndCount, 0);
  ASSERT_EQ(game.Running, True);
}

TEST_F(SoundCuesTest, NothingIsHeardWhilePausedAndThePauseSilences) {
  NewGame(1);
  game.Form_KeyDown(vk::Space, 0);
  EXPECT_EQ(platform.silences, 1);
  HoldKeys({vk::Z});
  StillEnemy(0, 2, 50, 200);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Tick(), 0U);
  game.Form_KeyDown(vk::Space, 0);
  EXPECT_EQ(platform.silences, 1) << "resuming is not silenced";
  EXPECT_EQ(Tick(), Bit(Effect::Blow));
}

TEST_F(SoundCuesTest, TheMenuSoundsItsMovesAndItsChoice) {
  game.CreateWindow();
  platform.soundLog = &log;
  platform.QueueKeyDown(WindowId::Title, 'X');
  platform.QueueKeyDown(WindowId::Title, vk::Down);
  platform.QueueKeyDown(WindowId::Title, vk::Up);
  platform.QueueKeyDown(WindowId::Title, vk::Return);
  game.Form_Load();
  EXPECT_EQ(log, (std::vector<SoundSet>{Bit(Effect::MenuMove), Bit(Effect::MenuMove),
                                        Bit(Effect::MenuChoice)}));
}

}  // namespace
}  // namespace kurpo::testing

namespace kurpo::testing {
namespace {

// A recorded game played through the timer event; the effects of each tick that asked for any.
struct Heard {
  std::vector<SoundSet> sets;

  int Count(Effect effect) const {
    return int(std::count_if(sets.begin(), sets.end(),
                             [&](SoundSet s) { return (s & sound::Bit(effect)) != 0; }));
  }
  // Where an effect is first heard, counted in ticks that asked for something; -1 if never.
  long First(Effect effect) const {
    const auto it = std::find_if(sets.begin(), sets.end(),
                                 [&](SoundSet s) { return (s & sound::Bit(effect)) != 0; });
    return it == sets.end() ? -1 : it - sets.begin();
  }
};

Heard PlayReplay(const char* name, int16_t players, uint64_t seed, int32_t startGroup,
                 int64_t ticks) {
  HeadlessPlatform platform(seed);
  GameWindow game(platform);
  game.CreateWindow();
  Heard heard;
  platform.soundLog = &heard.sets;
  game.Player = players;
  game.Script_StartAt(startGroup);
  game.Game_Init();
  game.Running = True;
  const trace::KeyScript keys =
      trace::ReadKeys(std::string(KURPO_REPLAY_DIR) + "/" + name + ".keys");
  for (int64_t tick = 1; tick <= ticks; ++tick) {
    platform.ReleaseAllKeys();
    const auto held = keys.find(tick);
    if (held != keys.end()) {
      for (const int key : held->second)
        platform.SetKeyHeld(key, true);
    }
    try {
      game.Tim_mainO_Timer();
    } catch (const NoMoreEvents&) {
      break;  // the title menu is back
    }
  }
  return heard;
}

TEST(SoundInPlayTest, AGameLostIsHeardFishByFishToGameOver) {
  const Heard heard = PlayReplay("game_over", 1, 4, 0, 6000);
  EXPECT_EQ(heard.Count(Effect::Sinking), 3);
  EXPECT_EQ(heard.Count(Effect::NewFish), 2);
  EXPECT_GT(heard.Count(Effect::Hurt), 0);
  EXPECT_EQ(heard.Count(Effect::GameOver), 1);
  EXPECT_EQ(heard.Count(Effect::Credits), 0);
  EXPECT_GT(heard.First(Effect::GameOver), heard.First(Effect::Sinking));
}

TEST(SoundInPlayTest, TheBossIsHeardArrivingTrappedKickedAndTheCreditsFollow) {
  const Heard heard = PlayReplay("boss_down", 2, 7, 63, 3000);
  EXPECT_EQ(heard.Count(Effect::BossArrives), 1);
  EXPECT_GT(heard.Count(Effect::Blow), 0);
  EXPECT_GT(heard.Count(Effect::BossTrapped), 0);
  EXPECT_EQ(heard.Count(Effect::BossKicked), 1);
  EXPECT_EQ(heard.Count(Effect::Credits), 1);
  EXPECT_EQ(heard.Count(Effect::GameOver), 0);
  EXPECT_LT(heard.First(Effect::BossArrives), heard.First(Effect::BossTrapped));
  EXPECT_LT(heard.First(Effect::BossTrapped), heard.First(Effect::BossKicked));
  EXPECT_LT(heard.First(Effect::BossKicked), heard.First(Effect::Credits));
}

}  // namespace
}  // namespace kurpo::testing
