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
};

// A repeat counts for the watched window only; the menu's keys do repeat.
Bool IsRepeat(Display* /*display*/, XEvent* event, XPointer self) {
  Look& look = *reinterpret_cast<Look*>(self);
  if (event->type != KeyPress && event->type != KeyRelease) return False;
  const bool repeats = look.keys.Repeats(event->type == KeyPress, event->xkey.keycode);
  return repeats && event->xkey.window == look.window ? True : False;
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

bool SdlKeyRepeats::Drop() {
  nothingCame_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  const X11Calls* const x11 = X11();
  if (window_ == 0 || x11 == nullptr) return false;
  Display* display = static_cast<Display*>(display_);
  // What has come in so far joins the queue, without waiting for more.
  nothingCame_ = x11->eventsQueued(display, QueuedAfterReading) == 0;
  if (nothingCame_) return false;
  bool dropped = false;
  for (;;) {
    Look look{KeyRepeatLook(down_), ::Window(window_)};
    XEvent repeat;
    if (x11->checkIfEvent(display, &repeat, &IsRepeat, reinterpret_cast<XPointer>(&look)) ==
        False) {
      return dropped && x11->eventsQueued(display, QueuedAlready) == 0;
    }
    dropped = true;
  }
#else
  return false;
#endif
}

bool SdlKeyRepeats::AnyKeyDown() const {
  return std::any_of(down_.begin(), down_.end(), [](bool down) { return down; });
}

}  // namespace kurpo
