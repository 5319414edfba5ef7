// The Boss: its timeline from the spawn through the charge, the return and the sweeps, the pause
// that may follow any sweep step, its trap that holds it in place, and the kick that sinks it and
// brings the credits from the frame of the same tick.
#include <string>
#include <vector>

#include "tests/play_fixture.h"

namespace kurpo::testing {
namespace {

// Puts a boss straight into a chosen slot and state, so a test can begin at any point of its
// timeline. Most tests then call Boss_Move for that slot alone; those that need bubble hits or a
// drawn frame go through World_Move or Game_Tick. Chance is scripted by queueing the random draws
// beforehand.
class BossTest : public PlayTest {
 protected:
  // Draws that never give the pause, for as many sweep steps as a test makes.
  void NoPauses() { platform.QueueRandom(std::vector<double>(400, 0.0)); }

  // The reference is to the slot itself: placing another boss in the same slot changes what an
  // earlier reference reads.
  EnemyRec& PlaceBoss(int16_t e, int16_t state, int32_t x, int32_t y, int16_t hp = 30) {
    return PlaceEnemy(e, Boss, state, x, y, hp, 64, 64);
  }
};

// --- The timeline --------------------------------------------------------------------------------

struct Checkpoint {
  int update;  // the spawn update being the first
  int16_t state;
  int32_t x, y;
};

TEST_F(BossTest, ChargesReturnsAndSweepsOnItsTimeline) {
  NewGame(1);
  NoPauses();
  // The odd position and the zero hit points are there to be overwritten: the spawn update has to
  // set them itself.
  EnemyRec& boss = PlaceBoss(7, Spawn, 123, 45, 0);
  game.Boss_Move(7);
  EXPECT_EQ(boss.State, 2);
  EXPECT_EQ(boss.X, 400) << "it does not move in its spawn update";
  EXPECT_EQ(boss.Y, 118);
  EXPECT_EQ(boss.HP, 30);
  EXPECT_EQ(boss.W, 64);
  EXPECT_EQ(boss.H, 64);
  EXPECT_EQ(boss.SrcX, 128);
  EXPECT_EQ(boss.SrcY, 128);
  EXPECT_EQ(boss.MaskX, 192);
  EXPECT_EQ(boss.MaskY, 128);

  // The charge makes 20 steps of 20, from 400 to 0 at update 21, and the return 31 steps of 10, to
  // 310 at update 53. Each turn costs an update without movement. The first sweep climbs from 118
  // to 8 and is then cut off at 0; from there a full sweep takes 24 updates, the last step being 6
  // instead of 10.
  const std::vector<Checkpoint> checkpoints = {
      {2, 2, 380, 118},  {21, 2, 0, 118},   {22, 3, 0, 118},  {23, 3, 10, 118}, {53, 3, 310, 118},
      {54, 4, 310, 118}, {55, 4, 310, 108}, {65, 4, 310, 8},  {66, 5, 310, 0},  {67, 5, 310, 10},
      {89, 5, 310, 230}, {90, 4, 310, 236}, {113, 4, 310, 6}, {114, 5, 310, 0}, {138, 4, 310, 236}};
  size_t next = 0;
  for (int update = 2; update <= 138; ++update) {
    game.Boss_Move(7);
    ASSERT_GE(boss.Y, 0);
    ASSERT_LE(boss.Y, 236);
    if (update > 54) {
      ASSERT_EQ(boss.X, 310) << "it sweeps on the right side";
    }
    // The list is walked along with the updates, so it must stay in ascending order: an entry out
    // of place would never match, and the count after the loop would show it.
    if (next < checkpoints.size() && checkpoints[next].update == update) {
      const Checkpoint& c = checkpoints[next++];
      EXPECT_EQ(boss.State, c.state) << "update " << update;
      EXPECT_EQ(boss.X, c.x) << "update " << update;
      EXPECT_EQ(boss.Y, c.y) << "update " << update;
    }
  }
  EXPECT_EQ(next, checkpoints.size());
}

// --- The pause -----------------------------------------------------------------------------------

struct PauseCase {
  const char* name;
  int16_t state;
  int32_t y;
  double draw;
  int32_t yAfter;
  int16_t stateAfter;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
  *out << c.name;
}

// BossTest is already a GoogleTest fixture, so only the parameter interface is added. The leading
// :: is needed because a plain testing would mean kurpo::testing here.
class BossPauseTest : public BossTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(BossPauseTest, OneDrawInThirtyAfterEachSweepStep) {
  const PauseCase& c = GetParam();
  NewGame(1);
  EnemyRec& boss = PlaceBoss(2, c.state, 310, c.y);
  // A leftover count, to show that entering the pause starts it again from 0.
  boss.Turn = 7;
  platform.QueueRandom({c.draw});
  game.Boss_Move(2);
  EXPECT_EQ(boss.Y, c.yAfter) << "the update of the test still makes its step";
  EXPECT_EQ(boss.State, c.stateAfter);
  if (c.stateAfter != 6) return;
  EXPECT_EQ(boss.Turn, 0);
  // The pause lasts ten updates. The tenth already sets the state back to the charge but does not
  // move the boss yet; the first step of 20 comes in the update after.
  for (int16_t turn = 1; turn <= 10; ++turn) {
    game.Boss_Move(2);
    EXPECT_EQ(boss.Turn, turn);
    EXPECT_EQ(boss.State, turn < 10 ? 6 : 2);
    EXPECT_EQ(boss.X, 310) << "it stands still";
    EXPECT_EQ(boss.Y, c.yAfter);
  }
  game.Boss_Move(2);
  EXPECT_EQ(boss.X, 290) << "then it charges from where it stands";
  EXPECT_EQ(boss.Y, c.yAfter);
}

// Times thirty, the draws that pause are 10.2 and 10.98, and those that do not are 9.9 and 11.01:
// the whole part has to be 10. The two turning cases show that the pause wins over the change of
// direction, with the step still cut off at 0 or 236.
INSTANTIATE_TEST_SUITE_P(Draws, BossPauseTest,
                         ::testing::Values(PauseCase{"GoingUp", 4, 200, 0.34, 190, 6},
                                           PauseCase{"GoingDown", 5, 100, 0.366, 110, 6},
                                           PauseCase{"OnTheTurnAtTheTop", 4, 5, 0.34, 0, 6},
                                           PauseCase{"OnTheTurnAtTheBottom", 5, 230, 0.34, 236, 6},
                                           PauseCase{"DrawJustBelow", 4, 200, 0.33, 190, 4},
                                           PauseCase{"DrawJustAbove", 5, 100, 0.367, 110, 5}),
                         [](const ::testing::TestParamInfo<PauseCase>& info) {
                           return std::string(info.param.name);
                         });

// Queues one pausing draw, makes a move in a state that should not draw, then a sweep step in the
// same slot. The sweep pauses only if the draw is still waiting for it.
TEST_F(BossTest, OnlyTheSweepsDrawForThePause) {
  NewGame(1);
  const std::vector<int16_t> states = {Spawn, 2, 3, 6, Trapped, Kicked};
  for (int16_t state : states) {
    EnemyRec& boss = PlaceBoss(0, state, 200, 100, 0);
    boss.TrapTime = 5;
    platform.QueueRandom({0.34});  // the pausing draw is left for the sweep step that follows
    game.Boss_Move(0);
    PlaceBoss(0, 4, 310, 100);
    game.Boss_Move(0);
    EXPECT_EQ(boss.State, 6) << "state " << state << " took the draw";
  }
}

// --- Trapped and kicked --------------------------------------------------------------------------

TEST_F(BossTest, TrappedInMidChargeItStaysPutForTheWholeTrapThenChargesOn) {
  NewGame(1);
  EnemyRec& boss = PlaceBoss(4, 2, 200, 118, 1);
  // The bubble lies on the boss, and its 30 becomes the length of the trap. World_Move makes the
  // hit and then the boss's own update, which is why 29 is left.
  game.Shots[0] = ShotRec{1, 30, 0, 1, 200, 118};
  game.World_Move();
  ASSERT_EQ(boss.State, Trapped);
  EXPECT_EQ(boss.HP, 0);
  EXPECT_EQ(boss.TrapTime, 29) << "the trap counts down in the tick of the hit";
  int updates = 0;
  // The limit of 100 keeps a trap that never ends from hanging the test.
  while (boss.State == Trapped && updates < 100) {
    EXPECT_EQ(boss.X, 200);
    EXPECT_EQ(boss.Y, 118) << "it neither rises nor drifts";
    game.Boss_Move(4);
    ++updates;
  }
  EXPECT_EQ(updates, 29);
  EXPECT_EQ(boss.State, 2);
  EXPECT_EQ(boss.X, 200);
  game.Boss_Move(4);
  EXPECT_EQ(boss.X, 180);

  // Released with no hit points left, the next bubble traps it at once.
  game.Shots[0] = ShotRec{1, 45, 0, 1, 180, 118};
  game.World_Move();
  EXPECT_EQ(boss.State, Trapped);
  EXPECT_EQ(boss.TrapTime, 44);
}

// A kicked boss is out once its y is past 300. From 236 it goes 256, 276, 296, 316 and is out in 4
// updates; from 280 it stands at exactly 300 after the first, which still counts as in.
struct KickCase {
  const char* name;
  int32_t y;
  int updates;  // until it has sunk out
  int32_t lastY;
};

void PrintTo(const KickCase& c, std::ostream* out) {
  *out << c.name;
}

class BossKickTest : public BossTest, public ::testing::WithParamInterface<KickCase> {};

TEST_P(BossKickTest, SinksTwentyPixelsATickAndReportsItsDefeatWhenOut) {
  const KickCase& c = GetParam();
  NewGame(1);
  EnemyRec& boss = PlaceBoss(9, Kicked, 250, c.y, 0);
  // Makes all updates but the last, and none of them may report the defeat. The last one, after
  // the loop, must free the slot and set BossDown together.
  for (int update = 1; update < c.updates; ++update) {
    game.Boss_Move(9);
    ASSERT_EQ(boss.Y, c.y + 20 * update);
    ASSERT_EQ(boss.State, Kicked);
    ASSERT_EQ(game.BossDown, 0);
  }
  game.Boss_Move(9);
  EXPECT_EQ(boss.Y, c.lastY);
  EXPECT_EQ(boss.X, 250);
  EXPECT_EQ(boss.State, Free);
  EXPECT_EQ(game.BossDown, 1);
}

INSTANTIATE_TEST_SUITE_P(Heights, BossKickTest,
                         ::testing::Values(KickCase{"FromTheBottom", 236, 4, 316},
                                           KickCase{"FromTheTop", 0, 16, 320},
                                           KickCase{"ThreeHundredIsStillIn", 280, 2, 320}),
                         [](const ::testing::TestParamInfo<KickCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(BossTest, TheCreditsShowFromTheFrameOfTheTickItSinksOutThenTheMenuReturns) {
  StartGame(1);
  // From 276 the first tick brings it to 296, still in, and the second to 316, out. This gives one
  // frame without credits to compare with.
  PlaceBoss(3, Kicked, 300, 276, 0);
  std::vector<DrawOp> drawn;
  game.screen.recorder = &drawn;
  // Returns the texts drawn since the previous call and empties the record, so each call covers
  // just the ticks in between.
  const auto textsDrawn = [&drawn] {
    std::vector<DrawOp> texts;
    for (const DrawOp& op : drawn)
      if (op.kind == DrawOp::Kind::Text) texts.push_back(op);
    drawn.clear();
    return texts;
  };

  game.Game_Tick();
  EXPECT_EQ(game.Enemies[3].Y, 296);
  EXPECT_TRUE(textsDrawn().empty());

  game.Game_Tick();
  ASSERT_EQ(game.BossDown, 1);
  std::vector<DrawOp> texts = textsDrawn();
  ASSERT_EQ(texts.size(), 1u) << "the first credit line, in the frame of the same tick";
  EXPECT_EQ(texts[0].colour, 0x00FF00u);
  EXPECT_EQ(texts[0].v[0], 90);
  EXPECT_EQ(texts[0].v[1], 120);
  const std::string first = texts[0].name;

  // Tick 1 is the one in which the boss sank out. The first line shows in ticks 1 to 29 and the
  // second, in another colour, in ticks 30 to 59.
  for (int tick = 2; tick <= 59; ++tick) {
    game.Game_Tick();
    texts = textsDrawn();
    ASSERT_EQ(texts.size(), 1u) << "tick " << tick;
    EXPECT_EQ(texts[0].colour, tick < 30 ? 0x00FF00u : 0x00FFFFu) << "tick " << tick;
    EXPECT_EQ(texts[0].name == first, tick < 30) << "tick " << tick;
  }
  bool menuShown = false;
  // The sixtieth tick opens the menu, which waits for input. No events are queued, so the wait
  // ends in NoMoreEvents; a tick that returned normally would leave menuShown false and fail the
  // test.
  try {
    game.Game_Tick();
  } catch (const NoMoreEvents&) {
    menuShown = true;  // the menu is back and waits for a choice
  }
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(textsDrawn().empty());
  EXPECT_TRUE(platform.IsWindowShown(WindowId::Title));
}

}  // namespace
}  // namespace kurpo::testing
