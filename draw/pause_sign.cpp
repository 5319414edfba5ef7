// The pause sign's art: a dimmed panel in the middle of the frame, the word PAUSED, the sound, and
// the keys (played by touch, the touch controls and two buttons), in the menu's small font, which
// is readable at the window's plain size.
#include "draw/pause_sign.h"

#include <string_view>

#include "draw/controls.h"

namespace kurpo {

namespace {

using sign_style::kBottom;
using sign_style::kLeft;
using sign_style::kRight;
using sign_style::kTitlePoints;
using sign_style::kTop;
using sign_style::kWhite;
using sign_style::kYellow;

// Packed 0x00BBGGRR, as everything the game draws.
constexpr uint32_t kGrey = 0xC0C0C0;
constexpr uint32_t kRed = 0x0000C0;
constexpr uint32_t kBlue = 0x803000;

constexpr double kKeyPoints = sign_style::kTextPoints;

// The panel has room for 37 letters of the small font across and ten lines down.
constexpr int32_t kMargin = 12;
constexpr int32_t kLine = 16;
// The columns: what a line is about, then the keys (for two players, two columns of them).
constexpr int32_t kKeyColumn = kLeft + kMargin;
constexpr int32_t kWhatColumn = kKeyColumn + 14 * 8;
constexpr int32_t kFirstPlayer = kKeyColumn + 6 * 8;
constexpr int32_t kSecondPlayer = kFirstPlayer + 10 * 8;

// The frame under the panel at a quarter of its light: seen, but never competing with the text.
void DimPanel(Image& shown) {
  for (int32_t y = kTop; y < kBottom; ++y) {
    for (int32_t x = kLeft; x < kRight; ++x)
      shown.at(x, y) = ((shown.at(x, y) >> 2) & 0x3F3F3F) | kPixelLayout.opaque;
  }
}

}  // namespace

// A button of the touch sign: a box of the panel's edge with its word in the middle.
void DrawSignButton(Painter& sign, const SignButtonBox& box, std::string_view word) {
  sign.FillBox(box.left, box.top, box.right, box.bottom, kBlue);
  sign.FillBox(box.left, box.top, box.right, box.top + 2, kYellow);
  sign.FillBox(box.left, box.bottom - 2, box.right, box.bottom, kYellow);
  sign.FillBox(box.left, box.top, box.left + 2, box.bottom, kYellow);
  sign.FillBox(box.right - 2, box.top, box.right, box.bottom, kYellow);
  const int32_t width = sign.TextWidth(word, kKeyPoints);
  sign.DrawText(word, (box.left + box.right - width) / 2, (box.top + box.bottom) / 2 - 7,
                kKeyPoints, kWhite);
}

SignButton SignButtonAt(int32_t x, int32_t y) {
  for (const SignButtonBox& box : kSignButtons) {
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return box.button;
  }
  return SignButton::None;
}

void DrawSignPanel(Painter& sign, Image& shown, const Image& frame) {
  sign.DrawPicture(frame, 0, 0);
  DimPanel(shown);
  // A thin yellow edge marks the panel off the sea.
  sign.FillBox(kLeft, kTop, kRight, kTop + 1, kYellow);
  sign.FillBox(kLeft, kBottom - 1, kRight, kBottom, kYellow);
  sign.FillBox(kLeft, kTop, kLeft + 1, kBottom, kYellow);
  sign.FillBox(kRight - 1, kTop, kRight, kBottom, kYellow);
}

void DrawPauseSign(Image& shown, TextRenderer& text, const Image& frame, bool leaveAsked,
                   int16_t players, const Offers& offers, std::vector<DrawOp>* recorder,
                   std::string_view note) {
  Painter sign(shown, text);
  sign.recorder = recorder;
  DrawSignPanel(sign, shown, frame);
  if (!note.empty()) sign.DrawText(note, kLeft + kMargin, kTop + 6, kKeyPoints, kWhite);
  // The sound as it stands, in the corner, where it never takes a line of the keys.
  const std::string_view sound = offers.soundOn ? controls::kSoundOn : controls::kSoundOff;
  const int32_t soundLeft = kRight - kMargin - sign.TextWidth(sound, kKeyPoints);
  sign.DrawText(sound, soundLeft, kTop + 6, kKeyPoints, kGrey);

  // The title stands in the middle of the panel, or of what a note in the corner leaves of it.
  const std::string_view title = "PAUSED";
  const int32_t titleWidth = sign.TextWidth(title, kTitlePoints);
  const int32_t titleFrom =
      note.empty() ? kLeft : kLeft + kMargin + sign.TextWidth(note, kKeyPoints);
  const int32_t titleTo = note.empty() ? kRight : soundLeft;
  sign.DrawText(title, (titleFrom + titleTo - titleWidth) / 2, sign_style::kTitleTop, kTitlePoints,
                kYellow);

  // Only the players of this game: alone, player 1 has the arrows too.
  const bool alone = players == 1;
  const controls::PlayerKeys& first = controls::kPlayers[0];
  const controls::PlayerKeys& second = controls::kPlayers[1];
  int32_t y = kTop + 40;
  const auto playerLine = [&](std::string_view what, std::string_view forFirst,
                              std::string_view forSecond) {
    if (!what.empty()) sign.DrawText(what, kKeyColumn, y, kKeyPoints, kGrey);
    if (!forFirst.empty()) sign.DrawText(forFirst, kFirstPlayer, y, kKeyPoints, kYellow);
    if (!alone && !forSecond.empty())
      sign.DrawText(forSecond, kSecondPlayer, y, kKeyPoints, kYellow);
    y += kLine;
  };
  sign.DrawText("player 1", kFirstPlayer, y, kKeyPoints, kGrey);
  if (!alone) sign.DrawText("player 2", kSecondPlayer, y, kKeyPoints, kGrey);
  y += kLine;
  if (offers.touch) {
    // Each player's own pad and button, on their side of the screen.
    playerLine("swim", controls::kTouchSwim, controls::kTouchSwim);
    playerLine("blow", controls::kTouchBlow, controls::kTouchBlow);
    DrawSignButton(sign, kSignButtons[0], controls::kPlayOnButton);
    DrawSignButton(sign, kSignButtons[1], controls::kLeaveButton);
  } else {
    playerLine("swim", first.swim, second.swim);
    playerLine("", alone ? controls::kAloneSwimToo : first.swimToo, second.swimToo);
    playerLine("blow", first.blow, second.blow);
    y += kLine / 2;

    const auto keyLine = [&](const controls::KeyUse& use) {
      sign.DrawText(use.keys, kKeyColumn, y, kKeyPoints, kYellow);
      sign.DrawText(use.brief, kWhatColumn, y, kKeyPoints, kWhite);
      y += kLine;
    };
    keyLine(controls::kPause);
    keyLine(controls::kLeave);
    // Only the window's keys that do something here: a browser keeps Ctrl+= and Ctrl+- for itself.
    if (offers.fullscreenKey) keyLine(controls::kFullscreenKey);
    if (offers.muteKey) keyLine(controls::kMuteKey);
    if (offers.scaleKeys) keyLine(controls::kScaleKeys);
  }

  // After one Esc the way out stands on a band of its own at the foot of the panel.
  if (leaveAsked) {
    const int32_t band = kBottom - kMargin - kLine - 4;
    sign.FillBox(kLeft + 1, band, kRight - 1, band + kLine + 4, kRed);
    const std::string_view again = "Esc again leaves the game";
    const int32_t againWidth = sign.TextWidth(again, kKeyPoints);
    sign.DrawText(again, (kLeft + kRight - againWidth) / 2, band + 2, kKeyPoints, kWhite);
  }
}

}  // namespace kurpo
