// Two peers of the lockstep in one process, over a small simulated link whose every message
// arrives some milliseconds after it left: they play the same records tick for tick, the delay
// follows the round trip and changes at the same tick on both sides, few ticks wait, a pause
// falls at the same tick on both, and a flipped hash, another version or a bad message stops both
// sides with the reason.
#include "net/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "net/bundle.h"
#include "platform/splitmix.h"
#include "platform/tick_schedule.h"
#include "sim/rules_version.h"

namespace kurpo::net {
namespace {

// One way of the link: a message arrives its delay, give or take the jitter, after it left, but
// never before one sent earlier, as over a stream. A delay below 0 loses everything sent.
class Link {
 public:
  Link(int64_t delayMs, int64_t jitterMs, uint64_t seed) : delayMs_(delayMs), jitterMs_(jitterMs) {
    random_.state = seed;
  }
  void SetDelay(int64_t delayMs, int64_t jitterMs) {
    delayMs_ = delayMs;
    jitterMs_ = jitterMs;
  }
  void Send(const Encoded& message, int64_t nowMs) {
    if (delayMs_ < 0) return;
    const int64_t jitter =
        jitterMs_ == 0 ? 0 : int64_t(random_.Next() % uint64_t(2 * jitterMs_ + 1)) - jitterMs_;
    last_ = std::max(last_, nowMs + delayMs_ + jitter);
    queue_.emplace_back(last_, message);
  }
  std::optional<Encoded> Arrived(int64_t nowMs) {
    if (queue_.empty() || queue_.front().first > nowMs) return std::nullopt;
    const Encoded message = queue_.front().second;
    queue_.pop_front();
    return message;
  }

 private:
  int64_t delayMs_;
  int64_t jitterMs_;
  SplitMix64 random_;
  int64_t last_ = 0;
  std::deque<std::pair<int64_t, Encoded>> queue_;
};

// What seat `seat` holds at tick t: a count that names the tick it was sampled at, modulo 32.
uint8_t Held(uint8_t seat, int64_t tick) {
  return uint8_t((seat == kHostSeat ? tick : tick * 7 + 3) % 32);
}

// One machine: its peer, its tick schedule and a stand-in for the world, the hash of everything
// it has played.
struct Machine {
  explicit Machine(const LockstepConfig& config) : peer(config) {}

  Lockstep peer;
  TickSchedule schedule;
  int64_t startMs = -1;
  int64_t startsLateMs = 0;  // after the game started, as a guest whom the host's word reaches late
  uint32_t tick = 0;
  bool offered = false;
  bool askedBefore = false;
  uint64_t world = 0x5EED;
  std::vector<InputRec> played;
  std::vector<uint8_t> delays;  // the delay of what was held at each tick played
  int waited = 0;               // ticks whose first answer was Waiting
  int64_t lastWaited = -1;
  std::vector<int64_t> offeredMs;  // when each tick was offered
  std::vector<int64_t> slippedMs;  // the schedule's whole slip as each tick was played
  std::optional<uint32_t> flipHashAt;
  std::optional<uint32_t> pauseAt;
  std::optional<uint32_t> pausedBefore;  // the tick Ready first answered Paused for
  int64_t pausedSinceMs = 0;
  bool paused = false;
  int pauses = 0;
  bool resumes = false;  // resumes a pause after kPauseMs
};

constexpr int64_t kPauseMs = 2000;

class Match {
 public:
  Match(int64_t delayMs, int64_t jitterMs, bool followRoundTrip = true, uint64_t seed = 1)
      : host_({.seat = kHostSeat, .seed = 99, .players = 2, .followRoundTrip = followRoundTrip}),
        guest_({.seat = kGuestSeat}),
        toGuest_(delayMs, jitterMs, seed),
        toHost_(delayMs, jitterMs, seed + 1) {
    Send(host_, toGuest_);
    Send(guest_, toHost_);
  }

  Machine& host() { return host_; }
  Machine& guest() { return guest_; }
  void SetDelay(int64_t delayMs, int64_t jitterMs) {
    toGuest_.SetDelay(delayMs, jitterMs);
    toHost_.SetDelay(delayMs, jitterMs);
  }

