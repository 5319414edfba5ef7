// The network link as the headless platform gives it: addresses read strictly, messages carried
// whole and in order, and the ways a link closes, each with a reason. A server in the test's own
// thread on 127.0.0.1 plays the relay, or the relay itself is hosted for the longest messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/link/beast_link.h"
#include "platform/link_url.h"
#include "relay/envelope.h"
#include "relay/server/hosted_relay.h"
#include "tests/link_echo.h"
#include "tests/ws_test_server.h"

namespace kurpo::testing {
namespace {

using std::chrono::steady_clock;

TEST(LinkUrlTest, ReadsHostPortAndPath) {
  struct Case {
    const char* url;
    const char* host;
    uint16_t port;
    const char* path;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:8080/room/ABCD", "127.0.0.1", 8080, "/room/ABCD"},
      {"ws://relay.example-host.org:1/", "relay.example-host.org", 1, "/"},
      {"ws://localhost:65535/room/x?y=1", "localhost", 65535, "/room/x?y=1"},
  };
  for (const Case& c : cases) {
    LinkUrl url;
    std::string why;
    ASSERT_TRUE(ParseLinkUrl(c.url, url, why)) << c.url << ": " << why;
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.port, c.port) << c.url;
    EXPECT_EQ(url.path, c.path) << c.url;
  }
}

TEST(LinkUrlTest, RefusesAnythingElseWithAReason) {
  const char* refused[] = {
      "wss://127.0.0.1:80/room",  // not ws://
      "http://127.0.0.1:80/room",
      "WS://127.0.0.1:80/room",
      "ws://127.0.0.1/room",  // no port
      "ws://127.0.0.1:/room",
      "ws://127.0.0.1:0/room",  // port out of range
      "ws://127.0.0.1:70000/room",
      "ws://127.0.0.1:123456/room",
      "ws://127.0.0.1:-1/room",
      "ws://127.0.0.1:80x/room",
      "ws://:80/room",  // hosts that are neither an address nor a name
      "ws://256.1.1.1:80/room",
      "ws://1.2.3:80/room",
      "ws://1.2.3.4.5:80/room",
      "ws://01.2.3.4:80/room",
      "ws://bad_host:80/room",
      "ws://-relay:80/room",
      "ws://relay..org:80/room",
      "ws://relay.:80/room",
      "ws://[::1]:80/room",
      "ws://user@relay:80/room",
      "ws://re lay:80/room",  // spaces
      "ws://relay:80/room /x",
      " ws://relay:80/room",
      "ws://relay:80/room\n",
      "ws://relay:80/room#x",
      "ws://relay:80",  // no path, or one that does not start with /
      "ws://relay:80room",
      "ws://relay:80?room",
      "",
  };
  for (const char* text : refused) {
    LinkUrl url;
    std::string why;
    EXPECT_FALSE(ParseLinkUrl(text, url, why)) << "'" << text << "'";
    EXPECT_FALSE(why.empty()) << "'" << text << "'";
  }
}

class HeadlessLinkTest : public ::testing::Test {
 protected:
  // Waits, bounded, until the link is no longer connecting.
  void WaitOpened(NetLink& link) {
    for (int i = 0; i < 100 && link.State() == LinkState::Connecting; ++i)
      platform.WaitForMessage(link, 100);
  }

  HeadlessPlatform platform;
  std::array<uint8_t, kLinkMessageMax> buffer{};
};

TEST_F(HeadlessLinkTest, EchoesAThousandMessagesInOrder) {
  WsTestServer server(WsTestServer::Echo);
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->State(), LinkState::Connecting);
  EchoThousand(*link, [&] { return platform.WaitForMessage(*link, 5000); });
}

TEST_F(HeadlessLinkTest, RefusedAddressComesClosedWithTheReason) {
  std::unique_ptr<NetLink> link = platform.OpenLink("ws://127.0.0.1:0/room/TEST");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_NE(link->CloseReason().find("port"), std::string_view::npos) << link->CloseReason();
  const uint8_t byte = 1;
  EXPECT_FALSE(link->Send({&byte, 1}));
  EXPECT_FALSE(platform.WaitForMessage(*link, 1000));
}

