// Writes the network fuzz target's seeds into a folder: each kind of message alone, and the
// conversation each side of a real game receives, a host and a guest playing over a link without
// delay through a change of delay, a pause and a bye.
// Usage: net_messages_seeds DIR
#include <cstdio>
#include <string>
#include <vector>

#include "net/lockstep.h"
#include "net/messages.h"
#include "sim/rules_version.h"
#include "tests/fuzz/net_messages_conversation.h"

namespace {

using kurpo::net::Encoded;

void Frame(std::vector<uint8_t>& seed, const Encoded& message) {
  seed.push_back(uint8_t(message.size));
  seed.push_back(uint8_t(message.size >> 8));
  seed.insert(seed.end(), message.bytes.begin(), message.bytes.begin() + message.size);
}

bool Write(const std::string& path, const std::vector<uint8_t>& seed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool whole = std::fwrite(seed.data(), 1, seed.size(), file) == seed.size();
  return std::fclose(file) == 0 && whole;
}

// What each side receives while both play `ticks` ticks over a link that delivers at once; the
// sides' first bytes say which holds a game to take up.
void Converse(std::vector<uint8_t>& toHost, std::vector<uint8_t>& toGuest, int ticks,
              uint8_t hostFirst = 1, uint8_t guestFirst = 2) {
  using namespace kurpo::net;
  Lockstep host(kurpo::fuzz::ConfigOf(hostFirst));
  Lockstep guest(kurpo::fuzz::ConfigOf(guestFirst));
  kurpo::fuzz::Player hostPlayer, guestPlayer;
  toHost = {hostFirst};
  toGuest = {guestFirst};
  int64_t nowMs = 0;
  for (int step = 0; step < ticks * 4; ++step) {
    nowMs += kurpo::fuzz::kMsBetweenMessages;
    Encoded message;
    while (host.TakeOutgoing(message)) {
      Frame(toGuest, message);
      guest.Receive(message.View(), nowMs);
    }
    while (guest.TakeOutgoing(message)) {
      Frame(toHost, message);
      host.Receive(message.View(), nowMs);
    }
    // A long round trip, as the host sees it, to make it propose another delay.
    if (step == 6) host.Receive(Encode(Pong{uint32_t(nowMs - 250)}).View(), nowMs);
    hostPlayer.Play(host, nowMs);
    guestPlayer.Play(guest, nowMs);
    if (hostPlayer.tick >= uint32_t(ticks)) host.Leave();
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kurpo::net;
  if (argc != 2) {
    std::fprintf(stderr, "usage: net_messages_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Message alone[] = {
      Hello{kProtocolVersion, kurpo::kRulesVersion, kHostSeat, 2, 7},
      Hello{kProtocolVersion, kurpo::kRulesVersion, kGuestSeat, 0, 0},
      Welcome{},
      Refuse{Fault::RulesVersion},
      Record{0, 5, 0},
      DelayChange{2, 8},
      Pause{3, kGuestSeat},
      Resume{3, kHostSeat},
      Bye{Fault::Left, 9},
      Ping{100},
      Pong{100},
      TakeUp{30, 1, 2, 2},
      Seam{29, kHostSeat, 4},
  };
  bool written = true;
  int n = 0;
  for (const Message& message : alone) {
    std::vector<uint8_t> seed = {uint8_t(n % 2)};
    Frame(seed, Encode(message));
    written = Write(dir + "/message-" + std::to_string(n++) + ".seed", seed) && written;
  }
  std::vector<uint8_t> toHost, toGuest;
  Converse(toHost, toGuest, 40);
  written = Write(dir + "/host.seed", toHost) && written;
  written = Write(dir + "/guest.seed", toGuest) && written;
  // A guest that lost its process takes the game the host holds up, and goes on.
  Converse(toHost, toGuest, 40, 3, 2);
  written = Write(dir + "/host-gives.seed", toHost) && written;
  written = Write(dir + "/guest-takes.seed", toGuest) && written;
  if (!written) std::fprintf(stderr, "net_messages_seeds: could not write the seeds\n");
  return written ? 0 : 1;
}
