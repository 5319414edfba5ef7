// One machine's side of a game for two played by delay-based lockstep: both machines run the whole
// game from the same seed, and all they exchange is what each player holds, tick by tick. What
// the local player holds at tick t plays at tick t + d on both machines, so that it has d ticks
// (d x 100 ms) to cross the network before it is needed; d starts at 1 and follows the round
// trip up to 3, changed by the host only, from a tick far enough ahead that both change at the
// same tick. With every record goes the hash of the sender's world, and the first tick that began
// from different worlds stops both sides as a desync. Nothing here reads a clock, touches a
// socket or allocates once constructed: the caller passes its milliseconds in, and carries the
// encoded messages between this object and its link to the other machine.
//
// How the game window and its socket (or a test's link) use it:
//
//   Lockstep peer({.seat = kHostSeat, .seed = seed, .players = 2});  // on the host
//   Lockstep peer({.seat = kGuestSeat});                             // on the guest
//
//   Sending: after constructing it and after every call below, send each message that
//   peer.TakeOutgoing(encoded) gives (encoded.View() is the bytes), in that order, until it
//   gives false. The link must deliver them whole and in order (a relay over a stream does).
//   Receiving: hand every message that comes to peer.Receive(bytes, nowMs), then send again.
//
//   Before play: receive and send until peer.Started() (peer.Game() then holds the host's seed
//   and players on both sides) or peer.Stopped() (refused: another version of the rules or of
//   the protocol, the wrong seat; Stopped()->fault says which, for the player to read).
//
//   Each tick t = 0, 1, 2, ..., as the game window's tick schedule falls due:
//     1. sample the local player's five controls (bit n is Control n) from the keys and pads:
//        whichever seat it has, the one player at this machine steers its own fish;
//     2. peer.Offer(t, controls, WorldHash(game), nowMs): the hash of the world as tick t begins;
//     3. send what it queued, and receive what has come (sending after each Receive);
//     4. answer = peer.Ready(t, nowMs):
//        - Ready: run tick t with answer.input, both players' controls as sim/input.h has them;
//        - Waiting: the other machine's record for this tick has not come (answer.waitedMs so
//          far). Wait for the socket, Receive, and ask Ready(t) again, without another Offer;
//          run the tick the moment it is ready, not at the next timer event (the schedule keeps
//          its place: TickSchedule::Take). Once one tick has waited LockstepConfig::giveUpMs,
//          Ready stops with Fault::Silent and tells the peer;
//        - Paused: a player paused before tick t (answer.who). Show the pause, keep receiving,
//          and ask Ready(t) again; peer.Resume() when the local player resumes;
//        - Stopped: the game is over: peer.Stopped() says why and at which tick.
//     5. the tick schedule moves later by peer.TakeSlipMs(), which keeps the two machines'
//        ticks centred on each other.
//
//   Taking a game up again: a side that lost the other mid-game keeps peer.Held() and meets the
//   other with a new Lockstep whose config holds it. Of two sides that both hold the game the one
//   further behind gives its world (the host when both stand at one tick), so that neither plays a
//   tick twice or leaves one out; a side that holds none takes the other's. The giver's caller,
//   once peer.WorldWanted(), hands its world as tick Held().tick begins to peer.GiveWorld(bytes);
//   the taker's caller, once peer.WorldArrived(), restores peer.World() (a world for
//   peer.TakeUpTick()) and says peer.AcceptWorld() or peer.RefuseWorld(). Then the taker gives,
//   for each tick peer.SeamWanted(tick) names, what its player held for the record made at that
//   tick (peer.GiveSeam), where neither side kept it. Once Started() again both play on from
//   TakeUpTick(): Offer that tick next.
//
//   peer.Pause() when the local player pauses: the game pauses, on both machines, at the first
//   tick where the next record plays. peer.Leave() when the player quits (then send once more).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "net/messages.h"
#include "net/tick_phase.h"
#include "sim/input.h"

