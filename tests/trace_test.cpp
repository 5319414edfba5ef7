// kurpo-trace: its refusals, the shape and the repeatability of its output, its pictures, the way a
// run ends when the title menu would come back, and the recorded replays.
//
// Replays. Each replay below is a recorded run (players, seed, start group, a keys file in
// tests/replays/) whose output is pinned in tests/replays/NAME.pin: hashes of the whole output at a
// few ticks, plus short hashes per tick and per field and block of ticks, so that a failing replay
// names the first tick whose line differs and the fields that differ around it. To re-pin after a
// change of behaviour that is meant:
//
//   KURPO_TRACE_REPIN=1 ./build/tests/kurpo_tests --gtest_filter='TraceReplay*'
//
// and commit the .pin files with a note in the commit message saying which behaviour changed and
// why. A replay that changes without such a note is a regression.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/raster/xpm.h"
#include "tests/tool_run.h"
#include "tests/trace_digest.h"
#include "tools/trace_core.h"

namespace kurpo::testing {
namespace {

// Runs the built tool with these arguments and gathers what it wrote and its exit status; feed,
// when given, is a shell command whose output is the tool's standard input.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& feed = "") {
  return RunBuiltTool(KURPO_TRACE_TOOL, args, Scratch("stderr.txt"),
                      feed.empty() ? "" : feed + " | ");
}

// Runs the built tool inside a shell line, as `before { TOOL ARGS; } after`, so that its output can
// be sent where it cannot be written.
ToolRun RunToolIn(const std::string& before, const std::vector<std::string>& args,
                  const std::string& after) {
  return RunBuiltToolIn(KURPO_TRACE_TOOL, before, args, after, Scratch("stderr.txt"),
                        Scratch("status.txt"));
}

std::string WriteFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = Scratch(name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// --- Refusals -------------------------------------------------------------------------------

struct Refusal {
  const char* what;
  std::vector<std::string> args;
  std::optional<std::string> keys;  // contents of a keys file given with --keys
  std::string message;              // part of the one line on stderr
  std::string feed{};               // a shell command whose output is the tool's standard input
  uint64_t grow = 0;                // a size the keys file is stretched to, its tail unwritten
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << refusal.what;
}

class TraceRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(TraceRefuses, WithStatusTwoOneLineOnStderrAndNothingOnStdout) {
  const Refusal& refusal = GetParam();
  std::vector<std::string> args = refusal.args;
  if (refusal.keys) {
    args.push_back("--keys");
    args.push_back(WriteFile("refused.keys", *refusal.keys));
    if (refusal.grow > 0) std::filesystem::resize_file(args.back(), refusal.grow);
  }
  const ToolRun run = RunTool(args, refusal.feed);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.ends_with(std::string(trace::kSeeHelp) + "\n")) << run.err;
  // Whatever the refused word held, the line reaches the terminal as plain text.
  EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                          [](char c) { return c != '\n' && (c < 0x20 || c > 0x7E); }),
            0)
      << run.err;
}

