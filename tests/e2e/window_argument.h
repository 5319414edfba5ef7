// What the small test programs that act on another client's window share: their one argument,
// the window's id, and a connection to the display DISPLAY names.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// 0 with `display` and `window` set, or the status the program should end with (2: usage, 1: no
// display), its reason already printed.
inline int OpenWindowArgument(int argc, char** argv, const char* program, Display*& display,
                              ::Window& window) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s WINDOW-ID\n", argv[0]);
    return 2;
  }
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", program);
    return 1;
  }
  window = ::Window(std::strtoul(argv[1], nullptr, 0));
  return 0;
}
