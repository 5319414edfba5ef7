// The hosted relay's thread: the server is made on the caller's thread before the context runs,
// so that a failure to listen reaches the caller as the server's own exception.
#include "relay/server/hosted_relay.h"

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <thread>

#include "relay/server/relay_server.h"

namespace kurpo::relay {

namespace {

Limits WithRate(int messagesPerSecond) {
  Limits limits;
  limits.messages_per_second = messagesPerSecond;
  limits.message_burst = std::max(limits.message_burst, messagesPerSecond / 10);
  return limits;
}

}  // namespace

struct HostedRelay::Running {
  Running(const ListenAddress& at, int messagesPerSecond)
      : server(io, at, WithRate(messagesPerSecond), [](const std::string&) {}),
        thread([this] { io.run(); }) {}

  boost::asio::io_context io{1};
  RelayServer server;
  std::thread thread;
};

HostedRelay::HostedRelay(const ListenAddress& at, int messagesPerSecond)
    : running_(std::make_unique<Running>(at, messagesPerSecond)) {}

HostedRelay::~HostedRelay() {
  running_->server.Stop();
  running_->thread.join();
}

const ListenAddress& HostedRelay::Listening() const {
  return running_->server.Listening();
}

}  // namespace kurpo::relay
