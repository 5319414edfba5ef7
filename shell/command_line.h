// The program's command line. The game takes no option that changes play: --help and --version
// answer and end the program, and any other argument is refused.
#pragma once

#include <cstdio>
#include <optional>
#include <span>

namespace kurpo {

// The exit status of a command line that is refused.
constexpr int kExitUsage = 2;

// Answers --help or --version on `out`, or refuses anything else with one line on `err`, and
// gives the status to end with; nothing when the game is to start. Needs no display.
std::optional<int> HandleCommandLine(std::span<const char* const> args, std::FILE* out,
                                     std::FILE* err);

}  // namespace kurpo
