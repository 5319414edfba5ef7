// Hostile clients of our own against the real kurpo-relay on 127.0.0.1: broken WebSocket frames,
// handshakes that never end, connections past an address's share, intruders in a full room,
// forged stamps and requests that are no room. Each is answered with a clear close (a close frame
// with its code, an HTTP refusal, or the end of the connection for one that never finished its
// handshake), and a pair of seats in a room of their own keeps exchanging throughout.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "relay/envelope.h"
#include "relay/room_code.h"
#include "tests/relay/bystanders.h"
#include "tests/relay/relay_process.h"
#include "tests/relay/ws_client.h"

namespace kurpo::relay::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr char kBystandersRoom[] = "/room/BYSTAND0";
constexpr unsigned kProtocolError = 1002;
constexpr unsigned kPolicyError = 1008;
constexpr unsigned kTooBig = 1009;

Bytes Notice(Notice notice, int seat) {
  return {kFromRelay, uint8_t(notice), uint8_t(seat)};
}

std::string RoomPath(uint64_t n) {
  return "/room/" + RoomCodeFromBits(n);
}

// A client frame of the given first byte and payload, masked as a client's must be unless told
// otherwise; the length in the shortest form.
std::string Frame(uint8_t first, const std::string& payload, bool masked = true) {
  std::string frame(1, char(first));
  const uint8_t mask_bit = masked ? 0x80 : 0;
  if (payload.size() < 126) {
    frame += char(mask_bit | payload.size());
  } else {
    frame += char(mask_bit | 126);
    frame += char(payload.size() >> 8);
    frame += char(payload.size() & 0xFF);
  }
  const char key[4] = {0x12, 0x34, 0x56, 0x78};
  if (masked) frame.append(key, 4);
  for (size_t i = 0; i < payload.size(); ++i)
    frame += masked ? char(payload[i] ^ key[i % 4]) : payload[i];
  return frame;
}

// A masked binary frame's header that announces `length` bytes in the 64-bit form, and no payload.
std::string Announce(uint64_t length) {
  std::string frame = {char(0x82), char(0x80 | 127)};
  for (int shift = 56; shift >= 0; shift -= 8)
    frame += char((length >> shift) & 0xFF);
  return frame + std::string("\x12\x34\x56\x78", 4);
}

// A bare TCP connection to the relay, as an attacker's own code would make it.
class RawConnection {
 public:
  explicit RawConnection(uint16_t port) {
    error_code error;
    socket_.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), error);
    connected_ = !error;
  }
  bool Connected() const { return connected_; }
  bool Write(const std::string& bytes) {
    error_code error;
    asio::write(socket_, asio::buffer(bytes), error);
    return !error;
  }
  // Everything the relay sends until it ends the connection: nothing when it has not within the
  // wait.
  std::optional<std::string> ReadToEnd(milliseconds wait) {
    std::string said;
    const auto until = steady_clock::now() + wait;
    for (int reads = 0; reads < 10000; ++reads) {
      const auto left = std::chrono::duration_cast<milliseconds>(until - steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd ready{socket_.native_handle(), POLLIN, 0};
      if (poll(&ready, 1, int(left.count())) != 1) return std::nullopt;
      char chunk[4096];
      const ssize_t got = recv(socket_.native_handle(), chunk, sizeof chunk, 0);
      if (got <= 0) return said;  // its end, or a reset
      said.append(chunk, size_t(got));
    }
    return std::nullopt;
  }

 private:
  asio::io_context io_;
  tcp::socket socket_{io_};
  bool connected_ = false;
};

class RelayHostile : public ::testing::Test {
 protected:
  // The relay's options after its --listen.
  virtual std::vector<std::string> Options() const { return {}; }

