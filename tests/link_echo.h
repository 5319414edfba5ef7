// Sends a thousand messages of different lengths over a link to an echo server and checks that
// each comes back whole and in order, whichever platform's wait the messages are waited with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/net_link.h"

namespace kurpo::testing {

// Message n: n's two bytes, then n % 300 bytes that follow from n.
inline std::vector<uint8_t> NumberedMessage(int n) {
  std::vector<uint8_t> message{uint8_t(n >> 8), uint8_t(n)};
  for (int i = 0; i < n % 300; ++i)
    message.push_back(uint8_t(n * 7 + i));
  return message;
}

// `waitForMessage` blocks, bounded, until the link has a message to take or has closed.
inline void EchoThousand(NetLink& link, const std::function<bool()>& waitForMessage) {
  constexpr int kMessages = 1000;
  // Messages in flight at most, well within the link's queues.
  constexpr int kWindow = 64;
  std::array<uint8_t, kLinkMessageMax> buffer{};
  int sent = 0;
  int received = 0;
  for (int rounds = 0; received < kMessages && rounds < 20 * kMessages; ++rounds) {
    while (sent < kMessages && sent - received < kWindow)
      ASSERT_TRUE(link.Send(NumberedMessage(sent++))) << "message " << sent - 1;
    if (!waitForMessage()) break;
    for (int size = link.Receive(buffer); size >= 0; size = link.Receive(buffer)) {
      const std::vector<uint8_t> expected = NumberedMessage(received);
      ASSERT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), expected)
          << "message " << received;
      ++received;
    }
  }
  EXPECT_EQ(received, kMessages) << link.CloseReason();
  EXPECT_EQ(link.State(), LinkState::Open) << link.CloseReason();
}

}  // namespace kurpo::testing
