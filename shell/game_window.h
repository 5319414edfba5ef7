// The game window as the program runs it: its creation, its event handlers, the tick, the event
// loop that every handler runs inside, and the title menu that its load event shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draw/raster/image.h"
#include "platform/platform.h"
#include "shell/net_play.h"
#include "shell/recording.h"
#include "sim/world.h"

namespace kurpo {

class Frm_Title;

// What a replay tells as it goes: each recorded game as it ends, with whether its world agrees
// with the recording, and each that starts.
class ReplayWatcher {
 public:
  virtual ~ReplayWatcher() = default;
  // `game` counts from 0; `ticks` is how many of its records were played.
  virtual void GameReplayed(int game, int games, size_t ticks, bool agrees) = 0;
  virtual void GameStarted(int /*game*/) {}
};

class GameWindow final : public Frm_mainO {
 public:
  explicit GameWindow(Platform& platform);
  ~GameWindow() override;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The program: creates the game window (hidden), raises its load event, then runs the event
  // loop until the program ends.
  void Run();

  // Creates the game window hidden and loads its pictures; Run calls it, tests and tools may alone.
  void CreateWindow();

  // Game flow.
  void Form_Load() override;
  // Space pauses and resumes; Esc pauses, and a second Esc while paused leaves for the menu.
  void Form_KeyDown(int16_t KeyCode, int16_t Shift);
  // The game window lost the focus or was minimised, or a control on the screen asked to pause.
  void Form_Away();
  // A click or tap in the game window, at a pixel of its image.
  void Form_Click(int32_t x, int32_t y);
  void Tim_mainO_Timer();
  void Game_Tick();

  // Lets the window system deliver events: waits for one, then handles every pending one.
  void DoEvents();

  // Set before Run. A run that records writes each game's players, seed and input records to the
  // writer as they are played.
  void RecordTo(RecordingWriter* writer) { recorder_ = writer; }
  // A run that replays plays the recording's games in turn, with no menu, at the game's own
  // speed, and tells the watcher of each whether its world agrees with the recording; after the
  // last the program ends, with status 0 when every game agreed. The games follow one another in
  // one world, as they were played: a new game resets only what a new game resets.
  void ReplayFrom(const Recording* recording, ReplayWatcher* watcher) {
    replay_ = recording;
    watcher_ = watcher;
  }
  // Set before Run: the game is one of two machines' through the relay, with no menu: it meets the
  // other seat, plays 2-player games of the host's seed, its player steering this seat's fish
  // with player 1's keys, and ends when either seat leaves.
  void PlayOverNet(const NetGameSetup& setup);
  const NetPlay* Net() const { return net_.get(); }
  // From now on each tick reads the next of these records rather than the keys.
  void PlayRecords(const std::vector<InputRec>* records);
  size_t RecordsPlayed() const { return nextRecord_; }

  Frm_Title* title() { return title_.get(); }
  // True in a pause that one more Esc ends by leaving the game.
  bool LeaveAsked() const { return leaveAsked_; }

 private:
  void Dispatch(const Event& event);
  void Game_Pause();
  void Game_Resume();
  void Game_Leave();
  // Puts the pause sign on the screen over the frozen frame, as the pause now stands.
  void Sign_Show();
  // The game window shows its own image again and no Esc is asked; true if the sign was up.
  bool Sign_Hide();
  // The game in play has ended: its recording gets its end.
  void Recording_End();
  // The replayed game that has just ended is checked, and the next one starts.
  void Replay_Next();
  // One tick and its sounds.
  void Tick_Run();

  // A game on two machines (shell/net_play.cpp). Its load waits for the other seat with the
  // waiting sign up; each timer event and link event pumps the session and runs the tick once
  // both records are there.
  void Net_Load();
  void Net_Start();
  void Net_Timer();
  void Net_Advance();
  void Net_KeyDown(int16_t KeyCode);
  void Net_Away();
  void Net_Click(int32_t x, int32_t y);
  void Net_OffersChanged();
  void Net_Leave();
  void Net_Depart();
  void Net_Stopped();
  void Net_ShowSign(std::string_view title, std::string_view line1, std::string_view line2 = {},
                    std::string_view line3 = {}, std::span<const std::string_view> buttons = {});
  // After a game, before the next: the next game's sign is up.
  bool Net_BetweenGames() const;
  // Before the first game, while the seats meet.
  bool Net_Meeting() const;
  // This seat asks for the next game, once.
  void Net_AskNextGame();
  void Net_ShowWaiting();
  void Net_ShowComingBack(int64_t nowMs);
  int64_t Net_Now();

  std::unique_ptr<Frm_Title> title_;
  Image titlePicture_;
  bool leaveAsked_ = false;
  // What the game window shows while paused: the last frame with the sign over it.
  Image signShown_;
  bool signUp_ = false;
  // Who paused, on the pause sign of a game on two machines.
  std::string signNote_;

  std::unique_ptr<NetPlay> net_;
  InputRec netInput_;

  RecordingWriter* recorder_ = nullptr;
  const Recording* replay_ = nullptr;
  ReplayWatcher* watcher_ = nullptr;
  int replayGame_ = -1;
  bool replayAgreed_ = true;
  const std::vector<InputRec>* records_ = nullptr;
  size_t nextRecord_ = 0;
};

}  // namespace kurpo