TEST_F(HeadlessLinkTest, HandshakeNeverAnsweredClosesWhenTheTimeIsUp) {
  WsTestServer server(WsTestServer::NoHandshake{[](WsTestServer::Socket& socket) {
    // Reads the request and says nothing, until the client gives up.
    std::array<char, 1024> request{};
    boost::system::error_code error;
    while (!error)
      socket.read_some(boost::asio::buffer(request), error);
  }});
  LinkWatch watch;
  constexpr int kTimeout = 300;
  const auto start = steady_clock::now();
  std::unique_ptr<NetLink> link = watch.Open(server.Url(), kTimeout);
  EXPECT_FALSE(watch.WaitForMessage(*link, 10 * kTimeout));
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(kTimeout));
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_NE(link->CloseReason().find("no answer"), std::string_view::npos) << link->CloseReason();
}

TEST_F(HeadlessLinkTest, NobodyListeningClosesWithTheReason) {
  // A port that was free a moment ago: its listener has gone.
  std::string url;
  {
    WsTestServer server([](WsTestServer::Stream&) {});
    url = server.Url();
    std::unique_ptr<NetLink> first = platform.OpenLink(url);  // the server's one client
    WaitOpened(*first);
  }
  std::unique_ptr<NetLink> link = platform.OpenLink(url);
  EXPECT_FALSE(platform.WaitForMessage(*link, 5000));
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_NE(link->CloseReason().find("cannot connect"), std::string_view::npos)
      << link->CloseReason();
}

TEST_F(HeadlessLinkTest, ServerThatClosesGivesItsReason) {
  WsTestServer server([](WsTestServer::Stream& ws) {
    ws.close({boost::beast::websocket::close_code::going_away, "room is full"});
  });
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  EXPECT_FALSE(platform.WaitForMessage(*link, 5000));
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_NE(link->CloseReason().find("room is full"), std::string_view::npos)
      << link->CloseReason();
  EXPECT_NE(link->CloseReason().find("1001"), std::string_view::npos) << link->CloseReason();
}

TEST_F(HeadlessLinkTest, ServerThatDropsTheConnectionClosesIt) {
  WsTestServer server([](WsTestServer::Stream& ws) { ws.next_layer().close(); });
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  EXPECT_FALSE(platform.WaitForMessage(*link, 5000));
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_FALSE(link->CloseReason().empty());
}

TEST_F(HeadlessLinkTest, MessageTooLongClosesTheLink) {
  WsTestServer server([](WsTestServer::Stream& ws) {
    ws.binary(true);
    const std::vector<uint8_t> small(kLinkMessageMax, 7);
    const std::vector<uint8_t> large(kLinkMessageMax + 1, 9);
    ws.write(boost::asio::buffer(small));
    boost::system::error_code error;
    ws.write(boost::asio::buffer(large), error);
    WsTestServer::Drain(ws);
  });
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  ASSERT_TRUE(platform.WaitForMessage(*link, 5000)) << link->CloseReason();
  EXPECT_EQ(link->Receive(buffer), int(kLinkMessageMax));
  EXPECT_FALSE(platform.WaitForMessage(*link, 5000));
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_EQ(link->Receive(buffer), -1);
}

TEST_F(HeadlessLinkTest, MoreThanTheQueueHoldsWaitsAndComesInOrder) {
  // More messages than the receiving queue holds, all sent before the client takes one.
  constexpr int kMessages = 3 * int(kLinkQueueSlots);
  WsTestServer server([](WsTestServer::Stream& ws) {
    ws.binary(true);
    for (int n = 0; n < kMessages; ++n)
      ws.write(boost::asio::buffer(NumberedMessage(n)));
    WsTestServer::Drain(ws);
  });
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  int received = 0;
  for (int round = 0; round < 10 * kMessages && received < kMessages; ++round) {
    if (!platform.WaitForMessage(*link, 5000)) break;
    // Only one message taken per wait, so the queue stays full while the rest come.
    const int size = link->Receive(buffer);
    ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size),
              NumberedMessage(received));
    ++received;
  }
  EXPECT_EQ(received, kMessages) << link->CloseReason();
  EXPECT_EQ(link->State(), LinkState::Open) << link->CloseReason();
}

