// The program: the game on the screen. It reads no files; its command line answers --help and
// --version before any display is opened, and refuses everything else.
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

#include "platform/sdl/sdl_platform.h"
#include "platform/standard_streams.h"
#include "shell/command_line.h"
#include "shell/game_window.h"

int main(int argc, char** argv) {
  kurpo::OpenClosedStandardStreams();
  if (const std::optional<int> status = kurpo::HandleCommandLine(
          std::span<const char* const>(argv, size_t(argc)), stdout, stderr)) {
    return *status;
  }
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateSdlPlatform();
  if (!platform) return 1;
  kurpo::GameWindow game(*platform);
  game.Run();
  return 0;
}
