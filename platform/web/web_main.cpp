// The program in a web page: the game on the page's two canvases. The event loop is the game's
// own; its waits give the browser its turn (see web_platform.h).
#include <memory>
#include <optional>

#include "platform/web/web_platform.h"
#include "shell/game_window.h"

int main() {
  const std::optional<kurpo::PageSettings> settings = kurpo::ReadPageSettings(kurpo::kLastGroup);
  if (!settings) return 2;
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateWebPlatform(*settings);
  kurpo::GameWindow game(*platform);
  game.Script_StartAt(settings->startGroup);
  // settings->net and settings->netAddress (?host&relay= or ?join=) go to the shell's game on two
  // machines here once it takes them; until then the page plays on this machine alone.
  game.Run();
  return 0;
}
