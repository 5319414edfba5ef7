// The room server's table on its own, with a clock of the test's: who sits where, what each
// message becomes, and which connection each limit closes (that one, and no other).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "relay/envelope.h"
#include "relay/outbox.h"
#include "relay/room_code.h"
#include "relay/rooms.h"

namespace kurpo::relay {
namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The default path for Join. Its code is already in canonical form, so it is also how the room
// appears in the log lines expected further down.
constexpr std::string_view kRoom = "/room/7K3M9QXT";

// The three bytes of a word from the relay itself: the kFromRelay mark, the notice, then the seat
// it is about, or 0 where it names none (kYouWatch, kRoomFull). A relayed message starts with the
// speaker's seat, 1 or 2, instead. The function shares the enum's name; before :: the compiler
// looks up only types and namespaces, so Notice::kSeatLeft still means the enum.
Bytes Notice(Notice notice, int seat) {
  return {kFromRelay, uint8_t(notice), uint8_t(seat)};
}

// A table, its clock and everything it has asked the server to do since the last Take.
class Relay {
 public:
  // The logger holds this Relay's address, so a Relay has to stay where it was built; a copy's
  // table would go on writing to the first one's log.
  explicit Relay(const Limits& limits = {})
      : table(limits, [this](const std::string& line) { log.push_back(line); }) {}

  // Admits a connection but asks for no room, which leaves it in its handshake. The id comes back
  // even when the table refuses the address; the refusal shows only as a close in the next Take.
  ConnectionId Connect(const std::string& address = "192.0.2.1") {
    const ConnectionId id = next_++;
    table.Admit(id, address, now, out_);
    return id;
  }
  // Admits and asks for a room in one go. Open answers true even when the room turns out to be
  // full, so this suits any valid path; a path that should be refused has to go through Connect
  // and table.Open.
  ConnectionId Join(std::string_view path = kRoom, const std::string& address = "192.0.2.1") {
    const ConnectionId id = Connect(address);
    EXPECT_TRUE(table.Open(id, path, now, out_)) << path;
    return id;
  }
  void Say(ConnectionId id, const Bytes& bytes, bool binary = true) {
    table.Receive(id, bytes, binary, now, out_);
  }
  // Tells the table that the wire is gone, as opposed to the table deciding on a close. A second
  // call for the same id must do nothing.
  void Leave(ConnectionId id) { table.Closed(id, now, out_); }
  void Expire() { table.Expire(now, out_); }

  // What went to each connection and which were closed, since the last call.
  struct Taken {
    // Messages stay in the order they were queued for each connection; the order between
    // connections is lost. Reading with [] adds an empty entry for an absent connection, so tests
    // that prove silence use contains or compare the whole map.
    std::map<ConnectionId, std::vector<Bytes>> sent;
    std::map<ConnectionId, CloseReason> closed;
  };
  // Sorts the queued actions by connection and empties the queue. Tests also call it just to throw
  // away the notices that their joins caused.
  Taken Take() {
    Taken taken;
    for (const Actions::Send& send : out_.sends)
      taken.sent[send.to].push_back(*send.bytes);
    for (const Actions::Close& close : out_.closes) {
      // The map would quietly merge two closes of one connection, so a repeat is caught here
      // before it is overwritten.
      EXPECT_FALSE(taken.closed.contains(close.who)) << "closed twice: " << close.who;
      taken.closed[close.who] = close.why;
    }
    out_ = {};
    return taken;
  }

  RoomTable table;
  std::vector<std::string> log;
  // Moves only when a test adds to it, so calls in a row happen at the same instant and limits can
  // be tested to the millisecond.
  Clock::time_point now{};

