// The game window's part in a game on two machines: no menu, the waiting sign while the seats
// meet, each tick run once both seats' records are there, the pause and the leaving shared, and
// the end of the game on both machines together.
#include <cstdio>
#include <string>

#include "draw/net_sign.h"
#include "draw/pause_sign.h"
#include "shell/game_window.h"
#include "shell/input_sample.h"
#include "sim/world_hash.h"

namespace kurpo {

namespace {

// A tick that waits this long for the other seat puts up a sign that says whom it waits for.
constexpr int64_t kWaitSignMs = 2000;
// How long a seat that leaves waits for the pause that stops both machines at one tick.
constexpr int64_t kLeavePauseMs = 1000;
// The timer events the sign of a stopped game stays up before the program ends.
constexpr int kStopSignTicks = 20;
// The timer events past those that an ending program waits, at most, for its last messages to go.
constexpr int kLastWordsTicks = 10;

// No game is under way and the session still goes on: a sign waits for the seats.
bool OutOfPlay(const NetPlay& net) {
  return !net.ending && !net.inGame && net.session &&
         net.session->GetState() != NetSession::State::Stopped;
}

std::string PlayerName(uint8_t seat) {
  return "player " + std::to_string(int(seat));
}

}  // namespace

void GameWindow::PlayOverNet(const NetGameSetup& setup) {
  net_ = std::make_unique<NetPlay>(setup);
}

int64_t GameWindow::Net_Now() {
  const int64_t now = platform_.NetMilliseconds();
  if (net_->startMs < 0) net_->startMs = now;
  return now - net_->startMs;
}

// Waits for the other seat as the title menu waits for a choice: inside the load event, handling
// every event meanwhile.
void GameWindow::Net_Load() {
  NetPlay& net = *net_;
  net.inGame = false;
  net.pausedBy = 0;
  net.waitSignUp = false;
  net.signKey = -1;
  signNote_.clear();
  Sign_Hide();
  // The session needs its pumps while nothing comes on the link: its tries and its time limits.
  platform_.WantTicks(true);
  if (!net.session) {
    const bool host = net.setup.seat == net::kHostSeat;
    NetSessionConfig config{.url = net.setup.url,
                            .seat = net.setup.seat,
                            .seed = host ? platform_.SeedRandomFromClock() : 0,
                            .otherMs = host ? 0 : NetSessionConfig{}.otherMs,
                            .followRoundTrip = net.setup.followRoundTrip};
    config.giveWorld = [this] {
      TakeWorldSnapshot(*this, platform_, net_->tick, net_->snapshot);
      return net_->snapshot.View();
    };
    config.takeWorld = [this](uint32_t tick, std::span<const uint8_t> world) -> std::string {
      // A window that joins a game midway takes it up in a world of two.
      if (!net_->inGame) {
        Player = 2;
        Game_Init();
      }
      const SnapshotRead read = RestoreWorldSnapshot(*this, platform_, world);
      if (read.Ok() && read.tick != tick) return "a world of tick " + std::to_string(read.tick);
      return read.refusal;
    };
    // The seam's records the other side never had are what this player holds now.
    config.seamControls = [this](uint32_t /*playTick*/) { return SampleOwnControls(platform_); };
    net.session.emplace(platform_, std::move(config));
  }
  platform_.ShowWindow(WindowId::Game);
  Net_Advance();
  while (!net.ending && net.session->GamesStarted() <= net.gamesPlayed)
    DoEvents();
  if (!net.ending) Net_Start();
}

void GameWindow::Net_Start() {
  NetPlay& net = *net_;
  net.gamesPlayed = net.session->GamesStarted();
  Player = 2;
  if (!net.session->TakeUpPending()) {
    ReplaySeed = net.session->Seed();
    Game_Init();
    if (recorder_ != nullptr) recorder_->BeginGame(Player, Seed);
  } else if (recorder_ != nullptr) {
    // Its recording would lack the ticks before, which this window never played.
    std::fprintf(stderr, "kurpo: a game joined midway is not recorded\n");
    recorder_ = nullptr;
  }
  Running = True;
  // One player at each machine: its controls on the screen are those of a game alone.
  platform_.PlayersInGame(1);
  Sign_Hide();
  net.inGame = true;
  net.tick = 0;
  net.offered = false;
  // Tick 0 is the new game before its first tick: it plays nothing, and what it sends plays at
  // the ticks after it. It is offered now, as the game starts, rather than at whatever event
  // comes next, which may be a tick later.
  net.tickDue = true;
  platform_.Repaint(WindowId::Game);
  Net_Advance();
}

void GameWindow::Net_Timer() {
  NetPlay& net = *net_;
  if (net.ending) {
    // The other side hears of a seat that leaves from its last message, which must have gone.
    const bool sent = !net.session || !net.session->Sending();
    if (--net.endCountdown <= 0 && (sent || net.endCountdown <= -kLastWordsTicks))
      platform_.EndProgram(net.endStatus);
    return;
  }
  if (net.leaving && Net_Now() >= net.leaveByMs) {
    Net_Depart();
    return;
  }
  if (net.inGame && net.pausedBy == 0) net.tickDue = true;
  Net_Advance();
}

void GameWindow::Net_Advance() {
  NetPlay& net = *net_;
  if (net.ending || !net.session) return;
  NetSession& session = *net.session;
  const int64_t now = Net_Now();
  session.Pump(now);
  if (session.GetState() == NetSession::State::Stopped) {
    Net_Stopped();
    return;
  }
  if (!net.inGame) {
    Net_ShowWaiting();
    return;
  }
  // At most tick 0 and the first tick of the game at once; later ticks one at a time.
  for (int step = 0; step < 2; ++step) {
    if (!net.offered) {
      if (!net.tickDue) return;
      net.tickDue = false;
      session.Offer(net.tick, SampleOwnControls(platform_), WorldHash(*this), now);
      net.offered = true;
    }
    const net::Answer answer = session.Ready(net.tick, now);
    switch (answer.state) {
      case net::Answer::State::Waiting:
        if (session.LinkLost() || session.OtherAway()) {
          Net_ShowComingBack(now);
          return;
        }
        if (answer.waitedMs >= kWaitSignMs && !net.waitSignUp && net.pausedBy == 0) {
          net.waitSignUp = true;
          Net_ShowSign("WAITING", "waiting for " + PlayerName(session.OtherSeat()),
                       "the game goes on as soon as it comes");
        }
        return;
      case net::Answer::State::Paused:
        if (net.leaving) {
          Net_Depart();
          return;
        }
        if (net.pausedBy != answer.who) {
          net.pausedBy = answer.who;
          net.waitSignUp = false;
          signNote_ = PlayerName(answer.who) + " paused";
          Running = False;
          platform_.SilenceSounds();
          Sign_Show();
        }
        return;
      case net::Answer::State::Stopped:
        Net_Stopped();
        return;
      case net::Answer::State::Resumed:
        // The game goes on from the tick it was taken up at, this seat offering it anew.
        net.tick = answer.tick;
        net.offered = false;
        net.tickDue = true;
        if (session.PlayingAlone()) {
          Player_Leave(int16_t(session.OtherSeat() - 1));
          std::printf("kurpo: %s did not come back: playing on alone\n",
                      PlayerName(session.OtherSeat()).c_str());
          std::fflush(stdout);
        }
        continue;
      case net::Answer::State::Ready:
        break;
    }
    if (net.pausedBy != 0 || net.waitSignUp || net.comeBackSecondsShown >= 0) {
      net.pausedBy = 0;
      net.waitSignUp = false;
      net.comeBackSecondsShown = -1;
      signNote_.clear();
      Sign_Hide();
      Running = True;
    }
    const uint32_t tick = net.tick++;
    net.offered = false;
    platform_.SlipTicks(session.TakeSlipMs() * 1000);
    if (tick == 0) continue;
    netInput_ = answer.input;
    const int game = net.gamesPlayed;
    Tick_Run();
    // The tick may have ended the game, and the next may have started inside it.
    if (!net.inGame || net.gamesPlayed != game) return;
    if (platform_.IsWindowShown(WindowId::Game)) platform_.Repaint(WindowId::Game);
  }
}

void GameWindow::Net_KeyDown(int16_t KeyCode) {
  NetPlay& net = *net_;
  if (net.ending) {
    // The sign of a stopped game goes at the next key, as it would by itself a moment later.
    if (net.endCountdown > 1) platform_.EndProgram(net.endStatus);
    return;
  }
  NetSession& session = *net.session;
  if (KeyCode == vk::Escape) {
    // Between games one Esc leaves; in play, as alone, two.
    if (!net.inGame || leaveAsked_) {
      Net_Leave();
      return;
    }
    leaveAsked_ = true;
    if (net.pausedBy != 0) {
      Sign_Show();
    } else {
      session.Pause();
    }
  } else if (KeyCode == vk::Space && net.inGame) {
    if (net.pausedBy != 0) {
      session.Resume();
    } else {
      session.Pause();
    }
  } else if (KeyCode == vk::Return && Net_BetweenGames()) {
    Net_AskNextGame();
    return;
  }
  Net_Advance();
}

void GameWindow::Net_Away() {
  NetPlay& net = *net_;
  if (net.inGame && net.pausedBy == 0 && !net.ending) {
    net.session->Pause();
    Net_Advance();
  }
}

// Played by touch, the pause sign's buttons do what Space and Esc Esc do, for both machines, the
// next game's sign's what Enter and Esc do, and the meeting sign's one what Esc does; the other
// signs of a game for two have none.
void GameWindow::Net_Click(int32_t x, int32_t y) {
  NetPlay& net = *net_;
  const bool betweenGames = Net_BetweenGames();
  const bool paused = net.inGame && net.pausedBy != 0;
  if (net.ending || !(betweenGames || paused || Net_Meeting())) return;
  switch (SignButtonAt(x, y)) {
    case SignButton::PlayOn:
      if (betweenGames) {
        Net_AskNextGame();
      } else if (paused) {
        net.session->Resume();
        Net_Advance();
      }
      break;
    case SignButton::Leave:
      Net_Leave();
      break;
    case SignButton::None:
      break;
  }
}

// The pause sign, the meeting's and the next game's tell what the platform offers; the signs of
// waiting for the other seat stay as they are.
void GameWindow::Net_OffersChanged() {
  if (net_->pausedBy != 0 && net_->inGame && !net_->ending) Sign_Show();
  if (Net_BetweenGames() || Net_Meeting()) Net_ShowWaiting();
}

bool GameWindow::Net_BetweenGames() const {
  return OutOfPlay(*net_) && net_->gamesPlayed > 0;
}

bool GameWindow::Net_Meeting() const {
  return OutOfPlay(*net_) && net_->gamesPlayed == 0;
}

void GameWindow::Net_AskNextGame() {
  NetPlay& net = *net_;
  if (net.session->NextGameAsked()) return;
  net.session->AskNextGame(net.setup.seat == net::kHostSeat ? platform_.SeedRandomFromClock() : 0);
  Net_Advance();
}

// In play the seat leaves from a pause, so that both machines' games, and their recordings, end
// after the same tick.
void GameWindow::Net_Leave() {
  NetPlay& net = *net_;
  if (net.ending) platform_.EndProgram(net.endStatus);
  if (net.inGame && net.pausedBy == 0) {
    if (!net.leaving) {
      net.leaving = true;
      net.leaveByMs = Net_Now() + kLeavePauseMs;
      net.session->Pause();
    }
    return;
  }
  Net_Depart();
}

// The other seat hears of it; the program ends at the next timer event once what it sent has left
// (a second later at most).
void GameWindow::Net_Depart() {
  NetPlay& net = *net_;
  net.leaving = false;
  if (net.session) net.session->Leave();
  Recording_End();
  net.inGame = false;
  Running = False;
  net.ending = true;
  net.endStatus = 0;
  net.endCountdown = 1;
  platform_.WantTicks(true);
}

void GameWindow::Net_Stopped() {
  NetPlay& net = *net_;
  if (net.ending) return;
  const NetSession& session = *net.session;
  const net::Stop* stop = session.LockstepStop();
  std::string line;
  if (session.OtherLeft()) {
    line = PlayerName(session.OtherSeat()) + " left";
    std::printf("kurpo: %s the game\n", line.c_str());
    std::fflush(stdout);
  } else if (stop != nullptr && stop->fault == net::Fault::Desync) {
    line = "the two games differ from tick " + std::to_string(stop->tick);
    std::fprintf(stderr, "kurpo: %s: the game stopped\n", line.c_str());
  } else {
    line = session.Why();
    std::fprintf(stderr, "kurpo: the game for two stopped: %s\n", line.c_str());
  }
  Recording_End();
  net.inGame = false;
  Running = False;
  platform_.SilenceSounds();
  net.ending = true;
  net.endStatus = session.OtherLeft() ? 0 : 1;
  net.endCountdown = kStopSignTicks;
  platform_.WantTicks(true);
  Net_ShowSign("GAME OVER", line, "the window closes");
}

void GameWindow::Net_ShowSign(std::string_view title, std::string_view line1,
                              std::string_view line2, std::string_view line3,
                              std::span<const std::string_view> buttons) {
  const std::string_view lines[] = {line1, line2, line3};
  DrawNetSign(signShown_, text, platform_.WindowImage(WindowId::Game), title, lines, buttons);
  platform_.ShowInstead(WindowId::Game, &signShown_);
  signUp_ = true;
  platform_.Repaint(WindowId::Game);
}

// While this seat's link is tried again, or the other seat may come back: the seconds left, drawn
// again as they change.
void GameWindow::Net_ShowComingBack(int64_t nowMs) {
  NetPlay& net = *net_;
  const NetSession& session = *net.session;
  const int64_t seconds = (session.ComeBackLeftMs(nowMs) + 999) / 1000;
  if (seconds == net.comeBackSecondsShown) return;
  net.comeBackSecondsShown = seconds;
  net.waitSignUp = true;
  const std::string left = std::to_string(seconds) + " s left";
  if (session.LinkLost()) {
    Net_ShowSign("CONNECTION LOST", "connection lost, trying again", left);
  } else {
    Net_ShowSign("WAITING", "waiting for " + PlayerName(session.OtherSeat()) + " to come back",
                 left);
  }
}

// The sign while the seats meet, drawn again only when what it says changes.
void GameWindow::Net_ShowWaiting() {
  NetPlay& net = *net_;
  const NetSession& session = *net.session;
  const bool touch = platform_.PlayerOffers().touch;
  const int key = int(session.GetState()) * 16 + (touch ? 8 : 0) + (net.gamesPlayed > 0 ? 4 : 0) +
                  (session.NextGameAsked() ? 2 : 0) + (session.OtherAskedNextGame() ? 1 : 0);
  if (key == net.signKey) return;
  net.signKey = key;
  const std::string other = PlayerName(session.OtherSeat());
  if (net.gamesPlayed == 0) {
    const bool here = session.GetState() != NetSession::State::Joining;
    // A screen with no keys leaves by the touch sign's leave button.
    static constexpr std::string_view kLeaveButton[] = {"", "leave"};
    const std::string_view leave = touch ? std::string_view() : "Esc leaves";
    const std::span<const std::string_view> buttons =
        touch ? std::span<const std::string_view>(kLeaveButton)
              : std::span<const std::string_view>();
    if (net.setup.seat == net::kHostSeat) {
      Net_ShowSign("room " + net.setup.room, net.setup.address,
                   here ? other + " is here" : "waiting for " + other, leave, buttons);
    } else {
      Net_ShowSign("JOINING", net.setup.url, here ? other + " is here" : "waiting for " + other,
                   leave, buttons);
    }
    return;
  }
  const std::string them =
      session.OtherAskedNextGame() ? other + " is ready" : "waiting for " + other;
  if (touch) {
    // A screen with no keys plays again and leaves by the touch sign's buttons.
    static constexpr std::string_view kButtons[] = {"play again", "leave"};
    Net_ShowSign("NEXT GAME", session.NextGameAsked() ? "you are ready" : "tap to play again", them,
                 {}, kButtons);
    return;
  }
  Net_ShowSign("NEXT GAME",
               session.NextGameAsked() ? std::string("you are ready") : "Enter plays again", them,
               "Esc leaves");
}

}  // namespace kurpo
