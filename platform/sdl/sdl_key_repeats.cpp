// What SDL has handled is seen in its X events, which it reports once asked to.
#include "platform/sdl/sdl_key_repeats.h"

#include <SDL_syswm.h>

namespace kurpo {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

using Predicate = Bool (*)(Display*, XEvent*, XPointer);
using CheckIfEvent = Bool (*)(Display*, XEvent*, Predicate, XPointer);
using EventsQueued = int (*)(Display*, int);

struct XQueue {
  CheckIfEvent checkIfEvent = nullptr;
  EventsQueued eventsQueued = nullptr;
};

// libX11 is the one SDL's X11 driver has loaded already; the game links no X library of its own.
const XQueue& Queue() {
  static const XQueue queue = [] {
    XQueue found;
    void* const x11 = SDL_LoadObject("libX11.so.6");
    if (x11 == nullptr) return found;
    found.checkIfEvent = reinterpret_cast<CheckIfEvent>(SDL_LoadFunction(x11, "XCheckIfEvent"));
    found.eventsQueued = reinterpret_cast<EventsQueued>(SDL_LoadFunction(x11, "XEventsQueued"));
    return found;
  }();
  return queue;
}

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
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) return;
  if (Queue().checkIfEvent == nullptr || Queue().eventsQueued == nullptr) return;
  display_ = info.info.x11.display;
  window_ = info.info.x11.window;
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
#if defined(SDL_VIDEO_DRIVER_X11)
  const XQueue& queue = Queue();
  if (window_ == 0 || queue.eventsQueued == nullptr || queue.checkIfEvent == nullptr) return false;
  Display* display = static_cast<Display*>(display_);
  // What has come in so far joins the queue, without waiting for more.
  if (queue.eventsQueued(display, QueuedAfterReading) == 0) return false;
  bool dropped = false;
  for (;;) {
    Look look{KeyRepeatLook(down_), ::Window(window_)};
    XEvent repeat;
    if (queue.checkIfEvent(display, &repeat, &IsRepeat, reinterpret_cast<XPointer>(&look)) ==
        False) {
      return dropped && queue.eventsQueued(display, QueuedAlready) == 0;
    }
    dropped = true;
  }
#else
  return false;
#endif
}

}  // namespace kurpo
