// One seat of a game on two machines, for kurpo-trace --net: the game's own session with the relay
// and the lockstep, in a headless run that waits for the other seat a bounded time at a go.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/headless/headless_platform.h"
#include "shell/net_session.h"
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
  uint64_t Seed() const { return session_.Seed(); }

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
  // Waits a bounded time for the link, or for the time of the next try while there is none.
  void Wait();

  HeadlessPlatform& platform_;
  Clock::time_point start_;
  NetSession session_;
  std::string failure_;
};

}  // namespace kurpo::trace
