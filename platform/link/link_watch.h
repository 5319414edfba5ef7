// The links one platform handed out, for its event wait: their sockets to wait on beside the
// display's, the time their next timer falls due, and a pump that runs whatever of theirs is ready.
// A link is a WebSocket client on an event loop of its own that is only ever polled from the
// game's thread, never run: no threads, and nothing waits but the platform's one wait.
#pragma once

#include <poll.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/net_link.h"

namespace kurpo {

class BeastLink;

// Links open at once on one platform at most; one more comes closed.
constexpr size_t kWatchedLinksMax = 4;

class LinkWatch {
 public:
  LinkWatch() = default;
  LinkWatch(const LinkWatch&) = delete;
  LinkWatch& operator=(const LinkWatch&) = delete;
  ~LinkWatch();

  // A link to `url`, connecting. A name is looked up before this returns; an address is not.
  std::unique_ptr<NetLink> Open(std::string_view url,
                                int connectMilliseconds = kLinkConnectMilliseconds);

  bool Empty() const { return count_ == 0; }
  // Runs what the links have ready; true when one of them has news since the last TakeNews: a
  // message that came, or a change of its state.
  bool Pump();
  bool TakeNews();
  // The sockets to wait on and for what; returns how many were written. After the wait, Woke
  // takes them back with what the wait saw: only a link whose socket woke reads it.
  size_t Descriptors(std::span<pollfd> into) const;
  // True when one of them woke.
  bool Woke(std::span<const pollfd> waited);
  // Microseconds until a link's timer falls due, or -1 when none is set.
  int64_t MicrosecondsToTimer() const;

  // Waits, without a display, until `link` has a message to take, has closed, or the time is up;
  // true when a message is there. `link` must be one of this watch's.
  bool WaitForMessage(NetLink& link, int milliseconds);

 private:
  friend class BeastLink;
  void Forget(BeastLink* link);

  std::array<BeastLink*, kWatchedLinksMax> links_{};
  size_t count_ = 0;
};

}  // namespace kurpo
