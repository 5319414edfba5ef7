// The program's command line. The game takes no option that changes play: --help and --version
// answer and end the program, --record and --replay name the player's own file of recorded games,
// and any other argument is refused.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace kurpo {

// The exit status of a command line that is refused.
constexpr int kExitUsage = 2;

// What a run is asked to do besides play: write its games to a file, or play a file's again.
struct RunOptions {
  std::string record;
  std::string replay;
};

// Answers --help or --version on `out`, or refuses anything else with one line on `err`, and
// gives the status to end with; nothing when the game is to start, with `run` (when given) set
// from --record and --replay. Needs no display.
std::optional<int> HandleCommandLine(std::span<const char* const> args, std::FILE* out,
                                     std::FILE* err, RunOptions* run = nullptr);

}  // namespace kurpo
