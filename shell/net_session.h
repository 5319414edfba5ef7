// One seat of a game for two through the relay, without a wait of its own: the link to the room,
// the relay's envelope and notices, the step back and retry when the relay seats us in the other
// seat (it seats whoever comes first as 1), the meeting (each hello goes once both seats are in the
// room: one sent to an empty room reaches no one) and the lockstep. Its caller pumps it after each
// of the link's events and each tick, with its milliseconds; the game window runs it inside its
// event loop, kurpo-trace between bounded waits of its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "net/bundle.h"
#include "net/lockstep.h"
#include "platform/platform.h"

namespace kurpo {

struct NetSessionConfig {
  std::string url;  // ws://HOST:PORT/room/CODE
  uint8_t seat = net::kHostSeat;
  uint64_t seed = 0;  // the host's game; the guest takes the host's
  // How long the relay may take to seat us, and a seat may keep stepping back, before the session
  // gives up; 0 to wait for the other seat for as long as the caller likes.
  int64_t joinMs = 10'000;
  // How long the other seat may take to come once we hold ours; 0 for no limit (a host waits
  // for its guest for as long as its window is open).
  int64_t otherMs = 10'000;
  // Whether the delay follows the round trip; a tool that plays faster than the game, and is
  // compared with a one-process run, keeps it at one tick (see net::LockstepConfig).
  bool followRoundTrip = true;
  // How long a seat that lost the other mid-game (its own link, or the other's) tries to meet it
  // again before it plays on alone.
  int64_t comeBackMs = 30'000;
  // What taking a game up again needs of the caller: its world as the tick it stands at begins;
  // the other side's world restored for `tick` (the refusal in a few words, empty once taken);
  // what its player holds for the record that plays at `playTick`.
  std::function<std::span<const uint8_t>()> giveWorld{};
  std::function<std::string(uint32_t tick, std::span<const uint8_t> world)> takeWorld{};
  std::function<uint8_t(uint32_t playTick)> seamControls{};
};

class NetSession {
 public:
  enum class State : uint8_t {
    Joining,   // the link connects, or the relay has not seated us where we asked
    BothHere,  // both seats are in the room, saying hello
    Started,   // both agree on the game: it plays tick by tick
    Stopped,   // for good: Why() says why
  };

  NetSession(Platform& platform, NetSessionConfig config);
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Opens and reopens the link, takes every message that came, and sends what is due.
  void Pump(int64_t nowMs);

  State GetState() const { return state_; }
  uint8_t Seat() const { return config_.seat; }
  uint8_t OtherSeat() const;
  // The link of the moment, to wait on; null between two tries.
  NetLink* Link() const { return link_.get(); }
  bool Sending() const { return link_ && link_->Sending(); }
  // The game both seats play, once started.
  uint64_t Seed() const { return peer_ ? peer_->Game().seed : 0; }

  // The other seat went without a goodbye, or this seat's link did: the seat tries to meet it
  // again, and the tick waits, until ComeBackLeftMs runs out; then this seat plays on alone.
  bool OtherAway() const { return otherAway_; }
  bool LinkLost() const { return linkLost_; }
  int64_t ComeBackLeftMs(int64_t nowMs) const;
  // The other seat did not come back: this seat's fish plays alone, the other's input 0.
  bool PlayingAlone() const { return alone_; }
  // Whether the next Ready says Resumed: the game goes on from a tick taken up again.
  bool TakeUpPending() const { return resumedPending_; }

