// The command line: --help and --version answer and end, everything else is refused with one line
// and status 2, and no argument at all starts the game.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kurpo {
namespace {

struct Printed {
  std::optional<int> status;
  std::string out;
  std::string err;
};

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char chunk[512];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    text.append(chunk, n);
  std::fclose(file);
  return text;
}

Printed Handle(std::vector<const char*> args) {
  args.insert(args.begin(), "kurpo");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Printed printed;
  printed.status = HandleCommandLine(args, out, err);
  printed.out = ReadBack(out);
  printed.err = ReadBack(err);
  return printed;
}

// What a command line that is taken gives, field by field, the files first.
RunOptions Taken(std::string record, std::string replay, bool host = false, std::string relay = "",
                 std::string room = "", std::string listen = "", std::string join = "") {
  RunOptions run;
  run.record = std::move(record);
  run.replay = std::move(replay);
  run.host = host;
  run.relay = std::move(relay);
  run.room = std::move(room);
  run.listen = std::move(listen);
  run.join = std::move(join);
  return run;
}

TEST(CommandLineTest, NoArgumentStartsTheGameAndPrintsNothing) {
  const Printed printed = Handle({});
  EXPECT_FALSE(printed.status.has_value());
  EXPECT_EQ(printed.out, "");
  EXPECT_EQ(printed.err, "");
}

TEST(CommandLineTest, HelpGivesTheUsageAndEveryControl) {
  const Printed printed = Handle({"--help"});
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(
      printed.out.rfind("Usage: kurpo [--help | --version | --record FILE | --replay FILE]\n", 0),
      0u)
      << printed.out;
  for (const char* key :
       {"Y G N J", "W A S D", "W A S D or arrows", "Z", "keypad 8 4 2 6", "Up arrow", "Space",
        "Esc", "F11", "M", "Ctrl+= Ctrl+-", "Up, Down and Enter", "Start", "--record FILE",
        "--replay FILE", "--host", "--join"}) {
    EXPECT_NE(printed.out.find(key), std::string::npos) << key << " is missing from\n"
                                                        << printed.out;
  }
}

TEST(CommandLineTest, VersionIsOneLine) {
  const Printed printed = Handle({"--version"});
  EXPECT_EQ(printed.status, 0);
  // "kurpo" and three numbers with dots between, on one line of its own.
  unsigned major = 0, minor = 0, patch = 0;
  char end = 0;
  int length = 0;
  const int read =
      std::sscanf(printed.out.c_str(), "kurpo %u.%u.%u%c%n", &major, &minor, &patch, &end, &length);
  EXPECT_TRUE(read == 4 && end == '\n' && size_t(length) == printed.out.size()) << printed.out;
  EXPECT_EQ(printed.err, "");
}

// Anything but a lone --help or --version, play options the game might be expected to have
// included: one line on the error stream that names the word and points at --help. The word is
// shown as a terminal can take it: no control byte of its own reaches the terminal, and a long one
// is cut short.
TEST(CommandLineTest, EverythingElseIsRefusedWithOneLine) {
  struct Case {
    std::vector<const char*> args;
    std::string named;
  };
  const Case cases[] = {
      {{"--fullscreen"}, "--fullscreen"},
      {{"-h"}, "-h"},
      {{"help"}, "help"},
      {{"--players", "2"}, "--players"},
      {{"--help", "extra"}, "extra"},
      {{"--version", "--help"}, "--help"},
      {{""}, ""},
      {{"--HELP"}, "--HELP"},
      {{"--\x1b[2Jx\a"}, "--\\x1b[2Jx\\x07"},
      {{"--help", "\r--pl\xc3\xa9\\"}, "\\x0d--pl\\xc3\\xa9\\\\"},
      {{"--0123456789012345678901234567890123456789tail"},
       "--01234567890123456789012345678901234567..."},
  };
  for (const Case& c : cases) {
    const Printed printed = Handle(c.args);
    EXPECT_EQ(printed.status, kExitUsage) << c.named;
    EXPECT_EQ(printed.out, "") << c.named;
    EXPECT_EQ(printed.err,
              "kurpo: '" + c.named + "' is not an option of the game; see kurpo --help\n");
  }
}

