// A world taken as bytes mid-game and restored on another machine plays on exactly as the original
// does; bytes that are not such a world are refused with a reason and leave the world untouched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/splitmix.h"
#include "shell/game_window.h"
#include "sim/world_fields.h"
#include "sim/world_hash.h"
#include "sim/world_snapshot.h"

namespace kurpo::testing {
namespace {

// Every field of the world, in the field list's order.
class Fields {
 public:
  void Field(std::string_view /*name*/, int64_t value, bool /*first*/ = false) {
    values.push_back(value);
  }
  template <typename Table>
  void ArrayField(std::string_view /*name*/, const Table& table) {
    for (const auto& value : table.slot)
      values.push_back(value);
  }
  template <typename Table, typename Visit>
  void Records(std::string_view /*name*/, const Table& table, Visit visit) {
    for (const auto& record : table.slot)
      visit(record);
  }
  std::vector<int64_t> values;
};

std::vector<int64_t> FieldsOf(const Frm_mainO& game) {
  Fields fields;
  VisitWorld(fields, game);
  return fields.values;
}

// One machine's game for two, fed the same records as the other.
struct Machine {
  explicit Machine(uint64_t seed, int32_t startGroup) : platform(seed) {
    game.CreateWindow();
    game.Player = 2;
    game.ReplaySeed = seed;
    game.Script_StartAt(startGroup);
    game.Game_Init();
    game.Running = True;
    game.PlayRecords(&records);
  }
  // False once the game is over and the menu would come back.
  bool Tick(InputRec input) {
    records.push_back(input);
    try {
      game.Game_Tick();
    } catch (const NoMoreEvents&) {
      return false;
    }
    return true;
  }

