// The table of rooms: seats, watchers, stamps and limits.
#include "relay/rooms.h"

#include <algorithm>
#include <utility>

#include "relay/room_code.h"

namespace kurpo::relay {

namespace {

// Keeps who is connected, which room each connection is in and how many come from each address,
// and answers events by adding sends and closes to the caller's Actions. A connection passes
// through Admit, Open and Receive, and leaves by Closed, a refusal or the end of its room. The
// rooms hold connection ids and the connections hold iterators to their rooms, so both sides must
// change together: Drop does this for one connection, CloseRoom for a whole room. Nothing here
// takes a lock, so calls on one table must not overlap.
constexpr int kNotices = int(Notice::kRoomFull) + 1;
constexpr int kSeatsNamed = 3;  // 0 for none, 1 and 2

}  // namespace

Message NoticeMessage(Notice notice, int seat) {
  // Made once: a notice goes out as often as anyone joins or leaves.
  static const std::array<std::array<std::vector<uint8_t>, kSeatsNamed>, kNotices> notices = [] {
    std::array<std::array<std::vector<uint8_t>, kSeatsNamed>, kNotices> made;
    for (int n = 0; n < kNotices; ++n)
      for (int s = 0; s < kSeatsNamed; ++s)
        made[size_t(n)][size_t(s)] = {kFromRelay, uint8_t(n), uint8_t(s)};
    return made;
  }();
  // The pointer is into the static table, so a notice uses no buffer of the Actions and outlasts
  // their Clear. A notice or seat out of range throws from at().
  return &notices.at(size_t(notice)).at(size_t(seat));
}

void Actions::Clear() {
  sends.clear();
  closes.clear();
  // Only the count goes back. The buffers are handed out again from the first, so a Message kept
  // from before would then show other bytes.
  messages_used_ = 0;
}

std::vector<uint8_t>& Actions::NewMessage() {
  if (messages_used_ == messages_.size()) {
    messages_.push_back(std::make_unique<std::vector<uint8_t>>());
    messages_.back()->reserve(kMaxMessageBytes + 1);  // the stamp in front
  }
  std::vector<uint8_t>& message = *messages_[messages_used_++];
  message.clear();
  return message;
}

RoomTable::RoomTable(const Limits& limits, Log log) : limits_(limits), log_(std::move(log)) {}

void RoomTable::Admit(ConnectionId id, const std::string& address, Clock::time_point now,
                      Actions& out) {
  // A known id is not counted again: its address would be charged twice, and Forget gives back
  // only one.
  if (connections_.contains(id)) return;
  int& from_address = per_address_[address];
  if (from_address >= limits_.connections_per_address ||
      connections_.size() >= size_t(limits_.connections)) {
    // The lookup above created this entry. Without the erase, addresses refused while the relay is
    // full would pile up in the map.
    if (from_address == 0) per_address_.erase(address);
    out.closes.push_back({id, CloseReason::kTooManyConnections});
    return;
  }
  ++from_address;
  // The bucket starts full, so a whole burst may come at once.
  connections_[id] = Connection{address, now, std::nullopt, 0, double(limits_.message_burst), now};
}

bool RoomTable::Open(ConnectionId id, std::string_view path, Clock::time_point now, Actions& out) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return false;
  const std::optional<std::string> code = RoomOfPath(path);
  // A second Open also takes the connection out of the room it was in, and the others there are
  // told. No close is queued, since the false result is the refusal.
  if (!code || found->second.room) {
    Drop(id, now, out);
    return false;
  }
  // A new room has both seats free, so the full branch below is reached only in a room with
  // members and leaves no empty room behind.
  auto [room_at, is_new] = rooms_.try_emplace(*code);
  Room& room = room_at->second;
  if (is_new) {
    room.opened = room.last_message = now;
    log_("kurpo-relay: room " + *code + " opened");
  }
  Connection& connection = found->second;
  const auto free_seat = std::find(room.seats.begin(), room.seats.end(), std::nullopt);
  // The lowest free seat is taken: with seat 1 free and seat 2 held, the index is 0 and the
  // newcomer becomes seat 1.
  if (free_seat != room.seats.end()) {
    connection.seat = int(free_seat - room.seats.begin()) + 1;
    connection.room = room_at;
    out.sends.push_back({id, NoticeMessage(Notice::kYouAreSeat, connection.seat)});
    Notify(room, id, Notice::kSeatJoined, connection.seat, out);
    *free_seat = id;
    ++room.seats_taken;
  } else if (room.watchers.size() < size_t(limits_.watchers)) {
    connection.room = room_at;
    out.sends.push_back({id, NoticeMessage(Notice::kYouWatch, 0)});
    room.watchers.push_back(id);
    room.watchers_most = std::max(room.watchers_most, int(room.watchers.size()));
  } else {
    out.sends.push_back({id, NoticeMessage(Notice::kRoomFull, 0)});
    // The connection has no room yet, so Drop only forgets it and tells nobody. Open still returns
    // true, so that the notice can reach it.
    Refuse(id, CloseReason::kRoomFull, now, out);
    return true;
  }
  // The newcomer learns which seats are held besides its own.
  for (size_t seat = 0; seat < room.seats.size(); ++seat)
    if (room.seats[seat] && *room.seats[seat] != id)
      out.sends.push_back({id, NoticeMessage(Notice::kSeatJoined, int(seat) + 1)});
  return true;
}

