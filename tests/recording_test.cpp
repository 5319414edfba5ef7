// Recorded games: a run of the game writes every game's seed and input records as it plays, the
// trace tool plays them again to the very same worlds, and a file that is not a whole recording of
// these rules is refused with one line before anything is played.
#include "shell/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/game_window.h"
#include "sim/rules_version.h"
#include "sim/world_hash.h"
#include "tests/tool_run.h"
#include "tools/trace_core.h"

namespace kurpo::testing {
namespace {

ToolRun Trace(const std::vector<std::string>& args, const std::string& name) {
  return RunBuiltTool(KURPO_TRACE_TOOL, args, Scratch(name + ".err"));
}

// The lines of text up to and with the nth newline.
std::string FirstLines(const std::string& text, size_t lines) {
  size_t end = 0;
  for (size_t n = 0; n < lines && end != std::string::npos; ++n) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(0, end);
}

// A run of the real game's window on the headless platform with --record: three games in one
// world. The first plays the pinned GAME OVER replay to its end and its menu; the second, alone,
// steers by W A S D and the arrows until Esc Esc leaves it; the third, for two, blows and swims
// until its window is closed.
class RecordedRun : public ::testing::Test {
 protected:
  static constexpr uint64_t kSeed = 4;
  static constexpr int kSecondTicks = 150;
  static constexpr int kThirdTicks = 90;

  void SetUp() override {
    path_ = Scratch(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    ".rec");
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    HeadlessPlatform platform(kSeed);
    GameWindow game(platform);
    RecordingWriter writer(file);
    game.RecordTo(&writer);
    game.CreateWindow();
    platform.QueueKeyDown(WindowId::Title, vk::Return);
    game.Form_Load();

    const trace::KeyScript script =
        trace::ReadKeys(std::string(KURPO_REPLAY_DIR) + "/game_over.keys");
    const auto tick = [&](const std::vector<int>& held, bool menuChoice = false) {
      platform.ReleaseAllKeys();
      for (const int key : held)
        platform.SetKeyHeld(key, true);
      platform.QueueTimer();
      // Taken only by a menu that is up by then, as the captions bring it inside a tick.
      if (menuChoice) platform.QueueKeyDown(WindowId::Title, vk::Return);
      game.DoEvents();
    };
    // Until GAME OVER has shown and the menu, back inside a tick, has started the next game.
    bool over = false;
    for (int64_t t = 1; t <= 6000; ++t) {
      const auto keys = script.find(t);
      tick(keys == script.end() ? std::vector<int>{} : keys->second, true);
      if (game.PlayersOut == 1) {
        over = true;
      } else if (over) {
        break;
      }
    }
    ASSERT_TRUE(over) << "the first game never ended";
    uint32_t chance = 12345;
    const int steer[] = {vk::W, vk::A, vk::S, vk::D, vk::Up, vk::Down, vk::Left, vk::Right, vk::Z};
    for (int t = 0; t < kSecondTicks; ++t) {
      chance = chance * 1103515245U + 12345U;
      tick({steer[(chance >> 16) % 9], steer[(chance >> 8) % 9]});
    }
    platform.QueueKeyDown(WindowId::Game, vk::Escape);
    platform.QueueKeyDown(WindowId::Game, vk::Escape);
    platform.QueueKeyDown(WindowId::Title, vk::Down);
    platform.QueueKeyDown(WindowId::Title, vk::Return);
    game.DoEvents();
    for (int t = 0; t < kThirdTicks; ++t)
      tick({t % 3 == 0 ? vk::Z : vk::J, t % 2 == 0 ? vk::Numpad8 : vk::Up});
    hashAtClose_ = WorldHash(game);
    platform.QueueEvent(Event{EventType::Close, WindowId::Game});
    EXPECT_THROW(game.DoEvents(), ProgramEnded);
  }

