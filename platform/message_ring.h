// A fixed queue of messages, each in a slot of kLinkMessageMax bytes made with the link: taking
// and giving messages costs no allocation.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/net_link.h"

namespace kurpo {

// Messages each way that wait in a link's queues at most: a second's worth of ticks many times
// over, so that only a link that has stopped moving fills them.
constexpr size_t kLinkQueueSlots = 256;

template <size_t Slots>
class MessageRing {
 public:
  bool Empty() const { return count_ == 0; }
  bool Full() const { return count_ == Slots; }
  size_t Size() const { return count_; }

  // False when full or `message` is longer than a slot.
  bool Push(std::span<const uint8_t> message) {
    if (Full() || message.size() > kLinkMessageMax) return false;
    Slot& slot = slots_[(first_ + count_) % Slots];
    slot.size = message.size();
    if (!message.empty()) std::memcpy(slot.bytes.data(), message.data(), message.size());
    ++count_;
    return true;
  }

  // The oldest message; only while not empty.
  std::span<const uint8_t> Front() const {
    const Slot& slot = slots_[first_];
    return {slot.bytes.data(), slot.size};
  }

  // Takes the oldest message, copying what fits of it into `into`: its length, or -1 when empty.
  int Take(std::span<uint8_t> into) {
    if (Empty()) return -1;
    const std::span<const uint8_t> message = Front();
    std::copy_n(message.begin(), std::min(message.size(), into.size()), into.begin());
    const int size = int(message.size());
    Pop();
    return size;
  }

  void Pop() {
    first_ = (first_ + 1) % Slots;
    --count_;
  }

  void Clear() { first_ = count_ = 0; }

 private:
  struct Slot {
    size_t size = 0;
    std::array<uint8_t, kLinkMessageMax> bytes{};
  };
  std::array<Slot, Slots> slots_{};
  size_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace kurpo
