// How the network fuzz target reads its bytes as one side's conversation: the first byte picks
// the side under test (odd: the host, even: the guest) and whether it holds a game to take up
// (bit 1), then each message that side receives is a length of two bytes, little-endian, and that
// many bytes (the last one cut short where the input ends). The seed writer writes real
// conversations in the same form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/lockstep.h"

namespace kurpo::fuzz {

constexpr int64_t kMsBetweenMessages = 37;

inline uint8_t SeatOf(uint8_t first) {
  return first % 2 == 1 ? net::kHostSeat : net::kGuestSeat;
}

// The game a side that holds one takes up: standing at tick 30, its own record of tick 29 kept.
inline net::LockstepConfig ConfigOf(uint8_t first) {
  net::LockstepConfig config{.seat = SeatOf(first), .seed = 7, .players = 2};
  if ((first & 2) != 0) config.held = net::HeldGame{.tick = 30, .delay = 1, .mine = {9, -1, -1}};
  return config;
}

// A world as a side gives it: several parts, as a real one is.
inline constexpr size_t kWorldBytes = 2 * net::kWorldPartBytes + 33;

// Plays the side's part after each message it receives, as a game would: offers the next tick,
// asks for it, and resumes a pause at once. Returns what Ready answered.
struct Player {
  uint32_t tick = 0;
  bool offered = false;

  net::Answer Play(net::Lockstep& peer, int64_t nowMs) {
    // Taking a game up: the world given or taken as it comes, the seam filled.
    if (peer.WorldWanted()) {
      static const std::array<uint8_t, kWorldBytes> world{};
      peer.GiveWorld(world);
    }
    if (peer.WorldArrived()) {
      if (peer.World().size() > net::kMaxWorldBytes) __builtin_trap();
      peer.AcceptWorld();
      tick = peer.TakeUpTick();
      offered = false;
    }
    uint32_t seam = 0;
    for (int n = 0; n < net::kMaxDelay && peer.SeamWanted(seam); ++n)
      peer.GiveSeam(seam, uint8_t(seam % 32));
    if (peer.Started() && peer.TakenUp() && tick < peer.TakeUpTick()) {
      tick = peer.TakeUpTick();
      offered = false;
    }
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
