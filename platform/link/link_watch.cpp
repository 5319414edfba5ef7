// The watch keeps plain pointers: a link forgets itself when it goes, and links go before their
// platform does.
#include "platform/link/link_watch.h"

#include <algorithm>
#include <chrono>

#include "platform/link/beast_link.h"

namespace kurpo {

namespace {

// A wait for one message wakes a few times per message at most; this many wakes is a link gone
// wrong, not a slow one.
constexpr int kWaitRoundsMax = 100'000;

}  // namespace

// A link that outlives the watch finds its pointer null, so its destructor does not call Forget on
// a watch that is gone.
LinkWatch::~LinkWatch() {
  for (size_t i = 0; i < count_; ++i)
    links_[i]->watch_ = nullptr;
}

std::unique_ptr<NetLink> LinkWatch::Open(std::string_view url, int connectMilliseconds) {
  // This link is built without a watch: it takes no slot and has nothing to forget when it goes.
  if (count_ == links_.size()) return std::make_unique<BeastLink>("too many links open at once");
  auto link = std::make_unique<BeastLink>(this, url, connectMilliseconds);
  // The slot stays taken until the link is destroyed, even if it is already closed.
  links_[count_++] = link.get();
  return link;
}

// Closes the gap and keeps the order: when B of A, B, C goes, C moves into its place and the count
// drops to 2.
void LinkWatch::Forget(BeastLink* link) {
  auto* end = links_.begin() + count_;
  auto* found = std::find(links_.begin(), end, link);
  if (found == end) return;
  std::copy(found + 1, end, found);
  --count_;
}

bool LinkWatch::Pump() {
  bool news = false;
  for (size_t i = 0; i < count_; ++i) {
    links_[i]->Pump();
    news = links_[i]->news_ || news;
  }
  return news;
}

bool LinkWatch::TakeNews() {
  bool news = false;
  // TakeNews stands left of the ||, so each link's flag is cleared even after one has had news.
  for (size_t i = 0; i < count_; ++i)
    news = links_[i]->TakeNews() || news;
  return news;
}

size_t LinkWatch::Descriptors(std::span<pollfd> into) const {
  size_t written = 0;
  for (size_t i = 0; i < count_ && written < into.size(); ++i) {
    const pollfd wanted = links_[i]->Wanted();
    if (wanted.fd >= 0) into[written++] = wanted;
  }
  return written;
}

bool LinkWatch::Woke(std::span<const pollfd> waited) {
  bool woke = false;
  for (const pollfd& socket : waited) {
    if (socket.revents == 0) continue;
    woke = true;
    // Matched by descriptor, not by position, since Descriptors leaves out links that have nothing
    // to wait for.
    for (size_t i = 0; i < count_; ++i)
      if (links_[i]->Wanted().fd == socket.fd) links_[i]->Woke();
  }
  return woke;
}

int64_t LinkWatch::MicrosecondsToTimer() const {
  int64_t soonest = -1;
  for (size_t i = 0; i < count_; ++i) {
    const int64_t left = links_[i]->MicrosecondsToTimer();
    // Zero means due now and counts; -1 does not. From -1, 3000 and 1200 the result is 1200.
    if (left >= 0 && (soonest < 0 || left < soonest)) soonest = left;
  }
  return soonest;
}

bool LinkWatch::WaitForMessage(NetLink& link, int milliseconds) {
  auto* end = links_.begin() + count_;
  auto* found = std::find(links_.begin(), end, &link);
  if (found == end) return false;
  BeastLink& beast = **found;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (int round = 0; round < kWaitRoundsMax; ++round) {
    beast.Pump();
    // Asked before the state, so a message that came before the link closed is still reported.
    if (beast.HasMessage()) return true;
    if (beast.State() == LinkState::Closed) return false;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return false;
    const int64_t timer = beast.MicrosecondsToTimer();
    const int64_t wait = timer >= 0 ? std::min<int64_t>(timer, left) : left;
    pollfd wanted = beast.Wanted();
    // 2,500,000 microseconds become 2 s and 500,000,000 ns.
    const timespec limit{time_t(wait / 1'000'000), long(wait % 1'000'000 * 1000)};
    if (ppoll(&wanted, 1, &limit, nullptr) > 0) beast.Woke();
  }
  return false;
}

}  // namespace kurpo
