// A game taken up again by the lockstep: two peers that lost each other mid-game, or one that
// lost its process, meet with new locksteps and go on from one tick with exactly the records the
// game would have played; a peer that sends a world no one asked for, or one out of order or of
// too many parts, is refused with the reason.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/lockstep.h"

namespace kurpo::net {
namespace {

// What seat `seat` holds at tick t, as a player whose keys follow the tick.
uint8_t Held(uint8_t seat, int64_t tick) {
  return uint8_t((seat == kHostSeat ? tick * 3 : tick * 7 + 3) % 32);
}
// The record both play at tick t >= 1 with a delay of 1.
uint16_t Expected(int64_t tick) {
  return uint16_t(Held(kHostSeat, tick - 1) | Held(kGuestSeat, tick - 1) << kControls);
}

// One side: its lockstep and a stand-in for its world, the hash of what it has played, which is
// the world the other side takes up.
struct Side {
  Side(uint8_t seat, std::optional<HeldGame> held = {})
      : seat(seat), peer({.seat = seat, .seed = 5, .followRoundTrip = false, .held = held}) {}
  uint8_t seat;
  Lockstep peer;
  uint32_t tick = 0;  // the tick not yet run
  uint64_t world = 0x5EED;
  std::vector<uint8_t> bytes;  // the world as it was given
  std::string refuse;          // set: the world that arrives is refused with this
};

uint64_t Mix(uint64_t world, uint16_t input) {
  return (world ^ input) * 0x9E3779B97F4A7C15ull;
}

// Does what a session does after each message: gives the world, takes it, fills the seam.
void Serve(Side& s) {
  if (s.peer.WorldWanted()) {
    s.bytes.clear();
    for (int i = 0; i < 8; ++i)
      s.bytes.push_back(uint8_t(s.world >> (8 * i)));
    // A world of several parts, as a real one is.
    s.bytes.resize(3 * kWorldPartBytes + 17, 0xAB);
    s.peer.GiveWorld(s.bytes);
  }
  if (s.peer.WorldArrived()) {
    const std::span<const uint8_t> world = s.peer.World();
    if (!s.refuse.empty()) return s.peer.RefuseWorld(s.refuse.c_str());
    ASSERT_EQ(world.size(), 3 * kWorldPartBytes + 17);
    s.world = 0;
    for (int i = 0; i < 8; ++i)
      s.world |= uint64_t(world[size_t(i)]) << (8 * i);
    s.tick = s.peer.TakeUpTick();
    s.peer.AcceptWorld();
  }
  uint32_t tick = 0;
  while (s.peer.SeamWanted(tick))
    s.peer.GiveSeam(tick, Held(s.seat, tick));
}

// Carries every message each way until neither has any.
void Exchange(Side& a, Side& b) {
  for (bool moved = true; moved;) {
    moved = false;
    Encoded message;
    for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      while (from->peer.TakeOutgoing(message)) {
        to->peer.Receive(message.View(), 0);
        Serve(*to);
        moved = true;
      }
    }
  }
}

// Both sides offer and run their ticks up to `until`; a side may be told to run one tick more.
void Play(Side& host, Side& guest, uint32_t until) {
  Exchange(host, guest);
  for (Side* s : {&host, &guest})
    if (s->tick == 0 && !s->peer.TakenUp()) s->peer.Offer(0, Held(s->seat, 0), s->world, 0);
  Exchange(host, guest);
  while (host.tick < until || guest.tick < until) {
    for (Side* s : {&host, &guest}) {
      if (s->tick >= until) continue;
      const Answer answer = s->peer.Ready(s->tick, 0);
      ASSERT_EQ(answer.state, Answer::State::Ready)
          << "seat " << int(s->seat) << " tick " << s->tick << ": "
          << (s->peer.Stopped() ? s->peer.Stopped()->what : "");
      if (s->tick > 0) {
        ASSERT_EQ(answer.input.Held, Expected(s->tick)) << "tick " << s->tick;
        s->world = Mix(s->world, answer.input.Held);
      }
      ++s->tick;
      s->peer.Offer(s->tick, Held(s->seat, s->tick), s->world, 0);
    }
    Exchange(host, guest);
  }
}

struct Lost {
  const char* name;
  bool hostKeeps;   // false: the host's process is gone and a new one comes
  bool guestKeeps;  // the same for the guest
  int hostAhead;    // ticks the host ran further than the guest before they lost each other
  uint32_t from;    // the tick both go on from
};

class TakeUpTest : public ::testing::TestWithParam<Lost> {};

TEST_P(TakeUpTest, BothGoOnFromOneTickWithTheRecordsTheGameWouldHavePlayed) {
  const Lost& c = GetParam();
  Side host(kHostSeat);
  Side guest(kGuestSeat);
  Play(host, guest, 40);
  // One side runs ahead by the records it had before the link went.
  Side& ahead = c.hostAhead > 0 ? host : guest;
  for (int n = 0; n < (c.hostAhead < 0 ? -c.hostAhead : c.hostAhead); ++n) {
    ASSERT_EQ(ahead.peer.Ready(ahead.tick, 0).state, Answer::State::Ready);
    ahead.world = Mix(ahead.world, Expected(ahead.tick));
    ++ahead.tick;
    ahead.peer.Offer(ahead.tick, Held(ahead.seat, ahead.tick), ahead.world, 0);
  }

  const auto again = [](Side& old, bool keeps) {
    auto side =
        std::make_unique<Side>(old.seat, keeps ? std::optional(old.peer.Held()) : std::nullopt);
    if (keeps) {
      side->tick = old.tick;
      side->world = old.world;
    }
    return side;
  };
  std::unique_ptr<Side> host2 = again(host, c.hostKeeps);
  std::unique_ptr<Side> guest2 = again(guest, c.guestKeeps);
  Exchange(*host2, *guest2);
  for (Side* s : {host2.get(), guest2.get()}) {
    ASSERT_TRUE(s->peer.Started()) << "seat " << int(s->seat);
    EXPECT_TRUE(s->peer.TakenUp());
    EXPECT_EQ(s->peer.TakeUpTick(), c.from);
    s->tick = c.from;
    s->peer.Offer(c.from, Held(s->seat, c.from), s->world, 0);
  }
  EXPECT_EQ(host2->world, guest2->world);
  // The worlds' hashes go with every record: had they differed, the lockstep would stop.
  Play(*host2, *guest2, c.from + 30);
  EXPECT_EQ(host2->peer.Stopped(), nullptr);
  EXPECT_EQ(host2->world, guest2->world);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, TakeUpTest,
    ::testing::Values(Lost{"GuestProcessGone", true, false, 0, 40},
                      Lost{"HostProcessGone", false, true, 0, 40},
                      Lost{"GuestGoneWhileTheHostRanAhead", true, false, 1, 41},
                      Lost{"BothKeepTheHostBehindGives", true, true, -1, 40},
                      Lost{"BothKeepTheGuestBehindGives", true, true, 1, 40},
                      Lost{"BothKeepAtOneTickTheHostGives", true, true, 0, 40}),
    [](const auto& info) { return std::string(info.param.name); });

// A guest that comes back to a host holding the game at tick 20, and what the host then sends.
struct Hostile {
  const char* name;
  std::function<std::vector<Message>()> messages;  // what a bad host sends after its hello
  bool guestHolds;  // the guest's hello says it holds a game, so a world is asked of the host
  Fault fault;
  const char* what;
};

class HostileTakeUpTest : public ::testing::TestWithParam<Hostile> {};

WorldPart Part(uint8_t index, uint16_t size) {
  WorldPart part;
  part.index = index;
  part.size = size;
  return part;
}

TEST_P(HostileTakeUpTest, IsRefusedWithTheReasonAndNothingTakenUp) {
  const Hostile& c = GetParam();
  // A guest holding the game further behind than the host is the one to give the world.
  HeldGame held{.tick = 15, .delay = 1, .mine = {Held(kGuestSeat, 14), -1, -1}};
  Side guest(kGuestSeat, c.guestHolds ? std::optional(held) : std::nullopt);
  // The host's hello as a real one says it, then its bad messages.
  Lockstep real({.seat = kHostSeat, .seed = 5, .held = HeldGame{.tick = 20}});
  Encoded first;
  ASSERT_TRUE(real.TakeOutgoing(first));
  guest.peer.Receive(first.View(), 0);
  guest.peer.Receive(Encode(Welcome{}).View(), 0);
  for (const Message& m : c.messages())
    guest.peer.Receive(Encode(m).View(), 0);
  const Stop* stop = guest.peer.Stopped();
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->fault, c.fault);
  EXPECT_NE(std::string(stop->what).find(c.what), std::string::npos) << stop->what;
  EXPECT_FALSE(guest.peer.Started());
  EXPECT_FALSE(guest.peer.WorldArrived());
}

