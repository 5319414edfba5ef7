// The room server's table driven by any bytes as a script of what the wire might do: connections
// come, ask for paths, send messages of any size and kind, and go, while the clock runs on. Traps
// where the table breaks its word: a message to or a close of a connection it does not hold, a
// connection closed twice, a delivery that is neither a seat's stamped message nor a notice, or a
// count of connections that is not the ones still held.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "relay/rooms.h"

namespace {

using kurpo::relay::Actions;
using kurpo::relay::Clock;
using kurpo::relay::ConnectionId;

class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::vector<uint8_t> Bytes(size_t count) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count && More())
      bytes.push_back(Byte());
    return bytes;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Checks what one call asked for against the connections held before it, and forgets the closed.
void Check(const Actions& actions, std::set<ConnectionId>& held,
           const kurpo::relay::Limits& limits) {
  for (const Actions::Send& send : actions.sends) {
    if (!held.contains(send.to) || !send.bytes || send.bytes->empty()) __builtin_trap();
    const std::vector<uint8_t>& bytes = *send.bytes;
    const bool notice =
        bytes[0] == kurpo::relay::kFromRelay && bytes.size() == kurpo::relay::kNoticeBytes;
    const bool stamped =
        (bytes[0] == 1 || bytes[0] == 2) && bytes.size() <= limits.message_bytes + 1;
    if (!notice && !stamped) __builtin_trap();
  }
  std::set<ConnectionId> closed;
  for (const Actions::Close& close : actions.closes) {
    if (!held.contains(close.who) || !closed.insert(close.who).second) __builtin_trap();
  }
  for (const ConnectionId id : closed)
    held.erase(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kurpo::relay::Limits limits;
  limits.connections_per_address = 6;
  limits.connections = 40;
  limits.watchers = 3;
  kurpo::relay::RoomTable table(limits, [](const std::string&) {});
  Script script(data, size);
  Clock::time_point now{};
  std::set<ConnectionId> held;
  ConnectionId next = 1;
  const char* const rooms[] = {"/room/7K3M9QXT", "/room/7k3m9qxt", "/room/00000000"};
  // One set of actions for every step, as the server keeps one for the messages it reads.
  Actions actions;
  for (int step = 0; step < 4096 && script.More(); ++step) {
    actions.Clear();
    const uint8_t op = script.Byte();
    // Most steps act on a connection already there, picked by the next byte.
    const ConnectionId some = ConnectionId(script.Byte() % (next + 1));
    switch (op % 6) {
      case 0: {
        const ConnectionId id = next++;
        held.insert(id);
        table.Admit(id, "192.0.2." + std::to_string(some % 3), now, actions);
        break;
      }
      case 1: {
        const uint8_t which = script.Byte();
        const std::vector<uint8_t> raw = script.Bytes(which % 16);
        const std::string path =
            which < 192 ? rooms[which % 3] : std::string(raw.begin(), raw.end());
        const bool opened = table.Open(some, path, now, actions);
        Check(actions, held, limits);
        if (!opened && held.contains(some)) held.erase(some);
        actions = {};
        break;
      }
      case 2: {
        const uint8_t shape = script.Byte();
        const size_t length = shape & 0x80 ? limits.message_bytes + (shape & 3) : shape & 0x3F;
        table.Receive(some, script.Bytes(length), (shape & 0x40) == 0, now, actions);
        break;
      }
      case 3:
        table.Closed(some, now, actions);
        Check(actions, held, limits);
        held.erase(some);
        actions = {};
        break;
      case 4:
        now += std::chrono::milliseconds(script.Byte()) * (op & 0x80 ? 10000 : 10);
        table.Expire(now, actions);
        break;
      default:
        if (op == 0xFF) table.CloseAll(now, actions);
        break;
    }
    Check(actions, held, limits);
    if (table.Connections() != held.size() || table.Rooms() > table.Connections()) __builtin_trap();
  }
  return 0;
}
