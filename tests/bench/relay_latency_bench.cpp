// How long a message takes from one seat to the other through the room server on loopback: the
// server runs in this process on a thread of its own, as the game hosts it, and one message is
// in flight at a time. Prints the median and the 99th percentile over the messages.
// Usage: kurpo_relay_latency_bench [MESSAGES]   (5000 by default)
#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "relay/server/relay_server.h"
#include "tests/relay/ws_client.h"

namespace {

int Measure(int messages) {
  using kurpo::relay::testing::Bytes;
  kurpo::relay::Limits limits;
  limits.messages_per_second = 1'000'000;  // a benchmark's pace, not a game's
  limits.message_burst = 1'000'000;
  boost::asio::io_context io(1);
  kurpo::relay::RelayServer server(io, {"127.0.0.1", 0}, limits, [](const std::string&) {});
  std::thread serving([&io] { io.run(); });

  kurpo::relay::testing::WsClient one, two;
  bool ready = one.Join(server.Listening().port, "/room/BENCH000") && one.Receive() &&
               two.Join(server.Listening().port, "/room/BENCH000") && two.Receive() &&
               two.Receive() && one.Receive();
  std::vector<double> micros;
  micros.reserve(size_t(messages));
  const Bytes message(24, 0x5A);  // about a tick's input record and its frame number
  for (int i = 0; ready && i < messages; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    ready = one.Send(message) && two.Receive();
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - sent).count());
  }
  server.Stop();
  serving.join();
  if (!ready) {
    std::fprintf(stderr, "kurpo_relay_latency_bench: a message did not arrive\n");
    return 1;
  }
  std::sort(micros.begin(), micros.end());
  std::printf(
      "%d messages of %zu bytes, seat 1 to seat 2: median %.1f us, p99 %.1f us, max %.1f us\n",
      messages, message.size(), micros[micros.size() / 2],
      micros[std::min(micros.size() - 1, micros.size() * 99 / 100)], micros.back());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Measure(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kurpo_relay_latency_bench: %s\n", error.what());
    return 1;
  }
}