  // Runs until both have played `ticks` ticks, both have stopped, or the simulated time runs out.
  void Play(size_t ticks) {
    const int64_t endMs = nowMs_ + int64_t(ticks) * 100 * 2 + 60'000;
    for (; nowMs_ < endMs; ++nowMs_) {
      Deliver(toGuest_, guest_, toHost_);
      Deliver(toHost_, host_, toGuest_);
      Step(host_, toGuest_);
      Step(guest_, toHost_);
      if (host_.peer.Stopped() && guest_.peer.Stopped()) return;
      if (host_.played.size() >= ticks && guest_.played.size() >= ticks) return;
    }
  }

 private:
  void Send(Machine& from, Link& link) {
    Encoded message;
    while (from.peer.TakeOutgoing(message))
      link.Send(message, nowMs_);
  }
  void Deliver(Link& link, Machine& to, Link& back) {
    while (const std::optional<Encoded> message = link.Arrived(nowMs_)) {
      to.peer.Receive(message->View(), nowMs_);
      Send(to, back);
    }
  }
  void Step(Machine& m, Link& out) {
    if (m.startMs < 0) {
      if (!m.peer.Started()) return;
      m.startMs = nowMs_ + m.startsLateMs;
    }
    if (nowMs_ < m.startMs) return;
    const int64_t sinceStartUs = (nowMs_ - m.startMs) * 1000;
    if (!m.offered) {
      if (m.schedule.Until(sinceStartUs) > 0) return;
      m.peer.Offer(m.tick, Held(SeatOf(m), m.tick), m.flipHashAt == m.tick ? ~m.world : m.world,
                   nowMs_);
      if (m.pauseAt == m.tick) m.peer.Pause();
      m.offered = true;
      m.askedBefore = false;
      m.offeredMs.push_back(nowMs_);
    }
    const Answer answer = m.peer.Ready(m.tick, nowMs_);
    if (answer.state == Answer::State::Waiting && !m.askedBefore) {
      ++m.waited;
      m.lastWaited = m.tick;
    }
    m.askedBefore = true;
    if (answer.state == Answer::State::Paused) {
      if (!m.paused) {
        ++m.pauses;
        m.pausedSinceMs = nowMs_;
        if (!m.pausedBefore) m.pausedBefore = m.tick;
      }
      m.paused = true;
      if (m.resumes && nowMs_ - m.pausedSinceMs >= kPauseMs) m.peer.Resume();
    }
    if (answer.state != Answer::State::Paused) m.paused = false;
    if (answer.state == Answer::State::Ready) {
      m.played.push_back(answer.input);
      m.delays.push_back(m.peer.DelayAt(m.tick));
      m.world = (m.world ^ answer.input.Held) * 0x100000001B3ull;
      ++m.tick;
      m.offered = false;
      m.schedule.Take(sinceStartUs);
      m.schedule.Slip(m.peer.TakeSlipMs() * 1000);
      m.slippedMs.push_back(m.peer.Phase().SlippedMs());
    }
    Send(m, out);
  }
  uint8_t SeatOf(const Machine& m) const { return &m == &host_ ? kHostSeat : kGuestSeat; }

