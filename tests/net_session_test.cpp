// Two seats' sessions through a relay on the loopback, pumped in turn on one thread: the guest
// that comes first steps back until its host is there, both play the host's game tick for tick,
// the next game starts only once both ask for it, with the host's new seed, and a seat's leaving
// stops the other.
#include "shell/net_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/headless/headless_platform.h"
#include "relay/server/hosted_relay.h"

namespace kurpo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(20);

struct Seat {
  Seat(const std::string& url, uint8_t seat, uint64_t seed, int64_t joinMs = 10'000)
      : session(platform,
                NetSessionConfig{.url = url, .seat = seat, .seed = seed, .joinMs = joinMs}) {}
  HeadlessPlatform platform;
  NetSession session;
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
  void PlayTicks(Seat& host, Seat& guest, uint32_t ticks) {
    for (uint32_t tick = 0; tick < ticks; ++tick) {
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
      if (tick >= 4) {
        EXPECT_NE(a.input.Held, 0) << "tick " << tick << " played nothing held";
      }
    }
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
