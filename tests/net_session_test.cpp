// Two seats' sessions through a relay on the loopback, pumped in turn on one thread: the guest
// that comes first steps back until its host is there, both play the host's game tick for tick,
// the next game starts only once both ask for it, with the host's new seed, and a seat's leaving
// stops the other.
#include "shell/net_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <span>
#include <string>

#include "platform/headless/headless_platform.h"
#include "relay/server/hosted_relay.h"

namespace kurpo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

// A world as the seats give and take it when a game is taken up: a few bytes that name it.
constexpr uint8_t kWorld[] = {1, 2, 3, 4, 5};

struct Seat {
  Seat(const std::string& url, uint8_t seat, uint64_t seed, int64_t joinMs = 10'000,
       int64_t comeBackMs = 30'000)
      : session(platform, [&] {
          NetSessionConfig config{
              .url = url, .seat = seat, .seed = seed, .joinMs = joinMs, .comeBackMs = comeBackMs};
          config.giveWorld = [] { return std::span<const uint8_t>(kWorld); };
          config.takeWorld = [this](uint32_t tick, std::span<const uint8_t> world) {
            takenAt = tick;
            return std::equal(world.begin(), world.end(), std::begin(kWorld), std::end(kWorld))
                       ? std::string()
                       : std::string("not the world given");
          };
          config.seamControls = [](uint32_t playTick) { return uint8_t(playTick % 32); };
          return config;
        }()) {}
  HeadlessPlatform platform;
  NetSession session;
  int64_t takenAt = -1;
};

class NetSessionTest : public testing::Test {
 protected:
  NetSessionTest()
      : relay_({.address = "127.0.0.1", .port = 0}, 1'000'000),
        url_("ws://127.0.0.1:" + std::to_string(relay_.Listening().port) + "/room/SESSION1") {}

  int64_t NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  }
  // Pumps both, each after a short wait for its link, until `done` holds or the patience ends.
  template <typename Condition>
  bool PumpUntil(Seat& a, Seat& b, Condition done) {
    for (const Clock::time_point giveUp = Clock::now() + kPatience; Clock::now() < giveUp;) {
      for (Seat* seat : {&a, &b}) {
        NetLink* link = seat->session.Link();
        if (link != nullptr && link->State() != LinkState::Closed)
          seat->platform.WaitForMessage(*link, 2);
        seat->session.Pump(NowMs());
      }
      if (done()) return true;
    }
    return done();
  }
  // Plays `ticks` ticks from 0 on both, each seat holding its own controls; both must be given
  // the same records at every tick.
  void PlayTicks(Seat& host, Seat& guest, uint32_t ticks, uint32_t from = 0) {
    for (uint32_t tick = from; tick < from + ticks; ++tick) {
      host.session.Offer(tick, uint8_t(tick % 32), 7, NowMs());
      guest.session.Offer(tick, uint8_t(31 - tick % 32), 7, NowMs());
      net::Answer a;
      net::Answer b;
      ASSERT_TRUE(PumpUntil(host, guest,
                            [&] {
                              if (a.state != net::Answer::State::Ready)
                                a = host.session.Ready(tick, NowMs());
                              if (b.state != net::Answer::State::Ready)
                                b = guest.session.Ready(tick, NowMs());
                              return a.state == net::Answer::State::Ready &&
                                     b.state == net::Answer::State::Ready;
                            }))
          << "tick " << tick;
      ASSERT_EQ(a.input.Held, b.input.Held) << "tick " << tick;
      if (tick >= from + 4) {
        EXPECT_NE(a.input.Held, 0) << "tick " << tick << " played nothing held";
      }
    }
  }

  // Both seats started and 20 ticks played.
  void StartAndPlay(Seat& host, Seat& guest) {
    ASSERT_TRUE(PumpUntil(guest, host,
                          [&] {
                            return guest.session.GetState() == NetSession::State::Started &&
                                   host.session.GetState() == NetSession::State::Started;
                          }))
        << "guest: " << guest.session.Why() << "; host: " << host.session.Why();
    PlayTicks(host, guest, 20);
  }

  Clock::time_point start_ = Clock::now();
  relay::HostedRelay relay_;
  std::string url_;
};

TEST_F(NetSessionTest, PlaysTheHostsGamesAndTheNextOnlyOnceBothAskAndStopsWhenOneLeaves) {
  Seat guest(url_, net::kGuestSeat, 0);
  Seat host(url_, net::kHostSeat, 77);
  // The guest alone takes seat 1 and steps back until the host holds it.
  guest.session.Pump(NowMs());
  ASSERT_TRUE(PumpUntil(guest, host,
                        [&] {
                          return guest.session.GetState() == NetSession::State::Started &&
                                 host.session.GetState() == NetSession::State::Started;
                        }))
      << "guest: " << guest.session.Why() << "; host: " << host.session.Why();
  EXPECT_EQ(guest.session.Seed(), 77u);
  EXPECT_EQ(host.session.GamesStarted(), 1);
  PlayTicks(host, guest, 30);

  // The host asks for the next game; it waits for the guest's wish.
  host.session.AskNextGame(99);
  PumpUntil(host, guest, [&] { return guest.session.OtherAskedNextGame(); });
  EXPECT_TRUE(guest.session.OtherAskedNextGame());
  EXPECT_EQ(host.session.GamesStarted(), 1);
  EXPECT_EQ(guest.session.GamesStarted(), 1);
  guest.session.AskNextGame(0);
  ASSERT_TRUE(PumpUntil(
      host, guest,
      [&] { return host.session.GamesStarted() == 2 && guest.session.GamesStarted() == 2; }))
      << "guest: " << guest.session.Why() << "; host: " << host.session.Why();
  EXPECT_EQ(guest.session.Seed(), 99u);
  EXPECT_EQ(host.session.Seed(), 99u);
  PlayTicks(host, guest, 10);

  // The guest hears the host has gone as it asks for its next tick, as its game does every tick.
  guest.session.Offer(10, 1, 7, NowMs());
  host.session.Leave();
  ASSERT_TRUE(PumpUntil(host, guest, [&] {
    guest.session.Ready(10, NowMs());
    return guest.session.GetState() == NetSession::State::Stopped;
  }));
  EXPECT_TRUE(guest.session.OtherLeft());
  EXPECT_EQ(guest.session.Why(), "player 1 left");
}