  Machine host_;
  Machine guest_;
  Link toGuest_;
  Link toHost_;
  int64_t nowMs_ = 0;
};

// Every tick played what both seats held at one tick, the last whose delay has brought it there
// (when the delay rises, a tick plays the records before again; when it falls, a record is
// passed over), and never a record before its delay is up.
void ExpectRecordsPlayAfterTheirDelay(const std::vector<InputRec>& played,
                                      const std::vector<uint8_t>& delays) {
  for (int64_t tick = 0; tick < int64_t(played.size()); ++tick) {
    const uint16_t held = played[size_t(tick)].Held;
    int64_t due = -1;  // the last tick whose records are due by this one (tick - 3 always is)
    for (int64_t s = std::max<int64_t>(0, tick - kMaxDelay); s < tick; ++s) {
      if (s + delays[size_t(s)] <= tick) due = s;
    }
    const uint16_t expected =
        due < 0 ? 0 : uint16_t(Held(kHostSeat, due) | Held(kGuestSeat, due) << kControls);
    ASSERT_EQ(held, expected) << "tick " << tick << " should play what was held at " << due;
  }
}

TEST(NetLockstepTest, TheDelayFollowsTheRoundTripAndFewTicksWait) {
  struct Case {
    int64_t delayMs, jitterMs;       // each way, for the first half
    int64_t laterMs, laterJitterMs;  // each way, for the second half
    uint8_t highest, last;           // the delay at its highest, and at the end
    int mostWaitsInAThousand;
    bool followRoundTrip = true;
  };
  const Case cases[] = {
      {5, 2, 5, 2, 1, 1, 0},
      // Half of a round trip of 120 to 200 ms, and the margin, is more than a tick.
      {80, 20, 80, 20, 2, 2, 10},
      {75, 0, 75, 0, 1, 1, 0},
      {130, 20, 130, 20, 2, 2, 10},
      // Three ticks; the first 40 wait while the delay climbs one step each 20 ticks.
      {230, 20, 230, 20, 3, 3, 15},
      {80, 20, 10, 5, 2, 1, 10},  // the link gets faster: back to one tick
      // A host told to keep the delay keeps it whatever the link: ticks wait instead.
      {80, 20, 80, 20, 1, 1, 1000, false},
  };
  constexpr size_t kTicks = 3000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.delayMs << " +- " << c.jitterMs << " ms, then "
                                    << c.laterMs << " +- " << c.laterJitterMs);
    Match match(c.delayMs, c.jitterMs, c.followRoundTrip);
    match.Play(kTicks / 2);
    match.SetDelay(c.laterMs, c.laterJitterMs);
    match.Play(kTicks);
    const Machine& host = match.host();
    const Machine& guest = match.guest();
    ASSERT_EQ(host.peer.Stopped(), nullptr) << FaultText(host.peer.Stopped()->fault);
    ASSERT_EQ(guest.peer.Stopped(), nullptr) << FaultText(guest.peer.Stopped()->fault);
    ASSERT_GE(host.played.size(), kTicks);
    ASSERT_GE(guest.played.size(), kTicks);
    const size_t both = std::min(host.played.size(), guest.played.size());
    EXPECT_TRUE(std::equal(host.played.begin(), host.played.begin() + both, guest.played.begin()));
    EXPECT_TRUE(std::equal(host.delays.begin(), host.delays.begin() + both, guest.delays.begin()))
        << "the delay changed at another tick on each side";
    ExpectRecordsPlayAfterTheirDelay(host.played, host.delays);
    EXPECT_EQ(*std::max_element(host.delays.begin(), host.delays.end()), c.highest);
    EXPECT_EQ(host.delays.back(), c.last);
    EXPECT_EQ(host.delays.front(), kMinDelay);
    for (const Machine* m : {&host, &guest}) {
      EXPECT_LE(m->waited * 1000, c.mostWaitsInAThousand * int(m->played.size()))
          << m->waited << " of " << m->played.size() << " ticks waited";
    }
  }
}

// Neither stopped, and both played the same first `ticks` ticks.
void ExpectOneGameOnBoth(const Machine& host, const Machine& guest, size_t ticks) {
  ASSERT_EQ(host.peer.Stopped(), nullptr);
  ASSERT_EQ(guest.peer.Stopped(), nullptr);
  ASSERT_GE(std::min(host.played.size(), guest.played.size()), ticks);
  EXPECT_TRUE(std::equal(host.played.begin(), host.played.begin() + ptrdiff_t(ticks),
                         guest.played.begin()));
}

// The largest gap between the two seats' offers of the same tick, over ticks [from, to).
int64_t WidestGapMs(const Machine& a, const Machine& b, size_t from, size_t to) {
  int64_t widest = 0;
  for (size_t t = from; t < to; ++t)
    widest = std::max(widest, std::abs(a.offeredMs[t] - b.offeredMs[t]));
  return widest;
}

