// The network's decoder and one peer's lockstep on any bytes at all, read as a conversation
// (net_messages_conversation.h), every message in an allocation of its own so that a read past
// its end faults. The decoder gives either a message whose encoding is exactly the bytes it came
// from, or a fault with its reason; the peer survives any conversation, sends only messages that
// decode, plays only the ten bits of input, and once stopped stays stopped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "net/lockstep.h"
#include "net/messages.h"
#include "tests/fuzz/net_messages_conversation.h"

namespace {

void CheckDecoded(std::span<const uint8_t> bytes) {
  const kurpo::net::Decoded decoded = kurpo::net::Decode(bytes);
  if (decoded.Ok()) {
    const kurpo::net::Encoded again = kurpo::net::Encode(decoded.message);
    if (again.size != bytes.size() ||
        std::memcmp(again.bytes.data(), bytes.data(), again.size) != 0) {
      __builtin_trap();
    }
  } else if (decoded.what == nullptr || decoded.what[0] == '\0') {
    __builtin_trap();
  }
}

void CheckSent(kurpo::net::Lockstep& peer) {
  kurpo::net::Encoded message;
  while (peer.TakeOutgoing(message)) {
    if (!kurpo::net::Decode(message.View()).Ok()) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kurpo::net::Lockstep peer(kurpo::fuzz::ConfigOf(data[0]));
  kurpo::fuzz::Player player;
  CheckSent(peer);
  int64_t nowMs = 0;
  for (size_t at = 1; at + 1 < size;) {
    const size_t length = std::min<size_t>(size_t(data[at] | data[at + 1] << 8), size - at - 2);
    const auto message = std::make_unique<uint8_t[]>(length);
    if (length > 0) std::memcpy(message.get(), data + at + 2, length);
    at += 2 + length;
    const std::span<const uint8_t> bytes(message.get(), length);
    CheckDecoded(bytes);
    nowMs += kurpo::fuzz::kMsBetweenMessages;
    const bool stoppedBefore = peer.Stopped() != nullptr;
    peer.Receive(bytes, nowMs);
    const kurpo::net::Answer answer = player.Play(peer, nowMs);
    if ((answer.input.Held & ~kurpo::kInputBits) != 0) __builtin_trap();
    // A stopped peer stays stopped; one whose peer left plays on only up to the tick the peer left
    // after, and never waits for more.
    if (stoppedBefore) {
      const kurpo::net::Stop* stop = peer.Stopped();
      if (stop == nullptr) __builtin_trap();
      const bool leftLater =
          stop->fault == kurpo::net::Fault::Left && stop->byPeer && player.tick < stop->tick;
      const kurpo::net::Answer::State after = peer.Ready(player.tick, nowMs).state;
      if (!leftLater && after != kurpo::net::Answer::State::Stopped) __builtin_trap();
      if (leftLater && after != kurpo::net::Answer::State::Stopped &&
          after != kurpo::net::Answer::State::Ready) {
        __builtin_trap();
      }
    }
    CheckSent(peer);
  }
  return 0;
}