  void SetUp() override {
    relay = std::make_unique<RelayProcess>(Options());
    ASSERT_NE(relay->port(), 0) << relay->Stderr();
    bystanders = std::make_unique<Bystanders>(relay->port(), kBystandersRoom);
    ASSERT_TRUE(bystanders->Ready());
  }
  void TearDown() override {
    // The bystanders passed messages after the last attack too, and never missed one.
    if (bystanders) {
      EXPECT_TRUE(bystanders->Advance(3)) << bystanders->Fault();
      EXPECT_EQ(bystanders->Stop(), "");
    }
  }
  // Joins a room of its own as its first seat.
  void JoinAlone(WsClient& client, uint64_t room) {
    ASSERT_TRUE(client.Join(relay->port(), RoomPath(room)));
    ASSERT_EQ(client.Receive(), Notice(Notice::kYouAreSeat, 1));
  }

  std::unique_ptr<RelayProcess> relay;
  std::unique_ptr<Bystanders> bystanders;
};

// Few places for one address, so that the bystanders and an attacker from 127.0.0.1 fill them.
class RelayHostileShare : public RelayHostile {
 protected:
  std::vector<std::string> Options() const override { return {"--connections-per-address", "6"}; }
};

TEST_F(RelayHostile, MalformedFramesAreClosedWithTheirCode) {
  struct Case {
    const char* name;
    std::string bytes;
    unsigned code;
  };
  const Case cases[] = {
      {"a reserved bit (RSV1) with no extension agreed", Frame(0xC2, "x"), kProtocolError},
      {"a reserved bit (RSV2)", Frame(0xA2, "x"), kProtocolError},
      {"a reserved bit (RSV3)", Frame(0x92, "x"), kProtocolError},
      {"a control frame over 125 bytes", Frame(0x89, std::string(126, 'p')), kProtocolError},
      {"a control frame in fragments", Frame(0x09, "p"), kProtocolError},
      {"a continuation of nothing", Frame(0x80, "x"), kProtocolError},
      {"an unmasked client frame", Frame(0x82, "x", false), kProtocolError},
      {"a length far over the limit, its bytes never sent", Announce(uint64_t{1} << 40), kTooBig},
      {"a length with its highest bit set, past any limit", Announce(uint64_t{1} << 63), kTooBig},
      {"a message one byte over the limit", Frame(0x82, std::string(kMaxMessageBytes + 1, 'm')),
       kPolicyError},
  };
  uint64_t room = 1000;
  for (const Case& c : cases) {
    WsClient attacker;
    JoinAlone(attacker, room++);
    ASSERT_TRUE(attacker.SendRaw(c.bytes)) << c.name;
    const auto sent = steady_clock::now();
    EXPECT_TRUE(attacker.EndsWithin(std::chrono::seconds(4))) << c.name;
    EXPECT_EQ(attacker.CloseCode(), c.code) << c.name;
    // At once: nothing waits for bytes that never come.
    EXPECT_LT(steady_clock::now() - sent, std::chrono::seconds(2)) << c.name;
    EXPECT_TRUE(bystanders->Advance(2)) << c.name << ": " << bystanders->Fault();
  }
}

TEST_F(RelayHostile, AFloodFromOneConnectionClosesItAlone) {
  WsClient flood, other;
  JoinAlone(flood, 500);
  ASSERT_TRUE(other.Join(relay->port(), RoomPath(500)));
  for (int i = 0; i < 10 * kMessageBurst && flood.Send({1, 2, 3}); ++i) {
  }
  EXPECT_TRUE(flood.EndsWithin());
  EXPECT_EQ(flood.CloseCode(), kPolicyError);
  // Its room's other seat heard the burst it was allowed, then that the seat left.
  int heard = 0;
  for (int i = 0; i < 20 * kMessageBurst; ++i) {
    const std::optional<Bytes> message = other.Receive();
    if (!message || message == Notice(Notice::kSeatLeft, 1)) break;
    heard += message == Bytes{1, 1, 2, 3};
  }
  EXPECT_GE(heard, kMessageBurst);
  EXPECT_LT(heard, 10 * kMessageBurst);
  EXPECT_TRUE(bystanders->Advance(2)) << bystanders->Fault();
}