// A guest starts when the host's word reaches it, a one-way trip after the host: the seat ahead
// slips until the two offer each tick together, and from then on one tick's delay is enough for
// a round trip of 150 ms.
TEST(NetLockstepTest, SeatsThatStartApartAreCentredAndOneTickHoldsAt150MsRoundTrip) {
  struct Case {
    int64_t eachWayMs;
    int64_t hostLateMs, guestLateMs;
  };
  const Case cases[] = {{75, 0, 75}, {75, 0, 0}, {75, 60, 0}, {50, 0, 50}, {10, 0, 10}};
  constexpr size_t kTicks = 1200;
  constexpr size_t kSettled = 60;  // six seconds
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.eachWayMs << " ms each way, host late " << c.hostLateMs
                                    << ", guest late " << c.guestLateMs);
    Match match(c.eachWayMs, 0);
    match.host().startsLateMs = c.hostLateMs;
    match.guest().startsLateMs = c.guestLateMs;
    match.Play(kTicks);
    const Machine& host = match.host();
    const Machine& guest = match.guest();
    ExpectOneGameOnBoth(host, guest, kTicks);
    if (HasFatalFailure()) return;
    EXPECT_EQ(*std::max_element(host.delays.begin(), host.delays.end()), kMinDelay);
    for (const Machine* m : {&host, &guest}) {
      EXPECT_LT(m->lastWaited, int64_t(kSettled)) << m->waited << " ticks waited";
      // Once centred the schedule stays where it is: no slip back and forth.
      EXPECT_LE(m->slippedMs[kTicks - 1] - m->slippedMs[kSettled], TickPhase::kCentredMs);
    }
    EXPECT_LE(WidestGapMs(host, guest, kSettled, kTicks), TickPhase::kCentredMs + 2);
  }
}

// 80 +- 20 ms each way, with the guest a one-way trip late: the delay rises to two ticks, the
// seats are centred, and at most one tick in a hundred waits, whatever the jitter draws.
TEST(NetLockstepTest, WithJitterAtMostOneTickInAHundredWaits) {
  constexpr size_t kTicks = 600;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Match match(80, 20, true, seed * 1000);
    match.guest().startsLateMs = 80;
    match.Play(kTicks);
    const Machine& host = match.host();
    const Machine& guest = match.guest();
    ExpectOneGameOnBoth(host, guest, kTicks);
    if (HasFatalFailure()) return;
    for (const Machine* m : {&host, &guest}) {
      EXPECT_LE(m->waited * 100, int(kTicks)) << m->waited << " ticks waited";
    }
    EXPECT_LE(WidestGapMs(host, guest, 100, kTicks), 20);
  }
}

TEST(NetLockstepTest, AFlippedHashStopsBothSidesAtItsTick) {
  for (const uint8_t flipper : {kHostSeat, kGuestSeat}) {
    Match match(80, 20);
    Machine& flipping = flipper == kHostSeat ? match.host() : match.guest();
    flipping.flipHashAt = 500;
    match.Play(1000);
    for (const Machine* m : {&match.host(), &match.guest()}) {
      const Stop* stop = m->peer.Stopped();
      ASSERT_NE(stop, nullptr) << "seat " << int(flipper) << " flipped";
      EXPECT_EQ(stop->fault, Fault::Desync);
      EXPECT_EQ(stop->tick, 500u);
      EXPECT_GE(m->played.size(), 497u) << "no desync was seen before the flip";
      EXPECT_LE(m->played.size(), 500u + kMaxDelay);
    }
  }
}

