// Each message's fields are listed once (Fields) and walked by three visitors: one counts the
// bytes, one writes them and one reads them back, checking every range as it goes.
#include "net/messages.h"

#include <array>
#include <type_traits>
#include <utility>

namespace kurpo::net {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// Fault added without its text.
const char* FaultText(Fault fault) {
  switch (fault) {
    case Fault::None:
      return "no fault";
    case Fault::WrongLength:
      return "a message of the wrong length";
    case Fault::UnknownType:
      return "a message of an unknown type";
    case Fault::OutOfRange:
      return "a field out of range";
    case Fault::ProtocolVersion:
      return "another version of the network protocol";
    case Fault::RulesVersion:
      return "another version of the rules";
    case Fault::Seat:
      return "a claim to the wrong seat";
    case Fault::OutOfTurn:
      return "a message out of turn";
    case Fault::OutsideWindow:
      return "a tick outside the window of play";
    case Fault::Desync:
      return "the two games went apart";
    case Fault::Left:
      return "the player left";
    case Fault::Silent:
      return "nothing heard for too long";
    case Fault::Unsent:
      return "messages were not sent";
  }
  // Reached by a value the switch does not list, such as a number cast to Fault.
  return "an unknown fault";
}

namespace {

// The order of the io calls is the order of the bytes in the message, so moving a line changes the
// protocol for both machines. The range arguments reach all three visitors, but only the Reader
// acts on them.
template <class Io>
constexpr void Fields(Io& io, Hello& m) {
  io(m.protocol);
  io(m.rules);
  io(m.seat, kHostSeat, kGuestSeat, "seat");
  io(m.players, uint8_t(0), uint8_t(2), "players");
  io(m.seed);
  io(m.holding, uint8_t(0), uint8_t(1), "holding");
  io(m.tick);
}
// No body at all: the message is its type byte alone.
template <class Io>
constexpr void Fields(Io& /*io*/, Welcome& /*m*/) {}
template <class Io>
constexpr void Fields(Io& io, Refuse& m) {
  io(m.reason);
}
template <class Io>
constexpr void Fields(Io& io, Record& m) {
  io(m.tick);
  // Five controls, one bit each, so 31 (binary 11111) is all of them held at once.
  io(m.controls, uint8_t(0), uint8_t(31), "controls");
  io(m.hash);
}
template <class Io>
constexpr void Fields(Io& io, DelayChange& m) {
  io(m.delay, kMinDelay, kMaxDelay, "delay");
  io(m.from);
}
// The constraint keeps this template to the two messages that share a layout. Without it, a new
// message lacking its own Fields could match here instead of failing to compile.
template <class Io, class M>
requires std::is_same_v<M, Pause> || std::is_same_v<M, Resume>
constexpr void Fields(Io& io, M& m) {
  io(m.tick);
  io(m.who, kHostSeat, kGuestSeat, "who");
}
template <class Io>
constexpr void Fields(Io& io, Bye& m) {
  io(m.reason);
  io(m.tick);
}
template <class Io>
constexpr void Fields(Io& io, Ping& m) {
  io(m.stamp);
}
template <class Io>
constexpr void Fields(Io& io, Pong& m) {
  io(m.stamp);
  io(m.heldMs);
}

template <class Io>
constexpr void Fields(Io& io, TakeUp& m) {
  io(m.tick);
  io(m.delay, kMinDelay, kMaxDelay, "delay");
  io(m.parts, uint8_t(1), kMaxWorldParts, "parts");
  io(m.seams, uint8_t(0), kMaxSeams, "seams");
}
template <class Io>
constexpr void Fields(Io& io, WorldPart& m) {
  io(m.index, uint8_t(0), uint8_t(kMaxWorldParts - 1), "part index");
  // No range is given here: DecodeBody checks the size, together with the bytes it leaves unused.
  io(m.size);
  io(m.bytes);
}
template <class Io>
constexpr void Fields(Io& io, Seam& m) {
  io(m.tick);
  io(m.seat, kHostSeat, kGuestSeat, "seat");
  io(m.controls, uint8_t(0), uint8_t(31), "controls");
}

using PartBytes = std::array<uint8_t, kWorldPartBytes>;

// Adds up the fields' own sizes rather than taking sizeof the message, which could count padding
// that is never sent.
struct Sizer {
  size_t bytes = 0;
  template <class T>
  constexpr void operator()(T& /*value*/, T /*low*/ = {}, T /*high*/ = {},
                            const char* /*what*/ = "") {
    bytes += sizeof(T);
  }
};

template <class M>
constexpr size_t BodyBytes() {
  Sizer sizer;
  M m;
  Fields(sizer, m);
  return sizer.bytes;
}

// Appends at out.size, so out needs room for the whole message. Ranges are ignored here: a bad
// value is refused only where it is read.
struct Writer {
  Encoded& out;
  void operator()(PartBytes& value) {
    for (const uint8_t byte : value)
      out.bytes[out.size++] = byte;
  }
  template <class T>
  void operator()(T& value, T /*low*/ = {}, T /*high*/ = {}, const char* /*what*/ = "") {
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, uint8_t, T>>;
    // Goes through an unsigned type so that the shifts below bring down plain bits. Low byte
    // first: a uint16_t of 0x0102 goes out as 02 01. An enum passes through uint8_t, so it must be
    // one byte wide.
    const auto bits = Bits(value);
    for (size_t i = 0; i < sizeof(T); ++i)
      out.bytes[out.size++] = uint8_t(bits >> (8 * i));
  }
};

// Reads a body whose length is already known to be right, so it never runs past the end.
struct Reader {
  std::span<const uint8_t> body;
  size_t at = 0;
  Fault fault = Fault::None;
  const char* what = "";

