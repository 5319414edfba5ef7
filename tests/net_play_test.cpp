// Two game windows, each on a headless platform and a thread of its own, play one game through a
// relay on the loopback, as two machines would: the same world at every tick, a pause by one
// pausing both at the same tick, and Esc Esc on one ending the other's game with its line.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "draw/pause_sign.h"
#include "net/messages.h"
#include "platform/headless/headless_platform.h"
#include "relay/server/hosted_relay.h"
#include "shell/game_window.h"
#include "sim/world_hash.h"

namespace kurpo {
namespace {

using Clock = std::chrono::steady_clock;

// The bound of every wait here; a game that passes it has hung.
constexpr auto kPatience = std::chrono::seconds(20);

// A headless platform whose events come from another thread, whose wait blocks on its link, and
// whose timer falls due on a clock; it writes down the world's hash at every tick the game played
// and the tick at which each pause silenced it.
class LinkedPlatform final : public HeadlessPlatform {
 public:
  void Push(const Event& event) {
    const std::lock_guard<std::mutex> lock(mutex_);
    inbox_.push_back(event);
  }
  void Hold(int keyCode, bool held) {
    const std::lock_guard<std::mutex> lock(mutex_);
    held_[size_t(keyCode)] = held;
  }
  std::vector<std::pair<uint32_t, uint64_t>> Hashes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return hashes_;
  }
  std::vector<uint32_t> PausedAt() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return pausedAt_;
  }

  GameWindow* game = nullptr;
  // After this tick of the first game both fish leave it; 0 for never.
  uint32_t bothFishGoAt = 0;
  // The tick of this machine's schedule, many times faster than the game's.
  std::chrono::milliseconds tick{20};
  // A busy machine: a tap comes just after something was written to the link, before the write
  // was seen to finish, and the timer falls due before the link is served again.
  bool busyAtTap = false;

  // Ends the game's run at its next wait, as a test that failed leaves it running.
  void Stop() { stopped_ = true; }

  Event WaitEvent() override {
    const Clock::time_point giveUp = Clock::now() + kPatience;
    for (Event event; Clock::now() < giveUp && !stopped_;) {
      if (PollEvent(event)) return event;
      if (Clock::now() >= nextTick_) {
        nextTick_ = Clock::now() + tick;
        return Event{EventType::Timer, WindowId::Game, 0, 0, 0};
      }
      if (link_ != nullptr && link_->State() != LinkState::Closed && WaitForMessage(*link_, 5)) {
        return Event{EventType::Net, WindowId::Game, 0, 0, 0};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    throw NoMoreEvents{};
  }
  bool PollEvent(Event& event) override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      for (const Event& each : inbox_) {
        if (busyAtTap && each.type == EventType::Click && link_ != nullptr) {
          const net::Encoded ping = net::Encode(net::Ping{0});
          link_->Send(ping.View());
          nextTick_ = Clock::now();
        }
        QueueEvent(each);
      }
      inbox_.clear();
    }
    return HeadlessPlatform::PollEvent(event);
  }
  bool KeyHeld(int keyCode) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return keyCode >= 0 && keyCode < int(held_.size()) && held_[size_t(keyCode)];
  }
  std::unique_ptr<NetLink> OpenLink(std::string_view url) override {
    std::unique_ptr<NetLink> link = HeadlessPlatform::OpenLink(url);
    link_ = link.get();
    return link;
  }
  // After every tick of a game on two machines the window repaints its new frame.
  void Repaint(WindowId id) override {
    HeadlessPlatform::Repaint(id);
    const NetPlay* net = game->Net();
    if (net == nullptr || !net->inGame || net->tick < 2 || net->offered) return;
    if (net->tick == bothFishGoAt && !fishGone_) {
      // On both machines after the same tick, as a game's rules would: the game is soon over.
      fishGone_ = true;
      game->Player_Leave(0);
      game->Player_Leave(1);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (hashes_.empty() || hashes_.back().first != net->tick - 1)
      hashes_.emplace_back(net->tick - 1, WorldHash(*game));
  }
  void SilenceSounds() override {
    HeadlessPlatform::SilenceSounds();
    const NetPlay* net = game->Net();
    if (net != nullptr && net->pausedBy != 0) {
      const std::lock_guard<std::mutex> lock(mutex_);
      pausedAt_.push_back(net->tick);
    }
  }

 private:
  std::mutex mutex_;
  std::deque<Event> inbox_;
  std::array<bool, 256> held_{};
  std::vector<std::pair<uint32_t, uint64_t>> hashes_;
  std::vector<uint32_t> pausedAt_;
  NetLink* link_ = nullptr;
  bool fishGone_ = false;
  std::atomic<bool> stopped_ = false;
  Clock::time_point nextTick_ = Clock::now();
};

