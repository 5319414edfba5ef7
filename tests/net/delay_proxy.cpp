// delay-proxy: a test's slow network between a seat and the relay. It listens on 127.0.0.1,
// forwards each connection to a port on 127.0.0.1, and holds every chunk of each direction back by
// a mean delay give or take a uniform jitter drawn from its seed, the bytes kept in order. Each
// direction holds a bounded amount and stops reading while it is full. It ends on SIGTERM or
// SIGINT, or by itself after --seconds.
#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <array>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/option_number.h"
#include "tests/net/delay_line.h"

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

constexpr size_t kReadBytes = size_t{16} * 1024;
// What one direction may hold back before it stops reading: far above what a game sends in the
// longest delay, small enough that a reader that never reads cannot grow the proxy.
constexpr size_t kMostHeldBytes = size_t{256} * 1024;

constexpr const char* kUsage =
    R"(Usage: delay-proxy --target PORT --delay-ms MEAN [--jitter-ms J] [--seed S] [--listen PORT]
                   [--seconds N]

Listens on 127.0.0.1:PORT (default 0, any free port), prints "delay-proxy: listening on
127.0.0.1:PORT", and forwards each connection to 127.0.0.1:TARGET, every chunk of each direction
held back MEAN +- J ms (uniform, drawn from S; J at most MEAN), never before the chunk ahead of it.
Ends on SIGTERM or SIGINT, or after N seconds (default 600), with status 0; 2 for a command line
it refuses, 1 when it cannot listen.
)";

struct Options {
  uint16_t listen = 0;
  uint16_t target = 0;
  int64_t delayMs = -1;
  int64_t jitterMs = 0;
  uint64_t seed = 1;
  int64_t seconds = 600;
};

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// One accepted connection and its way on to the target: two directions, each its own line.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket client, const Options& options, uint64_t seed)
      : client_(std::move(client)),
        target_(client_.get_executor()),
        up_(client_, target_, options, seed),
        down_(target_, client_, options, seed ^ 0x5DEECE66Dull) {}

  void Start(uint16_t targetPort) {
    const tcp::endpoint target(asio::ip::address_v4::loopback(), targetPort);
    target_.async_connect(target, [self = shared_from_this()](error_code error) {
      if (error) return self->Close();
      error_code ignored;
      self->client_.set_option(tcp::no_delay(true), ignored);
      self->target_.set_option(tcp::no_delay(true), ignored);
      self->Read(self->up_);
      self->Read(self->down_);
    });
  }

  void Close() {
    error_code ignored;
    client_.close(ignored);
    target_.close(ignored);
    up_.timer.cancel();
    down_.timer.cancel();
  }

 private:
  struct Chunk {
    std::vector<uint8_t> bytes;
    int64_t leaveUs;
  };
  struct Direction {
    Direction(tcp::socket& from, tcp::socket& to, const Options& options, uint64_t seed)
        : from(from),
          to(to),
          line(options.delayMs * 1000, options.jitterMs * 1000, seed),
          timer(to.get_executor()) {}
    tcp::socket& from;
    tcp::socket& to;
    kurpo::testing::DelayLine line;
    asio::steady_timer timer;
    std::array<uint8_t, kReadBytes> buffer{};
    std::deque<Chunk> held;
    size_t heldBytes = 0;
    bool reading = false;
    bool writing = false;
    bool ended = false;  // the sender has closed its side
  };

  void Read(Direction& d) {
    if (d.reading || d.ended || d.heldBytes + kReadBytes > kMostHeldBytes) return;
    d.reading = true;
    d.from.async_read_some(
        asio::buffer(d.buffer), [self = shared_from_this(), &d](error_code error, size_t n) {
          d.reading = false;
          if (error == asio::error::eof) {
            d.ended = true;
            self->PassEnd(d);
            return;
          }
          if (error) return self->Close();
          d.held.push_back(
              Chunk{{d.buffer.begin(), d.buffer.begin() + long(n)}, d.line.Leave(NowUs())});
          d.heldBytes += n;
          self->Write(d);
          self->Read(d);
        });
  }

  void Write(Direction& d) {
    if (d.writing || d.held.empty()) return;
    d.writing = true;
    d.timer.expires_after(std::chrono::microseconds(d.held.front().leaveUs - NowUs()));
    d.timer.async_wait([self = shared_from_this(), &d](error_code waited) {
      if (waited) return self->Close();
      asio::async_write(d.to, asio::buffer(d.held.front().bytes),
                        [self, &d](error_code error, size_t n) {
                          d.writing = false;
                          if (error) return self->Close();
                          d.heldBytes -= n;
                          d.held.pop_front();
                          self->Write(d);
                          self->Read(d);
                          self->PassEnd(d);
                        });
    });
  }

  // A side that closed is closed on to the other once all it sent has left; the connection ends
  // once both sides have.
  void PassEnd(Direction& d) {
    if (!d.ended || d.writing || !d.held.empty()) return;
    error_code ignored;
    d.to.shutdown(tcp::socket::shutdown_send, ignored);
    if (up_.ended && down_.ended && up_.held.empty() && down_.held.empty()) Close();
  }

  tcp::socket client_;
  tcp::socket target_;
  Direction up_;    // from the client to the target
  Direction down_;  // from the target back
};

