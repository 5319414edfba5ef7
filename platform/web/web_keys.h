// Keys in the page: the virtual-key code of a physical key as KeyboardEvent.code names it. Codes
// name places on the keyboard, not what the layout prints there, so the play keys keep their
// shape on every layout and the keypad reads the same whatever the NumLock state.
#pragma once

#include <string_view>

namespace kurpo::web {

// 0 for a key the game has no code for.
int VirtualKeyOfCode(std::string_view code);

// Keys the page keeps from the browser: those that scroll it or press its buttons, and every key
// the game reads, so that playing never moves or changes the page.
bool KeepFromBrowser(std::string_view code);

}  // namespace kurpo::web