TEST(NetLockstepTest, APauseFallsAtTheSameTickOnBothAndGoesOnForBoth) {
  // The ticks at which each player asks for a pause; both at about the same time make one pause.
  struct Case {
    std::optional<uint32_t> host, guest;
  };
  const Case cases[] = {{std::nullopt, 300}, {300, 300}, {300, 301}, {301, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "host at " << c.host.value_or(0) << ", guest at " << c.guest.value_or(0));
    Match match(80, 20);
    match.host().pauseAt = c.host;
    match.guest().pauseAt = c.guest;
    match.host().resumes = true;
    match.Play(600);
    const Machine& host = match.host();
    const Machine& guest = match.guest();
    ASSERT_EQ(host.peer.Stopped(), nullptr);
    ASSERT_EQ(guest.peer.Stopped(), nullptr);
    ASSERT_TRUE(host.pausedBefore && guest.pausedBefore);
    EXPECT_EQ(*host.pausedBefore, *guest.pausedBefore);
    EXPECT_GT(*host.pausedBefore, 300u);
    EXPECT_LE(*host.pausedBefore, 300u + kMaxDelay + 1);
    ASSERT_GE(host.played.size(), 600u) << "the game went on after the pause";
    ASSERT_GE(guest.played.size(), 600u);
    EXPECT_TRUE(std::equal(host.played.begin(), host.played.begin() + 600, guest.played.begin()));
    EXPECT_EQ(host.pauses, 1) << "two wishes at once make one pause";
    EXPECT_EQ(guest.pauses, 1);
  }
}

TEST(NetLockstepTest, APeerSilentTooLongStopsTheOther) {
  Match match(30, 0);
  match.Play(100);
  match.SetDelay(-1, 0);
  match.Play(1000);
  for (const Machine* m : {&match.host(), &match.guest()}) {
    const Stop* stop = m->peer.Stopped();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->fault, Fault::Silent);
    EXPECT_FALSE(stop->byPeer);
    EXPECT_LT(m->played.size(), 110u);
  }
}

// Hands every message one peer queued to the other, in turn, until neither has any.
void Exchange(Lockstep& a, Lockstep& b) {
  for (int round = 0; round < 8; ++round) {
    Encoded message;
    bool any = false;
    while (a.TakeOutgoing(message))
      any = true, b.Receive(message.View(), 0);
    while (b.TakeOutgoing(message))
      any = true, a.Receive(message.View(), 0);
    if (!any) return;
  }
}

