// Two relays behind HAProxy (tools/relay-cluster.sh) on 127.0.0.1: the rooms spread over both,
// both seats of every room reach the same relay whatever case its code is written in, and the
// cluster ends as a whole when one relay dies.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "relay/envelope.h"
#include "relay/room_code.h"
#include "tests/relay/relay_process.h"
#include "tests/relay/ws_client.h"

namespace kurpo::relay::testing {
namespace {

// A port nothing listens on now, for the proxy to take.
uint16_t FreePort() {
  asio::io_context io;
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

struct Cluster : RelayProcess {
  Cluster()
      : RelayProcess(KURPO_RELAY_CLUSTER, {"--relays", "2", "--port", std::to_string(FreePort())},
                     "relay-cluster: listening on 127.0.0.1:") {}
};

std::string Lower(std::string text) {
  for (char& c : text)
    c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(RelayCluster, RoomsSpreadOverBothRelaysAndNoRoomSplits) {
  setenv("KURPO_RELAY", KURPO_RELAY, 1);
  Cluster cluster;
  ASSERT_NE(cluster.port(), 0) << cluster.Stderr();
  constexpr int kRooms = 40;
  std::vector<std::string> codes;
  for (int room = 0; room < kRooms; ++room) {
    codes.push_back(RoomCodeFromBits(0x5CA1E00000 + uint64_t(room) * 7919));
    WsClient one, two;
    ASSERT_TRUE(one.Join(cluster.port(), "/room/" + codes.back()));
    // Half the second seats write the code as a person might; the relay takes it as the same room,
    // and so must the proxy's hash.
    const std::string second = room % 2 ? Lower(codes.back()) : codes.back();
    ASSERT_TRUE(two.Join(cluster.port(), "/room/" + second));
    EXPECT_EQ(one.Receive(), Bytes({kFromRelay, uint8_t(Notice::kYouAreSeat), 1})) << room;
    EXPECT_EQ(two.Receive(), Bytes({kFromRelay, uint8_t(Notice::kYouAreSeat), 2})) << room;
    EXPECT_EQ(two.Receive(), Bytes({kFromRelay, uint8_t(Notice::kSeatJoined), 1})) << room;
    EXPECT_EQ(one.Receive(), Bytes({kFromRelay, uint8_t(Notice::kSeatJoined), 2})) << room;
    ASSERT_TRUE(one.Send({uint8_t(room), 1}));
    EXPECT_EQ(two.Receive(), Bytes({1, uint8_t(room), 1})) << room;
    ASSERT_TRUE(two.Send({uint8_t(room), 2}));
    EXPECT_EQ(one.Receive(), Bytes({2, uint8_t(room), 2})) << room;
  }
  const std::string said = cluster.Stderr();
  int on_relay[3] = {0, 0, 0};
  std::set<std::string> opened;
  const std::regex line("relay ([12]): kurpo-relay: room ([0-9A-Z]+) opened");
  for (auto it = std::sregex_iterator(said.begin(), said.end(), line); it != std::sregex_iterator();
       ++it) {
    ++on_relay[std::stoi((*it)[1])];
    EXPECT_TRUE(opened.insert((*it)[2]).second) << "room " << (*it)[2] << " opened twice";
  }
  EXPECT_EQ(opened, std::set<std::string>(codes.begin(), codes.end())) << said;
  // A hash spreads 40 rooms about evenly; a quarter of them is a margin no fair hash misses here.
  EXPECT_GE(on_relay[1], kRooms / 4) << said;
  EXPECT_GE(on_relay[2], kRooms / 4) << said;
}

TEST(RelayCluster, OneRelayDyingEndsTheCluster) {
  setenv("KURPO_RELAY", KURPO_RELAY, 1);
  Cluster cluster;
  ASSERT_NE(cluster.port(), 0) << cluster.Stderr();
  std::smatch pid;
  const std::string said = cluster.Stderr();
  ASSERT_TRUE(std::regex_search(said, pid, std::regex("relay 2 \\(pid ([0-9]+)\\)"))) << said;
  ASSERT_EQ(kill(pid_t(std::stoi(pid[1])), SIGKILL), 0);
  EXPECT_EQ(cluster.WaitForExit(), 1) << cluster.Stderr();
  // Its proxy is gone with it: nothing listens on the cluster's port.
  WsClient late;
  EXPECT_FALSE(late.Join(cluster.port(), "/room/LATE0000"));
}

}  // namespace
}  // namespace kurpo::relay::testing
