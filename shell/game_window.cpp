// The game window as a window: its creation, its three event handlers, the tick, and the event
// loop that every handler runs inside.
#include "shell/game_window.h"

#include "assets/assets.h"
#include "draw/pause_sign.h"
#include "draw/raster/xpm.h"
#include "shell/input_sample.h"
#include "shell/title_menu.h"
#include "sim/world_hash.h"
#include "sound/cues.h"

namespace kurpo {

GameWindow::GameWindow(Platform& platform) : Frm_mainO(platform) {}

GameWindow::~GameWindow() = default;

void GameWindow::CreateWindow() {
  Pic_enemy = Picture{"enemy", DecodeXpmImage(assets::EnemySheet())};
  Pic_kurpo = Picture{"kurpo", DecodeXpmImage(assets::KurpoSheet())};
  titlePicture_ = DecodeXpmImage(assets::TitlePicture());
  platform_.LoadSounds(sound::Effects());

  WindowStyle style;
  style.caption = "Kurpo";
  style.width = 400;
  style.height = 300;
  style.iconXpm = assets::WindowIcon();
  platform_.CreateWindow(WindowId::Game, style);
  signShown_ = Image(style.width, style.height);
  // The window's background is the sea until the first game paints it.
  screen.FillBox(0, 0, 400, 300, SeaColour);
}

void GameWindow::Run() {
  CreateWindow();
  Form_Load();
  // The new game's plain sea is on the screen from the moment the load event has returned.
  platform_.Repaint(WindowId::Game);
  for (;;) {
    DoEvents();
  }
}

void GameWindow::Form_Load() {
  Running = False;
  platform_.WantTicks(false);
  platform_.PlayersInGame(0);
  Recording_End();
  if (replay_ != nullptr) {
    Replay_Next();
    return;
  }
  if (net_) {
    Net_Load();
    return;
  }
  P_Exe = False;
  Sign_Hide();
  if (!title_) title_ = std::make_unique<Frm_Title>(*this, platform_, titlePicture_);
  title_->Show();
  platform_.HideWindow(WindowId::Game);
  while (P_Exe == False)
    DoEvents();
  // The menu closed its window when it handed over; what is left of it goes now.
  title_.reset();
  // A close asked while the menu paused over its choice came for a window that has gone since; it
  // still ends the program, and before a game starts.
  if (Player == 3 || platform_.CloseRequested()) platform_.EndProgram(0);
  Game_Init();
  if (recorder_ != nullptr) recorder_->BeginGame(Player, Seed);
  Running = True;
  platform_.WantTicks(true);
  platform_.PlayersInGame(Player);
  // The menu shows the game window before it hands over, so the game window may have had Esc or
  // Space meanwhile; the new game starts with no pause of the last one's.
  if (Sign_Hide()) platform_.Repaint(WindowId::Game);
}

void GameWindow::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
  if (net_) {
    Net_KeyDown(KeyCode);
  } else if (KeyCode == vk::Space) {
    if (Running == False) {
      Game_Resume();
    } else {
      Game_Pause();
    }
  } else if (KeyCode == vk::Escape) {
    // Two presses leave, so that one slip of the finger never ends a game: the first pauses and
    // the sign says what a second one does.
    if (leaveAsked_ && Running == False) {
      Game_Leave();
    } else {
      leaveAsked_ = true;
      Game_Pause();
    }
  }
}

// Played by touch, the pause sign's buttons play on and leave for the menu; elsewhere a click in
// the game window does nothing.
void GameWindow::Form_Click(int32_t x, int32_t y) {
  if (!signUp_ || !platform_.PlayerOffers().touch) return;
  if (net_) {
    Net_Click(x, y);
    return;
  }
  switch (SignButtonAt(x, y)) {
    case SignButton::PlayOn:
      Game_Resume();
      break;
    case SignButton::Leave:
      Game_Leave();
      break;
    case SignButton::None:
      break;
  }
}

// The player is looking elsewhere: the game waits for them as Space would have it, and only
// Space brings it back.
void GameWindow::Form_Away() {
  if (net_) {
    Net_Away();
  } else if (Running == True) {
    Game_Pause();
  }
}

void GameWindow::Game_Pause() {
  Running = False;
  platform_.WantTicks(false);
  // A paused game is a quiet one.
  platform_.SilenceSounds();
  Sign_Show();
}

void GameWindow::Game_Resume() {
  Running = True;
  platform_.WantTicks(true);
  Sign_Hide();
  // The sign goes at once, not with the next tick's frame.
  platform_.Repaint(WindowId::Game);
}

// No tick draws while the game is paused, so the frame under the sign stays as it is.
void GameWindow::Sign_Show() {
  // On two machines each keyboard has one player, who steers as a player alone does.
  const int16_t atThisKeyboard = net_ ? int16_t(1) : Player;
  DrawPauseSign(signShown_, text, platform_.WindowImage(WindowId::Game), leaveAsked_,
                atThisKeyboard, platform_.PlayerOffers(), nullptr, signNote_);
  platform_.ShowInstead(WindowId::Game, &signShown_);
  signUp_ = true;
  platform_.Repaint(WindowId::Game);
}

bool GameWindow::Sign_Hide() {
  leaveAsked_ = false;
  platform_.ShowInstead(WindowId::Game, nullptr);
  const bool wasUp = signUp_;
  signUp_ = false;
  return wasUp;
}