void RoomTable::Receive(ConnectionId id, std::span<const uint8_t> bytes, bool binary,
                        Clock::time_point now, Actions& out) {
  const auto found = connections_.find(id);
  if (found == connections_.end() || !found->second.room) return;
  Connection& connection = found->second;
  if (connection.seat == 0) return Refuse(id, CloseReason::kWatcherSpoke, now, out);
  if (!binary) return Refuse(id, CloseReason::kNotBinary, now, out);
  if (bytes.size() > limits_.message_bytes) return Refuse(id, CloseReason::kTooLarge, now, out);
  // Comes last because it spends a token.
  if (!WithinRate(connection, now)) return Refuse(id, CloseReason::kTooFast, now, out);

  Room& room = (*connection.room)->second;
  // Set only after the checks, so a refused message does not keep an idle room open.
  room.last_message = now;
  std::vector<uint8_t>& stamped = out.NewMessage();
  // Seat 2 sending {7, 9} becomes {2, 7, 9}, one buffer for all receivers.
  stamped.push_back(uint8_t(connection.seat));
  stamped.insert(stamped.end(), bytes.begin(), bytes.end());
  const Message message = &stamped;
  for (const std::optional<ConnectionId>& seat : room.seats)
    if (seat && *seat != id) out.sends.push_back({*seat, message});
  for (const ConnectionId watcher : room.watchers)
    out.sends.push_back({watcher, message});
}

void RoomTable::Closed(ConnectionId id, Clock::time_point now, Actions& out) {
  Drop(id, now, out);
}

void RoomTable::Expire(Clock::time_point now, Actions& out) {
  // Collected first, because Refuse erases from connections_, which would break a loop still
  // standing on the erased entry.
  std::vector<ConnectionId> stalled;
  for (const auto& [id, connection] : connections_)
    if (!connection.room && now - connection.admitted >= limits_.handshake) stalled.push_back(id);
  for (const ConnectionId id : stalled)
    Refuse(id, CloseReason::kHandshakeStalled, now, out);
  for (auto room = rooms_.begin(); room != rooms_.end();) {
    if (now - room->second.last_message >= limits_.room_idle)
      room = CloseRoom(room, CloseReason::kRoomIdle, "idle", now, out);
    else
      ++room;
  }
}

