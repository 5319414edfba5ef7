// kurpo-trace --net: one seat of a game on two machines, played headless through a relay. The seat
// takes its keys from a keys file in player 1's codes, sends what it holds a tick's delay ahead,
// and plays each tick with both seats' records as the lockstep gives them, printing every tick as a
// run of one process does. Its keys file's ticks are the ticks at which the records play, so two
// seats' files merged into one file of two players play the same game in one process.
#include "tools/trace_net.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "net/lockstep.h"
#include "shell/input_sample.h"

namespace kurpo::trace {

namespace {

// What is queued as the seat leaves goes before the link closes: a few short waits for it.
constexpr int kLeaveWaits = 10;
constexpr int kLeaveWaitMs = 10;

}  // namespace

// The five controls player 1's keys hold at that tick of the keys file, as the game samples the
// one player at a machine's keyboard.
uint8_t NetSeat::ControlsAt(const KeyScript& keys, int64_t tick) {
  const auto line = keys.find(tick);
  if (line == keys.end()) return 0;
  return SampleOwnKeys([&line](int keyCode) {
    for (const int key : line->second)
      if (key == keyCode) return true;
    return false;
  });
}

NetSeat::NetSeat(HeadlessPlatform& platform, NetSessionConfig config, bool live)
    : platform_(platform),
      start_(Clock::now()),
      // Unless live, the delay stays at one tick: the seats play far faster than the game, and each
      // tick must play the records sampled for it, as the one-process run it is compared with does.
      session_(platform,
               [&config, live] {
                 config.followRoundTrip = live;
                 return std::move(config);
               }()),
      live_(live) {}

NetSeat::~NetSeat() = default;

int64_t NetSeat::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void NetSeat::Wait(int64_t ms) {
  NetLink* link = session_.Link();
  if (link != nullptr && link->State() != LinkState::Closed) {
    platform_.WaitForMessage(*link, int(ms));
  } else {
    // Stepping back: the session comes again a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kWaitSliceMs / 10)));
  }
  session_.Pump(NowMs());
}

void NetSeat::AwaitTickDue() {
  // The game window's timer beats every tick's length from the game's start, and a tick waits
  // for the next beat after the one the tick before it was offered at; beats missed while a
  // record was late are not made up.
  const auto sinceStartUs = [this] { return (NowMs() - gameStartMs_) * 1000; };
  for (int64_t until; (until = schedule_.Until(sinceStartUs())) > 0;)
    Wait((until + 999) / 1000);
  // What came since the last wait is taken before the tick asks for it, as the window's events
  // take it.
  session_.Pump(NowMs());
  schedule_.Take(sinceStartUs());
}

std::string NetSeat::Join() {
  session_.Pump(NowMs());
  while (session_.GetState() != NetSession::State::Started &&
         session_.GetState() != NetSession::State::Stopped)
    Wait();
  return session_.GetState() == NetSession::State::Stopped ? session_.Why() : "";
}

NetSeat::Step NetSeat::Next(int64_t tick, const KeyScript& keys, uint64_t worldHash,
                            InputRec& input) {
  const uint32_t t = uint32_t(tick);
  if (live_ && tick == 0) gameStartMs_ = NowMs();
  if (live_ && tick > 0) AwaitTickDue();
  session_.Offer(t, ControlsAt(keys, tick + session_.DelayAt(t)), worldHash, NowMs());
  for (bool first = true;; first = false) {
    const net::Answer answer = session_.Ready(t, NowMs());
    if (answer.state == net::Answer::State::Ready) {
      input = answer.input;
      if (tick > 0) Count(t, answer.waitedMs);
      if (live_) {
        const int64_t slipMs = session_.TakeSlipMs();
        schedule_.Slip(slipMs * 1000);
        pace_.slippedMs += slipMs;
      }
      return Step::Played;
    }
    if (answer.state == net::Answer::State::Resumed) {
      takenUpTick_ = answer.tick;
      return Step::TakenUp;
    }
    if (first && tick > 0 && answer.state == net::Answer::State::Waiting) {
      ++pace_.waited;
      pace_.lastWaitedTick = tick;
    }
    if (answer.state == net::Answer::State::Stopped) break;
    // A closed link ends the wait at once; the lockstep gives up on a silent one by itself, and
    // the session on a seat that does not come back.
    Wait();
  }
  if (session_.OtherLeft()) return Step::Over;
  failure_ = session_.Why();
  // Both seats name the same tick: the first that began from different worlds.
  if (const net::Stop* stop = session_.LockstepStop();
      stop != nullptr && stop->fault == net::Fault::Desync)
    failure_ += ", from tick " + std::to_string(stop->tick);
  return Step::Over;
}

void NetSeat::Count(uint32_t tick, int64_t waitedMs) {
  ++pace_.ticks;
  pace_.longestWaitMs = std::max(pace_.longestWaitMs, waitedMs);
  pace_.delay = session_.DelayAt(tick);
  pace_.highestDelay = std::max(pace_.highestDelay, pace_.delay);
}

void NetSeat::Leave() {
  session_.Leave();
  if (NetLink* link = session_.Link()) {
    for (int n = 0; n < kLeaveWaits && link->State() == LinkState::Open; ++n)
      platform_.WaitForMessage(*link, kLeaveWaitMs);
    link->Close();
  }
}

}  // namespace kurpo::trace