const std::string kLongLine = "1 74" + std::string(trace::kMaxLineBytes - 3, ' ');
const std::string kEndlessComments = "yes '# a comment'";
// One byte more than a keys file may hold, all of it empty lines.
const std::string kOneByteTooMany =
    "head -c " + std::to_string(trace::kMaxKeysBytes + 1) + " /dev/zero | tr '\\0' '\\n'";

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceRefuses,
    ::testing::Values(
        Refusal{"NoPlayers", {"--ticks", "3"}, std::nullopt, "--players"},
        Refusal{"ThreePlayers", {"--players", "3"}, std::nullopt, "--players"},
        Refusal{
            "UnknownOption", {"--players", "1", "--speed", "2"}, std::nullopt, "unknown option"},
        Refusal{"MissingValue", {"--players", "1", "--seed"}, std::nullopt, "--seed needs a value"},
        Refusal{"SeedBeyond64Bits",
                {"--players", "1", "--seed", "18446744073709551616"},
                std::nullopt,
                "--seed"},
        Refusal{"NegativeSeed", {"--players", "1", "--seed", "-1"}, std::nullopt, "--seed"},
        Refusal{"NegativeTicks", {"--players", "1", "--ticks", "-5"}, std::nullopt, "--ticks"},
        Refusal{"GroupPastTheScript",
                {"--players", "1", "--start-group", "75"},
                std::nullopt,
                "--start-group"},
        Refusal{"FrameWithoutPath", {"--players", "1", "--frame", "3"}, std::nullopt, "--frame"},
        // The game's pace is a seat's on the network; a run of one process has no other seat.
        Refusal{
            "LiveWithoutNet", {"--players", "2", "--live"}, std::nullopt, "--live goes with --net"},
        Refusal{"LiveReplay", {"--replay", "x.rec", "--live"}, std::nullopt, "--live does not go"},
        Refusal{"FrameAfterTheRun",
                {"--players", "1", "--ticks", "4", "--frame", "5:x.bmp"},
                std::nullopt,
                "--frame"},
        Refusal{"KeysFileMissing",
                {"--players", "1", "--keys", "/nonexistent/kurpo.keys"},
                std::nullopt,
                "/nonexistent/kurpo.keys"},
        // Comments and empty lines count as lines, so the message points where an editor does.
        Refusal{"KeyNotANumber", {"--players", "1"}, "# test\n\n1 90\n2 90 Z\n", ":4:"},
        Refusal{"TickZero", {"--players", "1"}, "1 74\n0 90\n", ":2:"},
        Refusal{"TickTwice", {"--players", "1"}, "5 74\n6\n5 90\n", ":3:"},
        Refusal{"KeyBeyond254", {"--players", "1"}, "1 255\n", ":1:"},
        Refusal{"KeyWithSign", {"--players", "1"}, "1 74\n\n\n\n\n7 +90\n", ":6:"},
        // Bad words are shown with their control bytes escaped, and cut.
        Refusal{"EscapeSequenceInAKey",
                {"--players", "1"},
                "1 74 \x1b[2J\n",
                R"(: malformed keys line: '\x1b[2J' is not a virtual-key code)"},
        Refusal{"NulInAKey",
                {"--players", "1"},
                std::string("1 7\0Z 74\n", 9),
                R"(: malformed keys line: '7\x00Z' is not a virtual-key code from 1 to 254)"},
        Refusal{"BellAndBackslashInAnOption",
                {"--players", "1", "--seed", "\a\\x07"},
                std::nullopt,
                R"(--seed wants a whole number from 0 to 18446744073709551615, not '\x07\\x07')"},
        Refusal{"EscapeSequenceInTheKeysFileName",
                {"--players", "1", "--keys", "/nonexistent/\x1b[2J.keys"},
                std::nullopt,
                R"('/nonexistent/\x1b[2J.keys': No such file or directory)"},
        Refusal{"LongWordCut",
                {"--players", "1"},
                "1 " + std::string(300, 'A') + "\n",
                "'" + std::string(kQuotedWordBytes, 'A') + "...' is not"},
        // What is read is bounded, whatever the file is.
        Refusal{"EndlessLine",
                {"--players", "1", "--keys", "/dev/zero"},
                std::nullopt,
                R"(/dev/zero:1: a line longer than 4096 bytes, starting '\x00\x00\x00)"},
        Refusal{
            "LineOneByteTooLong", {"--players", "1"}, "# fine\n" + kLongLine + "\n", ":2: a line"},
        Refusal{"LargeFile",
                {"--players", "1"},
                "1 74\n",
                "is larger than 16 MiB",
                "",
                trace::kMaxKeysBytes + 1},
        Refusal{"EndlessPipe",
                {"--players", "1", "--keys", "/dev/stdin"},
                std::nullopt,
                "'/dev/stdin' is larger than 16 MiB",
                kEndlessComments},
        Refusal{"PipeOneByteTooLarge",
                {"--players", "1", "--keys", "/dev/stdin"},
                std::nullopt,
                "'/dev/stdin' is larger than 16 MiB",
                kOneByteTooMany}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// --- Output that cannot be written ---------------------------------------------------------

struct OutputFailure {
  const char* what;
  std::vector<std::string> args;
  const char* before;   // shell words before the tool's braces
  const char* after;    // and after them
  const char* message;  // part of the one line on stderr
};

void PrintTo(const OutputFailure& failure, std::ostream* os) {
  *os << failure.what;
}

class TraceCannotWrite : public ::testing::TestWithParam<OutputFailure> {};

TEST_P(TraceCannotWrite, FailsWithStatusOneAndOneLineOnStderr) {
  const OutputFailure& failure = GetParam();
  const ToolRun run = RunToolIn(failure.before, failure.args, failure.after);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.starts_with("kurpo-trace: ")) << run.err;
  EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// The runs are long enough to fill any pipe's buffer after the reader has gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceCannotWrite,
    ::testing::Values(OutputFailure{"FullDisk",
                                    {"--players", "1", "--ticks", "50"},
                                    "",
                                    " >/dev/full",
                                    "cannot write the output: No space left on device"},
                      OutputFailure{"ClosedOutput",
                                    {"--players", "1", "--ticks", "50"},
                                    "",
                                    " >&-",
                                    "cannot write the output"},
                      OutputFailure{
                          "UsageOnClosedOutput", {"--help"}, "", " >&-", "cannot write the output"},
                      OutputFailure{"ReaderGoneWithBrokenPipesIgnored",
                                    {"--players", "2", "--ticks", "2000", "--draw"},
                                    "trap '' PIPE; ",
                                    " | head -c1 >/dev/null",
                                    "cannot write the output: Broken pipe"},
                      OutputFailure{"FrameOnFullDisk",
                                    {"--players", "1", "--ticks", "5", "--frame", "3:/dev/full"},
                                    "",
                                    " >/dev/null",
                                    "cannot write '/dev/full': No space left on device"}),
    [](const ::testing::TestParamInfo<OutputFailure>& info) {
      return std::string(info.param.what);
    });

