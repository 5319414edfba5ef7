// One seat of a game on two machines, for kurpo-trace --net: the game's own session with the relay
// and the lockstep, in a headless run that waits for the other seat a bounded time at a go.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/tick_schedule.h"
#include "shell/net_session.h"
#include "tools/trace_core.h"

namespace kurpo::trace {

class NetSeat {
 public:
  // Opens the link to config.url (ws://HOST:PORT/room/CODE) for seat 1, the host, whose game plays
  // config.seed, or seat 2, the guest, who plays the host's. A `live` seat plays at the game's own
  // pace, ten ticks a second, the delay following the round trip as the game window's does.
  NetSeat(HeadlessPlatform& platform, NetSessionConfig config, bool live = false);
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

  // What a live seat saw of the network: the ticks it played, how many of them waited for the
  // other seat's record when they fell due, the last that did and the longest wait, and the
  // delay, at the end and at its highest. The first ticks play at one tick's delay whatever the
  // round trip, so on a slow link they wait until the delay has followed it.
  struct Pace {
    int64_t ticks = 0;
    int64_t waited = 0;
    int64_t lastWaitedTick = 0;  // 0 when none waited
    int64_t longestWaitMs = 0;
    int delay = 0;
    int highestDelay = 0;
    int64_t slippedMs = 0;  // how much later the schedule moved to keep in step with the other
  };
  const Pace& LivePace() const { return pace_; }

 private:
  using Clock = std::chrono::steady_clock;

  int64_t NowMs() const;
  // Waits up to `ms` for the link, or a moment for the time of the next try while there is none.
  void Wait(int64_t ms = kWaitSliceMs);
  // Takes the link's messages until the game's timer would next call for a tick.
  void AwaitTickDue();
  // A tick played: its wait and the delay of what was held at it.
  void Count(uint32_t tick, int64_t waitedMs);

  // How long one wait for a message lasts before the seat looks again; the session bounds the
  // whole of the joining.
  static constexpr int64_t kWaitSliceMs = 100;

  HeadlessPlatform& platform_;
  Clock::time_point start_;
  NetSession session_;
  std::string failure_;
  int64_t takenUpTick_ = 0;
  bool live_;
  int64_t gameStartMs_ = 0;  // when tick 0 was offered: the timer's first beat
  TickSchedule schedule_;
  Pace pace_;
};

}  // namespace kurpo::trace
