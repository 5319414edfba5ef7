// The room server's decisions, with no socket in them: which connection sits where, what each
// message becomes and to whom it goes, and which connection is closed for breaking a limit. The
// server feeds it what happens on the wire with the time it happened, and carries out the
// actions it returns; tests and the fuzz target do the same with a clock of their own.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "relay/envelope.h"

namespace kurpo::relay {

using Clock = std::chrono::steady_clock;
using ConnectionId = uint64_t;
// One delivered message, shared by every connection it goes to: held by the actions it came in (or,
// for the relay's notices, by the table's constant ones) and good until those actions are cleared.
using Message = const std::vector<uint8_t>*;

struct Limits {
  size_t message_bytes = kMaxMessageBytes;
  int messages_per_second = kMessagesPerSecond;
  int message_burst = kMessageBurst;
  int watchers = kMaxWatchers;
  int connections_per_address = kConnectionsPerAddress;
  int connections = kMaxConnections;
  Clock::duration room_idle = std::chrono::minutes(10);  // without a message from a seat
  Clock::duration handshake = std::chrono::seconds(5);   // from accepting to asking for a room
};

enum class CloseReason : uint8_t {
  kTooManyConnections,  // from its address, or in all
  kRoomFull,
  kWatcherSpoke,
  kNotBinary,
  kTooLarge,
  kTooFast,
  kHandshakeStalled,
  kRoomIdle,
  kStopping,
};

// What the server is to do, in order: the sends to a connection come before its close.
struct Actions {
  struct Send {
    ConnectionId to;
    Message bytes;
  };
  struct Close {
    ConnectionId who;
    CloseReason why;
  };
  std::vector<Send> sends;
  std::vector<Close> closes;

  // Empties both lists and forgets their messages, keeping all the room they took: the same
  // actions used again for each message forward it without allocating once warm.
  void Clear();
  // An empty buffer for a message these actions deliver, kept until they are cleared.
  std::vector<uint8_t>& NewMessage();

 private:
  // Each buffer on the heap of its own, so that a message's address outlives the list's growth.
  std::vector<std::unique_ptr<std::vector<uint8_t>>> messages_;
  size_t messages_used_ = 0;
};

class RoomTable {
 public:
  using Log = std::function<void(const std::string& line)>;
  RoomTable(const Limits& limits, Log log);

  // A connection accepted from an address (no port); it has until the handshake limit to Open.
  void Admit(ConnectionId id, const std::string& address, Clock::time_point now, Actions& out);
  // Its WebSocket handshake asks for a path: false refuses the handshake (no such room, or a
  // connection that asked before) and forgets the connection; true seats it, makes it a watcher, or
  // tells it the room is full.
  bool Open(ConnectionId id, std::string_view path, Clock::time_point now, Actions& out);
  // A whole message read from an open connection.
  void Receive(ConnectionId id, std::span<const uint8_t> bytes, bool binary, Clock::time_point now,
               Actions& out);
  // The connection is gone (its peer left or the wire broke); a connection the table closed
  // itself is already forgotten, and a second word of it changes nothing.
  void Closed(ConnectionId id, Clock::time_point now, Actions& out);
  // Closes the handshakes that took too long and the rooms idle for too long.
  void Expire(Clock::time_point now, Actions& out);
  // Closes everything, as the server stops.
  void CloseAll(Clock::time_point now, Actions& out);

  size_t Rooms() const { return rooms_.size(); }
  size_t Connections() const { return connections_.size(); }

 private:
  struct Room;
  using RoomAt = std::map<std::string, Room>::iterator;  // a map's iterators outlive other rooms
  struct Connection {
    std::string address;
    Clock::time_point admitted;
    std::optional<RoomAt> room;  // none until it opens
    int seat = 0;                // 1 or 2, 0 for a watcher
    double tokens = 0;
    Clock::time_point refilled;
  };
  struct Room {
    std::array<std::optional<ConnectionId>, 2> seats;
    std::vector<ConnectionId> watchers;
    Clock::time_point opened;
    Clock::time_point last_message;
    int seats_taken = 0;  // joinings of a seat, comebacks included
    int watchers_most = 0;
  };

  bool WithinRate(Connection& connection, Clock::time_point now) const;
  void Notify(const Room& room, ConnectionId except, Notice notice, int seat, Actions& out) const;
  // Forgets a connection, frees its place and tells the room; closes the room once it is empty.
  void Drop(ConnectionId id, Clock::time_point now, Actions& out);
  // Closes every connection in the room, says so in the log and returns the next room.
  RoomAt CloseRoom(RoomAt room, CloseReason why, std::string_view said, Clock::time_point now,
                   Actions& out);
  void Forget(std::unordered_map<ConnectionId, Connection>::iterator connection);
  void Refuse(ConnectionId id, CloseReason why, Clock::time_point now, Actions& out);

  Limits limits_;
  Log log_;
  std::unordered_map<ConnectionId, Connection> connections_;
  std::unordered_map<std::string, int> per_address_;
  std::map<std::string, Room> rooms_;
};

// The relay's own message {0, notice, seat}, for a notice and seat (0 to 2) that exist.
Message NoticeMessage(Notice notice, int seat);

}  // namespace kurpo::relay