// The guest's link drops without a goodbye: the host waits for it to come back, the guest tries
// again, and both go on from the tick the host stands at, with the host's world.
TEST_F(NetSessionTest, ALinkThatDropsComesBackAndBothGoOnFromOneTick) {
  Seat host(url_, net::kHostSeat, 77);
  Seat guest(url_, net::kGuestSeat, 0);
  ASSERT_NO_FATAL_FAILURE(StartAndPlay(host, guest));
  host.session.Offer(20, 1, 7, NowMs());
  guest.session.Offer(20, 2, 7, NowMs());
  guest.session.Link()->Close();
  ASSERT_TRUE(
      PumpUntil(host, guest, [&] { return host.session.OtherAway() && guest.session.LinkLost(); }));
  EXPECT_EQ(host.session.Ready(20, NowMs()).state, net::Answer::State::Waiting);
  EXPECT_LE(host.session.ComeBackLeftMs(NowMs()), 30'000);
  EXPECT_GT(host.session.ComeBackLeftMs(NowMs()), 20'000);

  net::Answer a;
  net::Answer b;
  ASSERT_TRUE(PumpUntil(host, guest,
                        [&] {
                          if (a.state != net::Answer::State::Resumed)
                            a = host.session.Ready(20, NowMs());
                          if (b.state != net::Answer::State::Resumed)
                            b = guest.session.Ready(20, NowMs());
                          return a.state == net::Answer::State::Resumed &&
                                 b.state == net::Answer::State::Resumed;
                        }))
      << "guest: " << guest.session.Why() << "; host: " << host.session.Why();
  // Both stood at tick 20: the host's world goes on, and the guest took it.
  EXPECT_EQ(a.tick, 20u);
  EXPECT_EQ(b.tick, 20u);
  EXPECT_EQ(guest.takenAt, 20);
  EXPECT_EQ(host.takenAt, -1);
  EXPECT_FALSE(host.session.OtherAway());
  EXPECT_FALSE(guest.session.LinkLost());
  EXPECT_EQ(host.session.GamesStarted(), 1);
  PlayTicks(host, guest, 20, 20);
}

// A guest that never comes back: once its time is over the host plays on alone, its own records
// played as they came and the guest's none.
TEST_F(NetSessionTest, AGuestThatDoesNotComeBackLeavesTheHostPlayingAlone) {
  Seat host(url_, net::kHostSeat, 77, 10'000, 300);
  {
    Seat guest(url_, net::kGuestSeat, 0);
    ASSERT_NO_FATAL_FAILURE(StartAndPlay(host, guest));
    guest.session.Link()->Close();
  }
  Seat idle(url_ + "X", net::kGuestSeat, 0);  // pumped beside the host, in a room of its own
  // The host plays on as its game would, each tick's record the tick's number, until the game is
  // taken up alone.
  uint32_t tick = 20;
  bool offered = false;
  net::Answer a;
  ASSERT_TRUE(PumpUntil(host, idle, [&] {
    if (!offered) host.session.Offer(tick, uint8_t(tick % 32), 7, NowMs());
    offered = true;
    a = host.session.Ready(tick, NowMs());
    if (a.state == net::Answer::State::Ready) {
      ++tick;
      offered = false;
    }
    return a.state == net::Answer::State::Resumed;
  })) << host.session.Why();
  EXPECT_TRUE(host.session.PlayingAlone());
  EXPECT_LE(a.tick, 22u);
  for (tick = a.tick; tick < a.tick + 5; ++tick) {
    host.session.Offer(tick, uint8_t(tick % 32), 7, NowMs());
    const net::Answer alone = host.session.Ready(tick, NowMs());
    ASSERT_EQ(alone.state, net::Answer::State::Ready);
    // Each tick plays the host's record of the tick before, the first one held as the guest went.
    EXPECT_EQ(alone.input.Held, (tick - 1) % 32) << "tick " << tick;
  }
}

// A guest whose room has no host gives up with one reason, in its bounded time.
TEST_F(NetSessionTest, AGuestWithoutAHostGivesUp) {
  Seat guest(url_, net::kGuestSeat, 0, 1000);
  Seat nobody(url_ + "X", net::kGuestSeat, 0);  // a room code too long: refused at once
  ASSERT_TRUE(PumpUntil(guest, nobody, [&] {
    return guest.session.GetState() == NetSession::State::Stopped &&
           nobody.session.GetState() == NetSession::State::Stopped;
  }));
  EXPECT_EQ(guest.session.Why(), "no game in that room: its host is not there");
  EXPECT_EQ(nobody.session.Why().rfind("the link closed: ", 0), 0u) << nobody.session.Why();
}

}  // namespace
}  // namespace kurpo