namespace kurpo::net {

// A game in progress this side takes up again: the tick it stands at (the one it has not run), the
// delay there, and each seat's records that play from that tick on, made at ticks tick - delay
// to tick - 1 (entry i is tick - delay + i), -1 where this side has none.
struct HeldGame {
  uint32_t tick = 0;
  uint8_t delay = kMinDelay;
  std::array<int16_t, kMaxDelay> mine{-1, -1, -1};
  std::array<int16_t, kMaxDelay> theirs{-1, -1, -1};
};

struct LockstepConfig {
  uint8_t seat = kHostSeat;
  // The host's game; the guest takes the host's.
  uint64_t seed = 0;
  uint8_t players = 2;
  // How long Ready may wait for the other machine before it gives up.
  int64_t giveUpMs = 10'000;
  // On the host: whether the delay follows the round trip. A tool that plays faster than the game
  // keeps it at 1, so that every tick plays the records sampled for it: a change of delay plays
  // one tick's records twice or passes over one, which live play does not notice and a comparison
  // with a one-process run does.
  bool followRoundTrip = true;
  // Set: the game this side held when it lost the other.
  std::optional<HeldGame> held{};
};

struct GameStart {
  uint64_t seed = 0;
  uint8_t players = 0;
};

// Why and where a game stopped.
struct Stop {
  Fault fault = Fault::None;
  bool byPeer = false;  // the other machine refused us or left; otherwise this side stopped
  uint32_t tick = 0;    // the tick that did not run (for a desync, the first from different worlds)
  const char* what = "";  // a few words more on a fault found here
};

struct Answer {
  // Resumed comes from a session only: the game was taken up again, and goes on from `tick`,
  // which the caller offers next.
  enum class State : uint8_t { Ready, Waiting, Paused, Stopped, Resumed };
  State state = State::Waiting;
  uint32_t tick = 0;     // when Resumed
  InputRec input;        // when Ready
  int64_t waitedMs = 0;  // when Waiting: since Ready was first asked for this tick
  uint8_t who = 0;       // when Paused: the seat that paused
};

class Lockstep {
 public:
  // The messages a peer can hold for its caller to send; as each tick queues at most five, a
  // caller that sends after every call never comes near it.
  static constexpr int kOutgoing = 32;
  // Records of each side kept: from a few ticks behind the one being played to a few ahead.
  static constexpr int kRing = 16;
  // The furthest ahead of the tick being played a record of the peer may be.
  static constexpr int kAhead = kRing - kMaxDelay - 2;
  // A change of delay takes effect this many ticks after the host proposes it: by then the guest
  // has the proposal, as it came before the host's record it needs to play that far.
  static constexpr int kDelayLead = kMaxDelay + 1;
  // The fewest ticks between two changes of delay, so that jitter does not make it flap.
  static constexpr int kTicksBetweenChanges = 20;
  static constexpr int kPingEveryTicks = 2;
  // Until this tick pings are answered at once; later with the tick's next messages.
  static constexpr int64_t kPromptPongTicks = 30;
  static constexpr int kRoundTrips = 8;  // the round trip is the longest of the last this many
  static constexpr int64_t kTickMs = 100;
  // With the two schedules centred a record has d ticks less half the round trip to spare: the
  // delay keeps this much of it for jitter and the machines' own lateness.
  static constexpr int64_t kMarginMs = 20;
  // The delay goes down only once that need is this far below the smaller delay's ticks.
  static constexpr int64_t kLowerMarginMs = 20;

  explicit Lockstep(const LockstepConfig& config);

  bool TakeOutgoing(Encoded& message);
  void Receive(std::span<const uint8_t> bytes, int64_t nowMs);

  bool Started() const {
    return peerHello_ && peerWelcome_ && !takingUp_ && stop_.fault == Fault::None;
  }
  // The game as it stands, to take up again with a new Lockstep.
  HeldGame Held() const;
  // Whether this game was taken up again from another's (or this side's) held game, and at which
  // tick it goes on.
  bool TakenUp() const { return takeUpTick_ >= 0; }
  uint32_t TakeUpTick() const { return uint32_t(takeUpTick_ < 0 ? 0 : takeUpTick_); }
  uint8_t TakeUpDelay() const { return takeUpDelay_; }
  // The giver's side of taking a game up.
  bool WorldWanted() const { return worldWanted_ && !Stopped(); }
  void GiveWorld(std::span<const uint8_t> bytes);
  // The taker's side.
  bool WorldArrived() const { return worldArrived_ && !Stopped(); }
  std::span<const uint8_t> World() const { return {world_.data(), worldBytes_}; }
  void AcceptWorld();
  void RefuseWorld(const char* what);
  bool SeamWanted(uint32_t& tick) const;
  void GiveSeam(uint32_t tick, uint8_t controls);
  GameStart Game() const { return game_; }
  // Why it stopped, or null while it goes on.
  const Stop* Stopped() const { return stop_.fault == Fault::None ? nullptr : &stop_; }

  // The local player's controls (five bits) sampled at `tick`, and the hash of the world as that
  // tick began. Ticks are offered one after the other from 0, each before it is asked Ready.
  void Offer(uint32_t tick, uint8_t controls, uint64_t worldHash, int64_t nowMs);
  // Whether tick `tick`, the one after the last that was Ready, may run now, and with what.
  Answer Ready(uint32_t tick, int64_t nowMs);

  void Pause();
  // Goes on from the pause Ready answered; false when the game is not paused.
  bool Resume();
  void Leave();

  // The delay of what is held at `tick`, for ticks from a few before the one being played on.
  uint8_t DelayAt(int64_t tick) const;
  // The longest of the last round trips, 0 before the first.
  int64_t RoundTripMs() const;
  // How much later the caller's tick schedule moves, once a tick: the side whose ticks run ahead
  // of the peer's slips until they are centred (net/tick_phase.h).
  int64_t TakeSlipMs() { return phase_.TakeSlipMs(); }
  const TickPhase& Phase() const { return phase_; }