 private:
  ConnectionId next_ = 1;
  Actions out_;
};

TEST(RelayRooms, TwoSeatsThenEightWatchersThenTheRoomIsFull) {
  Relay relay;
  const ConnectionId first = relay.Join();
  EXPECT_EQ(relay.Take().sent[first], std::vector<Bytes>{Notice(Notice::kYouAreSeat, 1)});

  const ConnectionId second = relay.Join();
  Relay::Taken taken = relay.Take();
  // A newcomer hears its own seat first and then who is already there, while those present hear
  // only of the newcomer.
  EXPECT_EQ(taken.sent[second],
            (std::vector<Bytes>{Notice(Notice::kYouAreSeat, 2), Notice(Notice::kSeatJoined, 1)}));
  EXPECT_EQ(taken.sent[first], std::vector<Bytes>{Notice(Notice::kSeatJoined, 2)});

  for (int watcher = 0; watcher < kMaxWatchers; ++watcher) {
    const ConnectionId id = relay.Join();
    taken = relay.Take();
    EXPECT_EQ(taken.sent[id],
              (std::vector<Bytes>{Notice(Notice::kYouWatch, 0), Notice(Notice::kSeatJoined, 1),
                                  Notice(Notice::kSeatJoined, 2)}))
        << "watcher " << watcher;
    EXPECT_EQ(taken.sent.size(), 1u) << "a watcher's coming is told to no one";
    EXPECT_TRUE(taken.closed.empty());
  }

  // The eleventh connection is two seats and eight watchers too many by one. Open still accepts
  // its path; it is then told the room is full and closed, and the table has dropped it before any
  // Leave, hence 10 connections below.
  const ConnectionId eleventh = relay.Join();
  taken = relay.Take();
  EXPECT_EQ(taken.sent[eleventh], std::vector<Bytes>{Notice(Notice::kRoomFull, 0)});
  EXPECT_EQ(taken.sent.size(), 1u);
  EXPECT_EQ(taken.closed,
            (std::map<ConnectionId, CloseReason>{{eleventh, CloseReason::kRoomFull}}));
  EXPECT_EQ(relay.table.Connections(), 10u);
}

TEST(RelayRooms, MessagesGoToTheOtherSeatAndTheWatchersStampedWithTheirSeat) {
  Relay relay;
  const ConnectionId one = relay.Join(), two = relay.Join(), watcher = relay.Join();
  // Sits in another room, so its absence from the maps below shows that messages stay within their
  // own room.
  const ConnectionId elsewhere = relay.Join("/room/00000000");
  relay.Take();

  // The zero in the middle must pass through like any other byte. The speaker's seat goes in
  // front, so three bytes arrive as four, and the speaker gets no copy.
  relay.Say(one, {0xAB, 0x00, 0xCD});
  Relay::Taken taken = relay.Take();
  const std::vector<Bytes> from_one = {{1, 0xAB, 0x00, 0xCD}};
  EXPECT_EQ(taken.sent,
            (std::map<ConnectionId, std::vector<Bytes>>{{two, from_one}, {watcher, from_one}}));
  // An empty message is still delivered, as the lone stamp {2}.
  relay.Say(two, {});
  taken = relay.Take();
  const std::vector<Bytes> from_two = {{2}};
  EXPECT_EQ(taken.sent,
            (std::map<ConnectionId, std::vector<Bytes>>{{one, from_two}, {watcher, from_two}}));
  // A seat alone in its room speaks to no one, and is not closed for it.
  relay.Say(elsewhere, {7});
  taken = relay.Take();
  EXPECT_TRUE(taken.sent.empty());
  EXPECT_TRUE(taken.closed.empty());
}

TEST(RelayRooms, ASeatThatLeavesIsTakenByTheNextConnectionNotByAWatcher) {
  Relay relay;
  const ConnectionId one = relay.Join(), two = relay.Join(), watcher = relay.Join();
  relay.Take();

  relay.Leave(one);
  Relay::Taken taken = relay.Take();
  const std::vector<Bytes> left = {Notice(Notice::kSeatLeft, 1)};
  EXPECT_EQ(taken.sent, (std::map<ConnectionId, std::vector<Bytes>>{{two, left}, {watcher, left}}));
  relay.Leave(one);  // the wire's word of it coming late changes nothing
  EXPECT_TRUE(relay.Take().sent.empty());

  // The same code in small letters has to lead to the same room, which the count of one room at
  // the end confirms. The newcomer gets seat 1 though the watcher has waited longer.
  const ConnectionId back = relay.Join("/room/7k3m9qxt");
  taken = relay.Take();
  EXPECT_EQ(taken.sent[back],
            (std::vector<Bytes>{Notice(Notice::kYouAreSeat, 1), Notice(Notice::kSeatJoined, 2)}));
  EXPECT_EQ(taken.sent[two], std::vector<Bytes>{Notice(Notice::kSeatJoined, 1)});
  EXPECT_EQ(taken.sent[watcher], std::vector<Bytes>{Notice(Notice::kSeatJoined, 1)});

  relay.Say(back, {5});
  taken = relay.Take();
  EXPECT_EQ(taken.sent[two], (std::vector<Bytes>{Bytes{1, 5}}));
  EXPECT_EQ(taken.sent[watcher], (std::vector<Bytes>{Bytes{1, 5}}));
  EXPECT_EQ(relay.table.Rooms(), 1u);
}

TEST(RelayRooms, OnlyARoomPathWithAValidCodeIsTaken) {
  struct Case {
    std::string path;
    bool taken;
  };
  // The bad codes cover wrong lengths (7, 9 and 10), wrong characters, and text before or after
  // the code. The one with a zero byte gives its length, 14, because a plain literal would end at
  // that byte; with 6 for the prefix it leaves 8 characters, so only the byte itself is wrong.
  const Case cases[] = {
      {"/room/7K3M9QXT", true},
      {"/room/7k3m9qxt", true},
      {"/room/0123456789", false},
      {"/room/ABCDEFG", false},
      {"/room/ABCDEFGHJ", false},
      {"/room/ABCDEFGU", false},  // U is no letter of a code
      {"/room/ABCD EFG", false},
      {"/room/ABCD-EFG", false},
      {std::string("/room/ABCDEFG\0", 14), false},
      {"/room/ABCDEFGH/", false},
      {"/room/ABCDEFGH?seat=1", false},
      {"/room/", false},
      {"/rooms/ABCDEFGH", false},
      {"/ROOM/ABCDEFGH", false},
      {"room/ABCDEFGH", false},
      {"//room/ABCDEFGH", false},
      {"/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so the counts of rooms and connections can only come from this
    // one path.
    Relay relay;
    const ConnectionId id = relay.Connect();
    Actions ignored;
    EXPECT_EQ(relay.table.Open(id, c.path, relay.now, ignored), c.taken) << c.path;
    EXPECT_EQ(relay.table.Rooms(), c.taken ? 1u : 0u) << c.path;
    EXPECT_EQ(relay.table.Connections(), c.taken ? 1u : 0u) << "a refused path is forgotten";
  }
}

// The server asks once per connection; a second asking is refused like a bad path, and the
// connection forgotten as the refusal says, its seat freed.
TEST(RelayRooms, AConnectionThatAsksTwiceIsRefusedAndForgotten) {
  Relay relay;
  const ConnectionId one = relay.Join(), two = relay.Join();
  relay.Take();
  // Open is called directly here, so its actions land in this object and not in what Take reads.
  Actions actions;
  EXPECT_FALSE(relay.table.Open(one, kRoom, relay.now, actions));
  ASSERT_EQ(actions.sends.size(), 1u);
  EXPECT_EQ(actions.sends[0].to, two);
  EXPECT_EQ(*actions.sends[0].bytes, Notice(Notice::kSeatLeft, 1));
  EXPECT_EQ(relay.table.Connections(), 1u);
}

TEST(RelayRoomCodes, CodesAreFortyBitsInLettersThatCannotBeMistaken) {
  EXPECT_EQ(RoomCodeFromBits(0), "00000000");
  // Eight letters of five bits each make the 40 bits, so all ones gives the last letter, Z, in
  // every place.
  EXPECT_EQ(RoomCodeFromBits((uint64_t{1} << kRoomCodeBits) - 1), "ZZZZZZZZ");
  EXPECT_EQ(RoomCodeFromBits(31), "0000000Z");
  // 31 is the most one letter holds; 32 carries into the letter to its left, so the highest bits
  // come first.
  EXPECT_EQ(RoomCodeFromBits(32), "00000010");
  EXPECT_EQ(RoomCodeFromBits(uint64_t{1} << kRoomCodeBits), "00000000") << "only 40 bits count";
  for (const char letter : std::string_view("ILOU")) {
    EXPECT_EQ(kRoomCodeLetters.find(letter), std::string_view::npos) << letter;
  }
  EXPECT_EQ(kRoomCodeLetters.size(), 32u);

  // Read as the eye reads them: any case, I and L as 1, O as 0.
  EXPECT_EQ(CanonicalRoomCode("abcdefgh"), "ABCDEFGH");
  // Letter by letter: o gives 0, the next three give 1, 0 stays, both z's become Z and 9 stays.
  EXPECT_EQ(CanonicalRoomCode("oIlL0zZ9"), "01110ZZ9");
  EXPECT_EQ(CanonicalRoomCode("ABCDEFGu"), std::nullopt);

  // The fixed seed makes each run draw the same numbers.
  std::mt19937_64 random(2027);
  std::set<std::string> codes;
  for (int i = 0; i < 1000; ++i) {
    const std::string code = NewRoomCode(random);
    EXPECT_EQ(CanonicalRoomCode(code), code);
    codes.insert(code);
  }
  // Among 1000 random 40-bit codes there are about 500,000 pairs and about 1.1 million million
  // possible codes, so even one repeat would point to bits that are not being drawn.
  EXPECT_EQ(codes.size(), 1000u);
  // Every letter comes up in every place: all 40 bits are drawn.
  for (size_t place = 0; place < kRoomCodeLength; ++place) {
    std::set<char> letters;
    for (const std::string& code : codes)
      letters.insert(code[place]);
    EXPECT_EQ(letters.size(), 32u) << "place " << place;
  }
}

TEST(RelayRooms, EachLimitClosesOnlyItsOffender) {
  struct Case {
    const char* name;
    // Commits the offence with the room already full of its two seats and two watchers; the loop
    // below then checks who was closed and why.
    std::function<void(Relay&, ConnectionId seat, ConnectionId watcher)> offend;
    bool the_watcher;  // the watcher offends, not the seat
    CloseReason why;
  };
  const Case cases[] = {
      {"a message over the size",
       [](Relay& relay, ConnectionId seat, ConnectionId) {
         // Exactly the largest size is still allowed, and the next message is one byte over. The
         // wrong size rule would show as a missing close.
         relay.Say(seat, Bytes(kMaxMessageBytes, 1));
         relay.Say(seat, Bytes(kMaxMessageBytes + 1, 1));
       },
       false, CloseReason::kTooLarge},
      {"a text message",
       [](Relay& relay, ConnectionId seat, ConnectionId) {
         relay.Say(seat, {'h', 'i'}, false);
       },
       false, CloseReason::kNotBinary},
      {"more than the burst at once",
       [](Relay& relay, ConnectionId seat, ConnectionId) {
         // The <= sends one message more than the burst, and the clock stands still meanwhile, so
         // no allowance comes back.
         for (int i = 0; i <= kMessageBurst; ++i)
           relay.Say(seat, {1});
       },
       false, CloseReason::kTooFast},
      {"a watcher who speaks",
       [](Relay& relay, ConnectionId, ConnectionId watcher) { relay.Say(watcher, {1}); }, true,
       CloseReason::kWatcherSpoke},
  };
  for (const Case& c : cases) {
    Relay relay;
    const ConnectionId one = relay.Join(), two = relay.Join();
    const ConnectionId watcher = relay.Join(), other_watcher = relay.Join();
    relay.Take();
    c.offend(relay, one, watcher);
    const ConnectionId offender = c.the_watcher ? watcher : one;
    Relay::Taken taken = relay.Take();
    // Comparing the whole map proves both the reason and that nobody else was closed.
    EXPECT_EQ(taken.closed, (std::map<ConnectionId, CloseReason>{{offender, c.why}})) << c.name;
    if (!c.the_watcher) {
      // The last message, not the only one: in the size and speed cases the other seat first
      // received what was sent within the limit.
      EXPECT_EQ(taken.sent[two].back(), Notice(Notice::kSeatLeft, 1)) << c.name;
    }
    // The rest of the room carries on.
    relay.Say(two, {9});
    taken = relay.Take();
    EXPECT_TRUE(taken.closed.empty()) << c.name;
    // The second watcher is the one checked because the first may be the offender.
    EXPECT_EQ(taken.sent[other_watcher], (std::vector<Bytes>{Bytes{2, 9}})) << c.name;
    EXPECT_EQ(taken.sent.contains(offender), false) << c.name;
  }
}

TEST(RelayRooms, ASteadySixtyMessagesASecondIsNeverTooFast) {
  Relay relay;
  const ConnectionId one = relay.Join(), two = relay.Join();
  relay.Take();
  for (int i = 0; i < 10 * kMessagesPerSecond; ++i) {
    // At 60 a second the division gives 16666 whole microseconds, slightly faster than the rate;
    // the added one makes it 16667, just slower, so rounding cannot trip the limit.
    relay.now += std::chrono::microseconds(1'000'000 / kMessagesPerSecond + 1);
    relay.Say(one, {1});
  }
  // Then a burst after a pause, as after a stall of the game.
  relay.now += seconds(1);
  // Exactly the burst this time, one fewer than in the offending case above, with the clock still.
  for (int i = 0; i < kMessageBurst; ++i)
    relay.Say(one, {2});
  const Relay::Taken taken = relay.Take();
  EXPECT_TRUE(taken.closed.empty());
  // The full count shows that no message was silently dropped in place of a close.
  EXPECT_EQ(taken.sent.at(two).size(), size_t(10 * kMessagesPerSecond + kMessageBurst));
}

TEST(RelayRooms, ConnectionsPerAddressAreCounted) {
  Limits limits;
  limits.connections_per_address = 3;
  Relay relay(limits);
  std::vector<ConnectionId> near;
  near.reserve(3);
  for (int i = 0; i < 3; ++i)
    near.push_back(relay.Join(kRoom, "192.0.2.1"));
  // The fourth from this address is turned away on admission, before it asks for a room, while
  // another address still gets in.
  const ConnectionId stalled = relay.Connect("192.0.2.1");
  const ConnectionId far = relay.Join(kRoom, "198.51.100.7");
  Relay::Taken taken = relay.Take();
  EXPECT_EQ(taken.closed,
            (std::map<ConnectionId, CloseReason>{{stalled, CloseReason::kTooManyConnections}}));
  EXPECT_EQ(taken.sent[far].front(), Notice(Notice::kYouWatch, 0));

  // A place freed, by any way out, is a place again.
  relay.Say(near[2], {1});  // a watcher who speaks
  relay.Take();
  relay.Join(kRoom, "192.0.2.1");
  EXPECT_TRUE(relay.Take().closed.empty());
  // One place was freed and one was filled again, so the next connection must be over the limit
  // once more.
  relay.Connect("192.0.2.1");
  EXPECT_EQ(relay.Take().closed.size(), 1u);
}

TEST(RelayRooms, AHandshakeThatNeverAsksForARoomIsClosedInTime) {
  Relay relay;
  const ConnectionId seat = relay.Join();
  const ConnectionId stalled = relay.Connect();
  // One millisecond short of five seconds leaves it open; the next one, at exactly 5000 ms, closes
  // it.
  relay.now += milliseconds(4999);
  relay.Expire();
  EXPECT_TRUE(relay.Take().closed.empty());
  relay.now += milliseconds(1);
  relay.Expire();
  const Relay::Taken taken = relay.Take();
  EXPECT_EQ(taken.closed,
            (std::map<ConnectionId, CloseReason>{{stalled, CloseReason::kHandshakeStalled}}));
  EXPECT_FALSE(taken.sent.contains(seat));
  EXPECT_EQ(relay.table.Connections(), 1u);
}

TEST(RelayRooms, ARoomWithoutAMessageForTenMinutesIsClosedWithEveryoneInIt) {
  Relay relay;
  const ConnectionId one = relay.Join(), two = relay.Join(), watcher = relay.Join();
  relay.now += minutes(2);
  const ConnectionId busy = relay.Join("/room/BZZYR00M");
  relay.Join("/room/BZZYR00M");
  relay.now += minutes(7);
  relay.Say(one, {1});  // keeps the first room
  relay.now += minutes(9) + seconds(59);
  // Idleness takes effect when Expire runs, so this message saves a room that has been silent
  // since minute 2. The first room last spoke at minute 9 and the clock is at 18:59, one second
  // short of its ten minutes.
  relay.Say(busy, {1});
  relay.Expire();
  Relay::Taken taken = relay.Take();
  EXPECT_TRUE(taken.closed.empty());

  relay.now += seconds(1);
  relay.Expire();
  taken = relay.Take();
  EXPECT_EQ(taken.closed, (std::map<ConnectionId, CloseReason>{{one, CloseReason::kRoomIdle},
                                                               {two, CloseReason::kRoomIdle},
                                                               {watcher, CloseReason::kRoomIdle}}));
  EXPECT_EQ(relay.table.Rooms(), 1u);
  EXPECT_EQ(relay.table.Connections(), 2u);
  ASSERT_EQ(relay.log.size(), 3u);
  EXPECT_EQ(relay.log[2],
            "kurpo-relay: room 7K3M9QXT closed (idle) after 1140 s; seats taken 2, watchers at "
            "most 1");
}

TEST(RelayRooms, ALineForEveryRoomOpenedAndClosedWithNoAddressInIt) {
  Relay relay;
  const ConnectionId one = relay.Join(kRoom, "203.0.113.9");
  const ConnectionId two = relay.Join(kRoom, "203.0.113.9");
  relay.Leave(two);
  const ConnectionId back = relay.Join(kRoom, "203.0.113.9");
  const ConnectionId watcher = relay.Join(kRoom, "203.0.113.9");
  relay.now += seconds(75);
  relay.Leave(watcher);
  relay.Leave(one);
  relay.Leave(back);
  relay.Join("/room/ZZZZZZZZ");
  Actions ignored;
  relay.table.CloseAll(relay.now, ignored);
  // Seats taken counts each time a seat was filled, so one, two and back make 3 though there are
  // two seats; watchers are counted at their peak. Whole lines are compared, so a stray address
  // would fail the test.
  EXPECT_EQ(relay.log, (std::vector<std::string>{
                           "kurpo-relay: room 7K3M9QXT opened",
                           "kurpo-relay: room 7K3M9QXT closed (empty) after 75 s; seats taken 3, "
                           "watchers at most 1",
                           "kurpo-relay: room ZZZZZZZZ opened",
                           "kurpo-relay: room ZZZZZZZZ closed (relay stopping) after 0 s; seats "
                           "taken 1, watchers at most 0",
                       }));
  EXPECT_EQ(relay.table.Connections(), 0u);
}

// A connection's queue gives back what it was given, oldest first, whatever its ring went through
// (growing while its oldest message sat in the middle of it), and takes no more than its most.
TEST(RelayOutbox, FirstInFirstOutUpToItsMostAcrossGrowth) {
  struct Case {
    const char* name;
    std::vector<int> steps;  // n > 0 pushes n messages, n < 0 pops -n
  };
  // In the second case the count goes 3, 1, 5, 2, 6, 0, so the queue grows after its front has
  // moved. In the third, three pushes meet a full queue and must be refused without disturbing the
  // six already held.
  const Case cases[] = {
      {"filled, emptied, filled again", {5, -5, 5, -5}},
      {"grown while its front had moved on", {3, -2, 4, -3, 4, -6}},
      {"to its most and past it", {6, 3, -6}},
      {"popped when empty", {-2, 2, -4, 1, -1}},
  };
  constexpr size_t kMost = 6;
  for (const Case& c : cases) {
    Outbox queue(kMost, kMaxDeliveredBytes);
    std::vector<Bytes> expected;  // what it should hold, oldest first
    uint8_t next = 0;
    for (const int step : c.steps) {
      for (int i = 0; i < step; ++i) {
        // Length and content both depend on the number, such as 7 giving three bytes of 7, so a
        // message cut short, mixed up or out of order is noticed. Refused messages use up a number
        // too.
        const Bytes message(1 + size_t(next) % 5, next);
        ++next;
        const bool fits = expected.size() < kMost;
        EXPECT_EQ(queue.Push(message), fits) << c.name;
        if (fits) expected.push_back(message);
      }
      for (int i = 0; i < -step; ++i) {
        // Stops the test on a mismatch, since the lines below read the front of both queues.
        ASSERT_EQ(queue.Empty(), expected.empty()) << c.name;
        if (expected.empty()) {
          queue.Pop();  // nothing to take: no harm done
          continue;
        }
        // A view and not a copy, so it is compared before Pop gives the message up.
        const std::span<const uint8_t> front = queue.Front();
        EXPECT_EQ(Bytes(front.begin(), front.end()), expected.front()) << c.name;
        expected.erase(expected.begin());
        queue.Pop();
      }
      EXPECT_EQ(queue.Size(), expected.size()) << c.name;
    }
  }
}

}  // namespace
}  // namespace kurpo::relay
