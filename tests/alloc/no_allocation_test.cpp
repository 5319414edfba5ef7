// Play allocates nothing: 10,000 ticks of a busy two-player game, to GAME OVER and its caption,
// without one heap allocation, nor pausing and resuming it with the sign over the frame, nor the
// lockstep of a game on two machines, nor two seats' sessions and links through a relay, nor the
// relay's forwarding of their messages. A program of
// its own, since it replaces the global operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "platform/headless/headless_platform.h"
#include "relay/outbox.h"
#include "relay/rooms.h"
#include "relay/server/hosted_relay.h"
#include "shell/game_window.h"
#include "shell/net_session.h"
#include "tests/bench/allocation_counter.h"
#include "tests/soak/random_play.h"

namespace kurpo::testing {
namespace {

constexpr int kTicks = 10'000;
constexpr int32_t kFirstGroup = 20;  // a stretch of the script that keeps every slot busy
constexpr int32_t kBossGroup = 63;
constexpr int kLastStand = kTicks - 40;  // both fish take their last hit

// A two-player game just begun, running.
class NoAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    game.CreateWindow();
    game.Player = 2;
    game.Game_Init();
    game.Running = True;
  }

  HeadlessPlatform platform{42};
  GameWindow game{platform};
};

TEST_F(NoAllocation, TenThousandBusyTicksToGameOver) {
  game.ScriptPos = 3 * kFirstGroup;
  soak::RandomKeys keys(42);

  int busiest = 0;
  int mostBubbles = 0;
  const long before = AllocationCount();
  for (int tick = 1; tick <= kTicks; ++tick) {
    soak::HoldKeys(platform, keys.Next());
    for (int p = 0; p < 2; ++p) {
      PlayerRec& fish = game.Players[p];
      if (tick < kLastStand) {
        // Nobody runs out of fish before the end, and every blow is a full volley.
        fish.Lives = std::max<int16_t>(fish.Lives, 1);
        fish.Spread = 5;
      } else if (tick == kLastStand && fish.State != Out) {
        // The last fish of each player takes its last hit.
        fish.Lives = 0;
        fish.Shield = 1;
        fish.State = Hurt;
        fish.Timer = 0;
      }
    }
    game.Game_Tick();
    // The script's busy middle over and over, before the boss could end the game another way.
    if (game.ScriptPos >= 3 * kBossGroup) game.ScriptPos = 3 * kFirstGroup;
    busiest = std::max(busiest,
                       int(std::count_if(std::begin(game.Enemies.slot), std::end(game.Enemies.slot),
                                         [](const EnemyRec& e) { return e.State > 0; })));
    mostBubbles = std::max(mostBubbles,
                           int(std::count_if(std::begin(game.Shots.slot), std::end(game.Shots.slot),
                                             [](const ShotRec& s) { return s.Active != 0; })));
  }
  const long allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(game.PlayersOut, 2);
  EXPECT_GT(game.EndCount, 0);       // GAME OVER has been printed over the frame
  EXPECT_EQ(game.title(), nullptr);  // and the menu has not come back yet
  EXPECT_GE(busiest, 8);
  EXPECT_GE(mostBubbles, 10);
}

// Each way into a pause draws the sign into a picture made when the window was, and each way out
// takes it away: none of it allocates.
TEST_F(NoAllocation, PausingWithTheSignAndResuming) {
  for (int tick = 0; tick < 50; ++tick)
    game.Game_Tick();

  int signs = 0;
  const Image& image = platform.WindowImage(WindowId::Game);
  const long before = AllocationCount();
  for (int round = 0; round < 20; ++round) {
    game.Form_KeyDown(vk::Space, 0);
    signs += &platform.Shown(WindowId::Game) != &image;
    game.Form_KeyDown(vk::Escape, 0);  // the sign now says that Esc again leaves
    game.Form_KeyDown(vk::Space, 0);
    game.Form_KeyDown(vk::Escape, 0);
    signs += &platform.Shown(WindowId::Game) != &image;
    game.Form_KeyDown(vk::Space, 0);
    game.Form_Away();
    signs += &platform.Shown(WindowId::Game) != &image;
    game.Form_KeyDown(vk::Space, 0);
    game.Game_Tick();
  }
  const long allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(signs, 60) << "every pause showed the sign";
  EXPECT_EQ(game.Running, True);
}

