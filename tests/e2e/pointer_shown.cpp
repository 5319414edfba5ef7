// Says whether the mouse pointer can be seen where it is now: prints "shown" when the cursor image
// has a pixel that is not fully transparent, "hidden" otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "pointer_shown: cannot open the display\n");
    return 1;
  }
  int eventBase = 0;
  int errorBase = 0;
  if (XFixesQueryExtension(display, &eventBase, &errorBase) == 0) {
    std::fprintf(stderr, "pointer_shown: the display has no XFIXES\n");
    return 1;
  }
  XFixesCursorImage* cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) {
    std::fprintf(stderr, "pointer_shown: no cursor image\n");
    return 1;
  }
  bool visible = false;
  const unsigned long count = (unsigned long)cursor->width * cursor->height;
  for (unsigned long i = 0; i < count && !visible; ++i)
    visible = (cursor->pixels[i] >> 24) != 0;  // ARGB, one per unsigned long
  XFree(cursor);
  XCloseDisplay(display);
  std::puts(visible ? "shown" : "hidden");
  return 0;
}
