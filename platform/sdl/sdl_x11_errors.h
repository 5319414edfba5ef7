// What the game says when the X display fails it beyond repair.
#pragma once

namespace kurpo {

// From now on, a lost connection to the X display (the server gone, or another client killing the
// game's connection) and an error the X library would end the program for (a request on a window
// another client destroyed) end the game with one line of its own on stderr and status 1, in
// place of the X library's several. Does nothing when the display is not an X display.
void EndOnFatalDisplayErrors();

}  // namespace kurpo
