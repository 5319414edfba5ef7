// The seat's session: what the relay says and forwards, turned into the lockstep's messages and a
// state the game window and kurpo-trace read between their waits.
#include "shell/net_session.h"

#include <algorithm>
#include <span>
#include <utility>

#include "relay/envelope.h"

namespace kurpo {

namespace {

// How long a seat the relay put in the other seat waits before it comes again; a lost link is
// tried again after this, then twice as long each time, up to kLongestBackOffMs.
constexpr int64_t kRetryMs = 100;
constexpr int64_t kLongestBackOffMs = 1000;
// After a game, each seat's wish for the next: a type byte that no message of the lockstep has.
constexpr uint8_t kNextGame = 0xC0;

std::string StopText(const net::Stop& stop) {
  std::string why = net::FaultText(stop.fault);
  if (stop.what != nullptr && *stop.what != '\0') why += std::string(" (") + stop.what + ")";
  if (stop.byPeer) why += ", as the other seat says";
  return why;
}

}  // namespace

NetSession::NetSession(Platform& platform, NetSessionConfig config)
    : platform_(platform), config_(std::move(config)) {}

NetSession::~NetSession() = default;

uint8_t NetSession::OtherSeat() const {
  return config_.seat == net::kHostSeat ? net::kGuestSeat : net::kHostSeat;
}

void NetSession::Open() {
  link_ = platform_.OpenLink(config_.url);
  reopenAtMs_ = -1;
  peer_.reset();
  seatGiven_ = false;
  wrongSeat_ = false;
  otherHere_ = false;
  ++tries_;
  if (!link_) StopFor("this platform has no network");
}

void NetSession::Pump(int64_t nowMs) {
  if (state_ == State::Stopped || alone_) {
    Send();
    return;
  }
  if (startMs_ < 0) {
    startMs_ = nowMs;
    Open();
  }
  if (reopenAtMs_ >= 0 && nowMs >= reopenAtMs_) Open();
  Send();
  Take(nowMs);
  Settle(nowMs);
}

static_assert(net::kMaxBundleBytes <= kLinkSendMax);

void NetSession::Send() {
  net::Encoded message;
  while (peer_ && peer_->TakeOutgoing(message)) {
    if (!bundle_.Add(message.View())) {
      SendBundle();
      bundle_.Add(message.View());
    }
    // A hello goes alone, so that a peer of any other version reads it as a hello and says so.
    if (message.bytes[0] == net::kHelloType) SendBundle();
  }
  SendBundle();
}

void NetSession::SendBundle() {
  if (link_ && !bundle_.Empty()) link_->Send(bundle_.View());
  bundle_.Clear();
}

void NetSession::Take(int64_t nowMs) {
  if (!link_) return;
  for (int n; state_ != State::Stopped && (n = link_->Receive(buffer_)) >= 0;) {
    if (n < 1 || size_t(n) > buffer_.size()) continue;
    if (buffer_[0] == relay::kFromRelay) {
      if (size_t(n) == relay::kNoticeBytes) Notice(buffer_[1], buffer_[2], nowMs);
      continue;
    }
    // The relay says who spoke; only the other seat's words are ours.
    if (buffer_[0] != OtherSeat()) continue;
    if (n == 2 && buffer_[1] == kNextGame) {
      otherAskedNext_ = true;
      NextGame();
      continue;
    }
    // An empty one goes to the lockstep too, which refuses it.
    std::span<const uint8_t> rest(buffer_.data() + 1, size_t(n - 1));
    do {
      if (!peer_ || state_ == State::Stopped) break;
      peer_->Receive(net::TakeMessage(rest), nowMs);
      ServeTakeUp();
      Send();
      // A game taken up goes on before the next message, which may be a record of it.
      Settle(nowMs);
    } while (!rest.empty());
  }
}

void NetSession::ServeTakeUp() {
  if (!peer_) return;
  if (peer_->WorldWanted()) {
    if (config_.giveWorld) {
      peer_->GiveWorld(config_.giveWorld());
    } else {
      peer_->Leave();
    }
  }
  if (peer_->WorldArrived()) {
    worldRefusal_ = config_.takeWorld ? config_.takeWorld(peer_->TakeUpTick(), peer_->World())
                                      : "this seat cannot take a game up";
    if (worldRefusal_.empty()) {
      peer_->AcceptWorld();
    } else {
      peer_->RefuseWorld("the world given to take the game up");
    }
  }
  // Each answer fills one record of the seam, of which there are a few.
  uint32_t tick = 0;
  for (int n = 0; n < net::kMaxDelay && peer_->SeamWanted(tick); ++n) {
    const uint32_t playTick = tick + peer_->TakeUpDelay();
    peer_->GiveSeam(tick, config_.seamControls ? config_.seamControls(playTick) : 0);
  }
  Send();
}

int64_t NetSession::ComeBackLeftMs(int64_t nowMs) const {
  return std::max<int64_t>(0, lostAtMs_ + config_.comeBackMs - nowMs);
}

void NetSession::Lose(int64_t nowMs) {
  if (!linkLost_ && !otherAway_ && !held_) {
    lostAtMs_ = nowMs;
    // A lockstep still taking the game up leaves the game held before it as it was.
    if (peer_ && peer_->Started()) held_ = peer_->Held();
  }
  peer_.reset();
  otherHere_ = false;
}

void NetSession::PlayAlone() {
  alone_ = true;
  linkLost_ = false;
  otherAway_ = false;
  peer_.reset();
  if (link_) link_->Close();
  reopenAtMs_ = -1;
  aloneDelay_ = held_->delay;
  aloneTicks_.fill(-1);
  for (int i = 0; i < held_->delay; ++i) {
    const int64_t tick = int64_t(held_->tick) - held_->delay + i;
    if (tick < 0) continue;
    aloneTicks_[size_t(tick) % aloneTicks_.size()] = tick;
    aloneControls_[size_t(tick) % aloneTicks_.size()] =
        uint8_t(std::max<int16_t>(held_->mine[size_t(i)], 0));
  }
  resumedPending_ = true;
  resumedTick_ = held_->tick;
  held_.reset();
}

net::Answer NetSession::AloneReady(uint32_t tick) {
  net::Answer answer;
  if (alonePaused_) {
    answer.state = net::Answer::State::Paused;
    answer.who = config_.seat;
    return answer;
  }
  const int64_t source = int64_t(tick) - aloneDelay_;
  const size_t at = size_t(source < 0 ? 0 : source) % aloneTicks_.size();
  uint8_t controls = 0;
  if (source >= 0 && aloneTicks_[at] == source) controls = aloneControls_[at];
  answer.state = net::Answer::State::Ready;
  answer.input =
      InputRec{uint16_t(controls << (kControls * (config_.seat == net::kHostSeat ? 0 : 1)))};
  return answer;
}

void NetSession::Notice(uint8_t notice, uint8_t seat, int64_t nowMs) {
  switch (relay::Notice(notice)) {
    case relay::Notice::kYouAreSeat:
      seatGiven_ = true;
      // A guest before its host, or a host after a guest who has not yet stepped back, goes and
      // comes again.
      wrongSeat_ = seat != config_.seat;
      watched_ = false;
      if (wrongSeat_) {
        steppedBack_ = true;
        link_->Close();
        // Both may have come at once, each in the other's seat: the guest then waits twice as
        // long each time it steps back, so that the host, who comes again at once, gets there
        // first however slow their links are.
        if (config_.seat == net::kGuestSeat) {
          guestStepBackMs_ =
              guestStepBackMs_ == 0 ? kRetryMs : std::min(2 * guestStepBackMs_, kLongestBackOffMs);
        }
        reopenAtMs_ = nowMs + (config_.seat == net::kGuestSeat ? guestStepBackMs_ : kRetryMs);
      } else {
        seatedMs_ = nowMs;
      }
      Meet();
      break;
    case relay::Notice::kYouWatch:
    case relay::Notice::kRoomFull:
      // Both seats are held; one may be a seat that has just gone, which the relay has not yet
      // seen go, and this one coming back to it: it comes again a moment later, as long as a
      // seat is asked for.
      seatGiven_ = true;
      wrongSeat_ = true;
      watched_ = true;
      link_->Close();
      reopenAtMs_ = nowMs + kRetryMs;
      break;
    case relay::Notice::kSeatLeft:
      if (seat != OtherSeat() || wrongSeat_) break;
      // Gone mid-game without a goodbye: it may come back.
      if (games_ && (state_ == State::Started || held_) && !otherLeft_ &&
          !(peer_ && peer_->Stopped() && peer_->Stopped()->byPeer &&
            peer_->Stopped()->fault == net::Fault::Left)) {
        Lose(nowMs);
        otherAway_ = true;
        break;
      }
      if (games_) {
        otherLeft_ = true;
        // In play the ticks the other seat's records reach are still played; Ready ends it.
        if (state_ != State::Started) StopFor("player " + std::to_string(OtherSeat()) + " left");
      } else {
        // Gone before the game began: we wait for whoever takes the seat next.
        otherHere_ = false;
        peer_.reset();
        seatedMs_ = nowMs;
      }
      break;
    case relay::Notice::kSeatJoined:
      if (seat == OtherSeat()) otherHere_ = true;
      Meet();
      break;
  }
}

net::LockstepConfig NetSession::Lockstep() const {
  return net::LockstepConfig{.seat = config_.seat,
                             .seed = config_.seat == net::kHostSeat ? config_.seed : 0,
                             .followRoundTrip = config_.followRoundTrip};
}

void NetSession::Meet() {
  if (peer_ || !seatGiven_ || wrongSeat_ || !otherHere_ || alone_) return;
  if (games_ && !held_ && !(nextAsked_ && otherAskedNext_)) return;
  net::LockstepConfig config = Lockstep();
  config.held = held_;
  peer_.emplace(config);
  if (!held_) state_ = State::BothHere;
  Send();
}

void NetSession::AskNextGame(uint64_t seed) {
  if (nextAsked_ || state_ == State::Stopped) return;
  nextAsked_ = true;
  config_.seed = seed;
  // Whatever the last game's lockstep would still say could reach the next one's: it says no more.
  peer_.reset();
  state_ = State::BothHere;
  const uint8_t ask[] = {kNextGame};
  if (link_) link_->Send(ask);
  NextGame();
}

void NetSession::NextGame() {
  if (!nextAsked_ || !otherAskedNext_) return;
  nextAsked_ = false;
  otherAskedNext_ = false;
  peer_.reset();
  peer_.emplace(Lockstep());
  Send();
}

void NetSession::Settle(int64_t nowMs, bool over) {
  if (state_ == State::Stopped || alone_) return;
  if (peer_) {
    if (const net::Stop* stop = peer_->Stopped()) {
      if (!worldRefusal_.empty()) {
        StopFor("the other seat's world was refused: " + worldRefusal_);
        return;
      }
      if (stop->fault == net::Fault::Left && stop->byPeer) otherLeft_ = true;
      // A peer that left said after which tick: the game plays up to there, and Ready says when
      // it is over.
      if (otherLeft_ && state_ == State::Started && !over) return;
      StopFor(otherLeft_ ? "player " + std::to_string(OtherSeat()) + " left" : StopText(*stop));
      return;
    }
    if (peer_->Started() && peer_->TakenUp() && (held_ || !games_)) {
      // The game goes on from the tick it was taken up at.
      held_.reset();
      linkLost_ = false;
      otherAway_ = false;
      backOffMs_ = 0;
      resumedPending_ = true;
      resumedTick_ = peer_->TakeUpTick();
    }
    if (peer_->Started() && state_ != State::Started) {
      state_ = State::Started;
      games_ = true;
      ++gamesStarted_;
    }
  }
  if (held_ && nowMs - lostAtMs_ >= config_.comeBackMs) {
    PlayAlone();
    return;
  }
  if (link_ && link_->State() == LinkState::Closed && reopenAtMs_ < 0) {
    // A link lost mid-game, with no goodbye, is tried again while the game is held.
    if (games_ && (state_ == State::Started || held_) && !otherLeft_ &&
        (!peer_ || !peer_->Stopped())) {
      Lose(nowMs);
      linkLost_ = true;
      seatGiven_ = false;
      backOffMs_ = backOffMs_ == 0 ? kRetryMs : std::min(2 * backOffMs_, kLongestBackOffMs);
      reopenAtMs_ = nowMs + backOffMs_;
      if (held_) return;
    }
    StopFor("the link closed: " + std::string(link_->CloseReason()));
    return;
  }
  if (state_ != State::Joining) return;
  const bool seated = seatGiven_ && !wrongSeat_;
  if (!seated && config_.joinMs > 0 &&
      (nowMs - startMs_ >= config_.joinMs || tries_ > config_.joinMs / kRetryMs)) {
    if (watched_) {
      StopFor("that room is full");
    } else if (!steppedBack_) {
      StopFor("the relay gave no seat within " + std::to_string(config_.joinMs / 1000) + " s");
    } else {
      StopFor(config_.seat == net::kGuestSeat ? "no game in that room: its host is not there"
                                              : "that room has a host already");
    }
  } else if (seated && !otherHere_ && config_.otherMs > 0 && nowMs - seatedMs_ >= config_.otherMs) {
    StopFor("the other seat did not come within " + std::to_string(config_.otherMs / 1000) + " s");
  }
}

void NetSession::StopFor(std::string why) {
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  why_ = std::move(why);
}

void NetSession::Offer(uint32_t tick, uint8_t controls, uint64_t worldHash, int64_t nowMs) {
  if (alone_) {
    aloneTicks_[tick % aloneTicks_.size()] = tick;
    aloneControls_[tick % aloneTicks_.size()] = uint8_t(controls & 31);
    return;
  }
  // The tick offered before a game was taken up is offered again, once Ready has said from where.
  if (resumedPending_) return;
  if (!peer_ || state_ != State::Started || !peer_->Started()) return;
  peer_->Offer(tick, controls, worldHash, nowMs);
  Pump(nowMs);
}

net::Answer NetSession::Ready(uint32_t tick, int64_t nowMs) {
  if (resumedPending_ && state_ == State::Started) {
    resumedPending_ = false;
    net::Answer resumed;
    resumed.state = net::Answer::State::Resumed;
    resumed.tick = resumedTick_;
    return resumed;
  }
  if (alone_ && state_ == State::Started) return AloneReady(tick);
  // While the other is being met again the tick waits, without the lockstep's giving up.
  if (held_ && state_ == State::Started) {
    net::Answer waiting;
    waiting.waitedMs = nowMs - lostAtMs_;
    return waiting;
  }
  if (!peer_ || state_ != State::Started) {
    net::Answer stopped;
    stopped.state = net::Answer::State::Stopped;
    return stopped;
  }
  net::Answer answer = peer_->Ready(tick, nowMs);
  Send();
  // A seat gone from the room sends nothing more: a tick still waiting for it never comes.
  if (answer.state == net::Answer::State::Waiting && otherLeft_)
    answer.state = net::Answer::State::Stopped;
  if (answer.state == net::Answer::State::Stopped) Settle(nowMs, true);
  return answer;
}

void NetSession::Pause() {
  if (alone_) alonePaused_ = true;
  if (peer_ && state_ == State::Started) peer_->Pause();
  Send();
}

bool NetSession::Resume() {
  if (alone_) {
    const bool paused = alonePaused_;
    alonePaused_ = false;
    return paused;
  }
  const bool resumed = peer_ && state_ == State::Started && peer_->Resume();
  Send();
  return resumed;
}

void NetSession::Leave() {
  if (peer_ && !peer_->Stopped()) peer_->Leave();
  Send();
  StopFor("this seat left");
}

const net::Stop* NetSession::LockstepStop() const {
  return peer_ ? peer_->Stopped() : nullptr;
}

}  // namespace kurpo
