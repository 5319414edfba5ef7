// kurpo-relay [--listen ADDR:PORT] ...: the room server as a program of its own, until SIGTERM or
// SIGINT.
#include <algorithm>
#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "relay/command_line.h"
#include "relay/server/relay_server.h"

// Reads the command line, sets the limits, and runs the server on one event loop until that has no
// work left. A refused command line returns 2 before anything listens, a thrown exception returns
// 1, and help or an ordinary stop returns 0.
int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const kurpo::relay::RelayCommandLine line = kurpo::relay::ReadRelayCommandLine(arguments);
  if (!line.refusal.empty()) {
    std::cerr << "kurpo-relay: " << line.refusal << "\n";
    return 2;
  }
  if (line.help) {
    std::cout << kurpo::relay::kRelayUsage;
    return 0;
  }
  try {
    boost::asio::io_context io(1);
    kurpo::relay::Limits limits;
    limits.messages_per_second = line.messagesPerSecond;
    // The burst grows to a tenth of a second's messages: 600 a second gives 60, while 60 a second
    // would give 6 and keeps the default 20.
    limits.message_burst = std::max(limits.message_burst, line.messagesPerSecond / 10);
    limits.connections_per_address = line.connectionsPerAddress;
    kurpo::relay::RelayServer server(
        io, line.listen, limits, [](const std::string& said) { std::cerr << said << "\n"; },
        line.allowedOrigins);
    boost::asio::signal_set stops(io, SIGINT, SIGTERM);
    stops.async_wait([&server](const boost::system::error_code& error, int) {
      // A cancelled wait also calls this, with an error set.
      if (!error) server.Stop();
    });
    const kurpo::relay::ListenAddress& at = server.Listening();
    // Names the port from Listening, and endl flushes it before run blocks.
    std::cout << "kurpo-relay: listening on " << at.address << ":" << at.port << std::endl;
    io.run();
  } catch (const std::exception& error) {
    std::cerr << "kurpo-relay: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