// One seat: its platform, its game window and the thread that runs it to its end.
struct Seat {
  LinkedPlatform platform;
  GameWindow window{platform};
  std::thread thread;
  int status = -1;  // the status it ended with; -1 while it runs, -2 when it hung
  std::string said;

  ~Seat() {
    if (!thread.joinable()) return;
    platform.Stop();
    thread.join();
  }
  void Start(const NetGameSetup& setup) {
    platform.game = &window;
    window.PlayOverNet(setup);
    thread = std::thread([this] {
      try {
        window.Run();
      } catch (const ProgramEnded& ended) {
        status = ended.status;
      } catch (const NoMoreEvents&) {
        status = -2;
      }
    });
  }
  void Key(int keyCode) { platform.Push(Event{EventType::KeyDown, WindowId::Game, keyCode, 0, 0}); }
  // A tap in the middle of one of the touch sign's buttons.
  void Tap(const SignButtonBox& box) {
    platform.Push(Event{EventType::Click, WindowId::Game, 0, (box.left + box.right) / 2,
                        (box.top + box.bottom) / 2});
  }
  int GamesPlayed() {
    const NetPlay* net = window.Net();
    return net == nullptr ? 0 : net->gamesPlayed;
  }
  bool BetweenGames() {
    const NetPlay* net = window.Net();
    return net != nullptr && !net->inGame && net->gamesPlayed > 0;
  }
};

