// The game window as the program runs it: its creation, its event handlers, the tick, the event
// loop that every handler runs inside, and the title menu that its load event shows.
#pragma once

#include <cstdint>
#include <memory>

#include "draw/raster/image.h"
#include "platform/platform.h"
#include "sim/world.h"

namespace kurpo {

class Frm_Title;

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
  // The game window lost the focus or was minimised.
  void Form_Away();
  void Tim_mainO_Timer();
  void Game_Tick();

  // Lets the window system deliver events: waits for one, then handles every pending one.
  void DoEvents();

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

  std::unique_ptr<Frm_Title> title_;
  Image titlePicture_;
  bool leaveAsked_ = false;
  // What the game window shows while paused: the last frame with the sign over it.
  Image signShown_;
  bool signUp_ = false;
};

}  // namespace kurpo
