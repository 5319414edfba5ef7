// SIGTERM and SIGINT, the desktop's ways besides a window's close button to ask the game to end,
// and the deadline on opening the display. Both must work where SDL's own event loop never looks: a
// program blocked inside the X library on a display that accepted the connection and never answers.
#pragma once

#include <string_view>

namespace kurpo {

// Before anything of SDL starts: SIGTERM and SIGINT end the program at once, with the status a
// closed window ends it with, until the event loop listens for them. A signal the program was
// started with ignored stays ignored.
void EndOnStopSignals();

// From here on a stop signal is a request the event loop takes, as a closed window is:
// StopRequested() turns true and StopSignalFd() readable. A program that has not ended a couple of
// seconds later (blocked on a display that stopped answering) is ended anyway, and a second
// signal ends it at once.
void ListenForStopSignals();
bool StopRequested();
// Readable once a stop signal came, for a wait beside the display's; -1 if there is none.
int StopSignalFd();

// While a deadline lives, the program ends with `line` (a newline is added) on stderr and status 1
// once `seconds` have passed, wherever it is blocked then.
class StartDeadline {
 public:
  StartDeadline(std::string_view line, unsigned seconds);
  ~StartDeadline();
  StartDeadline(const StartDeadline&) = delete;
  StartDeadline& operator=(const StartDeadline&) = delete;
};

}  // namespace kurpo