// The player's own file to record into or to replay, each once and not both; the names are kept
// as given, and nothing is opened yet.
TEST(CommandLineTest, RecordAndReplayTakeOneFileEach) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> status;
    RunOptions run;
  };
  const Case cases[] = {
      {{"--record", "games.txt"}, std::nullopt, Taken("games.txt", "")},
      {{"--replay", "-odd name"}, std::nullopt, Taken("", "-odd name")},
      {{"--record"}, kExitUsage, {}},
      {{"--replay", ""}, kExitUsage, {}},
      {{"--record", "a", "--record", "b"}, kExitUsage, {}},
      {{"--record", "a", "--replay", "b"}, kExitUsage, {}},
      {{"--record", "a", "--fullscreen"}, kExitUsage, {}},
      {{"--record", "a", "--help"}, kExitUsage, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "kurpo");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunOptions run = Taken("untouched", "untouched");
    const std::optional<int> status = HandleCommandLine(args, out, err, &run);
    const std::string said = ReadBack(err);
    EXPECT_EQ(ReadBack(out), "");
    EXPECT_EQ(status, c.status) << c.args.size() << " words: " << said;
    if (!c.status) {
      EXPECT_EQ(run.record, c.run.record);
      EXPECT_EQ(run.replay, c.run.replay);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_EQ(said.rfind("kurpo: ", 0), 0u) << said;
      EXPECT_EQ(run.record, "untouched") << "a refused line sets nothing";
    }
  }
}

// A help that cannot be written is not a help given.
TEST(CommandLineTest, HelpOrVersionThatCannotBeWrittenFails) {
  for (const char* option : {"--help", "--version"}) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    const char* args[] = {"kurpo", option};
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(HandleCommandLine(args, full, err), 1) << option;
    std::fclose(full);
    EXPECT_EQ(ReadBack(err), "") << option;
  }
}

// A game on two machines: the host with its relay or another's, its room, and the guest's room;
// options of the one role are refused with the other, and every value is taken once.
TEST(CommandLineTest, HostAndJoinTakeTheirOwnOptions) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> status;
    RunOptions run;
  };
  const Case cases[] = {
      {{"--host"}, std::nullopt, Taken("", "", true)},
      {{"--host", "--room", "abcd1234", "--record", "r.txt"},
       std::nullopt,
       Taken("r.txt", "", true, "", "abcd1234")},
      {{"--relay", "ws://10.0.0.2:7410", "--host"},
       std::nullopt,
       Taken("", "", true, "ws://10.0.0.2:7410")},
      {{"--host", "--listen", "0.0.0.0:7411"},
       std::nullopt,
       Taken("", "", true, "", "", "0.0.0.0:7411")},
      {{"--join", "ws://h:1/room/ABCDEFGH"},
       std::nullopt,
       Taken("", "", false, "", "", "", "ws://h:1/room/ABCDEFGH")},
      {{"--host", "--host"}, kExitUsage, {}},
      {{"--host", "--join", "ws://h:1/room/ABCDEFGH"}, kExitUsage, {}},
      {{"--room", "ABCDEFGH"}, kExitUsage, {}},
      {{"--join", "ws://h:1/room/ABCDEFGH", "--relay", "ws://h:1"}, kExitUsage, {}},
      {{"--host", "--relay", "ws://h:1", "--listen", "127.0.0.1:0"}, kExitUsage, {}},
      {{"--host", "--replay", "r.txt"}, kExitUsage, {}},
      {{"--join"}, kExitUsage, {}},
      {{"--host", "--room"}, kExitUsage, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "kurpo");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunOptions run = Taken("untouched", "");
    const std::optional<int> status = HandleCommandLine(args, out, err, &run);
    const std::string said = ReadBack(err);
    EXPECT_EQ(ReadBack(out), "");
    EXPECT_EQ(status, c.status) << args[1] << ", " << c.args.size() << " words: " << said;
    if (!c.status) {
      EXPECT_EQ(run.record, c.run.record);
      EXPECT_EQ(run.host, c.run.host);
      EXPECT_EQ(run.relay, c.run.relay);
      EXPECT_EQ(run.room, c.run.room);
      EXPECT_EQ(run.listen, c.run.listen);
      EXPECT_EQ(run.join, c.run.join);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_EQ(run.record, "untouched") << "a refused line sets nothing";
    }
  }
}

}  // namespace
}  // namespace kurpo
