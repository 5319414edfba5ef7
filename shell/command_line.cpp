// --help, --version and the refusal of everything else, all before any window or display.
#include "shell/command_line.h"

#include <string>
#include <string_view>

#include "base/quoted.h"
#include "draw/controls.h"

#ifndef KURPO_VERSION
#error "the build names the game's version in KURPO_VERSION"
#endif

namespace kurpo {

namespace {

// A command line is settled before the game starts, in one pass from left to right. A lone --help
// or --version is answered first; otherwise the options of a run are gathered into a local
// RunOptions, checked against one another and handed to the caller once they agree. The result
// carries the outcome: empty lets the game start, 0 or 1 says whether the answer went out, and
// kExitUsage follows one line on err. The help takes its key names from the tables in controls, so
// those follow the tables.
constexpr std::string_view kUsage =
    "Usage: kurpo [--help | --version | --record FILE | --replay FILE]\n"
    "       kurpo --host [--relay ws://HOST:PORT | --listen ADDR:PORT] [--room CODE]\n"
    "             [--record FILE]\n"
    "       kurpo --join ws://HOST:PORT/room/CODE [--record FILE]\n"
    "\n"
    "Kurpo, a small arcade game for one or two players: steer a fish through a drifting sea,\n"
    "trap the enemies in bubbles and kick them away. With no argument the game opens its title\n"
    "menu; it keeps no files, settings or scores. Two machines play one game for two players\n"
    "with --host on the one and --join on the other.\n"
    "\n"
    "  --help          print this help, with the controls, and exit\n"
    "  --version       print the version and exit\n"
    "  --record FILE   play as usual, and write every game of this run to FILE as it is played\n"
    "  --replay FILE   show the games recorded in FILE again, and say whether each ends as it\n"
    "                  did (Space pauses, Esc twice leaves)\n"
    "  --host          host a game for two: print the room's address and wait for player 2\n"
    "  --relay URL     with --host: meet through the relay at URL rather than one of its own\n"
    "  --listen ADDR:PORT\n"
    "                  with --host: its own relay listens there (by default 127.0.0.1 and any\n"
    "                  free port)\n"
    "  --room CODE     with --host: the room's code, eight letters and digits (by default a new\n"
    "                  one)\n"
    "  --join URL      play player 2 in the room at ws://HOST:PORT/room/CODE, as the host says\n";

// True when everything went out; a full disk or a closed pipe is worth exit status 1.
bool PrintHelp(std::FILE* out) {
  std::fprintf(out, "%.*s\nControls:\n", int(kUsage.size()), kUsage.data());
  std::fprintf(out, "  title menu                Up, Down and Enter, or click a line\n");
  // The first column starts after 2 + 24 + 2 = 28 characters and the second after 28 + 16 + 2 =
  // 46. The widths pad but never cut, so a longer text pushes the rest of its line to the right.
  // Without a second text the first is not padded, which leaves no trailing blanks.
  const auto row = [out](std::string_view what, std::string_view first, std::string_view second) {
    if (second.empty()) {
      std::fprintf(out, "  %-24.*s  %.*s\n", int(what.size()), what.data(), int(first.size()),
                   first.data());
    } else {
      std::fprintf(out, "  %-24.*s  %-16.*s  %.*s\n", int(what.size()), what.data(),
                   int(first.size()), first.data(), int(second.size()), second.data());
    }
  };
  row("", "player 1", "player 2");
  row("swim: up left down right", controls::kPlayers[0].swim, controls::kPlayers[1].swim);
  row("", controls::kPlayers[0].swimToo, controls::kPlayers[1].swimToo);
  // The empty name fills its 24 columns with blanks, which puts this text under player 1's keys.
  std::fprintf(out, "  %-24s  in a 1-player game also %.*s\n", "",
               int(controls::kAloneSwimToo.size()), controls::kAloneSwimToo.data());
  row("blow a bubble", controls::kPlayers[0].blow, controls::kPlayers[1].blow);
  const auto line = [out](const controls::KeyUse& use) {
    std::fprintf(out, "  %-24.*s  %.*s\n", int(use.keys.size()), use.keys.data(),
                 int(use.what.size()), use.what.data());
  };
  line(controls::kPause);
  line(controls::kLeave);
  for (const controls::KeyUse& use : controls::kWindowKeys)
    line(use);
  std::fprintf(
      out,
      "  gamepad                   D-pad or left stick to swim, A to blow, Start to pause;\n"
      "                            the first pad plays as player 1, the second as player 2\n"
      "\n"
      "A game pauses by itself when its window loses the focus or is minimised, and stays paused\n"
      "until Space (or Start). Space held down pauses or resumes once.\n");
  // The prints above go unchecked: the flush brings out what is still buffered, and the stream's
  // error flag keeps any earlier failure.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

}  // namespace

std::optional<int> HandleCommandLine(std::span<const char* const> args, std::FILE* out,
                                     std::FILE* err, RunOptions* run) {
  // args[0] is the program's own name. With nothing after it the game starts and run keeps what
  // the caller put there.
  if (args.size() <= 1) return std::nullopt;
  const std::string_view first = args[1] != nullptr ? args[1] : "";
  if (args.size() == 2 && first == "--help") return PrintHelp(out) ? 0 : 1;
  if (args.size() == 2 && first == "--version") {
    std::fprintf(out, "kurpo %s\n", KURPO_VERSION);
    return std::fflush(out) == 0 && std::ferror(out) == 0 ? 0 : 1;
  }
  // The options of a run: the player's file to record into, or one to replay, and the game on
  // two machines.
  RunOptions taken;
  struct Valued {
    std::string_view name;
    std::string* value;
  };
  // Each row ties an option to the field of taken it fills, so one loop serves them all; an option
  // that takes a value needs a row here and its conflicts checked below.
  const Valued valued[] = {{"--record", &taken.record}, {"--replay", &taken.replay},
                           {"--relay", &taken.relay},   {"--room", &taken.room},
                           {"--listen", &taken.listen}, {"--join", &taken.join}};
  size_t word = 1;
  // word stops at the first word not taken, or reaches args.size() when all are: for kurpo --host
  // --room CODE it goes 1, 2, 4. A second --host fails the test below, is in no row, and so stops
  // the loop.
  while (word < args.size()) {
    const std::string_view option = args[word] != nullptr ? args[word] : "";
    if (option == "--host" && !taken.host) {
      taken.host = true;
      ++word;
      continue;
    }
    const Valued* found = nullptr;
    for (const Valued& each : valued) {
      if (each.name == option) found = &each;
    }
    if (found == nullptr) break;
    const char* value = word + 1 < args.size() ? args[word + 1] : nullptr;
    // An empty field means "not given" in the checks below, so an empty value is refused, and a
    // filled field shows that the option came before.
    if (value == nullptr || *value == '\0' || !found->value->empty()) {
      std::fprintf(err, "kurpo: %.*s takes one value, once; see kurpo --help\n", int(option.size()),
                   option.data());
      return kExitUsage;
    }
    *found->value = value;
    word += 2;
  }
  if (word == args.size()) {
    // The first conflict found is the one told. The last check is reached with both options only
    // under --host, since the one before it catches them without.
    const char* refusal = nullptr;
    if (!taken.record.empty() && !taken.replay.empty()) {
      refusal = "a replay is not recorded again: --record or --replay, not both";
    } else if (taken.host && !taken.join.empty()) {
      refusal = "a game for two has one host: --host or --join, not both";
    } else if (!taken.replay.empty() && (taken.host || !taken.join.empty())) {
      refusal = "a replay plays alone: --replay does not go with --host or --join";
    } else if (!taken.host &&
               (!taken.relay.empty() || !taken.room.empty() || !taken.listen.empty())) {
      refusal = "--relay, --listen and --room go with --host";
    } else if (!taken.relay.empty() && !taken.listen.empty()) {
      refusal = "the host meets through a relay or listens with its own: --relay or --listen";
    }
    if (refusal != nullptr) {
      std::fprintf(err, "kurpo: %s\n", refusal);
      return kExitUsage;
    }
    // Copied only here, so a refused command line leaves the caller's options as they were.
    if (run != nullptr) *run = taken;
    return std::nullopt;
  }
  // One line, naming the first word the game does not take, as it can be shown on a terminal.
  const bool firstTaken = word == 1 && (first == "--help" || first == "--version");
  // --help followed by more is itself a known option, so the word after it is named: --help --host
  // names --host, while --host --help names --help. args[2] exists in the first case because a
  // lone --help or --version has already returned.
  const std::string_view refused =
      firstTaken && args[2] != nullptr ? args[2] : (args[word] != nullptr ? args[word] : "");
  std::fprintf(err, "kurpo: %s is not an option of the game; see kurpo --help\n",
               Quoted(refused).c_str());
  return kExitUsage;
}

}  // namespace kurpo
