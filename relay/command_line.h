// kurpo-relay's command line: where to listen, strictly read, and the help.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "relay/envelope.h"

namespace kurpo::relay {

// A dotted IPv4 address and a port; port 0 takes any free one.
struct ListenAddress {
  std::string address = "127.0.0.1";
  uint16_t port = 7410;
};

// "A.B.C.D:PORT": four parts of 0 to 255 and a port up to 65535, all in decimal digits without
// a leading zero, so that no address means something else to another reader (010 is octal to
// some). Empty refusal when taken.
struct ListenRead {
  ListenAddress listen;
  std::string refusal;
};
ListenRead ReadListenAddress(std::string_view text);

struct RelayCommandLine {
  bool help = false;
  ListenAddress listen;
  std::string refusal;  // one line, empty when the command line is taken
  // What a connection may send in a second, on average; a tenth of a second's worth may come at
  // once.
  int messagesPerSecond = kMessagesPerSecond;
  // Connections open at once from one address; behind a proxy every connection comes from the
  // proxy's, so it wants the relay's whole share.
  int connectionsPerAddress = kConnectionsPerAddress;
  // The page origins let in (relay/origins.h); empty lets every page in.
  std::vector<std::string> allowedOrigins;
};
RelayCommandLine ReadRelayCommandLine(std::span<const std::string_view> arguments);

constexpr std::string_view kRelayUsage =
    R"(Usage: kurpo-relay [--help | --listen ADDR:PORT] [--messages-per-second N]
                   [--connections-per-address N] [--allow-origin ORIGIN]...

The room server through which two machines play one game of Kurpo. Each game connects to
ws://ADDR:PORT/room/CODE with the room's code: the first two connections to a room take its two
seats and up to 8 more watch. Every message from a seat goes to the other seat and to the
watchers, stamped with the seat that sent it. A seat that drops is free for the next connection to
the room.

  --help              print this help and exit
  --listen ADDR:PORT  listen on that IPv4 address and port; port 0 takes any free one (by default
                      127.0.0.1:7410)
  --messages-per-second N
                      close a connection that sends more than N messages a second on average,
                      1 to 1000000 (by default 60; a game sends about 15; tools that play faster
                      than the game need more)
  --connections-per-address N
                      refuse a connection from an address that has N open already, 1 to 4096 (by
                      default 16; behind a proxy every connection comes from the proxy)
  --allow-origin ORIGIN
                      let in only pages of that origin, as https://kurpo.games; given again, of
                      any of them. A page of another origin is refused with HTTP 403; a connection
                      that names no origin, which no browser makes, is let in (by default every
                      page is let in)

It prints the address it listens on in one line on stdout, and one line on stderr for every room
opened and closed; it keeps nothing but its table of rooms. A connection that sends too much, too
fast or nothing at all is closed, and no other. SIGTERM and Ctrl+C (SIGINT) stop it with status 0;
a command line it refuses ends it with one line and status 2, an address it cannot listen on with
status 1.
)";

}  // namespace kurpo::relay
