// What a tick of a game on two machines costs the game's thread against a tick of the same game
// alone, timed side by side: the busy moment of a two-player game played once as a local tick
// (its keys sampled, the tick) and once as a net tick (its keys sampled, the world's hash, the
// record offered, sent through the game's own relay on loopback, both seats' records taken, the
// tick). The other seat plays the same world on a thread of its own, so only this thread's CPU
// counts, as only the game thread's would in play: the waits for the other seat's record cost
// no CPU and are left out, the messages' sending and taking are in.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "relay/server/hosted_relay.h"
#include "shell/input_sample.h"
#include "shell/net_session.h"
#include "sim/world_hash.h"
#include "tests/bench/allocation_counter.h"
#include "tests/bench/busy_world.h"

namespace kurpo::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Longer than any loopback exchange takes on a loaded machine: a seat that waits this long for a
// record stops the benchmark rather than hang it.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr int kWaitSliceMs = 50;

int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// One seat of the net game: the busy world, its session through the relay, the tick it plays next.
class BusySeat {
 public:
  BusySeat(const std::string& url, uint8_t seat)
      // Ticks come far faster than the game's, so the delay stays at one tick.
      : session_(world_.platform,
                 NetSessionConfig{.url = url, .seat = seat, .seed = 7, .followRoundTrip = false}) {}

  bool Join() {
    const Clock::time_point giveUp = Clock::now() + kPatience;
    session_.Pump(NowMs());
    while (session_.GetState() != NetSession::State::Started &&
           session_.GetState() != NetSession::State::Stopped && Clock::now() < giveUp)
      Wait();
    return session_.GetState() == NetSession::State::Started;
  }

  // One tick as the game window plays it; false when the game stopped or the record never came.
  bool Tick() {
    world_.Restore();
    const uint8_t controls =
        uint8_t(SampleInput(1, world_.platform).Held & ((1U << kControls) - 1));
    session_.Offer(tick_, controls, WorldHash(world_.game), NowMs());
    const Clock::time_point giveUp = Clock::now() + kPatience;
    net::Answer answer = session_.Ready(tick_, NowMs());
    while (answer.state != net::Answer::State::Ready) {
      if (answer.state == net::Answer::State::Stopped || Clock::now() >= giveUp) return false;
      Wait();
      answer = session_.Ready(tick_, NowMs());
    }
    // Tick 0 is the new game before its first tick: it plays nothing.
    if (tick_++ == 0) return true;
    played_[0] = answer.input;
    world_.game.PlayRecords(&played_);
    world_.game.Game_Tick();
    return true;
  }

  void Leave() {
    session_.Leave();
    for (int n = 0; n < 10 && session_.Link() != nullptr; ++n)
      Wait();
  }

  const std::string& Why() const { return session_.Why(); }

 private:
  int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  }
  void Wait() {
    NetLink* link = session_.Link();
    if (link != nullptr && link->State() != LinkState::Closed) {
      world_.platform.WaitForMessage(*link, kWaitSliceMs);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    session_.Pump(NowMs());
  }

  BusyWorld world_;
  NetSession session_;
  std::vector<InputRec> played_ = std::vector<InputRec>(1);
  uint32_t tick_ = 0;
  Clock::time_point start_ = Clock::now();
};

void BM_NetTickAgainstLocal(benchmark::State& state) {
  const relay::HostedRelay relay({.address = "127.0.0.1", .port = 0}, 1'000'000);
  const std::string url =
      "ws://127.0.0.1:" + std::to_string(relay.Listening().port) + "/room/BENCHNET";
  BusySeat host(url, net::kHostSeat);
  // The guest plays until the host leaves.
  std::thread guestThread([&url] {
    BusySeat guest(url, net::kGuestSeat);
    if (guest.Join()) {
      while (guest.Tick()) {
      }
    }
  });
  if (!host.Join() || !host.Tick()) {
    state.SkipWithError(("the seats did not meet: " + host.Why()).c_str());
    guestThread.join();
    return;
  }

  BusyWorld local;
  int64_t localNs = 0;
  int64_t netNs = 0;
  bool stopped = false;
  // Every thread's allocations count: this seat's, the other seat's and the relay's.
  const long allocationsBefore = testing::AllocationCount();
  while (state.KeepRunning()) {
    const int64_t before = ThreadCpuNs();
    local.Restore();
    local.game.Game_Tick();
    benchmark::ClobberMemory();
    const int64_t between = ThreadCpuNs();
    if (!host.Tick()) {
      stopped = true;
      break;
    }
    benchmark::ClobberMemory();
    localNs += between - before;
    netNs += ThreadCpuNs() - between;
  }
  const long allocations = testing::AllocationCount() - allocationsBefore;
  host.Leave();
  guestThread.join();
  if (stopped) {
    state.SkipWithError(("the net game stopped: " + host.Why()).c_str());
    return;
  }
  const double ticks = double(state.iterations());
  state.counters["local_cpu_us"] = double(localNs) / ticks / 1000;
  state.counters["net_cpu_us"] = double(netNs) / ticks / 1000;
  state.counters["net_to_local"] = double(netNs) / double(localNs);
  state.counters["allocs_per_tick"] = double(allocations) / ticks;
}
BENCHMARK(BM_NetTickAgainstLocal)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kurpo::bench