// Waits, a bounded time, until `done` holds.
template <typename Condition>
bool Eventually(Condition done) {
  for (const Clock::time_point giveUp = Clock::now() + kPatience; Clock::now() < giveUp;) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

size_t Played(Seat& seat) {
  return seat.platform.Hashes().size();
}

TEST(NetPlayTest, TwoWindowsPlayOneGamePauseTogetherAndTheOneLeftIsTold) {
  relay::HostedRelay relay({.address = "127.0.0.1", .port = 0}, 1'000'000);
  const std::string address = "ws://127.0.0.1:" + std::to_string(relay.Listening().port);
  const std::string url = address + "/room/NETPLAY1";
  Seat host;
  Seat guest;
  // The guest's schedule runs ahead of the host's, so that it has always played every tick the
  // host's records let it: it is a tick or more ahead whenever the host stops.
  host.platform.tick = std::chrono::milliseconds(30);
  guest.platform.tick = std::chrono::milliseconds(5);
  // The guest may come first: the relay seats it as 1, and it steps back until the host is there.
  guest.Start({.url = url, .seat = net::kGuestSeat});
  host.Start({.url = url, .seat = net::kHostSeat, .room = "NETPLAY1", .address = address});

  // Each steers its own fish with player 1's keys: the host right and blowing, the guest left.
  host.platform.Hold(vk::D, true);
  host.platform.Hold(vk::Z, true);
  guest.platform.Hold(vk::A, true);
  ASSERT_TRUE(Eventually([&] { return Played(host) >= 30 && Played(guest) >= 30; }))
      << "host " << Played(host) << " ticks, guest " << Played(guest);

  // The guest pauses; both stop at the same tick, and the host's Space goes on for both.
  guest.Key(vk::Space);
  ASSERT_TRUE(Eventually(
      [&] { return !host.platform.PausedAt().empty() && !guest.platform.PausedAt().empty(); }));
  EXPECT_EQ(host.platform.PausedAt(), guest.platform.PausedAt());
  const size_t pausedAfter = Played(host);
  EXPECT_EQ(Played(guest), pausedAfter) << "the guest played on past the pause";
  host.Key(vk::Space);
  ASSERT_TRUE(Eventually(
      [&] { return Played(host) >= pausedAfter + 20 && Played(guest) >= pausedAfter + 20; }));

  // Esc Esc on the host leaves: the guest's game ends, saying so, and both end with status 0.
  testing::internal::CaptureStdout();
  host.Key(vk::Escape);
  host.Key(vk::Escape);
  host.thread.join();
  guest.thread.join();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(host.status, 0);
  EXPECT_EQ(guest.status, 0);
  EXPECT_NE(said.find("kurpo: player 1 left the game\n"), std::string::npos) << said;
  ASSERT_NE(guest.window.Net(), nullptr);
  EXPECT_TRUE(guest.window.Net()->session->OtherLeft());
  // A screen that shows controls shows one player's at each machine, whichever seat it has.
  EXPECT_EQ(host.platform.PlayersInPlay(), 1);
  EXPECT_EQ(guest.platform.PlayersInPlay(), 1);

  // Every tick both played began from the same world, and the one that left paused both first:
  // both games end after the same tick.
  const auto hostHashes = host.platform.Hashes();
  const auto guestHashes = guest.platform.Hashes();
  EXPECT_EQ(hostHashes.size(), guestHashes.size());
  const size_t both = std::min(hostHashes.size(), guestHashes.size());
  EXPECT_GE(both, pausedAfter + 20);
  for (size_t i = 0; i < both; ++i) {
    ASSERT_EQ(hostHashes[i].first, guestHashes[i].first) << "at " << i;
    ASSERT_EQ(hostHashes[i].second, guestHashes[i].second) << "tick " << hostHashes[i].first;
  }
  // And the fish moved as their own machines steered them: the worlds are no still picture.
  EXPECT_NE(hostHashes.front().second, hostHashes.back().second);
}

// Played by touch, a host waiting for its guest leaves by the meeting sign's button.
TEST(NetPlayTest, AHostWaitingByTouchLeavesByTheSignsButton) {
  relay::HostedRelay relay({.address = "127.0.0.1", .port = 0}, 1'000'000);
  const std::string address = "ws://127.0.0.1:" + std::to_string(relay.Listening().port);
  Seat host;
  host.platform.offers.touch = true;
  host.Start({.url = address + "/room/NETPLAY3",
              .seat = net::kHostSeat,
              .room = "NETPLAY3",
              .address = address});
  ASSERT_TRUE(Eventually([&] {
    const NetPlay* net = host.window.Net();
    return net != nullptr && net->session && net->session->Link() != nullptr &&
           net->session->Link()->State() == LinkState::Open;
  })) << "the host's link did not open";
  // Where "play again" stands on the next game's sign there is no button here.
  host.Tap(kSignButtons[0]);
  host.Tap(kSignButtons[1]);
  ASSERT_TRUE(Eventually([&] { return host.status != -1; })) << "the tap on leave did not end it";
  host.thread.join();
  EXPECT_EQ(host.status, 0);
}

// Played by touch, a screen with no keys plays again and leaves by the next game's sign's buttons.
TEST(NetPlayTest, AfterAGamePlayedByTouchTheSignsButtonsPlayAgainAndLeave) {
  relay::HostedRelay relay({.address = "127.0.0.1", .port = 0}, 1'000'000);
  const std::string address = "ws://127.0.0.1:" + std::to_string(relay.Listening().port);
  const std::string url = address + "/room/NETPLAY2";
  Seat host;
  Seat guest;
  for (Seat* seat : {&host, &guest}) {
    seat->platform.offers.touch = true;
    seat->platform.bothFishGoAt = 10;
  }
  host.Start({.url = url, .seat = net::kHostSeat, .room = "NETPLAY2", .address = address});
  guest.Start({.url = url, .seat = net::kGuestSeat});

  ASSERT_TRUE(Eventually([&] { return host.BetweenGames() && guest.BetweenGames(); }))
      << "the first game did not end on both machines";
  // A tap beside the buttons does nothing; one on "play again" asks, and the next game starts
  // once both have.
  host.Tap({SignButton::None, 0, 0, 20, 20});
  host.Tap(kSignButtons[0]);
  ASSERT_TRUE(Eventually([&] { return host.window.Net()->session->NextGameAsked(); }));
  EXPECT_EQ(host.GamesPlayed(), 1) << "the next game started before the guest asked for it";
  guest.Tap(kSignButtons[0]);
  ASSERT_TRUE(Eventually([&] { return host.GamesPlayed() == 2 && guest.GamesPlayed() == 2; }))
      << "the next game did not start on both machines";

  // The pause sign's "back to the menu" leaves a game for two, for both machines.
  guest.platform.Push(Event{EventType::Pause, WindowId::Game, 0, 0, 0});
  // The pause holds both machines from one tick on: the guest taps its sign once it shows.
  ASSERT_TRUE(Eventually(
      [&] { return host.window.Net()->pausedBy != 0 && guest.window.Net()->pausedBy != 0; }));
  guest.platform.busyAtTap = true;
  guest.Tap(kSignButtons[1]);
  ASSERT_TRUE(Eventually([&] { return host.status != -1 && guest.status != -1; }))
      << "the guest's tap on \"back to the menu\" did not end both";
  host.thread.join();
  guest.thread.join();
  EXPECT_EQ(host.status, 0);
  EXPECT_EQ(guest.status, 0);
  EXPECT_TRUE(host.window.Net()->session->OtherLeft());
}

}  // namespace
}  // namespace kurpo