class Proxy {
 public:
  Proxy(asio::io_context& io, const Options& options)
      : options_(options), acceptor_(io), random_{options.seed} {}

  // The port it listens on, or 0 when it cannot.
  uint16_t Listen() {
    error_code error;
    acceptor_.open(tcp::v4(), error);
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
      acceptor_.bind(tcp::endpoint(asio::ip::address_v4::loopback(), options_.listen), error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
      std::fprintf(stderr, "delay-proxy: cannot listen on 127.0.0.1:%u: %s\n",
                   unsigned(options_.listen), error.message().c_str());
      return 0;
    }
    Accept();
    return acceptor_.local_endpoint().port();
  }

  void Stop() {
    error_code ignored;
    acceptor_.close(ignored);
    for (const std::weak_ptr<Connection>& held : connections_) {
      if (const std::shared_ptr<Connection> connection = held.lock()) connection->Close();
    }
    connections_.clear();
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](error_code error, tcp::socket client) {
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        auto connection = std::make_shared<Connection>(std::move(client), options_, random_.Next());
        connection->Start(options_.target);
        std::erase_if(connections_, [](const std::weak_ptr<Connection>& c) { return c.expired(); });
        connections_.push_back(connection);
      }
      Accept();
    });
  }

  const Options& options_;
  tcp::acceptor acceptor_;
  kurpo::SplitMix64 random_;  // each connection's lines get seeds of their own
  std::vector<std::weak_ptr<Connection>> connections_;
};

// The options, or a refusal in `why`.
bool ReadOptions(int argc, char** argv, Options& options, std::string& why) {
  bool target = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    struct Number {
      const char* name;
      uint64_t min, max;
    };
    const Number numbers[] = {{"--listen", 0, 65535},    {"--target", 1, 65535},
                              {"--delay-ms", 0, 10000},  {"--jitter-ms", 0, 10000},
                              {"--seed", 0, UINT64_MAX}, {"--seconds", 1, 86400}};
    const Number* number = nullptr;
    for (const Number& n : numbers)
      if (option == n.name) number = &n;
    if (number == nullptr) {
      why = "no option " + std::string(option);
      return false;
    }
    if (i + 1 == argc) {
      why = std::string(option) + " wants a value after it";
      return false;
    }
    const kurpo::OptionNumber read =
        kurpo::ReadOptionNumber(option, argv[++i], number->min, number->max);
    if (!read.value) {
      why = read.refusal;
      return false;
    }
    const uint64_t value = *read.value;
    if (option == "--listen") options.listen = uint16_t(value);
    if (option == "--target") {
      options.target = uint16_t(value);
      target = true;
    }
    if (option == "--delay-ms") options.delayMs = int64_t(value);
    if (option == "--jitter-ms") options.jitterMs = int64_t(value);
    if (option == "--seed") options.seed = value;
    if (option == "--seconds") options.seconds = int64_t(value);
  }
  if (!target || options.delayMs < 0) {
    why = "delay-proxy wants --target and --delay-ms";
    return false;
  }
  if (options.jitterMs > options.delayMs) {
    why = "--jitter-ms is at most --delay-ms, so that nothing leaves before it came";
    return false;
  }
  return true;
}

}  // namespace

namespace {

int Serve(const Options& options) {
  asio::io_context io;
  // Taken before the port is printed, so that a test's SIGTERM always finds it.
  asio::signal_set signals(io, SIGTERM, SIGINT);
  Proxy proxy(io, options);
  const uint16_t port = proxy.Listen();
  if (port == 0) return 1;
  std::printf("delay-proxy: listening on 127.0.0.1:%u\n", unsigned(port));
  std::fflush(stdout);

  asio::steady_timer limit(io, std::chrono::seconds(options.seconds));
  const auto end = [&] {
    signals.cancel();
    limit.cancel();
    proxy.Stop();
  };
  signals.async_wait([&](error_code error, int) {
    if (!error) end();
  });
  limit.async_wait([&](error_code error) {
    if (!error) end();
  });
  io.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string why;
  if (!ReadOptions(argc, argv, options, why)) {
    std::fprintf(stderr, "delay-proxy: %s\n%s", why.c_str(), kUsage);
    return 2;
  }
  try {
    return Serve(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "delay-proxy: %s\n", error.what());
    return 1;
  }
}
