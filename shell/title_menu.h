// The title menu Frm_Title: a borderless window with the title picture and three lines to choose
// from. It hands the choice to the game window and destroys itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "sim/table.h"

namespace kurpo {

class Frm_mainO;

// A line of text on the menu, transparent around its letters.
struct Label {
  int32_t Left;
  int32_t Top;
  int32_t Width;
  int32_t Height;
  std::string_view Caption;
  uint32_t ForeColor;  // packed 0x00BBGGRR
};

constexpr uint32_t WhiteColour = 0xFFFFFF;  // a line not selected
constexpr uint32_t RedColour = 0x0000FF;    // the selected line
constexpr uint32_t BlueColour = 0xFF0000;   // the chosen line, during the pause before hand-over
constexpr double kMenuFontPoints = 9.75;

class Frm_Title {
 public:
  // Creates the menu window (hidden) and raises its load event.
  Frm_Title(Frm_mainO& game, Platform& platform, const Image& picture);
  ~Frm_Title();
  Frm_Title(const Frm_Title&) = delete;
  Frm_Title& operator=(const Frm_Title&) = delete;

  void Form_Load();
  void Form_KeyDown(int16_t KeyCode, int16_t Shift);
  void Lbl_Player_Click(int16_t Index);

  // A mouse click in the window: the line under it, if any, gets the click.
  void Form_Click(int32_t x, int32_t y);
  void Show();
  // Paints the picture and the lines into the window's image.
  void Paint();
  bool Closed() const { return closed_; }

  int16_t SelIndex = 1;
  Table<Label, 4, "Lbl_Player"> Lbl_Player{};  // lines 1 to 3; entry 0 is not a line

 private:
  Frm_mainO& game_;
  Platform& platform_;
  const Image& picture_;
  bool closed_ = false;
};

}  // namespace kurpo