  std::string path_;
  uint64_t hashAtClose_ = 0;
};

TEST_F(RecordedRun, HoldsEveryGameWhole) {
  std::string why;
  const std::optional<Recording> recording = ReadRecording(path_, why);
  ASSERT_TRUE(recording) << why;
  ASSERT_EQ(recording->games.size(), 3u);
  EXPECT_EQ(recording->games[0].players, 1);
  EXPECT_EQ(recording->games[1].players, 1);
  EXPECT_EQ(recording->games[2].players, 2);
  for (const RecordedGame& game : recording->games)
    EXPECT_EQ(game.seed, kSeed);
  EXPECT_EQ(recording->games[1].ticks.size(), size_t(kSecondTicks));
  EXPECT_EQ(recording->games[2].ticks.size(), size_t(kThirdTicks));
  EXPECT_EQ(recording->games[2].endHash, hashAtClose_) << "closing the window ends the game";
  // Alone, W A S D and the arrows hold all four directions of player 1.
  uint16_t seen = 0;
  for (const InputRec input : recording->games[1].ticks)
    seen = uint16_t(seen | input.Held);
  EXPECT_EQ(seen, 0x1F);
}

// The replay plays each game as it was played, in the one world the three shared: the first
// game's lines are those of the keys file it was played with, and every game ends with the world
// it was recorded with.
TEST_F(RecordedRun, ReplaysToTheSameWorldInEveryGame) {
  const std::string keys = std::string(KURPO_REPLAY_DIR) + "/game_over.keys";
  const ToolRun played =
      Trace({"--players", "1", "--seed", std::to_string(kSeed), "--ticks", "6000", "--keys", keys},
            "played");
  ASSERT_EQ(played.status, 0) << played.err;
  const size_t firstLines = size_t(std::count(played.out.begin(), played.out.end(), '\n'));

  const ToolRun replay = Trace({"--replay", path_}, "replay");
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(FirstLines(replay.out, firstLines), played.out);
  const std::string ticks = std::to_string(firstLines - 1);
  EXPECT_EQ(replay.err, "kurpo-trace: game 1 of 3, " + ticks +
                            " ticks: the world agrees with the recording\n"
                            "kurpo-trace: game 2 of 3, 150 ticks: the world agrees with the "
                            "recording\n"
                            "kurpo-trace: game 3 of 3, 90 ticks: the world agrees with the "
                            "recording\n");
  // Each game's lines count from its own tick 0: the first from 0 to its end, then 0 to 150, then
  // 0 to 90.
  EXPECT_EQ(size_t(std::count(replay.out.begin(), replay.out.end(), '\n')), firstLines + 151 + 91);
}

// A record changed by one bit plays a different game, and the replay says so and fails.
TEST_F(RecordedRun, AChangedRecordIsADifferentGame) {
  std::string text = ReadWhole(path_);
  // The second game's first tick: the line after its "game" line.
  const size_t second = text.find("game players", text.find("game players") + 1);
  ASSERT_NE(second, std::string::npos);
  const size_t tick = text.find('\n', second) + 1;
  const size_t end = text.find('\n', tick);
  text.replace(tick, end - tick, text.substr(tick, end - tick) == "8" ? "4" : "8");
  const std::string changed = Scratch("changed.rec");
  std::FILE* file = std::fopen(changed.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  const ToolRun replay = Trace({"--replay", changed}, "changed");
  EXPECT_EQ(replay.status, 1);
  EXPECT_NE(replay.err.find("game 1 of 3, "), std::string::npos) << replay.err;
  EXPECT_NE(replay.err.find("game 2 of 3, 150 ticks: the world differs from the recording"),
            std::string::npos)
      << replay.err;
}

// Written as the game goes: before the game has ended, every tick played so far is in the file.
TEST(RecordingWriter, EachTickIsInTheFileAtOnce) {
  const std::string path = Scratch("as_it_goes.rec");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  RecordingWriter writer(file);
  writer.BeginGame(2, 18446744073709551615ull);
  writer.Tick(InputRec{0x3FF});
  writer.Tick(InputRec{0});
  writer.Tick(InputRec{0x21});
  const std::string heading = "kurpo-recording 1 rules " + std::to_string(kRulesVersion) + "\n";
  EXPECT_EQ(ReadWhole(path), heading + "game players 2 seed 18446744073709551615\n3ff\n0\n21\n");
  std::string why;
  EXPECT_FALSE(ReadRecording(path, why));
  EXPECT_EQ(why, "cut short: game 1 has no end after 3 ticks");
  writer.EndGame(0x0123456789ABCDEFull);
  EXPECT_EQ(ReadWhole(path), heading +
                                 "game players 2 seed 18446744073709551615\n3ff\n0\n21\n"
                                 "end 3 0123456789abcdef\n");
  const std::optional<Recording> read = ReadRecording(path, why);
  ASSERT_TRUE(read) << why;
  ASSERT_EQ(read->games.size(), 1u);
  EXPECT_EQ(read->games[0].ticks, (std::vector<InputRec>{{0x3FF}, {0}, {0x21}}));
  EXPECT_EQ(read->games[0].endHash, 0x0123456789ABCDEFull);
}

// Anything but whole games of these rules is refused, with a word on what is wrong.
TEST(RecordingReader, RefusesWhatIsNotAWholeRecordingOfTheseRules) {
  const std::string head = "kurpo-recording 1 rules " + std::to_string(kRulesVersion) + "\n";
  const std::string game = "game players 1 seed 7\n1f\n0\n";
  const std::string end = "end 2 00000000000000ff\n";
  struct Case {
    std::string text;
    std::string why;
  };
  const Case cases[] = {
      {"", "not a recording of the game"},
      {"1 74\n2 74 89\n", "not a recording of the game"},
      {std::string("\x7f"
                   "ELF\x02\x01\x00\x00",
                   8),
       "not a recording of the game"},
      {"kurpo-recording 1 ru", "cut short in its heading"},
      {"kurpo-recording 1 rules " + std::to_string(kRulesVersion + 1) + "\n" + game + end,
       "recorded under other rules"},
      {"kurpo-recording 2 rules " + std::to_string(kRulesVersion) + "\n" + game + end,
       "another format"},
      {head, "a recording of no game"},
      {head + game, "cut short: game 1 has no end after 2 ticks"},
      {head + game + "end 2 00000000000000f", "cut short"},
      {head + game + end + game, "cut short: game 2 has no end after 2 ticks"},
      {head + game + "end 3 00000000000000ff\n", "ends after 3 ticks but holds 2"},
      {head + game + "end 2 ff\n", "line 5: not the end of a game"},
      {head + game + "end 2 00000000000000fg\n", "line 5: not the end of a game"},
      {head + "game players 1 seed 7\n20\n" + end, "line 3: not a tick's input for 1 player"},
      {head + "game players 2 seed 7\n400\n" + end, "line 3: not a tick's input for 2 players"},
      {head + "game players 2 seed 7\n0001\n" + end, "line 3: not a tick's input"},
      {head + "game players 2 seed 7\n-1\n" + end, "line 3: not a tick's input"},
      {head + "game players 2 seed 7\n1 \n" + end, "line 3: not a tick's input"},
      {head + "game players 3 seed 7\n" + end, "line 2: not the start of a game"},
      {head + "game players 1 seed 18446744073709551616\n" + end, "not the start of a game"},
      {head + "game players 1 seed -7\n" + end, "not the start of a game"},
      {head + "game players 1  seed 7\n" + end, "not the start of a game"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseRecording(c.text, why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << "for\n" << c.text << "\nsaid: " << why;
  }
  std::string why;
  EXPECT_TRUE(ParseRecording(head + game + end + game + end, why)) << why;
}

// The tool refuses a bad file as it refuses a bad keys file: one line, status 2, nothing played.
TEST(RecordingReader, TheTraceToolRefusesABadFileWithOneLine) {
  const std::string empty = Scratch("empty.rec");
  std::fclose(std::fopen(empty.c_str(), "wb"));
  const ToolRun refused = Trace({"--replay", empty}, "empty");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kurpo-trace: cannot replay '" + empty +
                             "': not a recording of the game (see kurpo-trace --help)\n");
  const ToolRun withPlayers = Trace({"--replay", empty, "--players", "1"}, "players");
  EXPECT_EQ(withPlayers.status, 2);
  EXPECT_NE(withPlayers.err.find("--players does not go with --replay"), std::string::npos)
      << withPlayers.err;
}

}  // namespace
}  // namespace kurpo::testing
