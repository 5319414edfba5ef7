// The program: the game on the screen. It reads no files but a recording the player names; its
// command line answers --help and --version before any display is opened, and refuses everything
// it does not take. A host of a game for two starts its relay here, unless it names one.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>

#include "base/quoted.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/standard_streams.h"
#include "relay/command_line.h"
#include "relay/room_code.h"
#include "relay/server/hosted_relay.h"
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

// The host's relay serves until the program ends, however it ends: it is stopped, and its
// connections told, as the program's statics go.
std::unique_ptr<kurpo::relay::HostedRelay> hostedRelay;

// Where the two seats meet, from the command line: the host's room (its own relay started here)
// or the guest's. Nothing when the line asks for no game for two; the refusal in `why`.
std::optional<kurpo::NetGameSetup> MeetingPlace(const kurpo::RunOptions& run, std::string& why) {
  kurpo::NetGameSetup setup;
  if (!run.join.empty()) {
    if (run.join.rfind("ws://", 0) != 0 || run.join.find("/room/") == std::string::npos) {
      why = "--join wants ws://HOST:PORT/room/CODE, not " + kurpo::Quoted(run.join);
      return std::nullopt;
    }
    setup.url = run.join;
    setup.seat = kurpo::net::kGuestSeat;
    return setup;
  }
  if (!run.host) return std::nullopt;
  if (!run.room.empty()) {
    const std::optional<std::string> code = kurpo::relay::CanonicalRoomCode(run.room);
    if (!code) {
      why =
          "--room wants eight letters and digits (no I, L, O or U), not " + kurpo::Quoted(run.room);
      return std::nullopt;
    }
    setup.room = *code;
  } else {
    std::random_device random;
    setup.room = kurpo::relay::NewRoomCode(random);
  }
  if (!run.relay.empty()) {
    if (run.relay.rfind("ws://", 0) != 0) {
      why = "--relay wants ws://HOST:PORT, not " + kurpo::Quoted(run.relay);
      return std::nullopt;
    }
    setup.address = run.relay;
    while (setup.address.size() > 5 && setup.address.back() == '/')
      setup.address.pop_back();
  } else {
    kurpo::relay::ListenAddress at{.address = "127.0.0.1", .port = 0};
    if (!run.listen.empty()) {
      const kurpo::relay::ListenRead read = kurpo::relay::ReadListenAddress(run.listen);
      if (!read.refusal.empty()) {
        why = "--listen: " + read.refusal;
        return std::nullopt;
      }
      at = read.listen;
    }
    try {
      hostedRelay = std::make_unique<kurpo::relay::HostedRelay>(at);
    } catch (const std::exception& error) {
      why = std::string("cannot start the relay: ") + error.what();
      return std::nullopt;
    }
    const kurpo::relay::ListenAddress& listening = hostedRelay->Listening();
    // A relay on every address of this machine is reached here through the loopback.
    const std::string own = listening.address == "0.0.0.0" ? "127.0.0.1" : listening.address;
    setup.address = "ws://" + listening.address + ":" + std::to_string(listening.port);
    setup.url = "ws://" + own + ":" + std::to_string(listening.port) + "/room/" + setup.room;
    return setup;
  }
  setup.url = setup.address + "/room/" + setup.room;
  return setup;
}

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
  std::string why;
  const std::optional<kurpo::NetGameSetup> meeting = MeetingPlace(run, why);
  if (!why.empty()) {
    std::fprintf(stderr, "kurpo: %s\n", why.c_str());
    return run.host && why.rfind("cannot", 0) == 0 ? 1 : kurpo::kExitUsage;
  }
  if (meeting && meeting->seat == kurpo::net::kHostSeat) {
    std::printf("kurpo: room %s at %s: player 2 joins with kurpo --join %s/room/%s\n",
                meeting->room.c_str(), meeting->address.c_str(), meeting->address.c_str(),
                meeting->room.c_str());
    std::fflush(stdout);
  }
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateSdlPlatform();
  if (!platform) return 1;
  kurpo::GameWindow game(*platform);
  if (meeting) game.PlayOverNet(*meeting);
  game.RecordTo(recorder.get());
  ReplayVerdicts verdicts;
  if (replay) game.ReplayFrom(&*replay, &verdicts);
  game.Run();
  return 0;
}
