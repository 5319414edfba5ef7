// One seat of a game on two machines, for kurpo-trace --net: the seat's link to the relay and its
// side of the lockstep, in a headless run that waits for the other seat a bounded time at a go.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/lockstep.h"
#include "platform/headless/headless_platform.h"
#include "relay/envelope.h"
#include "tools/trace_core.h"

namespace kurpo::trace {

class NetSeat {
 public:
  // Opens the link to `url` (ws://HOST:PORT/room/CODE) for seat 1, the host, whose game plays
  // `seed`, or seat 2, the guest, who plays the host's.
  NetSeat(HeadlessPlatform& platform, const std::string& url, int seat, uint64_t seed);
  ~NetSeat();
  NetSeat(const NetSeat&) = delete;
  NetSeat& operator=(const NetSeat&) = delete;

  // Takes the seat and waits until both seats have agreed on the game; empty then, or why not.
  std::string Join();
  // The game both seats play.
  uint64_t Seed() const { return peer_->Game().seed; }

  // Sends what this seat holds at `tick` from the keys file, whose ticks are those at which records
  // play, and gives both seats' records for the tick. Tick 0 is the new game before its first tick:
  // it plays nothing, but what it sends reaches tick 1. False when the game stops instead: the
  // other seat left (Failure() is empty) or something went wrong.
  bool Next(int64_t tick, const KeyScript& keys, uint64_t worldHash, InputRec& input);
  const std::string& Failure() const { return failure_; }

  // Tells the other seat this one goes, and closes the link.
  void Leave();

 private:
  using Clock = std::chrono::steady_clock;

  int64_t NowMs() const;
  uint8_t OtherSeat() const;
  void Send();
  void Pump();
  bool Wait();
  void Notice(relay::Notice notice, uint8_t seat);
  void Meet();
  static std::string Why(const net::Stop& stop);

  HeadlessPlatform& platform_;
  std::string url_;
  uint8_t seat_;
  uint64_t seed_;
  Clock::time_point start_;
  // Made once both seats are in the room, anew at each try to join.
  std::optional<net::Lockstep> peer_;
  std::unique_ptr<NetLink> link_;
  std::array<uint8_t, kLinkMessageMax + 1> buffer_{};
  std::string refusal_;
  std::string failure_;
  bool seatGiven_ = false;
  bool wrongSeat_ = false;
  bool otherHere_ = false;
  bool otherLeft_ = false;
};

}  // namespace kurpo::trace