  // The mirror of the Writer: 02 01 gives 0x0102 again. Each byte is widened to Bits before its
  // shift, as a byte promoted only to int could not be shifted far enough for a 64-bit field.
  template <class T>
  T Take() {
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, uint8_t, T>>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      bits = Bits(bits | Bits(Bits(body[at++]) << (8 * i)));
    return T(bits);
  }
  void operator()(PartBytes& value) {
    for (uint8_t& byte : value)
      byte = body[at++];
  }
  template <class T>
  void operator()(T& value) {
    value = Take<T>();
    // A reason must name a real fault, as None stands for a game that has not stopped.
    if constexpr (std::is_same_v<T, Fault>) {
      if (value == Fault::None || value > kLastFault) Refuse("reason");
    }
  }
  // The only overload that takes a range, so a ranged field of another type does not compile until
  // it gets one too.
  void operator()(uint8_t& value, uint8_t low, uint8_t high, const char* field) {
    value = Take<uint8_t>();
    if (value < low || value > high) Refuse(field);
  }
  // Keeps the first fault only. Reading goes on after it, which the length check made beforehand
  // allows.
  void Refuse(const char* field) {
    if (fault != Fault::None) return;
    fault = Fault::OutOfRange;
    what = field;
  }
};

// A hello's protocol is read before its length, as the hello of another version may be longer or
// shorter.
const char* ProtocolFault(std::span<const uint8_t> body, Fault& fault) {
  // A body too short to hold the protocol passes here and fails the length check in DecodeBody
  // instead.
  if (body.size() >= sizeof(uint16_t)) {
    // Relies on protocol staying the first field of Hello, low byte first.
    const uint16_t protocol = uint16_t(body[0] | body[1] << 8);
    if (protocol != kProtocolVersion) {
      fault = Fault::ProtocolVersion;
      return "protocol";
    }
  }
  return "";
}

template <class M>
Decoded DecodeBody(std::span<const uint8_t> body) {
  Decoded decoded;
  if constexpr (std::is_same_v<M, Hello>) {
    decoded.what = ProtocolFault(body, decoded.fault);
    if (!decoded.Ok()) return decoded;
  }
  // The length must match exactly, so trailing bytes are refused as well as missing ones.
  if (body.size() != BodyBytes<M>()) {
    decoded.fault = Fault::WrongLength;
    decoded.what = "length";
    return decoded;
  }
  Reader reader{body};
  M m;
  Fields(reader, m);
  // Only the host names the game.
  if constexpr (std::is_same_v<M, Hello>) {
    const bool host = m.seat == kHostSeat;
    // Fields lets 0 to 2 players through for either seat; with the seat known, a host must name 1
    // or 2 and a guest 0.
    if (host && m.players == 0) reader.Refuse("players");
    if (!host && (m.players != 0 || m.seed != 0)) reader.Refuse("a guest's players or seed");
    if (m.holding == 0 && m.tick != 0) reader.Refuse("the tick of a game not held");
  }
  // A part says how many of its bytes are the world's, and the rest are 0.
  if constexpr (std::is_same_v<M, WorldPart>) {
    // The size is checked before the loop uses it. A full part leaves the loop nothing to look at.
    if (m.size == 0 || m.size > kWorldPartBytes) {
      reader.Refuse("part size");
    } else {
      for (size_t i = m.size; i < kWorldPartBytes; ++i)
        if (m.bytes[i] != 0) reader.Refuse("bytes past the part's size");
    }
  }
  decoded.fault = reader.fault;
  decoded.what = reader.what;
  // On a fault the message keeps its default value, so callers look at the fault first.
  if (decoded.Ok()) decoded.message = m;
  return decoded;
}

static_assert(1 + BodyBytes<WorldPart>() == kMaxMessageBytes);
static_assert(BodyBytes<Hello>() < BodyBytes<WorldPart>());
// Ties kHelloType to Hello's place in the variant, as a type byte is the index plus 1.
static_assert(std::is_same_v<std::variant_alternative_t<kHelloType - 1, Message>, Hello>);

// Turns the type byte into a compile-time type: the fold tries each index and stops at the first
// where type is I + 1. The comma's true ends it even when the body was refused, so that fault is
// kept. When nothing matches, as with type 0, UnknownType stands.
template <size_t... I>
Decoded DecodeType(uint8_t type, std::span<const uint8_t> body, std::index_sequence<I...>) {
  Decoded decoded;
  decoded.fault = Fault::UnknownType;
  decoded.what = "type";
  (void)((type == I + 1 &&
          (decoded = DecodeBody<std::variant_alternative_t<I, Message>>(body), true)) ||
         ...);
  return decoded;
}

template <size_t... I>
constexpr std::array<size_t, sizeof...(I)> MessageLengths(std::index_sequence<I...>) {
  return {(1 + BodyBytes<std::variant_alternative_t<I, Message>>())...};
}
constexpr auto kMessageLengths =
    MessageLengths(std::make_index_sequence<std::variant_size_v<Message>>());

}  // namespace

// Counts the type byte, so a known type gives at least 1 and 0 can only mean an unknown one.
size_t MessageBytes(uint8_t type) {
  return type >= 1 && type <= kMessageLengths.size() ? kMessageLengths[type - 1] : 0;
}

Encoded Encode(const Message& message) {
  Encoded out;
  // Type numbers follow the order of Message's alternatives: inserting one in the middle renumbers
  // those after it.
  out.bytes[out.size++] = uint8_t(message.index() + 1);
  // Takes the message by value because Fields needs a non-const reference, which the Reader writes
  // through.
  std::visit(
      [&out](auto m) {
        Writer writer{out};
        Fields(writer, m);
      },
      message);
  return out;
}

Decoded Decode(std::span<const uint8_t> bytes) {
  if (bytes.empty()) {
    Decoded decoded;
    decoded.fault = Fault::WrongLength;
    decoded.what = "an empty message";
    return decoded;
  }
  return DecodeType(bytes[0], bytes.subspan(1),
                    std::make_index_sequence<std::variant_size_v<Message>>());
}

}  // namespace kurpo::net
