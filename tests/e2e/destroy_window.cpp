// Destroys another program's window from a connection of its own, as a rogue or careless client
// may: the window's owner finds out only from the X server.
#include "window_argument.h"

int main(int argc, char** argv) {
  Display* display = nullptr;
  ::Window window = 0;
  if (const int status = OpenWindowArgument(argc, argv, "destroy_window", display, window);
      status != 0) {
    return status;
  }
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