TEST_F(HeadlessLinkTest, SendsRefusedWhenTooLongOrAfterClose) {
  WsTestServer server(WsTestServer::Drain);
  std::unique_ptr<NetLink> link = platform.OpenLink(server.Url());
  WaitOpened(*link);
  ASSERT_EQ(link->State(), LinkState::Open) << link->CloseReason();
  const std::vector<uint8_t> large(kLinkSendMax + 1, 1);
  EXPECT_FALSE(link->Send(large));
  EXPECT_TRUE(link->Send(std::vector<uint8_t>(kLinkSendMax, 1)));
  link->Close();
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_EQ(link->CloseReason(), "closed here");
  EXPECT_FALSE(link->Send(std::vector<uint8_t>(1, 1)));
}

// The longest message a seat may send crosses the real relay to the other seat's link, stamped; a
// byte more is refused by the sending link before it could reach the relay, whose limit is the
// same, and the link stays open.
TEST_F(HeadlessLinkTest, TheLongestMessageCrossesTheRelayAndAByteMoreIsRefused) {
  relay::HostedRelay relay({.address = "127.0.0.1", .port = 0});
  const std::string url =
      "ws://127.0.0.1:" + std::to_string(relay.Listening().port) + "/room/L1M1TS00";
  std::unique_ptr<NetLink> one = platform.OpenLink(url);
  std::unique_ptr<NetLink> two = platform.OpenLink(url);
  // Next message of a link, the relay's notices skipped; empty when none came within the wait.
  auto next_from_seat = [&](NetLink& link) -> std::vector<uint8_t> {
    for (int i = 0; i < 10 && platform.WaitForMessage(link, 5000); ++i) {
      const int size = link.Receive(buffer);
      if (size > 0 && buffer[0] != relay::kFromRelay)
        return std::vector<uint8_t>(buffer.begin(), buffer.begin() + size);
    }
    return {};
  };
  WaitOpened(*one);
  WaitOpened(*two);
  ASSERT_EQ(one->State(), LinkState::Open) << one->CloseReason();
  ASSERT_EQ(two->State(), LinkState::Open) << two->CloseReason();
  // Both seats taken before the first message, so that it has someone to go to.
  for (int i = 0; i < 100 && platform.WaitForMessage(*two, 100);)
    if (two->Receive(buffer) == int(relay::kNoticeBytes) &&
        buffer[1] == uint8_t(relay::Notice::kSeatJoined))
      break;

  EXPECT_EQ(kLinkSendMax, relay::kMaxMessageBytes);
  EXPECT_EQ(kLinkMessageMax, relay::kMaxMessageBytes + relay::kStampBytes);
  std::vector<uint8_t> longest(kLinkSendMax);
  for (size_t i = 0; i < longest.size(); ++i)
    longest[i] = uint8_t(i * 7 + 1);
  ASSERT_TRUE(one->Send(longest));
  std::vector<uint8_t> stamped(relay::kStampBytes + longest.size(), 1);
  std::copy(longest.begin(), longest.end(), stamped.begin() + relay::kStampBytes);
  EXPECT_EQ(next_from_seat(*two), stamped) << two->CloseReason();

  EXPECT_FALSE(one->Send(std::vector<uint8_t>(kLinkSendMax + 1, 9)));
  // The other way too, and both links open after it.
  ASSERT_TRUE(two->Send(longest));
  stamped[0] = 2;
  EXPECT_EQ(next_from_seat(*one), stamped) << one->CloseReason();
  EXPECT_EQ(one->State(), LinkState::Open) << one->CloseReason();
  EXPECT_EQ(two->State(), LinkState::Open) << two->CloseReason();
}

}  // namespace
}  // namespace kurpo::testing
