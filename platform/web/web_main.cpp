// The program in a web page: the game on the page's two canvases. The event loop is the game's
// own; its waits give the browser its turn (see web_platform.h).
#include <memory>

#include "platform/web/web_platform.h"
#include "shell/game_window.h"

int main() {
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateWebPlatform();
  kurpo::GameWindow game(*platform);
  game.Script_StartAt(kurpo::PageStartGroup());
  game.Run();
  return 0;
}