void RoomTable::CloseAll(Clock::time_point now, Actions& out) {
  for (auto room = rooms_.begin(); room != rooms_.end();)
    room = CloseRoom(room, CloseReason::kStopping, "relay stopping", now, out);
  // CloseRoom has forgotten everyone in a room, so those left here never entered one and no
  // connection is closed twice.
  for (const auto& [id, connection] : connections_)
    out.closes.push_back({id, CloseReason::kStopping});
  connections_.clear();
  per_address_.clear();
}

bool RoomTable::WithinRate(Connection& connection, Clock::time_point now) const {
  // Time that stands still or runs back adds nothing. With the default limits, 0.1 s gives back 6
  // tokens, and an empty bucket is full at 20 after a third of a second.
  if (now > connection.refilled) {
    const double seconds = std::chrono::duration<double>(now - connection.refilled).count();
    connection.tokens = std::min(double(limits_.message_burst),
                                 connection.tokens + seconds * limits_.messages_per_second);
    connection.refilled = now;
  }
  if (connection.tokens < 1) return false;
  connection.tokens -= 1;
  return true;
}

void RoomTable::Notify(const Room& room, ConnectionId except, Notice notice, int seat,
                       Actions& out) const {
  const Message message = NoticeMessage(notice, seat);
  for (const std::optional<ConnectionId>& held : room.seats)
    if (held && *held != except) out.sends.push_back({*held, message});
  for (const ConnectionId watcher : room.watchers)
    if (watcher != except) out.sends.push_back({watcher, message});
}

void RoomTable::Forget(std::unordered_map<ConnectionId, Connection>::iterator connection) {
  const auto from_address = per_address_.find(connection->second.address);
  if (from_address != per_address_.end() && --from_address->second <= 0)
    per_address_.erase(from_address);
  // Erased last, since the address used above is read from this entry.
  connections_.erase(connection);
}

void RoomTable::Drop(ConnectionId id, Clock::time_point now, Actions& out) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  // Copied out before Forget destroys the entry they are in.
  const std::optional<RoomAt> in = found->second.room;
  const int seat = found->second.seat;
  Forget(found);
  if (!in) return;
  const RoomAt room_at = *in;
  Room& room = room_at->second;
  if (seat != 0 && room.seats[size_t(seat - 1)] == id) {
    room.seats[size_t(seat - 1)].reset();
    Notify(room, id, Notice::kSeatLeft, seat, out);
  } else {
    std::erase(room.watchers, id);
  }
  // When CloseRoom is reached from here the room has no members, so it queues no closes and only
  // logs and erases.
  if (!room.seats[0] && !room.seats[1] && room.watchers.empty())
    CloseRoom(room_at, CloseReason::kRoomIdle, "empty", now, out);
}

RoomTable::RoomAt RoomTable::CloseRoom(RoomAt room, CloseReason why, std::string_view said,
                                       Clock::time_point now, Actions& out) {
  std::vector<ConnectionId> inside(room->second.watchers);
  for (const std::optional<ConnectionId>& seat : room->second.seats)
    if (seat) inside.push_back(*seat);
  for (const ConnectionId id : inside) {
    out.closes.push_back({id, why});
    // Not Drop, which would announce each leaving to a room that is closing and call CloseRoom
    // again for the last one. Every id in a room must still be in connections_, as Forget uses the
    // iterator unchecked.
    Forget(connections_.find(id));
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - room->second.opened);
  log_("kurpo-relay: room " + room->first + " closed (" + std::string(said) + ") after " +
       std::to_string(seconds.count()) + " s; seats taken " +
       std::to_string(room->second.seats_taken) + ", watchers at most " +
       std::to_string(room->second.watchers_most));
  // By now no connection holds this iterator any more, so erasing the room leaves none dangling.
  return rooms_.erase(room);
}

void RoomTable::Refuse(ConnectionId id, CloseReason why, Clock::time_point now, Actions& out) {
  out.closes.push_back({id, why});
  // The connection is forgotten at once, so Receive ignores whatever still arrives from it.
  Drop(id, now, out);
}

}  // namespace kurpo::relay