// The text holds the word as a whole, not only as part of a longer one ("Player" in "Players").
bool HasWord(const std::string& text, const std::string& word) {
  const auto partOfWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || !partOfWord(text[at - 1])) && (end == text.size() || !partOfWord(text[end])))
      return true;
  }
  return false;
}

// The usage goes to stdout with status 0 wherever --help stands, even beside a line that would
// be refused, and it names every part of an output line and every play key with its code.
TEST(TraceHelp, PrintsTheUsageOnStdoutAndRunsNothing) {
  const ToolRun plain = RunTool({"--help"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_TRUE(plain.out.starts_with("Usage: kurpo-trace --players N")) << plain.out;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--players", "3", "--help"}, {"--help", "--speed"}, {"--players", "1", "--help"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_EQ(run.out, plain.out) << args.front();
    EXPECT_EQ(run.err, "") << args.front();
  }

  const std::vector<std::string> lines = Lines(RunTool({"--players", "1", "--ticks", "0"}).out);
  ASSERT_EQ(lines.size(), 1u);
  for (const char* key : {"tick", "world", "draw", "menu"})
    EXPECT_TRUE(HasWord(plain.out, std::string("\"") + key + "\"")) << key;
  for (const std::string& field : JsonReader::Parse(lines[0]).Find("world")->Keys())
    EXPECT_TRUE(HasWord(plain.out, field)) << "the world's " << field;
  // The limits on a keys file.
  EXPECT_NE(plain.out.find(std::to_string(trace::kMaxKeysBytes >> 20) + " MiB"), std::string::npos);
  EXPECT_NE(plain.out.find(std::to_string(trace::kMaxLineBytes) + " bytes"), std::string::npos);
  const std::pair<const char*, int> keys[] = {{"Y", vk::Y},
                                              {"N", vk::N},
                                              {"G", vk::G},
                                              {"J", vk::J},
                                              {"Z", vk::Z},
                                              {"keypad 8", vk::Numpad8},
                                              {"keypad 2", vk::Numpad2},
                                              {"keypad 4", vk::Numpad4},
                                              {"keypad 6", vk::Numpad6},
                                              {"Up", vk::Up}};
  for (const auto& [name, code] : keys) {
    const std::string entry = std::string(name) + " " + std::to_string(code);
    EXPECT_TRUE(HasWord(plain.out, entry)) << entry;
  }
}

// --- Output ---------------------------------------------------------------------------------

const std::vector<std::string> kWorldKeys = {"Player",     "FoamCount", "ScrollX",    "PlayersOut",
                                             "EndCount",   "BossDown",  "SpawnCount", "ScriptPos",
                                             "SpawnEvery", "Players",   "Shots",      "Enemies",
                                             "Tails",      "Foams",     "ShotDX",     "ShotDY"};

struct TableShape {
  const char* name;
  size_t entries;
  std::vector<std::string> fields;
};

const std::vector<TableShape> kTables = {
    {"Players",
     3,
     {"State", "Lives", "Shield", "X", "Y", "VX", "VY", "Fire", "SrcX", "SrcY", "MaskX", "MaskY",
      "W", "H", "Frame", "Spread", "Hold", "Reach", "Timer"}},
    {"Shots", 13, {"Active", "Hold", "Speed", "Dir", "X", "Y"}},
    {"Enemies",
     11,
     {"Kind", "State", "HP", "X", "Y", "SrcX", "SrcY", "MaskX", "MaskY", "W", "H", "Target", "Turn",
      "Count", "Aux", "VDir", "TrapTime"}},
    {"Tails",
     11,
     {"InUse", "SegState", "SegX", "SegY", "SrcX", "SrcY", "MaskX", "MaskY", "W", "H"}},
    {"Foams", 13, {"State", "X", "Y", "SrcX", "SrcY", "MaskX", "MaskY"}},
};

bool IntegerArray(const Json& value, size_t size) {
  if (value.type != Json::Type::Array || value.items.size() != size) return false;
  for (const Json& item : value.items)
    if (!item.IsInteger()) return false;
  return true;
}

void ExpectWholeWorld(const Json& world) {
  ASSERT_EQ(world.Keys(), kWorldKeys);
  for (const char* single : {"Player", "FoamCount", "ScrollX", "PlayersOut", "EndCount", "BossDown",
                             "SpawnCount", "ScriptPos", "SpawnEvery"})
    EXPECT_TRUE(world.Find(single)->IsInteger()) << single;
  EXPECT_TRUE(IntegerArray(*world.Find("ShotDX"), 6));
  EXPECT_TRUE(IntegerArray(*world.Find("ShotDY"), 6));
  for (const TableShape& table : kTables) {
    const Json& entries = *world.Find(table.name);
    ASSERT_EQ(entries.items.size(), table.entries) << table.name;
    for (const Json& record : entries.items) {
      ASSERT_EQ(record.Keys(), table.fields) << table.name;
      for (const auto& [name, value] : record.members) {
        const bool segments = name == "SegState" || name == "SegX" || name == "SegY";
        EXPECT_TRUE(segments ? IntegerArray(value, 6) : value.IsInteger())
            << table.name << "." << name;
      }
    }
  }
}

TEST(TraceOutput, EveryLineHoldsTheWholeWorldInTheFixedOrder) {
  const ToolRun run = RunTool({"--players", "2", "--ticks", "12"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 13u);
  for (size_t t = 0; t < lines.size(); ++t) {
    const Json line = JsonReader::Parse(lines[t]);
    ASSERT_EQ(line.Keys(), (std::vector<std::string>{"tick", "world"})) << "tick " << t;
    EXPECT_EQ(line.Find("tick")->text, std::to_string(t));
    ExpectWholeWorld(*line.Find("world"));
  }
  // The separators are part of the interface too.
  EXPECT_EQ(lines[0].rfind("{\"tick\": 0, \"world\": {\"Player\": 2, \"FoamCount\": 45, ", 0), 0u)
      << lines[0].substr(0, 80);
}

TEST(TraceOutput, TickZeroIsTheNewGameAndTheStartGroupSetsTheScriptPosition) {
  const ToolRun run = RunTool({"--players", "1", "--ticks", "0", "--start-group", "63", "--draw"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  const Json line = JsonReader::Parse(lines[0]);
  ASSERT_EQ(line.Keys(), (std::vector<std::string>{"tick", "world", "draw"}));
  const Json& world = *line.Find("world");
  EXPECT_EQ(world.Find("Player")->text, "1");
  EXPECT_EQ(world.Find("ScriptPos")->text, "189");
  EXPECT_EQ(world.Find("SpawnEvery")->text, "80");
  EXPECT_EQ(world.Find("ScrollX")->text, "-1");
  std::string dx;
  Canonical(*world.Find("ShotDX"), dx);
  EXPECT_EQ(dx, "[1,-1,1,1,-1,-1,]");
  // The new game's only drawing: the whole playfield in the sea colour, packed blue-green-red.
  std::string draw;
  Canonical(*line.Find("draw"), draw);
  EXPECT_EQ(draw, "[[\"box\",0,0,400,300,16219392,],]");
}

TEST(TraceOutput, TheSameCommandGivesTheSameBytes) {
  const std::string keys = WriteFile("same.keys", "1 74 90\n2 74\n3 89 90\n9 78 71\n");
  const std::vector<std::string> args = {"--players", "2",      "--seed", "987654321", "--ticks",
                                         "300",       "--keys", keys,     "--draw"};
  const ToolRun first = RunTool(args);
  const ToolRun second = RunTool(args);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Lines(first.out).size(), 301u);
  EXPECT_TRUE(first.out == second.out);
}

TEST(TraceOutput, KeysAreHeldDuringTheirTickOnly) {
  // The blow key is polled once per tick into Fire: down on tick 3 alone, then up again.
  const std::string keys = WriteFile("tick3.keys", "# blow\n3 90\n");
  const ToolRun idle = RunTool({"--players", "1", "--ticks", "5"});
  const ToolRun blow = RunTool({"--players", "1", "--ticks", "5", "--keys", keys});
  ASSERT_EQ(blow.status, 0) << blow.err;
  const std::vector<std::string> idleLines = Lines(idle.out);
  const std::vector<std::string> blowLines = Lines(blow.out);
  ASSERT_EQ(blowLines.size(), 6u);
  ASSERT_EQ(idleLines.size(), 6u);
  for (size_t t = 0; t < 3; ++t)
    EXPECT_EQ(blowLines[t], idleLines[t]) << "tick " << t;
  const std::string fire[] = {"0", "0", "0", "1", "0", "0"};
  for (size_t t = 0; t < 6; ++t) {
    const Json line = JsonReader::Parse(blowLines[t]);
    EXPECT_EQ(line.Find("world")->Find("Players")->items[0].Find("Fire")->text, fire[t])
        << "tick " << t;
  }
}

// A line as long as a line may be, in a file as large as a file may be, is still read.
TEST(TraceKeys, AFileAndALineAtTheirLimitsAreRead) {
  const std::string longest = "3 90" + std::string(trace::kMaxLineBytes - 4, ' ');
  const uint64_t padding = trace::kMaxKeysBytes - longest.size() - 1;
  const std::string feed = "{ echo " + Quote(longest) + "; head -c " + std::to_string(padding) +
                           " /dev/zero | tr '\\0' '\\n'; }";
  const ToolRun run = RunTool({"--players", "1", "--ticks", "4", "--keys", "/dev/stdin"}, feed);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u);
  const Json line = JsonReader::Parse(lines[3]);
  EXPECT_EQ(line.Find("world")->Find("Players")->items[0].Find("Fire")->text, "1");
}

// --- The JSON writer ------------------------------------------------------------------------

TEST(TraceLine, FontSizesPrintAsIntegersWhenWholeAndAsShortDecimalsOtherwise) {
  const struct {
    double points;
    const char* text;
  } cases[] = {{36, "36"}, {16, "16"}, {9.75, "9.75"}, {0.1, "0.1"}, {-2, "-2"}};
  for (const auto& c : cases) {
    trace::Line line;
    line.Number(c.points);
    EXPECT_EQ(line.Text(), c.text);
  }
}

TEST(TraceLine, StringsAreEscapedSoThatTheyReadBack) {
  const std::string text = "A \"B\" \\ C\n\t\x01 D";
  trace::Line line;
  line.String(text);
  EXPECT_EQ(line.Text(), "\"A \\\"B\\\" \\\\ C\\n\\t\\u0001 D\"");
  EXPECT_EQ(JsonReader::Parse(line.Text()).text, text);
}

// The line's buffer grows under it while a line longer than any before is made.
TEST(TraceLine, ALineLongerThanAnyBeforeKeepsEveryPieceInOrder) {
  trace::Line line;
  std::string expected;
  for (int round = 0; round < 2; ++round) {
    line.Clear();
    expected.clear();
    for (int64_t i = 0; i < 40000; ++i) {
      const std::string text(size_t(i % 7), char('a' + i % 26));
      line.String(text);
      line.Raw(", ");
      line.Int(i * -1234567);
      expected += '"' + text + "\", " + std::to_string(i * -1234567);
    }
    ASSERT_EQ(line.Text(), expected) << "round " << round;
  }
}

// --- Pictures -------------------------------------------------------------------------------

// Reads back a 24-bit bottom-up BMP as 0x00RRGGBB pixels; an empty image if it is not one.
Image ReadBmp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
      v = v << 8 | uint8_t(bytes[at + size_t(k)]);
    return v;
  };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || u32(2) != bytes.size() ||
      uint8_t(bytes[28]) != 24 || u32(30) != 0)
    return {};
  Image image(int(u32(18)), int(u32(22)));
  const size_t row = (size_t(image.width) * 3 + 3) & ~size_t(3);
  if (u32(10) + row * size_t(image.height) != bytes.size()) return {};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t at = u32(10) + row * size_t(image.height - 1 - y) + size_t(x) * 3;
      image.at(x, y) = Rgb(uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at]));
    }
  }
  return image;
}

