// Asks a window to close the way a window manager's close button does: it sends the window's
// client a WM_DELETE_WINDOW message, after checking that the window takes part in that protocol.
#include <X11/Xutil.h>

#include "window_argument.h"

int main(int argc, char** argv) {
  Display* display = nullptr;
  ::Window window = 0;
  if (const int status = OpenWindowArgument(argc, argv, "close_window", display, window);
      status != 0) {
    return status;
  }
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

  Atom* offered = nullptr;
  int count = 0;
  bool takesDelete = false;
  if (XGetWMProtocols(display, window, &offered, &count) != 0) {
    for (int i = 0; i < count; ++i)
      takesDelete = takesDelete || offered[i] == deleteWindow;
    XFree(offered);
  }
  if (!takesDelete) {
    std::fprintf(stderr, "close_window: window %s does not offer WM_DELETE_WINDOW\n", argv[1]);
    XCloseDisplay(display);
    return 3;
  }

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0 ? 0 : 1;
}
