// What the room server puts around every message, for the relay and the game's client alike.
//
// A seat sends its messages bare. The relay delivers each one to the other seat and to the room's
// watchers with one byte in front: the seat it came from, 1 or 2. Messages of the relay itself
// start with 0 and are always three bytes, {0, notice, seat}. Every message travels as one binary
// WebSocket message on the path /room/CODE (see relay/room_code.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kurpo::relay {

constexpr uint8_t kFromRelay = 0;

enum class Notice : uint8_t {
  kYouAreSeat = 1,  // {0, 1, seat}: this connection holds that seat
  kYouWatch = 2,    // {0, 2, 0}: this connection watches, and is closed if it sends anything
  kSeatJoined =
      3,          // {0, 3, seat}: someone holds that seat (told on joining of a seat already held)
  kSeatLeft = 4,  // {0, 4, seat}: that seat is free: the next connection to the room takes it
  kRoomFull = 5,  // {0, 5, 0}: both seats and every watcher's place are taken; the relay closes
};
constexpr size_t kNoticeBytes = 3;

// The relay's byte in front of every message it forwards.
constexpr size_t kStampBytes = 1;

// What a seat may send: longer messages, faster ones, or any message from a watcher close the
// connection that sent them, and nothing else.
constexpr size_t kMaxMessageBytes = 512;  // without the relay's byte in front
// The longest message a connection is sent: a seat's longest, stamped. The game's link takes as
// much, and sends no more than kMaxMessageBytes.
constexpr size_t kMaxDeliveredBytes = kMaxMessageBytes + kStampBytes;
constexpr int kMessagesPerSecond = 60;  // on average, with a burst of up to kMessageBurst
constexpr int kMessageBurst = 20;
constexpr int kMaxWatchers = 8;
// Connections open at once from one address, and in all.
constexpr int kConnectionsPerAddress = 16;
constexpr int kMaxConnections = 4096;

}  // namespace kurpo::relay