TEST(NetLockstepTest, AHelloOfAnotherVersionOrSeatIsRefusedOnBothSides) {
  struct Case {
    const char* name;
    Hello hello;  // what the guest's side says instead of its own hello
    Fault fault;
  };
  const Case cases[] = {
      {"other rules", {kProtocolVersion, kRulesVersion + 1, kGuestSeat, 0, 0}, Fault::RulesVersion},
      {"other protocol",
       {uint16_t(kProtocolVersion + 1), kRulesVersion, kGuestSeat, 0, 0},
       Fault::ProtocolVersion},
      {"the host's seat", {kProtocolVersion, kRulesVersion, kHostSeat, 2, 7}, Fault::Seat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lockstep host({.seat = kHostSeat, .seed = 5});
    Lockstep guest({.seat = kGuestSeat});
    Encoded own;
    ASSERT_TRUE(guest.TakeOutgoing(own));  // the guest's true hello, replaced
    host.Receive(Encode(c.hello).View(), 0);
    Exchange(host, guest);
    ASSERT_NE(host.Stopped(), nullptr);
    ASSERT_NE(guest.Stopped(), nullptr);
    EXPECT_EQ(host.Stopped()->fault, c.fault);
    EXPECT_FALSE(host.Stopped()->byPeer);
    EXPECT_EQ(guest.Stopped()->fault, c.fault) << "the refusal reached the guest with its reason";
    EXPECT_TRUE(guest.Stopped()->byPeer);
    EXPECT_FALSE(host.Started() || guest.Started());
  }
  // And a hello the host takes starts both with the host's game.
  Lockstep host({.seat = kHostSeat, .seed = 5, .players = 2});
  Lockstep guest({.seat = kGuestSeat});
  Exchange(host, guest);
  EXPECT_TRUE(host.Started() && guest.Started());
  EXPECT_EQ(guest.Game().seed, 5u);
  EXPECT_EQ(guest.Game().players, 2);
  // A player who leaves ends the game on both sides, as left.
  host.Leave();
  Exchange(host, guest);
  ASSERT_NE(guest.Stopped(), nullptr);
  EXPECT_EQ(guest.Stopped()->fault, Fault::Left);
  EXPECT_TRUE(guest.Stopped()->byPeer);
  EXPECT_EQ(guest.Ready(0, 0).state, Answer::State::Stopped);
}

// A player who leaves after its last tick has sent every record that tick needed: the other side,
// a tick or two behind, still plays up to there with the same records, and no further.
TEST(NetLockstepTest, TheOtherSidePlaysUpToTheTickThePlayerLeftAfter) {
  Lockstep host({.seat = kHostSeat, .seed = 5, .players = 2});
  Lockstep guest({.seat = kGuestSeat});
  Exchange(host, guest);
  std::vector<InputRec> hostPlayed;
  std::vector<InputRec> guestPlayed;
  // The host plays ticks 0 to 10; the guest, two ticks behind, plays to 8 and has offered 9.
  for (uint32_t tick = 0; tick <= 10; ++tick) {
    if (tick <= 9) guest.Offer(tick, uint8_t(tick % 31), 0, 0);
    host.Offer(tick, uint8_t((tick * 7) % 31), 0, 0);
    Exchange(host, guest);
    const Answer answer = host.Ready(tick, 0);
    ASSERT_EQ(answer.state, Answer::State::Ready) << tick;
    hostPlayed.push_back(answer.input);
    if (tick <= 8) {
      const Answer lagging = guest.Ready(tick, 0);
      ASSERT_EQ(lagging.state, Answer::State::Ready) << tick;
      guestPlayed.push_back(lagging.input);
    }
  }
  host.Leave();
  Exchange(host, guest);
  ASSERT_NE(guest.Stopped(), nullptr);
  EXPECT_EQ(guest.Stopped()->fault, Fault::Left);
  for (uint32_t tick = 9; tick <= 10; ++tick) {
    const Answer answer = guest.Ready(tick, 0);
    ASSERT_EQ(answer.state, Answer::State::Ready) << tick;
    guestPlayed.push_back(answer.input);
  }
  EXPECT_EQ(guestPlayed, hostPlayed);
  EXPECT_EQ(guest.Ready(11, 0).state, Answer::State::Stopped);
}

// A host whose guest has said hello and been welcomed, with its own first words taken.
void StartHost(Lockstep& host) {
  host.Receive(Encode(Hello{kProtocolVersion, kRulesVersion, kGuestSeat, 0, 0}).View(), 0);
  host.Receive(Encode(Welcome{}).View(), 0);
  ASSERT_TRUE(host.Started());
  Encoded message;
  while (host.TakeOutgoing(message)) {
  }
}

TEST(NetLockstepTest, APingIsAnsweredWithTheNextTicksMessagesInOneBundle) {
  Lockstep host({.seat = kHostSeat, .seed = 3, .followRoundTrip = false});
  StartHost(host);
  // In the game's first ticks, while the round trip is being learnt, the answer goes at once.
  host.Receive(Encode(Ping{999}).View(), 10);
  Encoded message;
  ASSERT_TRUE(host.TakeOutgoing(message));
  EXPECT_EQ(Decode(message.View()).message, Message(Pong{999, 0}));
  uint32_t tick = 0;
  for (; tick < Lockstep::kPromptPongTicks; ++tick) {
    host.Offer(tick, 5, 77, 20);
    host.Receive(Encode(Record{tick, 1, 77}).View(), 20);
    ASSERT_EQ(host.Ready(tick, 20).state, Answer::State::Ready) << "tick " << tick;
    while (host.TakeOutgoing(message)) {
    }
  }

  host.Receive(Encode(Ping{1000}).View(), 50);
  EXPECT_FALSE(host.TakeOutgoing(message)) << "a ping is not answered on its own";

  host.Offer(tick, 5, 77, 80);
  Bundle bundle;
  while (host.TakeOutgoing(message))
    ASSERT_TRUE(bundle.Add(message.View()));
  std::vector<Message> said;
  for (std::span<const uint8_t> rest = bundle.View(); !rest.empty();) {
    const Decoded decoded = Decode(TakeMessage(rest));
    ASSERT_TRUE(decoded.Ok()) << decoded.what;
    said.push_back(decoded.message);
  }
  EXPECT_EQ(said, (std::vector<Message>{Record{tick, 5, 77}, Ping{80}, Pong{1000, 30}}));

  // The time the answer waited at the other side is not part of the trip.
  host.Receive(Encode(Pong{80, 30}).View(), 180);
  EXPECT_EQ(host.RoundTripMs(), 70);
  host.Offer(tick + 1, 5, 77, 200);
  while (host.TakeOutgoing(message))
    EXPECT_NE(message.bytes[0], Encode(Pong{}).bytes[0]) << "one ping, one answer";
}

TEST(NetLockstepTest, BadMessagesInPlayAreRefusedWithTheirReason) {
  struct Case {
    const char* name;
    std::vector<Message> messages;
    uint8_t seat;  // the side under test; the other is played by hand
    Fault fault;
  };
  auto records = [](uint32_t from, uint32_t to) {
    std::vector<Message> list;
    for (uint32_t tick = from; tick <= to; ++tick) {
      list.emplace_back(Record{tick, 1, 0});
    }
    return list;
  };
  const Case cases[] = {
      {"a record that skips a tick",
       {Record{0, 1, 0}, Record{2, 1, 0}},
       kHostSeat,
       Fault::OutOfTurn},
      {"a record twice", {Record{0, 1, 0}, Record{0, 1, 0}}, kHostSeat, Fault::OutOfTurn},
      {"records far ahead of play", records(0, Lockstep::kAhead + 1), kHostSeat,
       Fault::OutsideWindow},
      {"a delay from the guest", {DelayChange{2, 10}}, kHostSeat, Fault::OutOfTurn},
      {"a delay from a tick played", {DelayChange{2, 0}}, kGuestSeat, Fault::OutsideWindow},
      {"a delay from far ahead", {DelayChange{2, 1000}}, kGuestSeat, Fault::OutsideWindow},
      {"a pause for the other seat", {Pause{1, kHostSeat}}, kHostSeat, Fault::Seat},
      {"a pause not at its record's tick", {Pause{5, kGuestSeat}}, kHostSeat, Fault::OutsideWindow},
      {"a resume of no pause", {Resume{4, kHostSeat}}, kGuestSeat, Fault::OutOfTurn},
      {"a second hello",
       {Hello{kProtocolVersion, kRulesVersion, 1, 2, 3}},
       kGuestSeat,
       Fault::OutOfTurn},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint8_t other = c.seat == kHostSeat ? kGuestSeat : kHostSeat;
    Lockstep peer({.seat = c.seat, .seed = 3});
    peer.Receive(Encode(Hello{kProtocolVersion, kRulesVersion, other, uint8_t(other == 1 ? 2 : 0),
                              other == 1 ? 3u : 0u})
                     .View(),
                 0);
    peer.Receive(Encode(Welcome{}).View(), 0);
    ASSERT_TRUE(peer.Started());
    for (const Message& message : c.messages)
      peer.Receive(Encode(message).View(), 0);
    ASSERT_NE(peer.Stopped(), nullptr);
    EXPECT_EQ(peer.Stopped()->fault, c.fault) << FaultText(peer.Stopped()->fault);
    Encoded message, last;
    while (peer.TakeOutgoing(message))
      last = message;
    EXPECT_EQ(Decode(last.View()).message, Message(Refuse{c.fault}));
  }
  // Bytes no message has are refused with the decoder's reason.
  Lockstep peer({.seat = kHostSeat});
  const uint8_t delayOfFour[] = {5, 4, 9, 0, 0, 0};
  peer.Receive(delayOfFour, 0);
  ASSERT_NE(peer.Stopped(), nullptr);
  EXPECT_EQ(peer.Stopped()->fault, Fault::OutOfRange);
}

}  // namespace
}  // namespace kurpo::net
