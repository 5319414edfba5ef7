// The room server forwards messages without a heap allocation once its connections are warm: two
// seats and a watcher through a server on a thread of its own, every allocation made on that thread
// counted. A program of its own, since it replaces the global operator new.
#include <gtest/gtest.h>

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <cstdlib>
#include <new>
#include <thread>

#include "relay/server/relay_server.h"
#include "tests/relay/ws_client.h"

namespace {

std::atomic<long> server_allocations{0};
thread_local bool on_server_thread = false;

}  // namespace

void* operator new(std::size_t bytes) {
  if (on_server_thread) server_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* at = std::malloc(bytes == 0 ? 1 : bytes)) return at;
  throw std::bad_alloc();
}
void operator delete(void* at) noexcept {
  std::free(at);
}
void operator delete(void* at, std::size_t) noexcept {
  std::free(at);
}

namespace kurpo::relay::testing {
namespace {

// One seat's message to the other, seen by the other seat and the watcher, stamped.
bool Forward(WsClient& from, int seat, WsClient& to, WsClient& watcher, uint8_t mark) {
  const Bytes message(24, mark);  // about a tick's input record
  Bytes stamped{uint8_t(seat)};
  stamped.insert(stamped.end(), message.begin(), message.end());
  return from.Send(message) && to.Receive() == stamped && watcher.Receive() == stamped;
}

TEST(RelayAllocation, ForwardingAllocatesNothingOnceWarm) {
  Limits limits;
  limits.messages_per_second = 1'000'000;  // the test's pace, not a game's
  limits.message_burst = 1'000'000;
  boost::asio::io_context io(1);
  RelayServer server(io, {"127.0.0.1", 0}, limits, [](const std::string&) {});
  std::thread serving([&io] {
    on_server_thread = true;
    io.run();
  });

  {  // the connections end before the server stops, which then need not wait for them
    WsClient one, two, watcher;
    const uint16_t port = server.Listening().port;
    // Each learns its place, and the seats learn of each other.
    const bool seated = one.Join(port, "/room/ALLOC000") && one.Receive() &&
                        two.Join(port, "/room/ALLOC000") && two.Receive() && two.Receive() &&
                        one.Receive() && watcher.Join(port, "/room/ALLOC000") &&
                        watcher.Receive() && watcher.Receive() && watcher.Receive();
    EXPECT_TRUE(seated);

    auto play = [&](int rounds) {
      for (int round = 0; round < rounds; ++round)
        if (!Forward(one, 1, two, watcher, uint8_t(round)) ||
            !Forward(two, 2, one, watcher, uint8_t(~round)))
          return false;
      return true;
    };
    EXPECT_TRUE(seated && play(50));  // warms every buffer the connections keep
    const long before = server_allocations.load();
    EXPECT_TRUE(seated && play(500));
    EXPECT_EQ(server_allocations.load() - before, 0);
  }
  server.Stop();
  serving.join();
}

}  // namespace
}  // namespace kurpo::relay::testing
