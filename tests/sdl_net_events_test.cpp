// The desktop platform's one wait watches the network links beside the window system: a message
// that comes wakes it with a Net event, and nothing else of the link does. SDL's dummy video driver
// stands in for a display; a server in the test's own thread on 127.0.0.1 plays the relay.
#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/sdl/sdl_platform.h"
#include "tests/link_echo.h"
#include "tests/sdl_dummy_fixture.h"
#include "tests/ws_test_server.h"

namespace kurpo::testing {
namespace {

// Events a wait may take at most before the link has news: ticks come every 100 ms.
constexpr int kEventsMax = 100;

// The game window brings the ticks that bound every wait here.
class SdlNetEventsTest : public SdlDummyTest {
 protected:
  // Waits for the next Net event, through ticks; false when none came in kEventsMax events.
  bool WaitForNet() {
    for (int i = 0; i < kEventsMax; ++i)
      if (platform->WaitEvent().type == EventType::Net) return true;
    return false;
  }
};

TEST_F(SdlNetEventsTest, EchoesAThousandMessagesInOrder) {
  WsTestServer server(WsTestServer::Echo);
  std::unique_ptr<NetLink> link = platform->OpenLink(server.Url());
  ASSERT_NE(link, nullptr);
  EchoThousand(*link, [&] { return WaitForNet(); });
}

TEST_F(SdlNetEventsTest, WakesWithTheMessageAndNoSooner) {
  std::mutex mutex;
  std::condition_variable changed;
  bool go = false;
  WsTestServer server([&](WsTestServer::Stream& ws) {
    {
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::seconds(kServerWaitSeconds), [&] { return go; }))
        return;
    }
    ws.binary(true);
    const std::array<uint8_t, 3> message{1, 2, 3};
    ws.write(boost::asio::buffer(message));
    WsTestServer::Drain(ws);
  });
  std::unique_ptr<NetLink> link = platform->OpenLink(server.Url());
  // The link opening is news of its own.
  ASSERT_TRUE(WaitForNet());
  ASSERT_EQ(link->State(), LinkState::Open) << link->CloseReason();
  // An open link with nothing to say wakes nobody: only ticks come.
  for (int tick = 0; tick < 3; ++tick)
    EXPECT_EQ(platform->WaitEvent().type, EventType::Timer);
  std::array<uint8_t, kLinkMessageMax> buffer{};
  EXPECT_EQ(link->Receive(buffer), -1);
  // Without ticks the message alone can end the wait, and it is there when the wait ends.
  platform->WantTicks(false);
  {
    std::lock_guard lock(mutex);
    go = true;
  }
  changed.notify_all();
  EXPECT_EQ(platform->WaitEvent().type, EventType::Net);
  ASSERT_EQ(link->Receive(buffer), 3);
  EXPECT_EQ(buffer[2], 3);
}

TEST_F(SdlNetEventsTest, ServerThatClosesWakesTheWait) {
  WsTestServer server([](WsTestServer::Stream& ws) {
    ws.close({boost::beast::websocket::close_code::normal, "game over"});
  });
  std::unique_ptr<NetLink> link = platform->OpenLink(server.Url());
  for (int i = 0; i < 3 && link->State() != LinkState::Closed; ++i)
    ASSERT_TRUE(WaitForNet());
  EXPECT_EQ(link->State(), LinkState::Closed);
  EXPECT_NE(link->CloseReason().find("game over"), std::string_view::npos) << link->CloseReason();
}

}  // namespace
}  // namespace kurpo::testing
