// kurpo-trace --net: one seat of a game on two machines, played headless through a relay. The seat
// takes its keys from a keys file in player 1's codes, sends what it holds a tick's delay ahead,
// and plays each tick with both seats' records as the lockstep gives them, printing every tick as a
// run of one process does. Its keys file's ticks are the ticks at which the records play, so two
// seats' files merged into one file of two players play the same game in one process.
#include "tools/trace_net.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/lockstep.h"
#include "relay/envelope.h"
#include "shell/input_sample.h"
#include "sim/world_hash.h"

namespace kurpo::trace {

namespace {

// How long a seat waits for the relay and for the other seat to come, and how long one wait for a
// message lasts before the seat looks again.
constexpr int kJoinMs = 10'000;
constexpr int kWaitSliceMs = 100;
constexpr int kRetryMs = 100;

// The five controls player 1's keys hold at that tick of the keys file.
uint8_t ControlsAt(const KeyScript& keys, int64_t tick) {
  const auto line = keys.find(tick);
  if (line == keys.end()) return 0;
  const InputRec held = SampleKeys(2, [&line](int keyCode) {
    for (const int key : line->second)
      if (key == keyCode) return true;
    return false;
  });
  return uint8_t(held.Held & ((1U << kControls) - 1));
}

}  // namespace

NetSeat::NetSeat(HeadlessPlatform& platform, const std::string& url, int seat, uint64_t seed)
    : platform_(platform), url_(url), seat_(uint8_t(seat)), seed_(seed), start_(Clock::now()) {}

NetSeat::~NetSeat() = default;

int64_t NetSeat::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

uint8_t NetSeat::OtherSeat() const {
  return seat_ == net::kHostSeat ? net::kGuestSeat : net::kHostSeat;
}

void NetSeat::Send() {
  net::Encoded message;
  while (peer_ && peer_->TakeOutgoing(message)) {
    if (link_) link_->Send(message.View());
  }
}

void NetSeat::Pump() {
  Send();
  if (!link_) return;
  for (int n; (n = link_->Receive(buffer_)) >= 0;) {
    if (n < 1 || size_t(n) > buffer_.size()) continue;
    if (buffer_[0] == relay::kFromRelay) {
      if (size_t(n) == relay::kNoticeBytes) Notice(relay::Notice(buffer_[1]), buffer_[2]);
      continue;
    }
    // The relay says who spoke; only the other seat's words are the lockstep's.
    if (buffer_[0] != OtherSeat() || !peer_) continue;
    peer_->Receive(std::span<const uint8_t>(buffer_.data() + 1, size_t(n - 1)), NowMs());
    Send();
  }
}

bool NetSeat::Wait() {
  if (!link_ || link_->State() == LinkState::Closed) return false;
  platform_.WaitForMessage(*link_, kWaitSliceMs);
  Pump();
  return link_->State() != LinkState::Closed;
}

void NetSeat::Notice(relay::Notice notice, uint8_t seat) {
  switch (notice) {
    case relay::Notice::kYouAreSeat:
      seatGiven_ = true;
      // The relay seats whoever comes first as 1: a guest before its host, or a host after a
      // guest who has not yet stepped back, goes and comes again.
      wrongSeat_ = seat != seat_;
      Meet();
      break;
    case relay::Notice::kYouWatch:
    case relay::Notice::kRoomFull:
      refusal_ = "that room is full";
      break;
    case relay::Notice::kSeatLeft:
      if (seat == OtherSeat()) otherLeft_ = true;
      break;
    case relay::Notice::kSeatJoined:
      if (seat == OtherSeat()) otherHere_ = true;
      Meet();
      break;
  }
}

// Each side's hello goes once both seats are there: one sent to an empty room reaches no one.
void NetSeat::Meet() {
  if (peer_ || !seatGiven_ || wrongSeat_ || !otherHere_) return;
  // The delay stays at one tick: the seats play far faster than the game, and each tick must play
  // the records sampled for it, as the one-process run it is compared with does.
  peer_.emplace(net::LockstepConfig{.seat = seat_,
                                    .seed = seat_ == net::kHostSeat ? seed_ : 0,
                                    .players = 2,
                                    .followRoundTrip = false});
  Send();
}

std::string NetSeat::Join() {
  const int64_t deadline = NowMs() + kJoinMs;
  for (int attempt = 0; attempt < kJoinMs / kRetryMs; ++attempt) {
    link_ = platform_.OpenLink(url_);
    if (!link_) return "this platform has no network";
    peer_.reset();
    seatGiven_ = false;
    wrongSeat_ = false;
    otherHere_ = false;
    while (!(peer_ && (peer_->Started() || peer_->Stopped())) && refusal_.empty() && !wrongSeat_ &&
           NowMs() < deadline) {
      if (!Wait()) break;
    }
    if (!wrongSeat_ || NowMs() >= deadline) break;
    link_->Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
  if (!refusal_.empty()) return refusal_;
  if (wrongSeat_) {
    return seat_ == net::kGuestSeat ? "no game in that room: its host is not there"
                                    : "that room has a host already";
  }
  if (const net::Stop* stop = peer_ ? peer_->Stopped() : nullptr) return Why(*stop);
  if (link_->State() == LinkState::Closed) return std::string(link_->CloseReason());
  if (!peer_ || !peer_->Started()) {
    return std::string(seatGiven_ ? "the other seat did not come" : "the relay gave no seat") +
           " within " + std::to_string(kJoinMs / 1000) + " s";
  }
  return "";
}

bool NetSeat::Next(int64_t tick, const KeyScript& keys, uint64_t worldHash, InputRec& input) {
  const uint32_t t = uint32_t(tick);
  peer_->Offer(t, ControlsAt(keys, tick + peer_->DelayAt(t)), worldHash, NowMs());
  Pump();
  for (;;) {
    const net::Answer answer = peer_->Ready(t, NowMs());
    if (answer.state == net::Answer::State::Ready) {
      input = answer.input;
      return true;
    }
    if (answer.state == net::Answer::State::Stopped || otherLeft_) break;
    // A closed link ends the wait at once; the lockstep gives up on a silent one by itself.
    if (!Wait() && !peer_->Stopped()) {
      failure_ = "the link closed: " + std::string(link_->CloseReason());
      return false;
    }
  }
  if (const net::Stop* stop = peer_->Stopped();
      stop != nullptr && stop->fault != net::Fault::Left) {
    failure_ = Why(*stop);
    // Both seats name the same tick: the first that began from different worlds.
    if (stop->fault == net::Fault::Desync) failure_ += ", from tick " + std::to_string(stop->tick);
  }
  return false;
}

void NetSeat::Leave() {
  if (!peer_) return;
  if (!peer_->Stopped()) peer_->Leave();
  Send();
  if (link_) {
    // What is queued goes before the close.
    for (int n = 0; n < 10 && link_->State() == LinkState::Open; ++n)
      platform_.WaitForMessage(*link_, 10);
    link_->Close();
  }
}

std::string NetSeat::Why(const net::Stop& stop) {
  std::string why = net::FaultText(stop.fault);
  if (stop.what != nullptr && *stop.what != '\0') why += std::string(" (") + stop.what + ")";
  if (stop.byPeer) why += ", as the other seat says";
  return why;
}

}  // namespace kurpo::trace
