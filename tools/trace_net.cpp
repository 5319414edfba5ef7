// kurpo-trace --net: one seat of a game on two machines, played headless through a relay. The seat
// takes its keys from a keys file in player 1's codes, sends what it holds a tick's delay ahead,
// and plays each tick with both seats' records as the lockstep gives them, printing every tick as a
// run of one process does. Its keys file's ticks are the ticks at which the records play, so two
// seats' files merged into one file of two players play the same game in one process.
#include "tools/trace_net.h"

#include <chrono>
#include <string>
#include <thread>

#include "net/lockstep.h"
#include "shell/input_sample.h"

namespace kurpo::trace {

namespace {

// How long one wait for a message lasts before the seat looks again; the session bounds the
// whole of the joining.
constexpr int kWaitSliceMs = 100;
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

NetSeat::NetSeat(HeadlessPlatform& platform, NetSessionConfig config)
    : platform_(platform), start_(Clock::now()), session_(platform, [&config] {
        // The delay stays at one tick: the seats play far faster than the game, and each tick
        // must play the records sampled for it, as the one-process run it is compared with does.
        config.followRoundTrip = false;
        return std::move(config);
      }()) {}

NetSeat::~NetSeat() = default;

int64_t NetSeat::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

void NetSeat::Wait() {
  NetLink* link = session_.Link();
  if (link != nullptr && link->State() != LinkState::Closed) {
    platform_.WaitForMessage(*link, kWaitSliceMs);
  } else {
    // Stepping back: the session comes again a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs / 10));
  }
  session_.Pump(NowMs());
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
  session_.Offer(t, ControlsAt(keys, tick + session_.DelayAt(t)), worldHash, NowMs());
  for (;;) {
    const net::Answer answer = session_.Ready(t, NowMs());
    if (answer.state == net::Answer::State::Ready) {
      input = answer.input;
      return Step::Played;
    }
    if (answer.state == net::Answer::State::Resumed) {
      takenUpTick_ = answer.tick;
      return Step::TakenUp;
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

void NetSeat::Leave() {
  session_.Leave();
  if (NetLink* link = session_.Link()) {
    for (int n = 0; n < kLeaveWaits && link->State() == LinkState::Open; ++n)
      platform_.WaitForMessage(*link, kLeaveWaitMs);
    link->Close();
  }
}

}  // namespace kurpo::trace
