// The seat's session: what the relay says and forwards, turned into the lockstep's messages and a
// state the game window and kurpo-trace read between their waits.
#include "shell/net_session.h"

#include <span>
#include <utility>

#include "relay/envelope.h"

namespace kurpo {

namespace {

// How long a seat the relay put in the other seat waits before it comes again.
constexpr int64_t kRetryMs = 100;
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
  if (state_ == State::Stopped) {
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

void NetSession::Send() {
  net::Encoded message;
  while (peer_ && peer_->TakeOutgoing(message)) {
    if (link_) link_->Send(message.View());
  }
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
    if (!peer_) continue;
    peer_->Receive(std::span<const uint8_t>(buffer_.data() + 1, size_t(n - 1)), nowMs);
    Send();
  }
}

void NetSession::Notice(uint8_t notice, uint8_t seat, int64_t nowMs) {
  switch (relay::Notice(notice)) {
    case relay::Notice::kYouAreSeat:
      seatGiven_ = true;
      // A guest before its host, or a host after a guest who has not yet stepped back, goes and
      // comes again.
      wrongSeat_ = seat != config_.seat;
      if (wrongSeat_) {
        steppedBack_ = true;
        link_->Close();
        reopenAtMs_ = nowMs + kRetryMs;
      } else {
        seatedMs_ = nowMs;
      }
      Meet();
      break;
    case relay::Notice::kYouWatch:
    case relay::Notice::kRoomFull:
      StopFor("that room is full");
      break;
    case relay::Notice::kSeatLeft:
      if (seat != OtherSeat() || wrongSeat_) break;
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
  if (peer_ || !seatGiven_ || wrongSeat_ || !otherHere_) return;
  if (games_ && !(nextAsked_ && otherAskedNext_)) return;
  peer_.emplace(Lockstep());
  state_ = State::BothHere;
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
  if (state_ == State::Stopped) return;
  if (peer_) {
    if (const net::Stop* stop = peer_->Stopped()) {
      if (stop->fault == net::Fault::Left && stop->byPeer) otherLeft_ = true;
      // A peer that left said after which tick: the game plays up to there, and Ready says when
      // it is over.
      if (otherLeft_ && state_ == State::Started && !over) return;
      StopFor(otherLeft_ ? "player " + std::to_string(OtherSeat()) + " left" : StopText(*stop));
      return;
    }
    if (peer_->Started() && state_ != State::Started) {
      state_ = State::Started;
      games_ = true;
      ++gamesStarted_;
    }
  }
  if (link_ && link_->State() == LinkState::Closed && reopenAtMs_ < 0) {
    StopFor("the link closed: " + std::string(link_->CloseReason()));
    return;
  }
  if (state_ != State::Joining) return;
  const bool seated = seatGiven_ && !wrongSeat_;
  if (!seated && config_.joinMs > 0 &&
      (nowMs - startMs_ >= config_.joinMs || tries_ > config_.joinMs / kRetryMs)) {
    if (!steppedBack_) {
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
  if (!peer_ || state_ != State::Started) return;
  peer_->Offer(tick, controls, worldHash, nowMs);
  Pump(nowMs);
}

net::Answer NetSession::Ready(uint32_t tick, int64_t nowMs) {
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
  if (peer_ && state_ == State::Started) peer_->Pause();
  Send();
}

bool NetSession::Resume() {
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
