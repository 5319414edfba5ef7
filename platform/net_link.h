// The game's link to the other machine: a WebSocket to the relay that carries small binary
// messages. Nothing in it blocks: messages wait in queues of their own, and the platform's event
// wait watches the link's socket and tells the game when a message came or the link changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "relay/envelope.h"

namespace kurpo {

// The longest message a link sends: what the relay takes from a seat.
constexpr size_t kLinkSendMax = relay::kMaxMessageBytes;
// The longest message a link takes: a seat's longest with the relay's stamp in front. A longer one
// from the other side closes it.
constexpr size_t kLinkMessageMax = relay::kMaxDeliveredBytes;
// How long a link may take to connect and hear the relay's answer before it closes.
constexpr int kLinkConnectMilliseconds = 5000;

enum class LinkState : uint8_t {
  Connecting,  // messages sent meanwhile wait and leave once it is open
  Open,
  Closed,  // for good: CloseReason says why
};

class NetLink {
 public:
  virtual ~NetLink() = default;

  virtual LinkState State() const = 0;
  // Why the link closed, in words for the player; empty while it is not closed.
  virtual std::string_view CloseReason() const = 0;
  // Queues one binary message of at most kLinkSendMax bytes. False, and nothing sent, when the
  // link is closed, the message too long or the queue full.
  virtual bool Send(std::span<const uint8_t> message) = 0;
  // Takes the next message that came, in the order they came, copying it into `into`; returns its
  // length (of which only what fits was copied), or -1 when none is there.
  virtual int Receive(std::span<uint8_t> into) = 0;
  // True while messages sent wait to leave, or are being written: a program that ends now would
  // drop them.
  virtual bool Sending() const = 0;
  // Closes the link, telling the other side; messages not yet gone are dropped.
  virtual void Close() = 0;
};

}  // namespace kurpo
