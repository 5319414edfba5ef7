// The room server on the wire: WebSocket over TCP on one io_context, every decision taken by the
// table of rooms (relay/rooms.h). It listens as soon as it is made, so a game can start it inside
// its own process and connect to it at once; its header needs no Boost header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "relay/command_line.h"
#include "relay/rooms.h"

namespace boost::asio {
class io_context;
}

namespace kurpo::relay {

class RelayServer {
 public:
  // Listens on the address (throws std::runtime_error, with the reason, when it cannot) and serves
  // while the io_context runs, on that context's one thread. Pages of origins outside a list that
  // is not empty are refused (relay/origins.h).
  RelayServer(boost::asio::io_context& io, const ListenAddress& at, const Limits& limits,
              RoomTable::Log log, std::vector<std::string> allowed_origins = {});
  // Stops first; make it on the io_context's thread or while the context is not running.
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  // Where it listens, with the port it was given when asked for port 0.
  const ListenAddress& Listening() const;
  // From any thread: closes every room, its connections (each given 2 s to say goodbye) and the
  // listening socket, after which the io_context runs out of work.
  void Stop();

  struct Serving;

 private:
  std::shared_ptr<Serving> serving_;
};

}  // namespace kurpo::relay
