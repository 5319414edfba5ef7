// The messages two peers of a networked game send each other, their bytes on the wire and a strict
// reading of them. Every message is a type byte and then fixed fields, little-endian, so the
// length of a message follows from its type alone; whatever bytes arrive, the decoder reads none
// past the end and gives either a whole message whose every field is in range, or the fault and
// the field that were wrong.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

namespace kurpo::net {

// Raised whenever a message changes its layout or its meaning. A hello keeps its first three
// bytes (type and this version) in every version, so that any two builds can tell which one
// refuses the other.
constexpr uint16_t kProtocolVersion = 3;

// The input delay in ticks: what a player holds at tick t plays at tick t + d.
constexpr uint8_t kMinDelay = 1;
constexpr uint8_t kMaxDelay = 3;

// The seats of a room: the host is player 1, the guest player 2.
constexpr uint8_t kHostSeat = 1;
constexpr uint8_t kGuestSeat = 2;

// Why a message was refused or a game ended, sent as one byte in Refuse and Bye.
enum class Fault : uint8_t {
  None = 0,
  WrongLength,      // a message of another length than its type has
  UnknownType,      // a type byte no message has
  OutOfRange,       // a field outside the values it may take
  ProtocolVersion,  // a peer of another protocol version
  RulesVersion,     // a peer whose rules play another game from the same records
  Seat,             // a peer that claims a seat that is not the other one
  OutOfTurn,        // a message that has no place where it came (a record before the hello)
  OutsideWindow,    // a tick too far ahead of the game or already played
  Desync,           // the two worlds differ
  Left,             // the player left the game
  Silent,           // nothing came from the peer for too long
  Unsent,           // the caller did not send the messages it was given
};
constexpr Fault kLastFault = Fault::Unsent;

// A few words for a fault, to show the player.
const char* FaultText(Fault fault);

// The first message of each side. The host names the game; the guest's seed and players are 0.
// A side that holds a game in progress (it lost the other and meets it again) says so, and at which
// tick its game stands: the tick it has not yet run; a side that holds none says tick 0.
struct Hello {
  uint16_t protocol = kProtocolVersion;
  int32_t rules = 0;
  uint8_t seat = 0;
  uint8_t players = 0;
  uint64_t seed = 0;
  uint8_t holding = 0;
  uint32_t tick = 0;
  bool operator==(const Hello&) const = default;
};
// The answer to a hello that is accepted.
struct Welcome {
  bool operator==(const Welcome&) const = default;
};
// The answer to a message that is not, after which the sender stops.
struct Refuse {
  Fault reason = Fault::None;
  bool operator==(const Refuse&) const = default;
};
// What the sender's player held at tick `tick` (five bits in the order of Control), and the hash
// of the sender's world as that tick began, i.e. at the end of tick - 1.
struct Record {
  uint32_t tick = 0;
  uint8_t controls = 0;
  uint64_t hash = 0;
  bool operator==(const Record&) const = default;
};
// From the host: what is held from tick `from` on plays `delay` ticks later.
struct DelayChange {
  uint8_t delay = kMinDelay;
  uint32_t from = 0;
  bool operator==(const DelayChange&) const = default;
};
// The game stops before tick `tick` runs, at the wish of seat `who`.
struct Pause {
  uint32_t tick = 0;
  uint8_t who = 0;
  bool operator==(const Pause&) const = default;
};
// The game paused before tick `tick` goes on, at the wish of seat `who`.
struct Resume {
  uint32_t tick = 0;
  uint8_t who = 0;
  bool operator==(const Resume&) const = default;
};
// The sender stops playing as tick `tick` begins (for a desync: the first tick that began from
// different worlds).
struct Bye {
  Fault reason = Fault::Left;
  uint32_t tick = 0;
  bool operator==(const Bye&) const = default;
};
// A time of the sender's clock, which the peer sends back at once in a Pong: the round trip.
struct Ping {
  uint32_t stamp = 0;
  bool operator==(const Ping&) const = default;
};
// The ping's stamp comes back with the tick's next messages, which say how long it was held here.
struct Pong {
  uint32_t stamp = 0;
  uint16_t heldMs = 0;
  bool operator==(const Pong&) const = default;
};

// A world goes from the side that gives it to the side that takes the game up in parts of this
// many bytes, so that each part stays well inside what a relay forwards as one message.
constexpr size_t kWorldPartBytes = 480;
constexpr uint8_t kMaxWorldParts = 9;
constexpr size_t kMaxWorldBytes = kWorldPartBytes * kMaxWorldParts;
// The records at the seam of a taken-up game: both seats', of the ticks that play from it on.
constexpr uint8_t kMaxSeams = 2 * kMaxDelay;

// From the side that gives its game: it stands at tick `tick`, plays with the delay `delay` from
// there, and sends its world in `parts` parts and then `seams` records of the seam.
struct TakeUp {
  uint32_t tick = 0;
  uint8_t delay = kMinDelay;
  uint8_t parts = 1;
  uint8_t seams = 0;
  bool operator==(const TakeUp&) const = default;
};
// Part `index` of the world, its first `size` bytes; the rest are 0.
struct WorldPart {
  uint8_t index = 0;
  uint16_t size = 0;
  std::array<uint8_t, kWorldPartBytes> bytes{};
  bool operator==(const WorldPart&) const = default;
};
// What seat `seat` held at tick `tick`, which plays at the seam of a taken-up game.
struct Seam {
  uint32_t tick = 0;
  uint8_t seat = 0;
  uint8_t controls = 0;
  bool operator==(const Seam&) const = default;
};

// The type byte of each message is its place in this list plus one.
using Message = std::variant<Hello, Welcome, Refuse, Record, DelayChange, Pause, Resume, Bye, Ping,
                             Pong, TakeUp, WorldPart, Seam>;
constexpr uint8_t kHelloType = 1;

// The longest message, a part of a world.
constexpr size_t kMaxMessageBytes = 1 + 1 + 2 + kWorldPartBytes;

// A message's bytes, kept without an allocation.
struct Encoded {
  std::array<uint8_t, kMaxMessageBytes> bytes{};
  uint16_t size = 0;
  std::span<const uint8_t> View() const { return {bytes.data(), size}; }
};

Encoded Encode(const Message& message);

struct Decoded {
  Message message;
  Fault fault = Fault::None;
  const char* what = "";  // which field or rule the bytes broke, in a few words
  bool Ok() const { return fault == Fault::None; }
};

Decoded Decode(std::span<const uint8_t> bytes);

// The whole length of a message of this type byte, the type included; 0 for a type no message has.
// A hello's is this version's.
size_t MessageBytes(uint8_t type);

}  // namespace kurpo::net
