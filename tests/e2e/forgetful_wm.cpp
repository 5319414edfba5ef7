// A window manager that loses the first request to map each window and grants the next one, as
// openbox may while it is still starting. It moves and sizes windows as they ask and does nothing
// else: no frames, no focus, no name on the root. It prints "managing" once it has the screen.
#include <X11/Xlib.h>

#include <cstdio>
#include <set>

namespace {

// A window may be gone by the time its request is answered; that is no reason to stop.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "forgetful_wm: cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display),
               SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(display, False);
  XSetErrorHandler(&IgnoreError);
  std::puts("managing");
  std::fflush(stdout);

  std::set<::Window> asked;  // windows whose first request since they were last unmapped was lost
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case MapRequest:
        if (!asked.insert(event.xmaprequest.window).second)
          XMapWindow(display, event.xmaprequest.window);
        break;
      case ConfigureRequest: {
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes{
            request.x,     request.y,     request.width, request.height, request.border_width,
            request.above, request.detail};
        XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
        break;
      }
      case UnmapNotify:
        asked.erase(event.xunmap.window);
        break;
      case DestroyNotify:
        asked.erase(event.xdestroywindow.window);
        break;
      default:
        break;
    }
  }
}
