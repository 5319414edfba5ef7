// The program's command line. --help and --version answer and end the program, --record and
// --replay name the player's own file of recorded games, --host and --join play a game on two
// machines, and any other argument is refused.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace kurpo {

// The exit status of a command line that is refused.
constexpr int kExitUsage = 2;

// What a run is asked to do besides play: write its games to a file, or play a file's again, and
// whether it plays with another machine: as its host, through a relay of its own (listening on
// `listen`, 127.0.0.1 with any free port when empty) or the one at `relay`, in the room `room`
// (a new one when empty), or as the guest of the room at `join`. The words are kept as given:
// the program reads the addresses and the code.
struct RunOptions {
  std::string record;
  std::string replay;
  bool host = false;
  std::string relay;
  std::string room;
  std::string listen;
  std::string join;
};

// Answers --help or --version on `out`, or refuses anything else with one line on `err`, and
// gives the status to end with; nothing when the game is to start, with `run` (when given) set
// from --record and --replay. Needs no display.
std::optional<int> HandleCommandLine(std::span<const char* const> args, std::FILE* out,
                                     std::FILE* err, RunOptions* run = nullptr);

}  // namespace kurpo
