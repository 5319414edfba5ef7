// The table from KeyboardEvent.code to the game's virtual-key codes.
#include "platform/web/web_keys.h"

#include <array>

namespace kurpo::web {

namespace {

struct NamedKey {
  std::string_view code;
  int keyCode;
};

constexpr std::array<NamedKey, 30> kNamedKeys = {{
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"Space", 32},
    {"ArrowLeft", 37},
    {"ArrowUp", 38},
    {"ArrowRight", 39},
    {"ArrowDown", 40},
    {"Escape", 27},
    {"Backspace", 8},
    {"Tab", 9},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"Pause", 19},
    {"CapsLock", 20},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"Insert", 45},
    {"Delete", 46},
    {"NumLock", 144},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
}};

// The number after a prefix, when the code is the prefix and one digit.
int DigitAfter(std::string_view code, std::string_view prefix) {
  if (code.size() != prefix.size() + 1 || !code.starts_with(prefix)) return -1;
  const char digit = code.back();
  return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

int VirtualKeyOfCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3];
  }
  if (const int digit = DigitAfter(code, "Digit"); digit >= 0) return '0' + digit;
  if (const int digit = DigitAfter(code, "Numpad"); digit >= 0) return 96 + digit;
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) return key.keyCode;
  }
  // F1 to F12.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (const char c : code.substr(1)) {
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return 111 + n;
  }
  return 0;
}

// What a key prints, for an event without a code: letters, digits and the named keys the game
// knows; the keypad cannot be told from the rest by this alone.
int VirtualKeyOfKey(std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    if (c == ' ') return 32;
    return 0;
  }
  for (const NamedKey& named : kNamedKeys) {
    // The named keys' codes that are also their key names: Enter, Escape, the arrows and so on.
    if (named.code == key) return named.keyCode;
  }
  return 0;
}

int VirtualKeyOf(std::string_view code, std::string_view key, int legacyKeyCode) {
  if (!code.empty()) return VirtualKeyOfCode(code);
  if (const int keyCode = VirtualKeyOfKey(key); keyCode != 0) return keyCode;
  // The legacy codes are the game's own virtual-key codes.
  return legacyKeyCode > 0 && legacyKeyCode < 255 ? legacyKeyCode : 0;
}

bool KeepFromBrowser(int keyCode) {
  // Function keys stay the browser's (reload, developer tools), Tab moves the focus as ever, and
  // the modifiers scroll nothing on their own.
  if (keyCode == 0 || keyCode == 9 || (keyCode >= 112 && keyCode <= 123)) return false;
  return keyCode < 16 || keyCode > 20;
}

}  // namespace kurpo::web
