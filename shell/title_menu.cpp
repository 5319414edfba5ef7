// The title menu: Up and Down move the red line with wrap-around, Enter or a click chooses a line.
#include "shell/title_menu.h"

#include "sim/world.h"
#include "sound/effects.h"

namespace kurpo {

namespace {
constexpr int kMenuWidth = 255;
constexpr int kMenuHeight = 239;
constexpr uint32_t kPlainBackground = 0x000000;
}  // namespace

Frm_Title::Frm_Title(Frm_mainO& game, Platform& platform, const Image& picture)
    : game_(game), platform_(platform), picture_(picture) {
  WindowStyle style;
  style.width = kMenuWidth;
  style.height = kMenuHeight;
  style.borderless = true;
  platform_.CreateWindow(WindowId::Title, style);
  // The lines are numbered from 1 because the index is also the choice stored in game_.Player,
  // where GameWindow::Form_Load takes 3 as the exit. The red line must match the SelIndex that
  // Form_Load sets.
  Lbl_Player[1] = Label{76, 168, 109, 17, "1PLAYER GAME", RedColour};
  Lbl_Player[2] = Label{76, 188, 109, 17, "2PLAYERS GAME", WhiteColour};
  Lbl_Player[3] = Label{76, 212, 109, 17, "EXIT", WhiteColour};
  Form_Load();
}

Frm_Title::~Frm_Title() {
  if (!closed_) platform_.DestroyWindow(WindowId::Title);
}

void Frm_Title::Form_Load() {
  SelIndex = 1;
}

void Frm_Title::Show() {
  Paint();
  platform_.ShowWindow(WindowId::Title);
  platform_.Repaint(WindowId::Title);
}

void Frm_Title::Paint() {
  Painter window(platform_.WindowImage(WindowId::Title), game_.text);
  if (picture_.width > 0) {
    window.DrawPicture(picture_, 0, 0);
  } else {
    window.FillBox(0, 0, kMenuWidth, kMenuHeight, kPlainBackground);
  }
  for (int16_t i = 1; i <= 3; ++i) {
    const Label& line = Lbl_Player[i];
    const int32_t textWidth = window.TextWidth(line.Caption, kMenuFontPoints);
    // Centres the caption in its label: a text 89 wide in the width of 109 starts 10 to the right
    // of Left.
    window.DrawText(line.Caption, line.Left + (line.Width - textWidth) / 2, line.Top,
                    kMenuFontPoints, line.ForeColor);
  }
}

void Frm_Title::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
  // The old line loses its red before SelIndex moves; a key that does nothing here gets the red
  // back at the end.
  Lbl_Player[SelIndex].ForeColor = WhiteColour;
  switch (KeyCode) {
    case vk::Down:
      SelIndex = int16_t(SelIndex + 1);
      if (SelIndex > 3) SelIndex = 1;
      platform_.PlaySounds(sound::Bit(sound::Effect::MenuMove));
      break;
    case vk::Up:
      SelIndex = int16_t(SelIndex - 1);
      if (SelIndex < 1) SelIndex = 3;
      platform_.PlaySounds(sound::Bit(sound::Effect::MenuMove));
      break;
    case vk::Return:
      // Returns at once, so the chosen line keeps its blue instead of turning red again.
      Lbl_Player_Click(SelIndex);
      return;
    default:
      break;
  }
  Lbl_Player[SelIndex].ForeColor = RedColour;
}

void Frm_Title::Form_Click(int32_t x, int32_t y) {
  for (int16_t i = 1; i <= 3; ++i) {
    const Label& line = Lbl_Player[i];
    // The right and bottom edges are outside: the first line takes y from 168 to 184, and a click
    // at 186, between two lines, chooses nothing.
    if (x >= line.Left && x < line.Left + line.Width && y >= line.Top &&
        y < line.Top + line.Height) {
      Lbl_Player_Click(i);
      return;
    }
  }
}

void Frm_Title::Lbl_Player_Click(int16_t Index) {
  Lbl_Player[SelIndex].ForeColor = WhiteColour;
  // Blue comes after white because Index and SelIndex are often the same line.
  Lbl_Player[Index].ForeColor = BlueColour;
  game_.Player = Index;
  // The choice is heard during the pause.
  platform_.PlaySounds(sound::Bit(sound::Effect::MenuChoice));
  // The chosen line must be on the screen in blue while the program sleeps.
  Paint();
  platform_.Repaint(WindowId::Title);
  platform_.Sleep(1000);
  platform_.ShowWindow(WindowId::Game);
  // Ends the wait in GameWindow::Form_Load, but only once this handler has returned, so the menu
  // still exists for the lines below.
  game_.P_Exe = True;
  platform_.DestroyWindow(WindowId::Title);
  // Keeps the destructor from destroying the window twice and GameWindow::Dispatch from sending
  // further events here.
  closed_ = true;
}

}  // namespace kurpo
