// The delay proxy: when its lines let each chunk leave, and the program itself between a client and
// an echo server on 127.0.0.1, with more bytes than it may hold at once.
#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/net/delay_line.h"
#include "tests/relay/relay_process.h"

namespace kurpo::testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

TEST(DelayLineTest, EachChunkLeavesWithinItsJitterAndNeverBeforeTheOneAhead) {
  struct Case {
    int64_t meanUs, jitterUs, gapUs;  // the gap between two arrivals
    bool burst = false;               // chunks so close that each waits for the one ahead
  };
  const Case cases[] = {
      {80'000, 20'000, 33'000},     // a game's messages: the jitter rarely reorders them
      {80'000, 20'000, 100, true},  // a burst
      {50'000, 0, 10'000},          // no jitter: every chunk its mean after it came
      {0, 0, 1},
  };
  constexpr int kChunks = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.meanUs << " +- " << c.jitterUs << " us, every " << c.gapUs << " us");
    DelayLine line(c.meanUs, c.jitterUs, 7);
    DelayLine again(c.meanUs, c.jitterUs, 7);
    int64_t previous = INT64_MIN;
    int64_t fewest = INT64_MAX;
    int64_t most = INT64_MIN;
    for (int n = 0; n < kChunks; ++n) {
      const int64_t arrived = int64_t(n) * c.gapUs;
      const int64_t leave = line.Leave(arrived);
      ASSERT_EQ(again.Leave(arrived), leave) << "the same seed draws the same delays";
      ASSERT_GE(leave, previous) << "chunk " << n << " overtook the one ahead";
      ASSERT_GE(leave - arrived, c.meanUs - c.jitterUs);
      ASSERT_LE(leave - arrived, std::max(previous - arrived, c.meanUs + c.jitterUs));
      fewest = std::min(fewest, leave - arrived);
      most = std::max(most, leave - arrived);
      previous = leave;
    }
    // Chunks far enough apart reach both ends of the jitter: the delays are spread, not one
    // value; in a burst each waits for the latest ahead of it.
    if (!c.burst) {
      EXPECT_LE(fewest, c.meanUs - c.jitterUs * 9 / 10);
      EXPECT_GE(most, c.meanUs + c.jitterUs * 9 / 10);
    } else {
      EXPECT_GT(fewest, c.meanUs);
    }
  }
}

TEST(DelayLineTest, AnotherSeedDrawsOtherDelays) {
  DelayLine one(80'000, 20'000, 1);
  DelayLine two(80'000, 20'000, 2);
  int same = 0;
  for (int64_t n = 0; n < 100; ++n)
    same += one.Leave(n * 200'000) == two.Leave(n * 200'000) ? 1 : 0;
  EXPECT_LT(same, 10);
}

// An echo server for one connection: it sends back what it reads, and closes once the client has.
class EchoServer {
 public:
  explicit EchoServer(asio::io_context& io)
      : acceptor_(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), socket_(io) {
    acceptor_.async_accept(socket_, [this](error_code error) {
      if (!error) Read();
    });
  }
  uint16_t Port() const { return acceptor_.local_endpoint().port(); }

 private:
  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [this](error_code error, size_t n) {
      if (error) {
        socket_.close(error);
        return;
      }
      asio::async_write(socket_, asio::buffer(buffer_, n), [this](error_code written, size_t) {
        if (!written) Read();
      });
    });
  }

  tcp::acceptor acceptor_;
  tcp::socket socket_;
  std::array<uint8_t, 4096> buffer_{};
};

TEST(DelayProxyTest, CarriesEveryByteBothWaysInOrderLateByItsDelayAndPassesTheEnd) {
  asio::io_context io;
  EchoServer echo(io);
  constexpr int64_t kDelayMs = 30;
  constexpr int64_t kJitterMs = 10;
  relay::testing::RelayProcess proxy(
      KURPO_DELAY_PROXY,
      {"--target", std::to_string(echo.Port()), "--delay-ms", std::to_string(kDelayMs),
       "--jitter-ms", std::to_string(kJitterMs), "--seed", "5", "--seconds", "60"},
      "delay-proxy: listening on 127.0.0.1:");
  ASSERT_NE(proxy.port(), 0) << proxy.Stderr();

  // Four times what one direction may hold, so that the proxy stops reading and goes on.
  std::vector<uint8_t> sent(size_t{1} << 20);
  for (size_t i = 0; i < sent.size(); ++i)
    sent[i] = uint8_t(i * 131 + (i >> 12));
  std::vector<uint8_t> came(sent.size() + 1);
  tcp::socket client(io);
  client.connect(tcp::endpoint(asio::ip::address_v4::loopback(), proxy.port()));
  const Clock::time_point start = Clock::now();
  Clock::time_point firstBack{};
  size_t got = 0;
  bool ended = false;
  std::function<void()> read = [&] {
    client.async_read_some(asio::buffer(came.data() + got, came.size() - got),
                           [&](error_code error, size_t n) {
                             if (error == asio::error::eof) ended = true;
                             if (error) return;
                             if (got == 0) firstBack = Clock::now();
                             got += n;
                             read();
                           });
  };
  read();
  asio::async_write(client, asio::buffer(sent), [&](error_code error, size_t) {
    if (!error) client.shutdown(tcp::socket::shutdown_send, error);
  });
  // Bounded: a proxy that loses a byte or never passes the end stops the run here.
  io.run_for(std::chrono::seconds(30));

  ASSERT_EQ(got, sent.size());
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), came.begin()));
  EXPECT_TRUE(ended) << "the server's close did not come through";
  // There and back, each way at least its delay less the jitter.
  EXPECT_GE(firstBack - start, std::chrono::milliseconds(2 * (kDelayMs - kJitterMs)));
}

TEST(DelayProxyTest, RefusesACommandLineItCannotServe) {
  const std::vector<std::vector<std::string>> refused = {
      {"--delay-ms", "10"},                                        // no target
      {"--target", "1"},                                           // no delay
      {"--target", "1", "--delay-ms", "10", "--jitter-ms", "11"},  // leaves before it came
      {"--target", "0", "--delay-ms", "10"},
      {"--target", "1", "--delay-ms", "10", "--bind", "0.0.0.0"},
  };
  for (const std::vector<std::string>& options : refused) {
    relay::testing::RelayProcess proxy(KURPO_DELAY_PROXY, options,
                                       "delay-proxy: listening on 127.0.0.1:");
    EXPECT_EQ(proxy.port(), 0);
    EXPECT_EQ(proxy.WaitForExit(), 2) << proxy.Stderr();
  }
}

}  // namespace
}  // namespace kurpo::testing