// Two peers of the lockstep, one handing its messages straight to the other, through 10,000
// ticks with a change of delay and a pause every thousand ticks, each taking its slip: no tick of
// theirs allocates.
TEST(NoAllocationNet, LockstepTicksWithDelaysAndPauses) {
  net::Lockstep host({.seat = net::kHostSeat, .seed = 1, .players = 2});
  net::Lockstep guest({.seat = net::kGuestSeat});
  int64_t nowMs = 0;
  auto exchange = [&] {
    net::Encoded message;
    for (int round = 0; round < 4; ++round) {
      while (host.TakeOutgoing(message))
        guest.Receive(message.View(), nowMs);
      while (guest.TakeOutgoing(message))
        host.Receive(message.View(), nowMs);
    }
  };
  exchange();
  ASSERT_TRUE(host.Started() && guest.Started());

  int ready = 0;
  int pauses = 0;
  uint8_t highestDelay = 0;
  const long before = AllocationCount();
  for (uint32_t tick = 0; tick < uint32_t(kTicks); ++tick, nowMs += 100) {
    if (tick % 1000 == 500) {  // a round trip of 250 ms, then of none
      const uint32_t trip = (tick / 1000) % 2 == 0 ? 250 : 0;
      for (int i = 0; i < net::Lockstep::kRoundTrips; ++i) {
        host.Receive(net::Encode(net::Pong{uint32_t(nowMs) - trip}).View(), nowMs);
      }
    }
    host.Offer(tick, uint8_t(tick % 32), tick, nowMs);
    guest.Offer(tick, uint8_t(~tick % 32), tick, nowMs);
    if (tick % 1000 == 700) guest.Pause();
    exchange();
    for (net::Lockstep* peer : {&host, &guest}) {
      net::Answer answer = peer->Ready(tick, nowMs);
      if (answer.state == net::Answer::State::Paused) {
        ++pauses;
        peer->Resume();
        exchange();
        answer = peer->Ready(tick, nowMs);
      }
      ready += answer.state == net::Answer::State::Ready;
      peer->TakeSlipMs();
    }
    exchange();
    highestDelay = std::max(highestDelay, host.DelayAt(tick));
  }
  const long allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(ready, 2 * kTicks);
  EXPECT_GE(pauses, kTicks / 1000);
  EXPECT_EQ(highestDelay, 2);
  EXPECT_EQ(host.Stopped(), nullptr);
}

// Two seats' sessions on this thread, each with its link, through a relay of its own on another
// thread: once both have played a few ticks, 300 more of them, every record, ping and answer sent
// and taken through the sockets, allocate nothing on this thread.
TEST(NoAllocationNet, TwoSeatsThroughARelayOnceWarm) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  auto nowMs = [start] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  };
  const relay::HostedRelay relay({.address = "127.0.0.1", .port = 0}, 1'000'000);
  const std::string url =
      "ws://127.0.0.1:" + std::to_string(relay.Listening().port) + "/room/NOALLOC1";
  HeadlessPlatform hostPlatform;
  HeadlessPlatform guestPlatform;
  NetSession host(hostPlatform, {.url = url, .seat = net::kHostSeat, .seed = 5});
  NetSession guest(guestPlatform, {.url = url, .seat = net::kGuestSeat});
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(20);
  auto pump = [&] {
    for (auto [session, platform] : {std::pair{&host, &hostPlatform}, {&guest, &guestPlatform}}) {
      NetLink* link = session->Link();
      if (link != nullptr && link->State() != LinkState::Closed) platform->WaitForMessage(*link, 1);
      session->Pump(nowMs());
    }
    return Clock::now() < giveUp;
  };
  while ((host.GetState() != NetSession::State::Started ||
          guest.GetState() != NetSession::State::Started) &&
         pump()) {
  }
  ASSERT_EQ(host.GetState(), NetSession::State::Started) << host.Why();

  long allocations = 0;
  for (uint32_t tick = 0; tick < 330; ++tick) {
    const long before = AllocationCountOnThisThread();
    host.Offer(tick, uint8_t(tick % 32), 7, nowMs());
    guest.Offer(tick, uint8_t(~tick % 32), 7, nowMs());
    bool hostReady = false;
    bool guestReady = false;
    while (!(hostReady && guestReady) && pump()) {
      hostReady = hostReady || host.Ready(tick, nowMs()).state == net::Answer::State::Ready;
      guestReady = guestReady || guest.Ready(tick, nowMs()).state == net::Answer::State::Ready;
    }
    ASSERT_TRUE(hostReady && guestReady) << "tick " << tick << ": " << host.Why() << guest.Why();
    if (tick >= 30) allocations += AllocationCountOnThisThread() - before;
  }
  EXPECT_EQ(allocations, 0);
}

