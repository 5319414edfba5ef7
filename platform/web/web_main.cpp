// The program in a web page: the game on the page's two canvases, alone or on two machines as the
// address asks. The event loop is the game's own; its waits give the browser its turn (see
// web_platform.h).
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "base/quoted.h"
#include "platform/web/web_join_link.h"
#include "platform/web/web_platform.h"
#include "relay/room_code.h"
#include "shell/game_window.h"

namespace {

constexpr std::string_view kRoomPath = "/room/";

// The game for two that the settings ask for, played by the shell as the desktop plays it; nothing,
// with the page told why, when the room's code is not one.
std::optional<kurpo::NetGameSetup> NetGameOf(const kurpo::PageSettings& settings) {
  kurpo::NetGameSetup setup;
  // A test page plays its ticks as fast as the test asks for them, as kurpo-trace's seats do.
  setup.followRoundTrip = !settings.testing;
  if (settings.net == kurpo::PageNet::Host) {
    if (settings.room) {
      const std::optional<std::string> code = kurpo::relay::CanonicalRoomCode(*settings.room);
      if (!code) {
        kurpo::RefusePageSetting("room wants eight letters and digits (no I, L, O or U), not " +
                                 kurpo::Quoted(*settings.room));
        return std::nullopt;
      }
      setup.room = *code;
    } else {
      // The code is all that keeps strangers out of the room: the browser's own randomness.
      std::random_device random;
      setup.room = kurpo::relay::NewRoomCode(random);
    }
    setup.address = settings.netAddress;
    setup.url = setup.address + std::string(kRoomPath) + setup.room;
    return setup;
  }
  // The page's settings have read the path as /room/ and letters; the code is read as the relay
  // reads it, so that a code the relay would never open is refused here and now.
  const size_t at = settings.netAddress.rfind(kRoomPath);
  const std::optional<std::string> code =
      at == std::string::npos
          ? std::nullopt
          : kurpo::relay::CanonicalRoomCode(settings.netAddress.substr(at + kRoomPath.size()));
  if (!code) {
    kurpo::RefusePageSetting("join " + kurpo::Quoted(settings.netAddress) +
                             " names no room: a room's code is eight letters and digits (no I, L, "
                             "O or U)");
    return std::nullopt;
  }
  setup.url = settings.netAddress.substr(0, at) + std::string(kRoomPath) + *code;
  setup.seat = kurpo::net::kGuestSeat;
  return setup;
}

}  // namespace

int main() {
  const std::optional<kurpo::PageSettings> settings = kurpo::ReadPageSettings(kurpo::kLastGroup);
  if (!settings) return 2;
  std::optional<kurpo::NetGameSetup> netGame;
  if (settings->net != kurpo::PageNet::None) {
    netGame = NetGameOf(*settings);
    if (!netGame) return 2;
  }
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateWebPlatform(*settings);
  kurpo::GameWindow game(*platform);
  game.Script_StartAt(settings->startGroup);
  if (netGame) {
    game.PlayOverNet(*netGame);
    if (netGame->seat == kurpo::net::kHostSeat) kurpo::web::ShowJoinLink(netGame->url);
  }
  game.Run();
  return 0;
}
