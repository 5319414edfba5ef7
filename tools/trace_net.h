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
  // Opens the link to config.url (ws://HOST:PORT/room/CODE) for seat 1, the host, whose game plays
  // config.seed, or seat 2, the guest, who plays the host's.
  NetSeat(HeadlessPlatform& platform, NetSessionConfig config);
  ~NetSeat();
  NetSeat(const NetSeat&) = delete;
  NetSeat& operator=(const NetSeat&) = delete;

  // Takes the seat and waits until both seats have agreed on the game; empty then, or why not.
  std::string Join();
  // The game both seats play.
  uint64_t Seed() const { return session_.Seed(); }

  // Sends what this seat holds at `tick` from the keys file, whose ticks are those at which records
  // play, and gives both seats' records for the tick (Played). Tick 0 is the new game before its
  // first tick: it plays nothing, but what it sends reaches tick 1. TakenUp when the game was taken
  // up again instead and goes on from TakenUpTick(), its world restored. Over when the game stops:
  // the other seat left (Failure() is empty) or something went wrong.
  enum class Step : uint8_t { Played, TakenUp, Over };
  Step Next(int64_t tick, const KeyScript& keys, uint64_t worldHash, InputRec& input);
  int64_t TakenUpTick() const { return takenUpTick_; }
  // Whether the game this seat joined was taken up midway rather than begun.
  bool JoinedMidway() const { return session_.TakeUpPending(); }
  bool PlayingAlone() const { return session_.PlayingAlone(); }
  uint8_t OtherSeat() const { return session_.OtherSeat(); }
  // The controls of the keys file at a tick, as this seat's player holds them.
  static uint8_t ControlsAt(const KeyScript& keys, int64_t tick);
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
  int64_t takenUpTick_ = 0;
};

}  // namespace kurpo::trace