// The game ends as it does after its last caption: the title menu comes back inside this event,
// and a new game may start before it returns.
void GameWindow::Game_Leave() {
  // Leaving a replay leaves the program: there is no menu to go back to.
  if (replay_ != nullptr) platform_.EndProgram(0);
  Form_Load();
}

// The sounds of a tick come from what it changed in the world.
void GameWindow::Tim_mainO_Timer() {
  if (net_) {
    Net_Timer();
    return;
  }
  if (Running != True) return;
  // A recorded game that its player left, or closed the window on, ends where its records end.
  if (replay_ != nullptr && records_ != nullptr && nextRecord_ >= records_->size()) {
    Form_Load();
    return;
  }
  Tick_Run();
}

void GameWindow::Tick_Run() {
  const sound::WorldBefore before = sound::Snapshot(*this);
  Game_Tick();
  const SoundSet sounds = sound::TickSounds(before, *this);
  if (sounds != 0) platform_.PlaySounds(sounds);
}

// Contacts are resolved after the frame is drawn, so their effects show from the next frame. When
// a caption has run its course, Screen_Draw brings the menu back and a new game may start inside
// this tick: the contacts then find the freshly reset world and change nothing.
void GameWindow::Game_Tick() {
  if (net_ && net_->inGame) {
    Input = netInput_;
  } else if (records_ == nullptr) {
    Input = SampleInput(Player, platform_);
  } else {
    Input = nextRecord_ < records_->size() ? (*records_)[nextRecord_] : InputRec{};
    ++nextRecord_;
  }
  if (recorder_ != nullptr) recorder_->Tick(Input);
  Script_Step();
  World_Move();
  Screen_Draw();
  Player_Collide();
}

void GameWindow::DoEvents() {
  Dispatch(platform_.WaitEvent());
  Event event;
  while (platform_.PollEvent(event))
    Dispatch(event);
}

void GameWindow::Dispatch(const Event& event) {
  Frm_Title* menu = title_ && !title_->Closed() ? title_.get() : nullptr;
  switch (event.type) {
    case EventType::KeyDown:
      if (event.window == WindowId::Game) {
        // A held key toggles once: its auto-repeats would flip the pause on and off for as long as
        // it is down, and a held Esc would leave the game it was meant to pause. The menu's keys
        // do repeat, so a held arrow walks the lines.
        if (!event.repeat) Form_KeyDown(int16_t(event.keyCode), 0);
      } else if (menu != nullptr) {
        menu->Form_KeyDown(int16_t(event.keyCode), 0);
      }
      break;
    case EventType::Click:
      if (event.window == WindowId::Title && menu != nullptr) {
        menu->Form_Click(event.x, event.y);
      } else if (event.window == WindowId::Game) {
        Form_Click(event.x, event.y);
      }
      break;
    case EventType::Pause:
      if (event.window == WindowId::Game) Form_Away();
      break;
    case EventType::OffersChanged:
      // The sign tells what the platform offers as it stands.
      if (event.window == WindowId::Game && signUp_) {
        if (net_) {
          Net_OffersChanged();
        } else {
          Sign_Show();
        }
      }
      break;
    case EventType::Timer:
      Tim_mainO_Timer();
      break;
    case EventType::Away:
      if (event.window == WindowId::Game) Form_Away();
      break;
    case EventType::Net:
      if (net_) Net_Advance();
      break;
    case EventType::Close:
      if (net_) {
        Net_Leave();
        break;
      }
      // Closing either window ends the game: there is nothing to save and nothing to wait for
      // but the end of the game's recording.
      Recording_End();
      platform_.EndProgram(0);
  }
  // What a handler drew reaches the screen once the handler has returned.
  if (event.type == EventType::Timer) {
    // A game on two machines repaints as its ticks run, which is not always at a timer event.
    if (!net_ && platform_.IsWindowShown(WindowId::Game)) platform_.Repaint(WindowId::Game);
  } else if (event.window == WindowId::Title && menu != nullptr && !menu->Closed()) {
    // A menu event never frees the menu: that waits until the wait in Form_Load has ended.
    menu->Paint();
    platform_.Repaint(WindowId::Title);
  }
}

void GameWindow::PlayRecords(const std::vector<InputRec>* records) {
  records_ = records;
  nextRecord_ = 0;
}

void GameWindow::Recording_End() {
  if (recorder_ != nullptr) recorder_->EndGame(WorldHash(*this));
}

void GameWindow::Replay_Next() {
  const int games = int(replay_->games.size());
  if (replayGame_ >= 0) {
    const RecordedGame& played = replay_->games[size_t(replayGame_)];
    const bool agrees = nextRecord_ == played.ticks.size() && WorldHash(*this) == played.endHash;
    replayAgreed_ = replayAgreed_ && agrees;
    if (watcher_ != nullptr) watcher_->GameReplayed(replayGame_, games, nextRecord_, agrees);
  }
  ++replayGame_;
  if (replayGame_ >= games) platform_.EndProgram(replayAgreed_ ? 0 : 1);
  const RecordedGame& next = replay_->games[size_t(replayGame_)];
  Player = next.players;
  ReplaySeed = next.seed;
  PlayRecords(&next.ticks);
  Game_Init();
  Running = True;
  platform_.WantTicks(true);
  Sign_Hide();
  platform_.ShowWindow(WindowId::Game);
  platform_.Repaint(WindowId::Game);
  if (watcher_ != nullptr) watcher_->GameStarted(replayGame_);
}

}  // namespace kurpo
