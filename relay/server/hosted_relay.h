// The room server inside the game that hosts: a RelayServer on a thread and an io_context of its
// own, started and stopped with this object. Its header needs no Boost header, so the program
// that hosts names only this.
#pragma once

#include <memory>

#include "relay/command_line.h"

namespace kurpo::relay {

class HostedRelay {
 public:
  // Listens on `at` (port 0 takes a free one) and serves until destroyed; throws
  // std::runtime_error, with the reason, when it cannot listen. Tests that tick faster than the
  // game allow more messages a second than a game sends.
  explicit HostedRelay(const ListenAddress& at, int messagesPerSecond = kMessagesPerSecond);
  // Stops the server, gives its connections their moment to say goodbye, and joins its thread.
  ~HostedRelay();
  HostedRelay(const HostedRelay&) = delete;
  HostedRelay& operator=(const HostedRelay&) = delete;

  // Where it listens, with the port it was given.
  const ListenAddress& Listening() const;

  struct Running;

 private:
  std::unique_ptr<Running> running_;
};

}  // namespace kurpo::relay