TEST(TracePictures, SheetsAreWrittenPixelForPixelAsDecoded) {
  const std::filesystem::path dir = Scratch("sheets");
  std::filesystem::remove_all(dir);
  const ToolRun run = RunTool({"--sheets", dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const struct {
    const char* file;
    XpmLines xpm;
  } sheets[] = {{"enemy.bmp", assets::EnemySheet()},
                {"kurpo.bmp", assets::KurpoSheet()},
                {"title.bmp", assets::TitlePicture()}};
  for (const auto& sheet : sheets) {
    const Image decoded = DecodeXpmImage(sheet.xpm);
    const Image written = ReadBmp(dir / sheet.file);
    ASSERT_GT(decoded.width, 0) << sheet.file;
    EXPECT_EQ(written.width, decoded.width) << sheet.file;
    EXPECT_EQ(written.height, decoded.height) << sheet.file;
    // The sheets have transparent-looking black and coloured cells alike; all must survive.
    EXPECT_TRUE(written.pixels == decoded.pixels) << sheet.file;
  }
}

TEST(TracePictures, FrameZeroIsTheClearedSeaAndLaterFramesAreSaved) {
  const std::filesystem::path first = Scratch("frame0.bmp");
  const std::filesystem::path later = Scratch("frame7.bmp");
  std::filesystem::remove(first);
  std::filesystem::remove(later);
  const ToolRun run = RunTool({"--players", "1", "--ticks", "7", "--frame", "0:" + first.string(),
                               "--frame", "7:" + later.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const Image sea = ReadBmp(first);
  ASSERT_EQ(sea.width, 400);
  ASSERT_EQ(sea.height, 300);
  EXPECT_TRUE(sea.pixels == std::vector<uint32_t>(size_t(400) * 300, Rgb(0, 125, 247)));
  const Image frame = ReadBmp(later);
  EXPECT_EQ(frame.width, 400);
  EXPECT_EQ(frame.height, 300);
}

// --- Back to the title menu -----------------------------------------------------------------

// Play takes long to reach the end of a game, so these runs start with the ending almost over.
struct Ending {
  const char* what;
  int16_t bossDown;
  int16_t playersOut;
  int16_t endCount;     // at the start of the run
  int64_t menuTick;     // the tick whose captions bring the menu back
  const char* caption;  // the caption's text output, as printed in the draw list
};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.what;
}

class TraceEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TraceEnding, PrintsTheLastTickWithMenuAndStops) {
  const Ending& ending = GetParam();
  trace::Options options;
  options.players = 1;
  options.ticks = 50;
  options.draw = true;
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const int status = trace::Trace(options, {}, out, [&](Frm_mainO& game) {
    game.BossDown = ending.bossDown;
    game.PlayersOut = ending.playersOut;
    game.EndCount = ending.endCount;
  });
  std::string text;
  std::rewind(out);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
    text.append(buffer, n);
  std::fclose(out);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find(ending.caption), std::string::npos) << ending.caption;
  const std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), size_t(ending.menuTick + 1));
  for (size_t t = 0; t + 1 < lines.size(); ++t)
    EXPECT_EQ(JsonReader::Parse(lines[t]).Find("menu"), nullptr) << "tick " << t;
  const Json last = JsonReader::Parse(lines.back());
  ASSERT_EQ(last.Keys(), (std::vector<std::string>{"tick", "world", "draw", "menu"}));
  EXPECT_EQ(last.Find("menu")->text, "true");
  // The world as the captions left it, before any new game: the count went on to its end.
  const Json& world = *last.Find("world");
  EXPECT_EQ(world.Find("EndCount")->text, std::to_string(ending.endCount + ending.menuTick));
  EXPECT_EQ(world.Find("BossDown")->text, std::to_string(ending.bossDown));
  EXPECT_EQ(world.Find("PlayersOut")->text, std::to_string(ending.playersOut));
}

