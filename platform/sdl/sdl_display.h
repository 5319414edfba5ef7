// The choice of display driver: a window the user can see, or none at all.
#pragma once

namespace kurpo {

// Opens SDL's video subsystem on a display that shows windows. SDL alone would fall back to an
// invisible driver and run unseen; this prints one line to stderr and returns false instead.
bool OpenDisplay();

}  // namespace kurpo