  HeadlessPlatform platform;
  GameWindow game{platform};
  std::vector<InputRec> records;
};

// Both fish swim about and blow often, so that bubbles, traps and kicks happen.
InputRec Wander(SplitMix64& random) {
  return InputRec{uint16_t(random.Next() & 0x3FF)};
}

struct Resume {
  const char* name;
  int32_t startGroup;
  int ticksBefore;
  int ticksAfter;
};

class SnapshotResumeTest : public ::testing::TestWithParam<Resume> {};

TEST_P(SnapshotResumeTest, ARestoredWorldPlaysTheSameTicksAsTheOriginal) {
  const Resume& c = GetParam();
  SplitMix64 random{99};
  Machine original(20261220, c.startGroup);
  for (int t = 1; t <= c.ticksBefore; ++t)
    ASSERT_TRUE(original.Tick(Wander(random))) << "the game ended before the snapshot";

  WorldSnapshot snapshot;
  TakeWorldSnapshot(original.game, original.platform, uint32_t(c.ticksBefore + 1), snapshot);
  // A machine that had started another game, further along, takes it up.
  Machine comer(5, 0);
  for (int t = 1; t <= 90; ++t)
    comer.Tick(InputRec{});
  const SnapshotRead read = RestoreWorldSnapshot(comer.game, comer.platform, snapshot.View());
  ASSERT_TRUE(read.Ok()) << read.refusal;
  EXPECT_EQ(read.tick, uint32_t(c.ticksBefore + 1));
  EXPECT_EQ(comer.game.Seed, original.game.Seed);
  ASSERT_EQ(FieldsOf(comer.game), FieldsOf(original.game));

  for (int t = 1; t <= c.ticksAfter; ++t) {
    const InputRec input = Wander(random);
    const bool goesOn = original.Tick(input);
    ASSERT_EQ(comer.Tick(input), goesOn) << "tick " << t << " after the snapshot";
    ASSERT_EQ(FieldsOf(comer.game), FieldsOf(original.game)) << "tick " << t << " after";
    if (!goesOn) break;
  }
  EXPECT_EQ(comer.platform.Random(), original.platform.Random());
}

INSTANTIATE_TEST_SUITE_P(MidGame, SnapshotResumeTest,
                         ::testing::Values(Resume{"EnemiesAbout", 0, 700, 400},
                                           Resume{"BossFight", 63, 400, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnapshotResumeTest, TheBossFightIsUnderWayWhenTheSnapshotIsTaken) {
  SplitMix64 random{99};
  Machine original(20261220, 63);
  for (int t = 1; t <= 400; ++t)
    original.Tick(Wander(random));
  bool boss = false;
  for (const EnemyRec& enemy : original.game.Enemies.slot)
    boss = boss || (enemy.Kind == Boss && enemy.State != Free);
  EXPECT_TRUE(boss);
}

struct Hostile {
  const char* name;
  std::function<void(Frm_mainO&)> spoil;    // a world no rule makes, taken as it is
  std::function<void(WorldSnapshot&)> cut;  // or the bytes of a good one spoilt
  const char* reason;
};

class HostileSnapshotTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileSnapshotTest, IsRefusedWithAReasonAndTheWorldStaysAsItWas) {
  const Hostile& c = GetParam();
  SplitMix64 random{7};
  Machine source(20261220, 20);
  for (int t = 1; t <= 500; ++t)
    source.Tick(Wander(random));
  if (c.spoil) c.spoil(source.game);
  WorldSnapshot snapshot;
  TakeWorldSnapshot(source.game, source.platform, 501, snapshot);
  if (c.cut) c.cut(snapshot);

  Machine target(3, 0);
  for (int t = 1; t <= 200; ++t)
    target.Tick(Wander(random));
  const std::vector<int64_t> before = FieldsOf(target.game);
  const uint64_t seed = target.game.Seed;
  const uint64_t generator = target.platform.RandomState();
  const SnapshotRead read = RestoreWorldSnapshot(target.game, target.platform, snapshot.View());
  EXPECT_FALSE(read.Ok());
  EXPECT_NE(read.refusal.find(c.reason), std::string::npos) << read.refusal;
  EXPECT_EQ(FieldsOf(target.game), before);
  EXPECT_EQ(target.game.Seed, seed);
  EXPECT_EQ(target.platform.RandomState(), generator);
}

// The first slot of that kind that is past its spawn, as the world of the test has several.
EnemyRec& Live(Frm_mainO& game, int16_t kind = -1) {
  for (EnemyRec& enemy : game.Enemies.slot)
    if (enemy.State > Spawn && (kind < 0 || enemy.Kind == kind)) return enemy;
  ADD_FAILURE() << "no live enemy of kind " << kind;
  return game.Enemies.slot[0];
}

INSTANTIATE_TEST_SUITE_P(
    Refused, HostileSnapshotTest,
    ::testing::Values(
        Hostile{"Empty", {}, [](WorldSnapshot& s) { s.size = 0; }, "cut short"},
        Hostile{"CutShort", {}, [](WorldSnapshot& s) { --s.size; }, "cut short"},
        Hostile{"TooLong", {}, [](WorldSnapshot& s) { ++s.size; }, "too long"},
        Hostile{"OtherRules", {}, [](WorldSnapshot& s) { s.bytes[0] ^= 0x40; }, "rules"},
        Hostile{"KindOutOfTheTable", [](Frm_mainO& g) { Live(g).Kind = 13; }, {}, "Enemies.Kind"},
        Hostile{"StateNoKindHas", [](Frm_mainO& g) { Live(g).State = 50; }, {}, "Enemies.State"},
        Hostile{"TargetOfNoFish", [](Frm_mainO& g) { Live(g).Target = 2; }, {}, "Enemies.Target"},
        Hostile{"ChainTailOutsideTheTable",
                [](Frm_mainO& g) {
                  EnemyRec& chain = g.Enemies.slot[10];
                  chain.Kind = Chain;
                  chain.State = 2;
                  chain.Aux = 11;
                },
                {},
                "Aux"},
        Hostile{"TooManyPlayers", [](Frm_mainO& g) { g.Player = 3; }, {}, "Player"},
        Hostile{"SpreadPastTheShots", [](Frm_mainO& g) { g.Players[1].Spread = 6; }, {}, "Spread"},
        Hostile{"ScriptPastItsEnd", [](Frm_mainO& g) { g.ScriptPos = 228; }, {}, "ScriptPos"},
        Hostile{"TailInUseWithoutChain",
                [](Frm_mainO& g) {
                  for (TailRec& tail : g.Tails.slot)
                    if (tail.InUse == 0) {
                      tail.InUse = 1;
                      break;
                    }
                },
                {},
                "without its chain"},
        Hostile{"FishOutsideTheSea", [](Frm_mainO& g) { g.Players[0].X = 9000; }, {}, "Players.X"},
        Hostile{"PictureOutsideItsSheet",
                [](Frm_mainO& g) { Live(g).SrcX = 4000; },
                {},
                "Enemies cell"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each byte of a snapshot spoilt in turn: either the snapshot is refused, or the world it gives
// plays on by the rules without tripping over an index or a check of its own.
TEST(SpoiltSnapshotTest, EveryByteSpoiltIsRefusedOrPlaysSafely) {
  SplitMix64 random{11};
  Machine source(20261220, 63);
  for (int t = 1; t <= 450; ++t)
    source.Tick(Wander(random));
  WorldSnapshot good;
  TakeWorldSnapshot(source.game, source.platform, 451, good);
  Machine target(3, 0);
  WorldSnapshot spoilt = good;
  int taken = 0;
  for (size_t at = 0; at < good.size; ++at) {
    for (const uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
      spoilt.bytes[at] = uint8_t(good.bytes[at] ^ flip);
      if (RestoreWorldSnapshot(target.game, target.platform, spoilt.View()).Ok()) {
        ++taken;
        for (int t = 0; t < 2; ++t)
          target.Tick(Wander(random));
      }
    }
    spoilt.bytes[at] = good.bytes[at];
  }
  // Positions and counters take many values the rules can reach; a test that refused them all
  // would show nothing.
  EXPECT_GT(taken, 100);
}

}  // namespace
}  // namespace kurpo::testing
