// The network's messages: every kind comes back from its bytes as it went in, and the decoder
// refuses bytes that are cut, padded, of no known type or with a field out of range, naming why.
#include "net/messages.h"

#include <gtest/gtest.h>

#include <span>

#include <vector>

#include "net/bundle.h"
#include "sim/rules_version.h"

namespace kurpo::net {
namespace {

// Checks the wire form of the network's messages from both sides: values are encoded and decoded
// again, single bytes are compared with fixed layouts, and damaged bytes must give a particular
// fault. The two helpers feed the tests, one filling a world part with a rising run of bytes, the
// other turning a message into a vector that a test can compare or alter. The last test joins
// messages into one bundle and cuts them off its front in the order they were added.
WorldPart Part(uint8_t index, uint16_t size, uint8_t fill) {
  WorldPart part;
  part.index = index;
  part.size = size;
  // Bounded by the array as well as by `size`, so a part can claim kWorldPartBytes + 1 bytes, as
  // one refused case does, without a write past the array.
  for (uint16_t i = 0; i < size && i < kWorldPartBytes; ++i)
    part.bytes[i] = uint8_t(fill + i);
  return part;
}

std::vector<uint8_t> Bytes(const Message& message) {
  // Held in a local so that begin and end come from the same encoding; two calls to Encode would
  // give iterators of two different objects.
  const Encoded encoded = Encode(message);
  return {encoded.View().begin(), encoded.View().end()};
}

TEST(NetMessagesTest, EveryMessageComesBackFromItsBytes) {
  const Message messages[] = {
      Hello{kProtocolVersion, kRulesVersion, kHostSeat, 2, 0xFEDCBA9876543210ull},
      Hello{kProtocolVersion, -7, kGuestSeat, 0, 0},
      Welcome{},
      Refuse{Fault::RulesVersion},
      Record{0xFFFFFFFFu, 31, 0x8000000000000001ull},
      Record{0, 0, 0},
      DelayChange{3, 123456},
      Pause{77, kGuestSeat},
      Resume{78, kHostSeat},
      Bye{Fault::Desync, 500},
      Ping{0xA1B2C3D4u},
      Pong{1, 65535},
      Hello{kProtocolVersion, kRulesVersion, kGuestSeat, 0, 0, 1, 0xFFFFFFFFu},
      TakeUp{4000, 3, kMaxWorldParts, kMaxSeams},
      Part(kMaxWorldParts - 1, uint16_t(kWorldPartBytes), 7),
      Part(0, 1, 200),
      Seam{41, kGuestSeat, 31},
  };
  for (const Message& message : messages) {
    const std::vector<uint8_t> bytes = Bytes(message);
    const Decoded decoded = Decode(bytes);
    // Stops the test here, as the comparison below means nothing for a message that was refused.
    ASSERT_TRUE(decoded.Ok()) << "type " << int(bytes[0]) << ": " << decoded.what;
    EXPECT_EQ(decoded.message, message) << "type " << int(bytes[0]);
    // The type byte is the alternative's place in Message plus one: Record, at index 3, is sent as
    // 4. Reordering the alternatives would change the bytes on the wire.
    EXPECT_EQ(bytes[0], message.index() + 1);
  }
}

TEST(NetMessagesTest, FieldsLieLittleEndianAfterTheTypeByte) {
  // 14 bytes: the type, four for 0x04030201 with its low byte 1 first, one for 0x1F, then eight
  // for the last field from 5 up to 12. The controls therefore lie at offset 5.
  EXPECT_EQ(Bytes(Record{0x04030201u, 0x1F, 0x0C0B0A0908070605ull}),
            (std::vector<uint8_t>{4, 1, 2, 3, 4, 0x1F, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(Bytes(DelayChange{2, 0x0A0B0C0Du}),
            (std::vector<uint8_t>{5, 2, 0x0D, 0x0C, 0x0B, 0x0A}));
  const std::vector<uint8_t> hello = Bytes(Hello{kProtocolVersion, 0x01020304, 1, 2, 9});
  // 1 type + 2 protocol + 4 rules + 1 seat + 1 players + 8 seed + 1 game held + 4 tick = 22. The
  // refusal cases below patch a hello by these offsets: seat 7, players 8, game held 17, tick 18.
  ASSERT_EQ(hello.size(), 22U);
  EXPECT_EQ(hello[1] | hello[2] << 8, kProtocolVersion);
  EXPECT_EQ((std::vector<uint8_t>(hello.begin() + 3, hello.begin() + 9)),
            (std::vector<uint8_t>{4, 3, 2, 1, 1, 2}));
  const std::vector<uint8_t> part = Bytes(Part(2, 0x0102, 0));
  // Only 0x0102 = 258 bytes are in use, yet the message has its full length: a part is sent whole,
  // and its size field tells how much of it counts.
  ASSERT_EQ(part.size(), kMaxMessageBytes);
  EXPECT_EQ((std::vector<uint8_t>(part.begin(), part.begin() + 6)),
            (std::vector<uint8_t>{12, 2, 2, 1, 0, 1}));
}

TEST(NetMessagesTest, MalformedBytesAreRefusedWithTheirFault) {
  const std::vector<uint8_t> record = Bytes(Record{5, 3, 42});
  const std::vector<uint8_t> hello = Bytes(Hello{kProtocolVersion, kRulesVersion, 1, 2, 9});
  const std::vector<uint8_t> part = Bytes(Part(1, 10, 1));
  // Takes its vector by value, so `record`, `hello` and `part` stay well formed for the cases that
  // follow.
  auto with = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // Also lengthens: resize fills with zeros, so a hello of 22 bytes cut to 40 gains 18 of them.
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Fault fault;
  };
  // Encode writes fields without checking their range, so many cases start from a message that is
  // itself wrong. A hello's protocol is judged before its length: 40 bytes of another protocol
  // give ProtocolVersion, while 3 bytes of the right one give WrongLength. In the part of size 10,
  // offset 4 + 10 is the first byte after the four of type, index and size and the ten in use; it
  // must be zero.
  const Case cases[] = {
      {"nothing", {}, Fault::WrongLength},
      {"type 0", {0}, Fault::UnknownType},
      {"type 14", {14, 0, 0, 0, 0}, Fault::UnknownType},
      {"type 255", {255}, Fault::UnknownType},
      {"a record cut short", cut(record, record.size() - 1), Fault::WrongLength},
      {"a record with a byte more", cut(record, record.size() + 1), Fault::WrongLength},
      {"a record of its type byte alone", {4}, Fault::WrongLength},
      {"a welcome with a byte", {2, 0}, Fault::WrongLength},
      {"controls of six bits", with(record, 5, 32), Fault::OutOfRange},
      {"a delay of 0", Bytes(DelayChange{0, 9}), Fault::OutOfRange},
      {"a delay of 4", Bytes(DelayChange{4, 9}), Fault::OutOfRange},
      {"a pause by seat 0", Bytes(Pause{3, 0}), Fault::OutOfRange},
      {"a resume by seat 3", Bytes(Resume{3, 3}), Fault::OutOfRange},
      {"a refusal without a reason", {3, 0}, Fault::OutOfRange},
      {"a refusal for a reason past the last", {3, uint8_t(kLastFault) + 1}, Fault::OutOfRange},
      {"a bye for reason 200", Bytes(Bye{Fault(200), 0}), Fault::OutOfRange},
      {"a hello of seat 0", with(hello, 7, 0), Fault::OutOfRange},
      {"a hello of seat 3", with(hello, 7, 3), Fault::OutOfRange},
      {"a host's hello of no players", with(hello, 8, 0), Fault::OutOfRange},
      {"a host's hello of three players", with(hello, 8, 3), Fault::OutOfRange},
      {"a guest's hello naming players", Bytes(Hello{kProtocolVersion, 1, 2, 2, 0}),
       Fault::OutOfRange},
      {"a guest's hello naming a seed", Bytes(Hello{kProtocolVersion, 1, 2, 0, 5}),
       Fault::OutOfRange},
      {"a hello of another protocol", with(hello, 1, uint8_t(kProtocolVersion + 1)),
       Fault::ProtocolVersion},
      {"a longer hello of another protocol", cut(with(hello, 2, 1), 40), Fault::ProtocolVersion},
      {"a hello cut in its protocol", cut(hello, 2), Fault::WrongLength},
      {"a hello cut after its protocol", cut(hello, 3), Fault::WrongLength},
      {"a hello holding a game twice", with(hello, 17, 2), Fault::OutOfRange},
      {"a hello at a tick of no game it holds", with(hello, 18, 1), Fault::OutOfRange},
      {"a world in no parts", Bytes(TakeUp{5, 1, 0, 0}), Fault::OutOfRange},
      {"a world in too many parts", Bytes(TakeUp{5, 1, kMaxWorldParts + 1, 0}), Fault::OutOfRange},
      {"a world at a delay of 4", Bytes(TakeUp{5, 4, 1, 0}), Fault::OutOfRange},
      {"a seam of too many records", Bytes(TakeUp{5, 1, 1, kMaxSeams + 1}), Fault::OutOfRange},
      {"a part past the last", Bytes(Part(kMaxWorldParts, 1, 0)), Fault::OutOfRange},
      {"a part of no bytes", Bytes(Part(0, 0, 0)), Fault::OutOfRange},
      {"a part longer than a part", Bytes(Part(0, uint16_t(kWorldPartBytes + 1), 0)),
       Fault::OutOfRange},
      {"a part with bytes past its size", with(part, 4 + 10, 1), Fault::OutOfRange},
      {"a part cut short", cut(part, part.size() - 1), Fault::WrongLength},
      {"a seam record of seat 0", Bytes(Seam{1, 0, 0}), Fault::OutOfRange},
      {"a seam record of six bits", Bytes(Seam{1, 1, 32}), Fault::OutOfRange},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.bytes);
    // Expects rather than asserts, so one wrong fault does not hide the cases after it.
    EXPECT_EQ(decoded.fault, c.fault) << c.name << ": " << FaultText(decoded.fault);
    EXPECT_STRNE(decoded.what, "") << c.name;
  }
}

// A bundle is its messages end to end; cut apart again, each is whole, and bytes that do not make
// a message end the cutting with all that is left, for the decoder to refuse.
TEST(NetMessagesTest, ABundleCutsBackIntoItsMessages) {
  const std::vector<Message> messages = {Record{9, 3, 42}, Ping{7}, Pong{6, 2}, Part(0, 5, 1)};
  Bundle bundle;
  for (const Message& message : messages)
    ASSERT_TRUE(bundle.Add(Encode(message).View()));
  // A refused Add must leave the bundle as it was: the cutting below finds the four messages and
  // nothing after them.
  EXPECT_FALSE(bundle.Add(Encode(Bye{Fault::Left, 9}).View())) << "the bundle holds 512 bytes";
  std::span<const uint8_t> rest = bundle.View();
  // TakeMessage shortens `rest` by what it returns, so each pass begins where the last message
  // ended.
  for (const Message& message : messages)
    EXPECT_EQ(Decode(TakeMessage(rest)).message, message);
  EXPECT_TRUE(rest.empty());

  struct Cut {
    const char* name;
    std::vector<uint8_t> tail;
    Fault fault;
  };
  // The first tail has a known type but 4 of its 14 bytes; the other two have a type that gives no
  // length to cut by.
  const Cut cuts[] = {
      {"a record cut short", {4, 1, 2, 3}, Fault::WrongLength},
      {"an unknown type", {0xEE, 1, 2, 3, 4, 5, 6}, Fault::UnknownType},
      {"a type 0", {0, 4, 1, 0, 0, 0}, Fault::UnknownType},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    // A whole ping goes in front, to show that a bad tail does not spoil the message before it.
    std::vector<uint8_t> bytes = Bytes(Ping{1});
    bytes.insert(bytes.end(), cut.tail.begin(), cut.tail.end());
    std::span<const uint8_t> left(bytes);
    EXPECT_EQ(Decode(TakeMessage(left)).message, Message(Ping{1}));
    const std::span<const uint8_t> last = TakeMessage(left);
    // The whole tail comes back in one piece and `left` is empty after it, so a loop that cuts
    // until nothing is left ends on bad bytes too.
    EXPECT_EQ(last.size(), cut.tail.size());
    EXPECT_EQ(Decode(last).fault, cut.fault);
    EXPECT_TRUE(left.empty());
  }
}

}  // namespace
}  // namespace kurpo::net
