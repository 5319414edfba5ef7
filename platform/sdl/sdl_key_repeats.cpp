// What SDL has handled is seen in its X events, which it reports once asked to.
#include "platform/sdl/sdl_key_repeats.h"

#include <SDL_syswm.h>

#include <algorithm>

#include "platform/sdl/sdl_x11.h"

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// One look along the queue from its head, as XCheckIfEvent makes it.
struct Look {
  KeyRepeatLook keys;
  ::Window window;
  int left = 0;     // of the queued events, those not yet looked at
  int repeats = 0;  // among those looked at
};

// A repeat counts for the watched window only; the menu's keys do repeat.
Bool IsRepeat(Display* /*display*/, XEvent* event, XPointer self) {
  Look& look = *reinterpret_cast<Look*>(self);
  if (event->type != KeyPress && event->type != KeyRelease) return False;
  const bool repeats = look.keys.Repeats(event->type == KeyPress, event->xkey.keycode);
  return repeats && event->xkey.window == look.window ? True : False;
}

// Counts the repeats along the whole queue and stops at its last event, so that the look never
// waits for more from the server. A repeat taken out leaves the others repeats, as a repeat
// changes no key's state.
Bool CountRepeats(Display* display, XEvent* event, XPointer self) {
  Look& look = *reinterpret_cast<Look*>(self);
  if (IsRepeat(display, event, self) == True) ++look.repeats;
  return --look.left <= 0 ? True : False;
}

}  // namespace
#endif

void SdlKeyRepeats::Watch(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  X11Window x;
  if (!X11Of(window, x)) return;
  display_ = x.display;
  window_ = x.window;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

void SdlKeyRepeats::Saw(const SDL_Event& raw) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (raw.type != SDL_SYSWMEVENT || raw.syswm.msg == nullptr ||
      raw.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return;
  }
  const XEvent& event = raw.syswm.msg->msg.x11.event;
  if (event.type == KeyPress || event.type == KeyRelease) {
    down_[event.xkey.keycode & 0xFFu] = event.type == KeyPress;
  }
#else
  (void)raw;
#endif
}

bool SdlKeyRepeats::Drop(bool read) {
  nothingCame_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!Watching()) return false;
  const X11Calls* const x11 = X11();
  Display* display = static_cast<Display*>(display_);
  // What has come in so far joins the queue, without waiting for more.
  const int queued = x11->eventsQueued(display, read ? QueuedAfterReading : QueuedAlready);
  nothingCame_ = queued == 0;
  if (nothingCame_) return false;
  // A look that finds nothing in the queue reads the connection again, twice: the repeats are
  // counted first, and then each is taken where it stands.
  Look count{KeyRepeatLook(down_), ::Window(window_), queued};
  XEvent event;
  x11->peekIfEvent(display, &event, &CountRepeats, reinterpret_cast<XPointer>(&count));
  for (int n = 0; n < count.repeats; ++n) {
    Look look{KeyRepeatLook(down_), ::Window(window_)};
    x11->checkIfEvent(display, &event, &IsRepeat, reinterpret_cast<XPointer>(&look));
  }
  return count.repeats > 0 && x11->eventsQueued(display, QueuedAlready) == 0;
#else
  (void)read;
  return false;
#endif
}

bool SdlKeyRepeats::Watching() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return window_ != 0 && X11() != nullptr;
#else
  return false;
#endif
}

bool SdlKeyRepeats::AnyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool down) { return down; });
}

}  // namespace kurpo
