// The program: the game on the screen. It takes no arguments and reads no files.
#include <memory>

#include "platform/sdl_platform.h"
#include "shell/world.h"

int main() {
  std::unique_ptr<kurpo::Platform> platform = kurpo::CreateSdlPlatform();
  if (!platform) return 1;
  kurpo::Frm_mainO game(*platform);
  game.Run();
  return 0;
}