// A picture of the run's last tick is made; one asked for after it cannot be, and the failure
// names both ticks.
TEST_P(TraceEnding, AFrameAfterTheMenuCameBackIsAFailureNamingBothTicks) {
  const Ending& ending = GetParam();
  const std::filesystem::path last = Scratch("last.bmp");
  const std::filesystem::path late = Scratch("late.bmp");
  std::filesystem::remove(last);
  std::filesystem::remove(late);
  trace::Options options;
  options.players = 1;
  options.ticks = 50;
  options.frames = {
      {ending.menuTick, last.string()}, {40, late.string()}, {ending.menuTick + 1, late.string()}};
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ::testing::internal::CaptureStderr();
  const int status = trace::Trace(options, {}, out, [&](Frm_mainO& game) {
    game.BossDown = ending.bossDown;
    game.PlayersOut = ending.playersOut;
    game.EndCount = ending.endCount;
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::fclose(out);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(std::filesystem::exists(last));
  EXPECT_FALSE(std::filesystem::exists(late));
  EXPECT_EQ(err, "kurpo-trace: --frame tick " + std::to_string(ending.menuTick + 1) +
                     " is never reached: the game ended at tick " +
                     std::to_string(ending.menuTick) + ", when the title menu came back\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TraceEnding,
    ::testing::Values(
        Ending{"GameOver", 0, 1, 28, 3, R"(["text", "GAME OVER", 95, 120, 36, 65535])"},
        Ending{"Credits", 1, 0, 55, 5, R"(["text", "THANK YOU FOR PLAYING", 90, 120, 16, 65535])"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.what); });

// --- Replays --------------------------------------------------------------------------------

struct Replay {
  const char* name;  // tests/replays/NAME.keys and NAME.pin
  int players;
  uint64_t seed;
  int startGroup;
  int ticks;
  bool draw;
};

void PrintTo(const Replay& replay, std::ostream* os) {
  *os << replay.name;
}

class TraceReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(TraceReplay, MatchesItsPinnedOutput) {
  const Replay& replay = GetParam();
  const std::filesystem::path dir = KURPO_REPLAY_DIR;
  const std::filesystem::path keys = dir / (std::string(replay.name) + ".keys");
  const std::filesystem::path pin = dir / (std::string(replay.name) + ".pin");
  std::vector<std::string> args = {"--players",     std::to_string(replay.players),
                                   "--seed",        std::to_string(replay.seed),
                                   "--start-group", std::to_string(replay.startGroup),
                                   "--ticks",       std::to_string(replay.ticks),
                                   "--keys",        keys.string()};
  if (replay.draw) args.push_back("--draw");
  const ToolRun run = RunTool(args);
  ASSERT_EQ(run.status, 0) << run.err;

  const char* repin = std::getenv("KURPO_TRACE_REPIN");
  if (repin != nullptr && std::string(repin) == "1") {
    const int64_t t = replay.ticks;
    // About twenty blocks whatever the length, so that a pin stays a few kilobytes.
    const int64_t block = 50 * (1 + t / 1000);
    const Digest now = Digest::Of(run.out, {0, t / 4, t / 2, 3 * t / 4, t}, block);
    std::ofstream(pin) << now.Write();
    const Digest reread = Digest::Read(pin.string());
    EXPECT_EQ(reread.Compare(now), "") << "re-pinned " << pin << " but it does not read back";
    return;
  }
  const Digest pinned = Digest::Read(pin.string());
  const Digest now = Digest::Of(run.out, pinned.CheckTicks(), pinned.block);
  EXPECT_EQ(pinned.Compare(now), "") << "replay " << replay.name << " no longer matches " << pin;
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, TraceReplay,
    ::testing::Values(Replay{"one_fish", 1, 1, 0, 900, true},
                      Replay{"two_fish", 2, 20261220, 0, 1200, true},
                      Replay{"boss_group", 1, 777, 63, 600, true},
                      Replay{"long_drift", 2, 18446744073709551615ull, 20, 2000, false},
                      // Ends early: GAME OVER, then the title menu comes back.
                      Replay{"game_over", 1, 4, 0, 6000, true},
                      // Ends early too: the boss is trapped, kicked and sinks out, the credits
                      // show and the title menu comes back.
                      Replay{"boss_down", 2, 7, 63, 3000, true}),
    [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurpo::testing
