// The lockstep of one peer: the handshake, the two rings of records, the schedule of delays, the
// pauses, and every check on what the peer sends.
#include "net/lockstep.h"

#include <algorithm>

#include "sim/rules_version.h"

namespace kurpo::net {

// Keeps two peers' games on the same ticks by trading one record of controls per tick. Offer files
// this side's record in a ring and queues it for TakeOutgoing, Receive files the peer's, and Ready
// lets a tick play once both records of its source tick are there. Offers and played ticks advance
// one at a time, and an offer may not pass next_. When either side holds an earlier game, a world
// and the records around its tick are exchanged first, and FinishTakeUp then sets the counters for
// play. The first stop recorded stays the reason the game ended.
Lockstep::Lockstep(const LockstepConfig& config)
    : config_(config), peerSeat_(config.seat == kHostSeat ? kGuestSeat : kHostSeat) {
  const bool host = config.seat == kHostSeat;
  if (host) game_ = {config.seed, config.players};
  Hello hello;
  hello.rules = kRulesVersion;
  hello.seat = config.seat;
  hello.players = host ? config.players : 0;
  hello.seed = host ? config.seed : 0;
  hello.holding = config.held ? 1 : 0;
  hello.tick = config.held ? config.held->tick : 0;
  Send(hello);
}

bool Lockstep::TakeOutgoing(Encoded& message) {
  if (outgoingCount_ == 0) return false;
  message = outgoing_[outgoingFirst_];
  outgoingFirst_ = (outgoingFirst_ + 1) % kOutgoing;
  --outgoingCount_;
  return true;
}

void Lockstep::Send(const Message& message) {
  // A full queue ends the game rather than dropping a message, since the peer refuses a record
  // that does not follow the last one. StopBy is called directly because Finish would itself send,
  // and so come back here before any stop was recorded.
  if (outgoingCount_ == kOutgoing) {
    StopBy({Fault::Unsent, false, uint32_t(next_), "the caller did not send what was queued"});
    return;
  }
  outgoing_[(outgoingFirst_ + outgoingCount_) % kOutgoing] = Encode(message);
  ++outgoingCount_;
}

// Later stops are ignored, so if the farewell in RefusePeer or Finish finds the queue full, the
// Unsent fault recorded by Send stands and the caller's own fault does not replace it.
void Lockstep::StopBy(const Stop& stop) {
  if (stop_.fault == Fault::None) stop_ = stop;
}

// The refusal is only queued: TakeOutgoing works after a stop too, and the caller has to go on
// draining it for the peer to learn the reason.
void Lockstep::RefusePeer(Fault fault, const char* what) {
  if (Stopped()) return;
  Send(net::Refuse{fault});
  StopBy({fault, false, uint32_t(next_), what});
}

void Lockstep::Finish(Fault fault, uint32_t tick, const char* what) {
  if (Stopped()) return;
  Send(Bye{fault, tick});
  StopBy({fault, false, tick, what});
}

// next_ is the first tick not played here. The peer's Ready uses it as the bound up to which it
// still plays before stopping.
void Lockstep::Leave() {
  Finish(Fault::Left, uint32_t(next_), "left here");
}

void Lockstep::Receive(std::span<const uint8_t> bytes, int64_t nowMs) {
  if (Stopped()) return;
  const Decoded decoded = Decode(bytes);
  if (!decoded.Ok()) {
    RefusePeer(decoded.fault, decoded.what);
    return;
  }
  if (const Pong* pong = std::get_if<Pong>(&decoded.message)) {
    // Stamps are the low 32 bits of the clock, so the subtraction is done in 32 bits and survives
    // a wrap: a stamp of 4294967290 answered at 10 gives 16 ms, and 6 ms held by the peer leaves a
    // trip of 10.
    const int64_t trip =
        std::max<int64_t>(0, int64_t(uint32_t(nowMs) - pong->stamp) - pong->heldMs);
    roundTrips_[roundTripCount_++ % kRoundTrips] = trip;
    phase_.RoundTrip(trip);
    return;
  }
  // These may come before the game has started, as they are what starts it, resumes a held one or
  // ends it. Records, pings, pauses, resumes and delay changes are refused until then.
  const bool greeting = std::holds_alternative<Hello>(decoded.message) ||
                        std::holds_alternative<Welcome>(decoded.message) ||
                        std::holds_alternative<net::Refuse>(decoded.message) ||
                        std::holds_alternative<Bye>(decoded.message) ||
                        std::holds_alternative<TakeUp>(decoded.message) ||
                        std::holds_alternative<WorldPart>(decoded.message) ||
                        std::holds_alternative<net::Seam>(decoded.message);
  if (!greeting && !Started()) {
    RefusePeer(Fault::OutOfTurn, "a message of play before the game started");
    return;
  }
  if (const Ping* ping = std::get_if<Ping>(&decoded.message)) {
    // In a game's first ticks the host is still learning the round trip, and an answer that
    // waited for a tick would set the delay a tick or two later: it goes at once then.
    if (next_ < kPromptPongTicks) {
      Send(Pong{ping->stamp, 0});
    } else {
      // One ping is remembered at a time; a newer one replaces it, and the next Offer answers with
      // the time it waited.
      pong_ = {ping->stamp, nowMs};
    }
    return;
  }
  std::visit([this](const auto& m) { OnMessage(m); }, decoded.message);
  // The arrival is timed only after the handler has run, so a record that was refused, or whose
  // hash ended the game, does not count.
  const Record* record = std::get_if<Record>(&decoded.message);
  if (record != nullptr && !Stopped()) phase_.Arrived(record->tick, nowMs);
}

void Lockstep::OnMessage(const Hello& m) {
  if (peerHello_) return RefusePeer(Fault::OutOfTurn, "a second hello");
  if (m.rules != kRulesVersion) return RefusePeer(Fault::RulesVersion, "the peer's rules version");
  if (m.seat != peerSeat_) return RefusePeer(Fault::Seat, "the peer claims this side's seat");
  // The guest takes seed and player count from the host's hello; the host set its own in the
  // constructor.
  if (m.seat == kHostSeat) game_ = {m.seed, m.players};
  peerHello_ = true;
  Send(Welcome{});
  if (!config_.held && m.holding == 0) return;
  // Of two held games the one further behind goes on, so that neither side runs a tick twice
  // with other records or passes over one.
  takingUp_ = true;
  peerHeldTick_ = m.tick;
  const HeldGame* held = config_.held ? &*config_.held : nullptr;
  // Both sides decide from the same two hellos and reach opposite answers. Holding tick 500
  // against the peer's 520, this side gives its world; at equal ticks the host does; a side that
  // holds nothing takes.
  giver_ = held != nullptr && (m.holding == 0 || held->tick < m.tick ||
                               (held->tick == m.tick && config_.seat == kHostSeat));
  if (!giver_) return;
  takeUpTick_ = held->tick;
  takeUpDelay_ = held->delay;
  // Restores the records of the ticks just before the held one, which later ticks still play: tick
  // 100 with delay 3 needs 97, 98 and 99. A negative entry of this side's becomes no controls,
  // while one of the peer's stays missing, for the taker to supply.
  for (int i = 0; i < held->delay; ++i) {
    const int64_t tick = int64_t(held->tick) - held->delay + i;
    if (tick < 0) continue;
    SetRecord(config_.seat, tick, uint8_t(std::max<int16_t>(held->mine[size_t(i)], 0)));
    if (held->theirs[size_t(i)] >= 0) SetRecord(peerSeat_, tick, uint8_t(held->theirs[size_t(i)]));
  }
  worldWanted_ = true;
}

// Entry i belongs to tick next_ - delay + i, the same layout OnMessage(Hello) reads back. Ticks
// before 0 and records not in the rings keep the defaults of HeldGame.
HeldGame Lockstep::Held() const {
  HeldGame held;
  held.tick = uint32_t(next_);
  held.delay = DelayAt(next_);
  for (int i = 0; i < held.delay; ++i) {
    const int64_t tick = next_ - held.delay + i;
    if (tick < 0) continue;
    if (HasRecord(config_.seat, tick)) held.mine[size_t(i)] = mine_[tick % kRing].controls;
    if (HasRecord(peerSeat_, tick)) held.theirs[size_t(i)] = theirs_[tick % kRing].controls;
  }
  return held;
}

// A ring slot is reused by later ticks, so the tick stored in it decides whether it still holds
// the one asked for.
bool Lockstep::HasRecord(uint8_t seat, int64_t tick) const {
  const auto& ring = seat == config_.seat ? mine_ : theirs_;
  return tick >= 0 && ring[tick % kRing].tick == tick;
}

void Lockstep::SetRecord(uint8_t seat, int64_t tick, uint8_t controls) {
  auto& ring = seat == config_.seat ? mine_ : theirs_;
  // The seam's records carry no world's hash: the taker never had those worlds.
  ring[tick % kRing] = {tick, controls, 0};
}

void Lockstep::GiveWorld(std::span<const uint8_t> bytes) {
  if (!WorldWanted()) return;
  // Cleared before anything is sent: a second call does nothing, and the taker's seam records are
  // accepted from here on.
  worldWanted_ = false;
  if (bytes.empty() || bytes.size() > kMaxWorldBytes) {
    return Finish(Fault::OutOfRange, uint32_t(takeUpTick_), "a world too large to send");
  }
  const int64_t from = SeamFrom();
  // Has to equal the number of Seam messages sent below, because the taker waits for exactly this
  // many and refuses more. Three ticks, of which the peer's record is known for two, make five.
  uint8_t seams = 0;
  for (int64_t tick = from; tick < takeUpTick_; ++tick)
    seams = uint8_t(seams + 1 + (HasRecord(peerSeat_, tick) ? 1 : 0));
  const auto parts = uint8_t((bytes.size() + kWorldPartBytes - 1) / kWorldPartBytes);
  // The order matters: the taker refuses parts and seam records that come before the TakeUp
  // announcing them.
  Send(TakeUp{uint32_t(takeUpTick_), takeUpDelay_, parts, seams});
  for (uint8_t index = 0; index < parts; ++index) {
    WorldPart part;
    part.index = index;
    const size_t at = size_t(index) * kWorldPartBytes;
    part.size = uint16_t(std::min(kWorldPartBytes, bytes.size() - at));
    std::copy_n(bytes.begin() + ptrdiff_t(at), part.size, part.bytes.begin());
    Send(part);
  }
  for (int64_t tick = from; tick < takeUpTick_; ++tick) {
    Send(net::Seam{uint32_t(tick), config_.seat, mine_[tick % kRing].controls});
    if (HasRecord(peerSeat_, tick))
      Send(net::Seam{uint32_t(tick), peerSeat_, theirs_[tick % kRing].controls});
  }
  // The taker answers with its own records of the seam; with none to give, play goes on now.
  if (from == takeUpTick_) FinishTakeUp();
}

void Lockstep::OnMessage(const TakeUp& m) {
  if (!takingUp_ || giver_ || takeUpHeard_)
    return RefusePeer(Fault::OutOfTurn, "a world that was not asked for");
  if (m.tick != peerHeldTick_)
    return RefusePeer(Fault::OutOfRange, "a world of another tick than the peer's hello said");
  takeUpHeard_ = true;
  takeUpTick_ = m.tick;
  takeUpDelay_ = m.delay;
  // Each tick of the seam has at most one record per seat, so a seam of three ticks allows six.
  if (m.seams > 2 * (takeUpTick_ - SeamFrom()))
    return RefusePeer(Fault::OutOfRange, "more records of the seam than it has ticks");
  parts_ = m.parts;
  seams_ = m.seams;
  // The seam is taken from the giver's records and this side's, afresh.
  for (auto* ring : {&mine_, &theirs_})
    ring->fill(Slot{});
}

void Lockstep::OnMessage(const WorldPart& m) {
  if (!takeUpHeard_)
    return RefusePeer(Fault::OutOfTurn, "a part of a world that was not asked for");
  if (partsHeard_ == parts_)
    return RefusePeer(Fault::OutOfTurn, "more parts of the world than it said");
  if (m.index != partsHeard_)
    return RefusePeer(Fault::OutOfTurn, "a part of the world out of order");
  // Parts are laid end to end at worldBytes_, so only the last may be short.
  if (m.index + 1 < parts_ && m.size != kWorldPartBytes)
    return RefusePeer(Fault::OutOfRange, "a part of the world short of its size");
  std::copy_n(m.bytes.begin(), m.size, world_.begin() + ptrdiff_t(worldBytes_));
  worldBytes_ += m.size;
  // From here the caller has to answer with AcceptWorld or RefuseWorld; the take-up does not
  // finish before the world is accepted.
  if (++partsHeard_ == parts_) worldArrived_ = true;
}

void Lockstep::OnMessage(const net::Seam& m) {
  // The giver listens once its world has gone out, the taker once it has heard the TakeUp.
  if (!takingUp_ || (!giver_ && !takeUpHeard_) || (giver_ && worldWanted_))
    return RefusePeer(Fault::OutOfTurn, "a record of the seam out of turn");
  if (int64_t(m.tick) < SeamFrom() || int64_t(m.tick) >= takeUpTick_)
    return RefusePeer(Fault::OutsideWindow, "a record of the seam outside it");
  const size_t at = size_t(int64_t(m.tick) - SeamFrom());
  if (giver_) {
    // The taker sends each of its own records of the seam once, the ones it was given as given.
    if (m.seat != peerSeat_) return RefusePeer(Fault::Seat, "a record of the seam for this seat");
    // Heard records are marked apart from the ring, since the giver may already hold the peer's
    // record for a tick without the taker having sent it.
    if (seamFilled_[at]) return RefusePeer(Fault::OutOfTurn, "a record of the seam twice");
    if (HasRecord(peerSeat_, m.tick) && theirs_[m.tick % kRing].controls != m.controls)
      return RefusePeer(Fault::OutOfRange, "a record of the seam other than the one it was given");
    seamFilled_[at] = true;
    SetRecord(peerSeat_, m.tick, m.controls);
    // The giver goes on only when the taker has confirmed every tick of the seam, in whatever
    // order the records came.
    for (int64_t tick = SeamFrom(); tick < takeUpTick_; ++tick)
      if (!seamFilled_[size_t(tick - SeamFrom())]) return;
    return FinishTakeUp();
  }
  if (seamsHeard_ == seams_)
    return RefusePeer(Fault::OutOfTurn, "more records of the seam than said");
  if (HasRecord(m.seat, m.tick)) return RefusePeer(Fault::OutOfTurn, "a record of the seam twice");
  SetRecord(m.seat, m.tick, m.controls);
  ++seamsHeard_;
  TryFinishTaker();
}

void Lockstep::AcceptWorld() {
  if (!WorldArrived()) return;
  worldArrived_ = false;
  worldAccepted_ = true;
  TryFinishTaker();
}

void Lockstep::RefuseWorld(const char* what) {
  if (!WorldArrived()) return;
  worldArrived_ = false;
  RefusePeer(Fault::OutOfRange, what);
}

// Names the earliest seam tick still lacking this side's controls. It stays false until the world
// is accepted and the giver's records are all in, so the caller is not asked for one that may
// still arrive.
bool Lockstep::SeamWanted(uint32_t& tick) const {
  if (!takingUp_ || giver_ || !worldAccepted_ || seamsHeard_ < seams_ || Stopped()) return false;
  for (int64_t t = SeamFrom(); t < takeUpTick_; ++t) {
    if (!HasRecord(config_.seat, t)) {
      tick = uint32_t(t);
      return true;
    }
  }
  return false;
}

// Only the tick SeamWanted names is taken, so gaps are filled from the earliest on; anything else
// is ignored.
void Lockstep::GiveSeam(uint32_t tick, uint8_t controls) {
  uint32_t wanted = 0;
  if (!SeamWanted(wanted) || wanted != tick) return;
  SetRecord(config_.seat, tick, uint8_t(controls & 31));
  TryFinishTaker();
}

// Called after each event that may complete the take-up: the world accepted, a seam record heard,
// or one given by the caller. It does nothing until the last of them.
void Lockstep::TryFinishTaker() {
  if (!takingUp_ || giver_ || !worldAccepted_ || seamsHeard_ < seams_ || Stopped()) return;
  // What the giver did not have, this side's own held game may.
  if (const HeldGame* held = config_.held ? &*config_.held : nullptr) {
    // Records from the giver win over the held ones. For a seam of 97 to 99, a game held at 101
    // with delay 3 covers 98 to 100 and can fill 98 and 99 only.
    for (int i = 0; i < held->delay; ++i) {
      const int64_t tick = int64_t(held->tick) - held->delay + i;
      if (tick >= SeamFrom() && tick < takeUpTick_ && !HasRecord(config_.seat, tick) &&
          held->mine[size_t(i)] >= 0)
        SetRecord(config_.seat, tick, uint8_t(held->mine[size_t(i)]));
    }
  }
  uint32_t wanted = 0;
  if (SeamWanted(wanted)) return;
  for (int64_t tick = SeamFrom(); tick < takeUpTick_; ++tick)
    Send(net::Seam{uint32_t(tick), config_.seat, mine_[tick % kRing].controls});
  FinishTakeUp();
}

// Makes the counters look as if every earlier tick had been offered and received: taking up at 100
// leaves both at 99, so the next offer and the next record from the peer must be for 100.
void Lockstep::FinishTakeUp() {
  takingUp_ = false;
  next_ = takeUpTick_;
  offered_ = takeUpTick_ - 1;
  received_ = takeUpTick_ - 1;
  changes_[0] = {SeamFrom(), takeUpDelay_};
  changeCount_ = 1;
  proposedFrom_ = takeUpTick_;
  pauseAt_ = {-1, -1};
  pauseWanted_ = false;
  // Far enough back that a pause due at the take-up tick already lies past the cutoff that follows
  // a resume.
  resumedAt_ = takeUpTick_ - kMaxDelay - 2;
  waitingFor_ = -1;
}

void Lockstep::OnMessage(const Welcome& /*m*/) {
  if (!peerHello_ || peerWelcome_) return RefusePeer(Fault::OutOfTurn, "a welcome out of turn");
  peerWelcome_ = true;
}

// Recorded without an answer, so that two stopping sides do not go on sending each other
// farewells.
void Lockstep::OnMessage(const net::Refuse& m) {
  StopBy({m.reason, true, uint32_t(next_), "refused by the peer"});
}

void Lockstep::OnMessage(const Bye& m) {
  StopBy({m.reason, true, m.tick, "ended by the peer"});
}

// Both are taken in Receive, which knows the time.
void Lockstep::OnMessage(const Ping& /*m*/) {}
void Lockstep::OnMessage(const Pong& /*m*/) {}

void Lockstep::OnMessage(const Record& m) {
  // Without gaps, received_ alone says that every record up to it has come, which is what Ready
  // tests.
  if (int64_t(m.tick) != received_ + 1)
    return RefusePeer(Fault::OutOfTurn, "a record out of order");
  if (int64_t(m.tick) > next_ + kAhead) {
    return RefusePeer(Fault::OutsideWindow, "a record too far ahead");
  }
  theirs_[m.tick % kRing] = {m.tick, m.controls, m.hash};
  received_ = m.tick;
  // Whichever of the two records comes second triggers the comparison; Offer does it when the
  // peer's was first.
  if (received_ <= offered_) CompareHashes(received_);
}

void Lockstep::OnMessage(const DelayChange& m) {
  if (config_.seat == kHostSeat) return RefusePeer(Fault::OutOfTurn, "a delay from the guest");
  // Changes have to stay in rising order of their first tick, because SourceTick and DelayAt
  // search them by it.
  if (int64_t(m.from) < next_ || int64_t(m.from) <= changes_[changeCount_ - 1].from) {
    return RefusePeer(Fault::OutsideWindow, "a delay from a tick already played");
  }
  if (int64_t(m.from) > next_ + kAhead + kDelayLead) {
    return RefusePeer(Fault::OutsideWindow, "a delay from a tick too far ahead");
  }
  if (!AddChange(m.from, m.delay)) return RefusePeer(Fault::OutOfTurn, "delays changed too often");
}

void Lockstep::OnMessage(const net::Pause& m) {
  if (m.who != peerSeat_) return RefusePeer(Fault::Seat, "a pause for this side's seat");
  // The peer sends its pause just before the record it falls after.
  const int64_t record = received_ + 1;
  // With records received up to 40 and a delay of 3, the next record is 41 and plays at 44, so the
  // pause must name 44.
  if (int64_t(m.tick) != record + DelayAt(record)) {
    return RefusePeer(Fault::OutsideWindow, "a pause at another tick than its next record plays");
  }
  // A pause asked for while the other was pausing the game is over with that one.
  if (int64_t(m.tick) <= resumedAt_ + kMaxDelay + 1) return;
  if (pauseAt_[SeatIndex(peerSeat_)] >= 0) return RefusePeer(Fault::OutOfTurn, "a second pause");
  pauseAt_[SeatIndex(peerSeat_)] = m.tick;
}

void Lockstep::OnMessage(const net::Resume& m) {
  if (m.who != peerSeat_) return RefusePeer(Fault::Seat, "a resume for this side's seat");
  uint8_t who = 0;
  // Either player may end a pause, whoever asked for it, and the peer's resume may come before
  // this side has reached the paused tick.
  if (PauseDueAt(m.tick, who)) return GoOn(m.tick);
  // Both players resumed the same pause.
  if (int64_t(m.tick) == resumedAt_) return;
  RefusePeer(Fault::OutOfTurn, "a resume of no pause");
}

void Lockstep::CompareHashes(int64_t tick) {
  const Slot& mine = mine_[tick % kRing];
  const Slot& theirs = theirs_[tick % kRing];
  if (mine.tick == tick && theirs.tick == tick && mine.hash != theirs.hash) {
    Finish(Fault::Desync, uint32_t(tick), "the worlds differ as this tick begins");
  }
}

void Lockstep::Offer(uint32_t tick, uint8_t controls, uint64_t worldHash, int64_t nowMs) {
  if (Stopped() || !Started()) return;
  if (int64_t(tick) != offered_ + 1 || int64_t(tick) > next_) {
    return Finish(Fault::OutOfTurn, tick, "a tick offered out of turn");
  }
  // A change takes effect kDelayLead ticks later, leaving time for it to reach the guest before it
  // matters.
  if (config_.seat == kHostSeat && config_.followRoundTrip) ProposeDelay(tick);
  // The pause falls on the tick this record plays at and is sent ahead of the record, because the
  // peer checks it against the next record it expects. Too soon after a resume the wish is kept
  // for a later offer.
  if (pauseWanted_ && tick + DelayAt(tick) > resumedAt_ + kMaxDelay + 1) {
    pauseWanted_ = false;
    pauseAt_[SeatIndex(config_.seat)] = tick + DelayAt(tick);
    Send(net::Pause{uint32_t(tick + DelayAt(tick)), config_.seat});
  }
  mine_[tick % kRing] = {tick, uint8_t(controls & 31), worldHash};
  offered_ = tick;
  Send(Record{tick, uint8_t(controls & 31), worldHash});
  phase_.Sent(tick, nowMs);
  // After the record, so that a ping never leaves ahead of what it measures the trip of.
  if (tick % kPingEveryTicks == 0) Send(Ping{uint32_t(nowMs)});
  // The peer's last ping goes back with this tick's messages rather than in a message of its own,
  // saying how long it waited for them.
  if (pong_.sinceMs >= 0) {
    const int64_t held = std::clamp<int64_t>(nowMs - pong_.sinceMs, 0, UINT16_MAX);
    Send(Pong{pong_.stamp, uint16_t(held)});
    pong_ = {};
  }
  if (tick <= received_) CompareHashes(tick);
}

Answer Lockstep::Ready(uint32_t tick, int64_t nowMs) {
  Answer answer;
  // A peer that left after playing a tick sent every record up to it first: this side plays up to
  // there too, so both games end after the same tick.
  const bool beforePeerLeft = stop_.fault == Fault::Left && stop_.byPeer &&
                              int64_t(tick) < int64_t(stop_.tick) && int64_t(tick) == next_ &&
                              SourceTick(tick) <= received_;
  if (!Stopped() && Started() && int64_t(tick) != next_) {
    Finish(Fault::OutOfTurn, tick, "a tick asked for out of turn");
  }
  if (Stopped() && !beforePeerLeft) {
    answer.state = Answer::State::Stopped;
    return answer;
  }
  // The wait is counted per tick: asking again for the same tick keeps the first time, asking for
  // another starts over.
  if (waitingFor_ != tick) {
    waitingFor_ = tick;
    waitingSinceMs_ = nowMs;
  }
  answer.waitedMs = nowMs - waitingSinceMs_;
  const int64_t source = SourceTick(tick);
  if (beforePeerLeft) {
    answer.input = Played(source);
    answer.state = Answer::State::Ready;
    next_ = tick + 1;
    return answer;
  }
  // This side's own record is missing, which is the caller's error and not something waiting could
  // mend.
  if (Started() && source > offered_) {
    Finish(Fault::OutOfTurn, tick, "a tick asked for before its record was offered");
    answer.state = Answer::State::Stopped;
    return answer;
  }
  // The time limit also covers a handshake that does not complete, as the wait runs before the
  // game has started too.
  if (!Started() || source > received_) {
    if (answer.waitedMs > config_.giveUpMs) {
      Finish(Fault::Silent, tick, "gave up waiting for the peer");
      answer.state = Answer::State::Stopped;
    }
    return answer;
  }
  // Tested only once the peer's source record is in: its pause is sent just before that record, so
  // by now it is known if there is one.
  if (PauseDueAt(tick, answer.who)) {
    answer.state = Answer::State::Paused;
    // Time spent paused does not count towards giving up on the peer.
    waitingFor_ = -1;
    return answer;
  }
  answer.input = Played(source);
  answer.state = Answer::State::Ready;
  next_ = tick + 1;
  DropOldChanges();
  return answer;
}

// A source below 0 has no record and plays as no controls. Shifting by seat rather than by mine
// and theirs gives both machines the same word.
InputRec Lockstep::Played(int64_t source) const {
  if (source < 0) return {};
  const Slot& mine = mine_[source % kRing];
  const Slot& theirs = theirs_[source % kRing];
  return InputRec{uint16_t(mine.controls << (kControls * SeatIndex(config_.seat)) |
                           theirs.controls << (kControls * SeatIndex(peerSeat_)))};
}

// Only notes the wish; the next Offer that may do so fixes the tick.
void Lockstep::Pause() {
  if (Started() && pauseAt_[0] < 0 && pauseAt_[1] < 0) pauseWanted_ = true;
}

bool Lockstep::Resume() {
  uint8_t who = 0;
  if (Stopped() || !PauseDueAt(next_, who)) return false;
  GoOn(next_);
  Send(net::Resume{uint32_t(next_), config_.seat});
  return true;
}

void Lockstep::GoOn(int64_t tick) {
  // Also drops a pause the other player asked for while this one was on its way. Offer and
  // OnMessage(Pause) use the same cutoff, so both sides agree on which pauses are over.
  for (int64_t& at : pauseAt_) {
    if (at >= 0 && at <= tick + kMaxDelay + 1) at = -1;
  }
  resumedAt_ = tick;
}

bool Lockstep::PauseDueAt(int64_t tick, uint8_t& who) const {
  // If both seats paused at the same tick, both sides name the host.
  for (uint8_t seat : {kHostSeat, kGuestSeat}) {
    if (pauseAt_[SeatIndex(seat)] == tick) {
      who = seat;
      return true;
    }
  }
  return false;
}

// Finds the record a tick plays, newest change first. With delay 3 from tick 0 and 4 from 100,
// ticks 102 and 103 both play record 99 and 104 plays 100. Going from 4 to 3 instead, 102 plays 98
// and 103 plays 100, passing over 99. Before the first record can play the result is -1.
int64_t Lockstep::SourceTick(int64_t tick) const {
  for (int i = changeCount_ - 1; i >= 0; --i) {
    int64_t source = tick - changes_[i].delay;
    if (i + 1 < changeCount_) source = std::min(source, changes_[i + 1].from - 1);
    if (source >= changes_[i].from) return source;
  }
  return -1;
}

// Goes by the tick a record is made for, whereas SourceTick starts from the tick being played.
uint8_t Lockstep::DelayAt(int64_t tick) const {
  int i = changeCount_ - 1;
  while (i > 0 && changes_[i].from > tick)
    --i;
  return changes_[i].delay;
}

// False when the list is full even after dropping old changes: the host then proposes nothing,
// while the guest refuses the peer.
bool Lockstep::AddChange(int64_t from, uint8_t delay) {
  DropOldChanges();
  if (changeCount_ == int(changes_.size())) return false;
  changes_[changeCount_++] = {from, delay};
  return true;
}

void Lockstep::DropOldChanges() {
  // The first change is kept while a tick whose record may still be asked for lies before the
  // second.
  while (changeCount_ > 1 && changes_[1].from < next_ - kMaxDelay - 1) {
    std::copy(changes_.begin() + 1, changes_.begin() + changeCount_, changes_.begin());
    --changeCount_;
  }
}

// The slowest of the recent trips, so one quick answer does not lower the delay; 0 before the
// first.
int64_t Lockstep::RoundTripMs() const {
  const int count = std::min(roundTripCount_, kRoundTrips);
  return count == 0 ? 0 : *std::max_element(roundTrips_.begin(), roundTrips_.begin() + count);
}

void Lockstep::ProposeDelay(int64_t tick) {
  const Change& last = changes_[changeCount_ - 1];
  // Counted from the tick the last change takes effect, not from when it was proposed.
  if (roundTripCount_ == 0 || tick < proposedFrom_ + kTicksBetweenChanges) return;
  // A record crosses one way while the schedules are centred on each other.
  const int64_t need = RoundTripMs() / 2 + kMarginMs;
  // Rounded up to whole ticks: were a tick 30 ms, a need of 61 ms would ask for 3.
  const int64_t ticks = std::clamp<int64_t>((need + kTickMs - 1) / kTickMs, kMinDelay, kMaxDelay);
  const bool up = ticks > last.delay;
  // Lowering needs room to spare within the shorter delay, so a round trip near a boundary does
  // not switch the delay back and forth.
  const bool down = ticks < last.delay && need + kLowerMarginMs <= (last.delay - 1) * kTickMs;
  if (!up && !down) return;
  // One tick per change, whatever the distance: wanting 5 from 3 gives 4 now.
  const uint8_t delay = uint8_t(up ? last.delay + 1 : last.delay - 1);
  if (!AddChange(tick + kDelayLead, delay)) return;
  proposedFrom_ = tick + kDelayLead;
  Send(DelayChange{delay, uint32_t(proposedFrom_)});
}

}  // namespace kurpo::net