INSTANTIATE_TEST_SUITE_P(
    Refused, HostileTakeUpTest,
    ::testing::Values(
        Hostile{"AWorldWhenTheGuestWasToGiveIt",
                [] {
                  return std::vector<Message>{TakeUp{20, 1, 1, 0}};
                },
                true, Fault::OutOfTurn, "not asked for"},
        Hostile{"AWorldOfAnotherTickThanTheHello",
                [] {
                  return std::vector<Message>{TakeUp{25, 1, 1, 2}};
                },
                false, Fault::OutOfRange, "another tick"},
        Hostile{"APartBeforeTheWorldWasSaid", [] { return std::vector<Message>{Part(0, 5)}; },
                false, Fault::OutOfTurn, "not asked for"},
        Hostile{"PartsOutOfOrder",
                [] {
                  return std::vector<Message>{TakeUp{20, 1, 2, 2}, Part(1, 5)};
                },
                false, Fault::OutOfTurn, "out of order"},
        Hostile{"MorePartsThanSaid",
                [] {
                  return std::vector<Message>{TakeUp{20, 1, 1, 2}, Part(0, 5), Part(1, 5)};
                },
                false, Fault::OutOfTurn, "more parts"},
        Hostile{"APartShortOfItsSize",
                [] {
                  return std::vector<Message>{TakeUp{20, 1, 2, 2}, Part(0, 5)};
                },
                false, Fault::OutOfRange, "short of its size"},
        Hostile{
            "ASeamRecordOutsideTheSeam",
            [] {
              return std::vector<Message>{TakeUp{20, 1, 1, 2}, Part(0, 5), Seam{12, kHostSeat, 1}};
            },
            false, Fault::OutsideWindow, "outside"},
        Hostile{"MoreSeamRecordsThanTicks",
                [] {
                  return std::vector<Message>{TakeUp{20, 1, 1, 6}};
                },
                false, Fault::OutOfRange, "more records of the seam"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileTakeUpTest, AWorldTheTakerRefusesStopsBothWithTheReason) {
  Side host(kHostSeat, HeldGame{.tick = 10, .delay = 1, .mine = {Held(kHostSeat, 9), -1, -1}});
  Side guest(kGuestSeat);
  guest.refuse = "a field out of range";
  Exchange(host, guest);
  ASSERT_NE(guest.peer.Stopped(), nullptr);
  EXPECT_EQ(guest.peer.Stopped()->fault, Fault::OutOfRange);
  EXPECT_STREQ(guest.peer.Stopped()->what, "a field out of range");
  ASSERT_NE(host.peer.Stopped(), nullptr);
  EXPECT_TRUE(host.peer.Stopped()->byPeer);
  EXPECT_FALSE(host.peer.Started());
}

}  // namespace
}  // namespace kurpo::net