  // The lockstep's tick, as net/lockstep.h has it, and the sending that follows. A game taken up
  // again (or played on alone) answers Resumed once, with the tick to offer next.
  void Offer(uint32_t tick, uint8_t controls, uint64_t worldHash, int64_t nowMs);
  // Stopped once the session has stopped, also when the relay said the other seat went.
  net::Answer Ready(uint32_t tick, int64_t nowMs);
  // The delay of the record offered at `tick`.
  uint8_t DelayAt(uint32_t tick) const { return peer_ ? peer_->DelayAt(tick) : net::kMinDelay; }
  // How much later the tick schedule moves after a tick played, as net/lockstep.h has it.
  int64_t TakeSlipMs() { return peer_ ? peer_->TakeSlipMs() : 0; }
  void Pause();
  bool Resume();
  // Tells the other seat this one goes; what is queued leaves with the link's next pumps.
  void Leave();

  // After a game, each seat asks for the next (the host with the next game's seed); once both
  // have, the session says hello again and the next game starts as the first did.
  void AskNextGame(uint64_t seed);
  bool NextGameAsked() const { return nextAsked_; }
  bool OtherAskedNextGame() const { return otherAskedNext_; }
  // How many games have started on this session: the next starts when this grows.
  int GamesStarted() const { return gamesStarted_; }

  // When stopped: the reason in a few words, and the lockstep's stop when it was the lockstep's.
  const std::string& Why() const { return why_; }
  const net::Stop* LockstepStop() const;
  // True when the stop is the other seat's leaving.
  bool OtherLeft() const { return otherLeft_; }

 private:
  void Open();
  // Sends what the lockstep has to say, as few messages to the relay as hold it.
  void Send();
  void SendBundle();
  void Take(int64_t nowMs);
  void Notice(uint8_t notice, uint8_t seat, int64_t nowMs);
  void Meet();
  // The lockstep of each game: this seat, the host's seed, and the delay as the config has it.
  net::LockstepConfig Lockstep() const;
  void NextGame();
  void StopFor(std::string why);
  // What the lockstep and the link say now; `over` once Ready has said the game is over.
  void Settle(int64_t nowMs, bool over = false);
  // The other is lost mid-game: the game as it stood is kept, and the clock of its coming back
  // runs.
  void Lose(int64_t nowMs);
  // What a lockstep taking a game up asks of the caller, answered at once.
  void ServeTakeUp();
  void PlayAlone();
  net::Answer AloneReady(uint32_t tick);

  Platform& platform_;
  NetSessionConfig config_;
  State state_ = State::Joining;
  std::unique_ptr<NetLink> link_;
  std::optional<net::Lockstep> peer_;
  std::array<uint8_t, kLinkMessageMax + 1> buffer_{};
  net::Bundle bundle_;  // what Send gathers for one message to the relay
  std::string why_;
  int64_t startMs_ = -1;     // the first pump
  int64_t seatedMs_ = -1;    // when the relay seated us where we asked
  int64_t reopenAtMs_ = -1;  // after a step back, when to come again
  int tries_ = 0;
  bool seatGiven_ = false;
  bool wrongSeat_ = false;
  bool steppedBack_ = false;  // the relay has seated us in the other seat at least once
  bool watched_ = false;      // the last time, the relay had no seat for us at all
  bool otherHere_ = false;
  bool otherLeft_ = false;
  bool games_ = false;  // a game has started on this session
  int gamesStarted_ = 0;
  bool nextAsked_ = false;
  bool otherAskedNext_ = false;

  std::optional<net::HeldGame> held_;  // the game this seat holds while it meets the other again
  bool linkLost_ = false;
  bool otherAway_ = false;
  int64_t lostAtMs_ = 0;
  int64_t backOffMs_ = 0;
  int64_t guestStepBackMs_ = 0;  // how long a guest in the host's seat waits before it comes again
  std::string worldRefusal_;
  bool resumedPending_ = false;
  uint32_t resumedTick_ = 0;
  // Alone: this seat's records by tick, played `aloneDelay_` ticks later; a pause of its own.
  bool alone_ = false;
  bool alonePaused_ = false;
  uint8_t aloneDelay_ = net::kMinDelay;
  std::array<int64_t, 8> aloneTicks_{};
  std::array<uint8_t, 8> aloneControls_{};
};

}  // namespace kurpo
