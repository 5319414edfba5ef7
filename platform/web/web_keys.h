// Keys in the page: the virtual-key code of a key event. KeyboardEvent.code names the place on
// the keyboard, not what the layout prints there, so the play keys keep their shape on every
// layout and the keypad reads the same whatever the NumLock state; it is what a real key press
// always has. An event made by a script may lack it, and is then read by its key or its legacy
// keyCode.
#pragma once

#include <string_view>

namespace kurpo::web {

// 0 for a key the game has no code for.
int VirtualKeyOf(std::string_view code, std::string_view key, int legacyKeyCode);

// The key's place on the keyboard alone.
int VirtualKeyOfCode(std::string_view code);

// Keys the page keeps from the browser: those that scroll it or press its buttons, and every key
// the game reads, so that playing never moves or changes the page.
bool KeepFromBrowser(int keyCode);

}  // namespace kurpo::web
