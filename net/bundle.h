// A tick's messages to the peer travel as one link message: each message's length follows from
// its type byte, so they lie end to end with nothing between them. One message a tick each way
// instead of two or three is one write and one wake less on both machines and on the relay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/messages.h"

namespace kurpo::net {

// The most bytes one bundle holds: what a seat may hand the relay as one message.
constexpr size_t kMaxBundleBytes = 512;
static_assert(kMaxMessageBytes <= kMaxBundleBytes);

class Bundle {
 public:
  // False, and nothing added, when the message does not fit beside those already in.
  bool Add(std::span<const uint8_t> message);
  bool Empty() const { return size_ == 0; }
  std::span<const uint8_t> View() const { return {bytes_.data(), size_}; }
  void Clear() { size_ = 0; }

 private:
  std::array<uint8_t, kMaxBundleBytes> bytes_;
  size_t size_ = 0;
};

// Takes the first message off the front of `rest`. A message of an unknown type or one that runs
// past the end takes all that is left, so that the decoder says what is wrong with it.
std::span<const uint8_t> TakeMessage(std::span<const uint8_t>& rest);

}  // namespace kurpo::net
