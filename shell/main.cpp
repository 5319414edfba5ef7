// The program: the game on the screen. It reads no files but a recording the player names; its
// command line answers --help and --version before any display is opened, and refuses everything
// it does not take.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/quoted.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/standard_streams.h"
#include "shell/command_line.h"
#include "shell/game_window.h"
#include "shell/recording.h"

namespace {

// The replay's verdicts, a line a game on the standard output.
class ReplayVerdicts final : public kurpo::ReplayWatcher {
 public:
  void GameReplayed(int game, int games, size_t ticks, bool agrees) override {
    std::printf("kurpo: game %d of %d, %zu ticks: the world %s the recording\n", game + 1, games,
                ticks, agrees ? "agrees with" : "differs from");
    std::fflush(stdout);
  }
};

}  // namespace

int main(int argc, char** argv) {
  kurpo::OpenClosedStandardStreams();
  kurpo::RunOptions run;
  if (const std::optional<int> status = kurpo::HandleCommandLine(
          std::span<const char* const>(argv, size_t(argc)), stdout, stderr, &run)) {
    return *status;
  }
  // The files are read and opened before any window: a wrong one costs no display.
  std::optional<kurpo::Recording> replay;
  if (!run.replay.empty()) {
    std::string why;
    replay = kurpo::ReadRecording(run.replay, why);
    if (!replay) {
      std::fprintf(stderr, "kurpo: cannot replay %s: %s\n",
                   kurpo::Quoted(run.replay, kurpo::kQuotedPathBytes).c_str(), why.c_str());
      return kurpo::kExitUsage;
    }
  }
  std::unique_ptr<kurpo::RecordingWriter> recorder;
  if (!run.record.empty()) {
    std::FILE* file = std::fopen(run.record.c_str(), "wb");
    if (file == nullptr) {
      std::fprintf(stderr, "kurpo: cannot write the recording %s: %s\n",
                   kurpo::Quoted(run.record, kurpo::kQuotedPathBytes).c_str(),
                   std::strerror(errno));
      return 1;
    }
    recorder = std::make_unique<kurpo::RecordingWriter>(file);
  }
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateSdlPlatform();
  if (!platform) return 1;
  kurpo::GameWindow game(*platform);
  game.RecordTo(recorder.get());
  ReplayVerdicts verdicts;
  if (replay) game.ReplayFrom(&*replay, &verdicts);
  game.Run();
  return 0;
}