TEST_F(RelayHostile, HandshakesThatNeverFinishAreEndedInTime) {
  // One says nothing, one half a request, one a byte at a time (every 100 ms) for ever.
  RawConnection silent(relay->port()), half(relay->port()), drip(relay->port());
  ASSERT_TRUE(silent.Connected() && half.Connected() && drip.Connected());
  const auto begun = steady_clock::now();
  ASSERT_TRUE(half.Write("GET /room/7K3M9QXT HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
  const std::string request =
      "GET /room/7K3M9QXT HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
      "Upgrade\r\nSec-WebSocket-Version: 13\r\nX-Padding: ";
  auto dripped_until = begun;
  for (size_t i = 0; i < 150 && drip.Write(std::string(1, request[i % request.size()])); ++i) {
    dripped_until = steady_clock::now();
    std::this_thread::sleep_for(milliseconds(100));
  }
  // Refused writes once the relay closed it, about when the handshake's time ran out.
  EXPECT_GE(dripped_until - begun, std::chrono::milliseconds(4500));
  EXPECT_LT(dripped_until - begun, std::chrono::seconds(9));
  for (RawConnection* stalled : {&silent, &half}) {
    const std::optional<std::string> said = stalled->ReadToEnd(milliseconds(3000));
    ASSERT_TRUE(said);
    EXPECT_EQ(*said, "");
  }
  EXPECT_GT(bystanders->Rounds(), 20) << "they played on meanwhile";
}

// The bystanders hold two of the six places of 127.0.0.1.
TEST_F(RelayHostileShare, ConnectionsPastAnAddressShareAreRefusedAtOnce) {
  std::vector<std::unique_ptr<RawConnection>> many;
  for (int i = 0; i < 12; ++i) {
    many.push_back(std::make_unique<RawConnection>(relay->port()));
    ASSERT_TRUE(many.back()->Connected());
  }
  int ended = 0;
  for (const std::unique_ptr<RawConnection>& one : many)
    ended += bool(one->ReadToEnd(milliseconds(600)));
  EXPECT_EQ(ended, 8) << "four more fit beside the bystanders";
  WsClient another;
  EXPECT_FALSE(another.Join(relay->port(), RoomPath(2000)));
  EXPECT_TRUE(bystanders->Advance(3)) << bystanders->Fault();

  // Their places are free again once they go.
  many.clear();
  bool joined = false;
  for (int attempt = 0; attempt < 50 && !joined; ++attempt) {
    WsClient later;
    joined = later.Join(relay->port(), RoomPath(2001));
    if (!joined) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_TRUE(joined);
}

TEST_F(RelayHostile, AThirdInAFullRoomOnlyWatchesAndIsClosedWhenItSpeaks) {
  const std::string path = RoomPath(3000);
  WsClient one, two;
  ASSERT_TRUE(one.Join(relay->port(), path));
  ASSERT_TRUE(two.Join(relay->port(), path));
  EXPECT_EQ(one.Receive(), Notice(Notice::kYouAreSeat, 1));
  EXPECT_EQ(one.Receive(), Notice(Notice::kSeatJoined, 2));
  EXPECT_EQ(two.Receive(), Notice(Notice::kYouAreSeat, 2));
  EXPECT_EQ(two.Receive(), Notice(Notice::kSeatJoined, 1));

  struct Case {
    const char* name;
    Bytes said;
  };
  const Case cases[] = {
      {"a record as seat 1 would stamp it", {1, 0x10, 0x20}},
      {"a record as seat 2 would stamp it", {2, 0x10, 0x20}},
      {"a notice that seat 1 left", {kFromRelay, uint8_t(Notice::kSeatLeft), 1}},
      {"a bare record", {0x10, 0x20}},
  };
  for (const Case& c : cases) {
    WsClient third;
    ASSERT_TRUE(third.Join(relay->port(), path)) << c.name;
    EXPECT_EQ(third.Receive(), Notice(Notice::kYouWatch, 0)) << c.name;
    EXPECT_EQ(third.Receive(), Notice(Notice::kSeatJoined, 1)) << c.name;
    EXPECT_EQ(third.Receive(), Notice(Notice::kSeatJoined, 2)) << c.name;
    ASSERT_TRUE(third.Send(c.said)) << c.name;
    EXPECT_TRUE(third.EndsWithin()) << c.name;
    EXPECT_EQ(third.CloseCode(), kPolicyError) << c.name;
  }
  // The seats heard nothing of them: each one's next message is the other's.
  ASSERT_TRUE(one.Send({7}));
  EXPECT_EQ(two.Receive(), (Bytes{1, 7}));
  ASSERT_TRUE(two.Send({8}));
  EXPECT_EQ(one.Receive(), (Bytes{2, 8}));
}

// A seat speaks only for itself: whatever its message starts with, the relay stamps it with the
// seat it came from, so that it can pass neither for the other seat nor for the relay.
TEST_F(RelayHostile, ASeatsForgedStampsAreStampedWithItsOwnSeat) {
  const std::string path = RoomPath(4000);
  WsClient one, two, watcher;
  ASSERT_TRUE(one.Join(relay->port(), path));
  ASSERT_TRUE(two.Join(relay->port(), path));
  ASSERT_TRUE(watcher.Join(relay->port(), path));
  for (WsClient* client : {&one, &two, &watcher})
    for (int notice = 0; notice < (client == &watcher ? 3 : 2); ++notice)
      ASSERT_TRUE(client->Receive());
  const Bytes forged[] = {
      {2, 0x10, 0x20},                                    // the other seat's stamp
      {kFromRelay, uint8_t(Notice::kSeatLeft), 2},        // the relay's "seat 2 left"
      {kFromRelay, uint8_t(Notice::kYouAreSeat), 1},      // the relay's "you are seat 1"
      {kFromRelay, uint8_t(Notice::kRoomFull), 0, 0xFF},  // and one of another length
  };
  for (const Bytes& said : forged) {
    ASSERT_TRUE(one.Send(said));
    Bytes stamped = {1};
    stamped.insert(stamped.end(), said.begin(), said.end());
    EXPECT_EQ(two.Receive(), stamped);
    EXPECT_EQ(watcher.Receive(), stamped);
  }
}

TEST_F(RelayHostile, RequestsThatAreNoRoomAreRefusedWithAStatus) {
  struct Case {
    const char* name;
    std::string request;
    const char* status_line;
  };
  const std::string upgrade =
      " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  const Case cases[] = {
      {"a room code in another case of the path", "GET /ROOM/7K3M9QXT" + upgrade, "404"},
      {"a code with a letter codes never have", "GET /room/7K3M9QXU" + upgrade, "404"},
      {"a path that climbs", "GET /room/../room/7K3M9QXT" + upgrade, "404"},
      {"an escaped code", "GET /room/%377K3M9QXT" + upgrade, "404"},
      {"a query after the code", "GET /room/7K3M9QXT?seat=1" + upgrade, "404"},
      {"not a WebSocket", "GET /room/7K3M9QXT HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "400"},
      {"not HTTP", "HELLO RELAY\r\n\r\n", "400"},
      {"a path longer than a request may be", "GET /room/" + std::string(5000, 'A') + upgrade,
       "431"},
  };
  for (const Case& c : cases) {
    RawConnection client(relay->port());
    ASSERT_TRUE(client.Connected()) << c.name;
    ASSERT_TRUE(client.Write(c.request)) << c.name;
    const std::optional<std::string> said = client.ReadToEnd(milliseconds(3000));
    ASSERT_TRUE(said) << c.name << ": not ended";
    EXPECT_EQ(said->substr(0, 12), std::string("HTTP/1.1 ") + c.status_line) << c.name;
  }
  // None of them opened a room.
  EXPECT_EQ(relay->Stderr().find("room 7K3M9QXT opened"), std::string::npos) << relay->Stderr();
}

}  // namespace
}  // namespace kurpo::relay::testing
