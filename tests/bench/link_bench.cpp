// The round trip of one small message over a link on loopback, through the headless platform's
// wait, to an echo server in a thread of its own: the link's own cost in a lockstep tick, which
// the relay's and the network's add to. Reported as the median and the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "tests/ws_test_server.h"

namespace kurpo {
namespace {

using testing::WsTestServer;

void BM_LinkRoundTrip(benchmark::State& state) {
  WsTestServer server(WsTestServer::Echo);
  HeadlessPlatform platform;
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  std::array<uint8_t, kLinkMessageMax> buffer{};
  // A tick's record and a little more.
  const std::array<uint8_t, 16> record{};
  // The first message waits for the link to open.
  link->Send(record);
  if (!platform.WaitForMessage(*link, 5000) || link->Receive(buffer) < 0) {
    state.SkipWithError("the link did not open");
    return;
  }
  std::vector<double> microseconds;
  microseconds.reserve(size_t(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    link->Send(record);
    if (!platform.WaitForMessage(*link, 5000)) {
      state.SkipWithError("no echo");
      return;
    }
    benchmark::DoNotOptimize(link->Receive(buffer));
    microseconds.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(microseconds.begin(), microseconds.end());
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
  state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
}
BENCHMARK(BM_LinkRoundTrip)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kurpo