// Two seats and a watcher through the relay's table, each message queued for its connections as
// the server queues them: once the queues have been as deep, forwarding 10,000 messages of every
// length, some piling up in a queue before it drains, allocates nothing.
TEST(NoAllocationRelay, ForwardingMessagesOnceWarm) {
  using relay::Actions;
  using relay::ConnectionId;
  relay::Limits limits;
  limits.messages_per_second = 1'000'000;
  limits.message_burst = 1'000'000;
  relay::RoomTable table(limits, [](const std::string&) {});
  const relay::Clock::time_point now{};
  Actions actions;
  const ConnectionId one = 1, two = 2, watcher = 3;
  for (const ConnectionId id : {one, two, watcher}) {
    table.Admit(id, "192.0.2.1", now, actions);
    ASSERT_TRUE(table.Open(id, "/room/7K3M9QXT", now, actions));
  }
  std::map<ConnectionId, relay::Outbox> queues;
  for (const ConnectionId id : {one, two, watcher})
    queues.emplace(id, relay::Outbox(8, relay::kMaxMessageBytes + 1));
  std::vector<uint8_t> message(relay::kMaxMessageBytes, 0x5A);
  std::array<size_t, 4> bytes_to{};  // by connection
  int forwarded = 0;
  auto forward = [&](int n) {
    const ConnectionId from = n % 2 == 0 ? one : two;
    const std::span<const uint8_t> said(message.data(), size_t(1 + n % int(message.size())));
    actions.Clear();
    table.Receive(from, said, true, now, actions);
    for (const Actions::Send& send : actions.sends) {
      relay::Outbox& queue = queues.at(send.to);
      ASSERT_TRUE(queue.Push(*send.bytes));
      bytes_to[send.to] += send.bytes->size();
    }
    ASSERT_TRUE(actions.closes.empty());
    // The queues drain every fifth message, so they hold several at times.
    if (++forwarded % 5 == 0)
      for (auto& [id, queue] : queues)
        while (!queue.Empty())
          queue.Pop();
  };
  for (int n = 0; n < 2 * int(message.size()); ++n)
    forward(n);
  bytes_to = {};

  const long before = AllocationCount();
  for (int n = 0; n < kTicks; ++n)
    forward(n);
  const long allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0);
  // Each message went to the other seat and the watcher, one byte longer for the seat's stamp.
  size_t said_bytes[2] = {0, 0};
  for (int n = 0; n < kTicks; ++n)
    said_bytes[n % 2] += size_t(1 + n % int(message.size())) + 1;
  EXPECT_EQ(bytes_to[two], said_bytes[0]);
  EXPECT_EQ(bytes_to[one], said_bytes[1]);
  EXPECT_EQ(bytes_to[watcher], said_bytes[0] + said_bytes[1]);
}

}  // namespace
}  // namespace kurpo::testing
