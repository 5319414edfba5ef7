// A connection's messages waiting to go out, oldest first, and no more than it was made to hold:
// a ring of buffers that keep their room, each made as long as a message may be, so that a game
// allocates nothing once its queue has been as deep. The front message's bytes stay where they are
// while others are added, for the write that is sending them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kurpo::relay {

class Outbox {
 public:
  Outbox(size_t most, size_t message_bytes) : most_(most), message_bytes_(message_bytes) {}

  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }

  // Keeps a copy at the back; false, and nothing kept, when it holds its most already.
  bool Push(std::span<const uint8_t> bytes) {
    if (count_ >= most_) return false;
    if (count_ == slots_.size()) {
      // Only the buffers' handles move: the bytes of every message stay in place.
      std::rotate(slots_.begin(), slots_.begin() + std::ptrdiff_t(head_), slots_.end());
      head_ = 0;
      slots_.emplace_back().reserve(message_bytes_);
    }
    std::vector<uint8_t>& slot = slots_[(head_ + count_) % slots_.size()];
    slot.assign(bytes.begin(), bytes.end());
    ++count_;
    return true;
  }

  // The oldest message; only while not empty.
  std::span<const uint8_t> Front() const { return slots_[head_]; }
  void Pop() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }

 private:
  size_t most_;
  size_t message_bytes_;
  std::vector<std::vector<uint8_t>> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace kurpo::relay
