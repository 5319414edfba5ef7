// A game on two machines as the game window plays it: where to meet, and the state of the meeting
// and of the tick between the window's events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "shell/net_session.h"
#include "sim/world_snapshot.h"

namespace kurpo {

// What the program tells the game window of a game over the network.
struct NetGameSetup {
  std::string url;  // ws://HOST:PORT/room/CODE
  uint8_t seat = net::kHostSeat;
  // For the host's waiting sign: the room's code and where the guest connects.
  std::string room{};
  std::string address{};
  // Whether the host's delay follows the round trip; a program that plays its ticks faster than
  // the game, and is compared with a run of one process, keeps it at one tick.
  bool followRoundTrip = true;
};

struct NetPlay {
  explicit NetPlay(NetGameSetup given) : setup(std::move(given)) {}

  NetGameSetup setup;
  std::optional<NetSession> session;
  int64_t startMs = -1;  // the clock's zero, at the first look
  bool inGame = false;
  int gamesPlayed = 0;  // the games started, as the session counted them when each began
  // The tick of the lockstep (tick 0 is the new game before its first tick), whether it has been
  // offered, and whether the schedule has it due; a tick due while one waits is skipped, never
  // made up in a burst.
  uint32_t tick = 0;
  bool offered = false;
  bool tickDue = false;
  uint8_t pausedBy = 0;  // the seat whose pause holds the game, 0 while it plays
  bool waitSignUp = false;
  int signKey = -1;  // what the waiting sign last said
  // While the other is away or the link lost: the seconds left that the sign shows.
  int64_t comeBackSecondsShown = -1;
  // The world as it goes to the other seat when it takes the game up.
  WorldSnapshot snapshot;
  // The player asked to leave: the game pauses first, so that both machines stop at one tick,
  // and this seat leaves once it is paused, or at leaveByMs if the pause never comes.
  bool leaving = false;
  int64_t leaveByMs = 0;
  // Once the game has stopped for good: the status to end with, at the end of the countdown of
  // timer events in which the sign stays up.
  bool ending = false;
  int endStatus = 0;
  int endCountdown = 0;
};

}  // namespace kurpo
