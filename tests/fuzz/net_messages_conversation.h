// How the network fuzz target reads its bytes as one side's conversation: the first byte picks
// the side under test (odd: the host, even: the guest), then each message that side receives is a
// length byte and that many bytes (the last one cut short where the input ends). The seed writer
// writes real conversations in the same form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "net/lockstep.h"

namespace kurpo::fuzz {

constexpr int64_t kMsBetweenMessages = 37;

inline uint8_t SeatOf(uint8_t first) {
  return first % 2 == 1 ? net::kHostSeat : net::kGuestSeat;
}

// Plays the side's part after each message it receives, as a game would: offers the next tick,
// asks for it, and resumes a pause at once. Returns what Ready answered.
struct Player {
  uint32_t tick = 0;
  bool offered = false;

  net::Answer Play(net::Lockstep& peer, int64_t nowMs) {
    if (!peer.Started()) return {};
    if (!offered) {
      peer.Offer(tick, uint8_t(tick % 32), 0, nowMs);
      offered = true;
    }
    const net::Answer answer = peer.Ready(tick, nowMs);
    if (answer.state == net::Answer::State::Ready) {
      ++tick;
      offered = false;
    }
    if (answer.state == net::Answer::State::Paused) peer.Resume();
    if (tick % 16 == 5) peer.Pause();
    return answer;
  }
};

}  // namespace kurpo::fuzz
