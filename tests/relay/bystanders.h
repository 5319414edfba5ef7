// Two seats in a room of their own that pass numbered messages back and forth on a thread of their
// own while a test attacks the relay elsewhere: whatever the attack, they must get every message
// as it was sent, stamped, within a bounded wait.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "relay/envelope.h"
#include "tests/relay/ws_client.h"

namespace kurpo::relay::testing {

class Bystanders {
 public:
  // How long a message may take to come back before they call it lost.
  static constexpr auto kRound = std::chrono::seconds(3);

  Bystanders(uint16_t port, const std::string& path) {
    const Bytes one = {kFromRelay, uint8_t(Notice::kYouAreSeat), 1};
    const Bytes two = {kFromRelay, uint8_t(Notice::kYouAreSeat), 2};
    const Bytes one_joined = {kFromRelay, uint8_t(Notice::kSeatJoined), 1};
    const Bytes two_joined = {kFromRelay, uint8_t(Notice::kSeatJoined), 2};
    ready_ = one_.Join(port, path) && one_.Receive() == one && two_.Join(port, path) &&
             two_.Receive() == two && two_.Receive() == one_joined && one_.Receive() == two_joined;
    if (ready_) thread_ = std::thread([this] { Play(); });
  }
  ~Bystanders() { Stop(); }
  Bystanders(const Bystanders&) = delete;
  Bystanders& operator=(const Bystanders&) = delete;

  bool Ready() const { return ready_; }

  // True once they have passed `rounds` more messages each way, within the wait: the relay still
  // serves them after whatever came before.
  bool Advance(int rounds, std::chrono::milliseconds wait = std::chrono::seconds(10)) const {
    const int from = rounds_;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (rounds_ < from + rounds && Fault().empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return rounds_ >= from + rounds && Fault().empty();
  }

  // What went wrong, in words; empty while every message came back as sent.
  std::string Fault() const {
    const std::lock_guard<std::mutex> hold(mutex_);
    return fault_;
  }
  int Rounds() const { return rounds_; }

  // Ends their play (within a round's wait) and says what went wrong, if anything did.
  std::string Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return Fault();
  }

 private:
  void Play() {
    // At most a minute, whatever the test does; a message every 30 ms or so each way is well within
    // a seat's rate.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (uint32_t n = 0; !stop_ && std::chrono::steady_clock::now() < until; ++n) {
      const Bytes said = {uint8_t(n), uint8_t(n >> 8), 0x5A};
      if (!Pass(one_, two_, said, 1) || !Pass(two_, one_, said, 2)) return;
      ++rounds_;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }

  bool Pass(WsClient& from, WsClient& to, const Bytes& said, uint8_t seat) {
    Bytes stamped = {seat};
    stamped.insert(stamped.end(), said.begin(), said.end());
    if (!from.Send(said)) return Failed("seat " + std::to_string(seat) + " could not send");
    const std::optional<Bytes> heard =
        to.Receive(std::chrono::duration_cast<std::chrono::milliseconds>(kRound));
    if (!heard) return Failed("seat " + std::to_string(seat) + "'s message never came");
    if (*heard != stamped)
      return Failed("seat " + std::to_string(seat) + "'s message came changed, " +
                    std::to_string(heard->size()) + " bytes");
    return true;
  }

  bool Failed(const std::string& what) {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (fault_.empty()) fault_ = what + " after " + std::to_string(rounds_) + " rounds";
    return false;
  }

  WsClient one_, two_;
  bool ready_ = false;
  std::atomic<bool> stop_ = false;
  std::atomic<int> rounds_ = 0;
  mutable std::mutex mutex_;
  std::string fault_;
  std::thread thread_;
};

}  // namespace kurpo::relay::testing