 private:
  struct Slot {
    int64_t tick = -1;
    uint8_t controls = 0;
    uint64_t hash = 0;
  };
  struct Change {
    int64_t from = 0;
    uint8_t delay = kMinDelay;
  };

  void Send(const Message& message);
  // Refuses what the peer sent and stops.
  void RefusePeer(Fault fault, const char* what);
  void Finish(Fault fault, uint32_t tick, const char* what);
  void StopBy(const Stop& stop);
  void OnMessage(const Hello& m);
  void OnMessage(const Welcome& m);
  void OnMessage(const net::Refuse& m);
  void OnMessage(const Record& m);
  void OnMessage(const DelayChange& m);
  void OnMessage(const net::Pause& m);
  void OnMessage(const net::Resume& m);
  void OnMessage(const Bye& m);
  void OnMessage(const Ping& m);
  void OnMessage(const Pong& m);
  void OnMessage(const TakeUp& m);
  void OnMessage(const WorldPart& m);
  void OnMessage(const net::Seam& m);
  // The first tick whose records play at the seam, and the tick the game goes on from.
  int64_t SeamFrom() const { return std::max<int64_t>(0, takeUpTick_ - takeUpDelay_); }
  // Whether that seat's record made at `tick` is held here.
  bool HasRecord(uint8_t seat, int64_t tick) const;
  void SetRecord(uint8_t seat, int64_t tick, uint8_t controls);
  // Once both seats' seam records are here: play goes on from the seam.
  void FinishTakeUp();
  // The taker, once it has the world and the giver's records: fills and sends its own, and goes on.
  void TryFinishTaker();
  void CompareHashes(int64_t tick);
  // The tick whose records play at `tick`: the last held whose delay brings it there by then
  // (when the delay rises, one tick plays the records before it again), -1 before the first.
  int64_t SourceTick(int64_t tick) const;
  // Both seats' records held at `source`, as the tick they play at reads them.
  InputRec Played(int64_t source) const;
  bool AddChange(int64_t from, uint8_t delay);
  void DropOldChanges();
  void ProposeDelay(int64_t tick);
  // Ends the pauses due around `tick` and goes on from it.
  void GoOn(int64_t tick);
  bool PauseDueAt(int64_t tick, uint8_t& who) const;
  int SeatIndex(uint8_t seat) const { return seat - kHostSeat; }

  LockstepConfig config_;
  uint8_t peerSeat_;
  bool peerHello_ = false;
  bool peerWelcome_ = false;
  GameStart game_;
  Stop stop_;

  std::array<Slot, kRing> mine_{};
  std::array<Slot, kRing> theirs_{};
  int64_t offered_ = -1;   // the last tick offered here
  int64_t received_ = -1;  // the last tick of the peer's records
  int64_t next_ = 0;       // the tick Ready answers for next

  std::array<Change, 4> changes_{};  // in order of `from`; the first covers every tick before
  int changeCount_ = 1;

  std::array<int64_t, kRoundTrips> roundTrips_{};
  int roundTripCount_ = 0;
  struct PongDue {
    uint32_t stamp = 0;
    int64_t sinceMs = -1;  // when the ping came; -1 while none waits for its answer
  };
  PongDue pong_;
  TickPhase phase_;

  std::array<int64_t, 2> pauseAt_{-1, -1};  // by seat: the tick each seat's pause falls before
  bool pauseWanted_ = false;
  int64_t proposedFrom_ = -kTicksBetweenChanges;  // the tick the host's last change began at
  int64_t resumedAt_ = -kMaxDelay - 2;            // the tick the last pause went on from
  int64_t waitingFor_ = -1;  // the tick Ready last answered Waiting for, and since when
  int64_t waitingSinceMs_ = 0;

  // Taking a game up: the tick and delay it goes on with, the roles, the world coming in parts.
  int64_t takeUpTick_ = -1;
  size_t worldBytes_ = 0;
  uint32_t peerHeldTick_ = 0;
  uint8_t takeUpDelay_ = kMinDelay;
  uint8_t parts_ = 0;
  uint8_t partsHeard_ = 0;
  uint8_t seams_ = 0;
  uint8_t seamsHeard_ = 0;
  bool takingUp_ = false;
  bool giver_ = false;
  bool worldWanted_ = false;
  bool worldArrived_ = false;
  bool worldAccepted_ = false;
  bool takeUpHeard_ = false;
  // The giver: which of the taker's seam records have come, by tick from SeamFrom().
  std::array<bool, kMaxDelay> seamFilled_{};
  std::array<uint8_t, kMaxWorldBytes> world_{};

  std::array<Encoded, kOutgoing> outgoing_{};
  int outgoingFirst_ = 0;
  int outgoingCount_ = 0;
};

}  // namespace kurpo::net
