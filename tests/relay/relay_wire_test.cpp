// The real kurpo-relay on 127.0.0.1, driven by WebSocket clients: seats and watchers get what the
// table promises, stamped, in binary frames; each kind of misbehaviour closes the connection that
// did it and no other; a path that is no room is refused; SIGTERM and SIGINT end it cleanly.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "relay/envelope.h"
#include "tests/relay/relay_process.h"
#include "tests/relay/ws_client.h"

namespace kurpo::relay::testing {
namespace {

Bytes Notice(Notice notice, int seat) {
  return {kFromRelay, uint8_t(notice), uint8_t(seat)};
}

// Two seats and a watcher in a room, each past the notices of its joining.
struct Room {
  Room(uint16_t port, const std::string& path) {
    EXPECT_TRUE(one.Join(port, path));
    EXPECT_EQ(one.Receive(), Notice(Notice::kYouAreSeat, 1));
    EXPECT_TRUE(two.Join(port, path));
    EXPECT_EQ(two.Receive(), Notice(Notice::kYouAreSeat, 2));
    EXPECT_EQ(two.Receive(), Notice(Notice::kSeatJoined, 1));
    EXPECT_EQ(one.Receive(), Notice(Notice::kSeatJoined, 2));
    EXPECT_TRUE(watcher.Join(port, path));
    EXPECT_EQ(watcher.Receive(), Notice(Notice::kYouWatch, 0));
    EXPECT_EQ(watcher.Receive(), Notice(Notice::kSeatJoined, 1));
    EXPECT_EQ(watcher.Receive(), Notice(Notice::kSeatJoined, 2));
  }
  WsClient one, two, watcher;
};

TEST(RelayWire, SeatsExchangeStampedMessagesAndTheWatcherGetsBoth) {
  RelayProcess relay;
  ASSERT_NE(relay.port(), 0) << relay.Stderr();
  Room room(relay.port(), "/room/7K3M9QXT");
  // Within the burst: a seat may send kMessageBurst messages at once.
  for (int round = 0; round < kMessageBurst; ++round) {
    const Bytes from_one = {uint8_t(round), 0, 0xFF};
    ASSERT_TRUE(room.one.Send(from_one));
    Bytes stamped = from_one;
    stamped.insert(stamped.begin(), 1);
    EXPECT_EQ(room.two.Receive(), stamped);
    EXPECT_EQ(room.watcher.Receive(), stamped);

    const Bytes from_two(kMaxMessageBytes * size_t(round) / (kMessageBurst - 1), uint8_t(round));
    ASSERT_TRUE(room.two.Send(from_two));
    stamped = from_two;
    stamped.insert(stamped.begin(), 2);
    EXPECT_EQ(room.one.Receive(), stamped);
    EXPECT_EQ(room.watcher.Receive(), stamped);
  }
  // The same room in another case of letters; a full room says so and closes.
  std::vector<WsClient> watchers(kMaxWatchers - 1);
  for (WsClient& watcher : watchers) {
    ASSERT_TRUE(watcher.Join(relay.port(), "/room/7k3m9qxt"));
    EXPECT_EQ(watcher.Receive(), Notice(Notice::kYouWatch, 0));
  }
  WsClient eleventh;
  ASSERT_TRUE(eleventh.Join(relay.port(), "/room/7K3M9QXT"));
  EXPECT_EQ(eleventh.Receive(), Notice(Notice::kRoomFull, 0));
  EXPECT_TRUE(eleventh.EndsWithin());
}

// Pages of the listed origins play, any other page is refused before it reaches a room, and a
// program that names no origin plays as it always did; without a list every page plays.
TEST(RelayWire, AnAllowListOfOriginsRefusesOtherPagesWithForbidden) {
  RelayProcess guarded(
      {"--allow-origin", "https://kurpo.games", "--allow-origin", "http://127.0.0.1:8000"});
  ASSERT_NE(guarded.port(), 0) << guarded.Stderr();
  RelayProcess open_to_all;
  ASSERT_NE(open_to_all.port(), 0) << open_to_all.Stderr();
  struct Case {
    std::string origin;  // empty: no Origin header
    unsigned guarded_status;
  };
  const Case cases[] = {
      {"https://kurpo.games", 101},
      {"HTTPS://Kurpo.Games", 101},
      {"http://127.0.0.1:8000", 101},
      {"", 101},
      {"https://evil.example", 403},
      {"http://kurpo.games", 403},
      {"https://kurpo.games:444", 403},
      {"https://kurpo.games.evil.example", 403},
      {"null", 403},
  };
  int room = 0;
  for (const Case& c : cases) {
    const std::string path = "/room/ORIG000" + std::to_string(room++);
    WsClient page;
    EXPECT_EQ(page.Join(guarded.port(), path, c.origin), c.guarded_status == 101) << c.origin;
    EXPECT_EQ(page.AnswerStatus(), c.guarded_status) << c.origin;
    if (c.guarded_status == 101) {
      EXPECT_EQ(page.Receive(), Notice(Notice::kYouAreSeat, 1)) << c.origin;
    }
    WsClient anywhere;
    EXPECT_TRUE(anywhere.Join(open_to_all.port(), path, c.origin)) << c.origin;
    EXPECT_EQ(anywhere.Receive(), Notice(Notice::kYouAreSeat, 1)) << c.origin;
  }
  // A refused page opened no room.
  EXPECT_EQ(guarded.Stderr().find("room ORIG0004"), std::string::npos) << guarded.Stderr();
}

TEST(RelayWire, APathThatIsNoRoomIsRefused) {
  RelayProcess relay;
  ASSERT_NE(relay.port(), 0) << relay.Stderr();
  for (const char* path : {"/room/ABCDEFGU", "/room/", "/", "/room/7K3M9QXT/x"}) {
    WsClient client;
    EXPECT_FALSE(client.Join(relay.port(), path)) << path;
    EXPECT_EQ(client.AnswerStatus(), 404u) << path;
  }
}

TEST(RelayWire, EachMisbehaviourClosesOnlyItsConnection) {
  RelayProcess relay;
  ASSERT_NE(relay.port(), 0) << relay.Stderr();
  // A handshake begun and never finished, left open while the rest goes on.
  {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), relay.port()));
    const std::string half = "GET /room/7K3M9QXT HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    asio::write(socket, asio::buffer(half));
    const auto begun = std::chrono::steady_clock::now();
    struct Case {
      const char* name;
      std::function<void(WsClient&)> misbehave;
    };
    const Case cases[] = {
        {"a malformed frame (a reserved opcode)",
         [](WsClient& client) { client.SendRaw(std::string("\x83\x80\0\0\0\0", 6)); }},
        {"a message one byte over the size",
         [](WsClient& client) { client.Send(Bytes(kMaxMessageBytes + 1, 7)); }},
        {"a message far over the size", [](WsClient& client) { client.Send(Bytes(100000, 7)); }},
        {"a text message",
         [](WsClient& client) {
           client.Send({'h', 'i'}, false);
         }},
        {"a flood",
         [](WsClient& client) {
           for (int i = 0; i < 10 * kMessageBurst && client.Send({1}); ++i) {
           }
         }},
    };
    int room_number = 0;
    for (const Case& c : cases) {
      Room room(relay.port(), "/room/0000000" + std::to_string(room_number++));
      c.misbehave(room.one);
      EXPECT_TRUE(room.one.EndsWithin()) << c.name;
      // The others hear only that seat 1 left, and carry on.
      for (int i = 0; i < 10 * kMessageBurst; ++i) {
        std::optional<Bytes> heard = room.two.Receive();
        ASSERT_TRUE(heard) << c.name;
        if (heard == Notice(Notice::kSeatLeft, 1)) break;
        EXPECT_EQ(heard->front(), 1) << c.name << ": only seat 1's own messages come first";
      }
      ASSERT_TRUE(room.two.Send({42}));
      for (int i = 0; i < 10 * kMessageBurst; ++i) {
        std::optional<Bytes> heard = room.watcher.Receive();
        ASSERT_TRUE(heard) << c.name;
        if (heard == Bytes{2, 42}) break;
      }
    }
    // Closed about when the handshake limit says, and not before.
    char byte;
    error_code error;
    socket.read_some(asio::buffer(&byte, 1), error);
    EXPECT_EQ(error, asio::error::eof);
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::seconds(4));
  }
  // A watcher who speaks.
  Room room(relay.port(), "/room/ZZZZZZZZ");
  ASSERT_TRUE(room.watcher.Send({1}));
  EXPECT_TRUE(room.watcher.EndsWithin());
  ASSERT_TRUE(room.one.Send({3}));
  EXPECT_EQ(room.two.Receive(), (Bytes{1, 3}));
}

TEST(RelayWire, ASignalEndsItCleanlyAfterSayingWhichRoomsItClosed) {
  for (const int signal : {SIGTERM, SIGINT}) {
    RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.Stderr();
    WsClient seat;
    ASSERT_TRUE(seat.Join(relay.port(), "/room/SE4TSTAY"));
    EXPECT_EQ(seat.Receive(), Notice(Notice::kYouAreSeat, 1));
    relay.Signal(signal);
    EXPECT_TRUE(seat.EndsWithin()) << signal;
    EXPECT_EQ(relay.WaitForExit(), 0) << signal;
    const std::string said = relay.Stderr();
    EXPECT_NE(said.find("kurpo-relay: room SE4TSTAY opened\n"), std::string::npos) << said;
    EXPECT_NE(said.find("kurpo-relay: room SE4TSTAY closed (relay stopping) after 0 s; seats "
                        "taken 1, watchers at most 0\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("127.0.0.1"), std::string::npos) << "no address in the log: " << said;
  }
}

}  // namespace
}  // namespace kurpo::relay::testing
