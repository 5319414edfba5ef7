// Key tables: the game speaks virtual-key codes, SDL speaks scancodes and key symbols.
#include "platform/sdl/sdl_keys.h"

namespace kurpo {

// Virtual-key codes for the keys that have one here.
int VirtualKey(const SDL_Keysym& key) {
  // The keypad goes by position, so its digits read the same whatever the NumLock state.
  const SDL_Scancode scancode = key.scancode;
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return 97 + (scancode - SDL_SCANCODE_KP_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return 96;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 106;
    case SDL_SCANCODE_KP_PLUS:
      return 107;
    case SDL_SCANCODE_KP_MINUS:
      return 109;
    case SDL_SCANCODE_KP_PERIOD:
      return 110;
    case SDL_SCANCODE_KP_DIVIDE:
      return 111;
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    default:
      break;
  }
  // Letters and digits follow the layout, as the key caps say.
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  switch (sym) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
      return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_CAPSLOCK:
      return 20;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_NUMLOCKCLEAR:
      return 144;
    default:
      break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return 112 + (sym - SDLK_F1);
  // A layout without Latin letters still has the keys where they would be.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return 'A' + (scancode - SDL_SCANCODE_A);
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return '1' + (scancode - SDL_SCANCODE_1);
  }
  if (scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

// The physical key a held-key query looks at. The play keys go by position, so that the cross of
// Y, G, J and N keeps its shape on every layout.
SDL_Scancode HeldScancode(int keyCode) {
  if (keyCode >= 'A' && keyCode <= 'Z') return SDL_Scancode(SDL_SCANCODE_A + (keyCode - 'A'));
  if (keyCode >= '1' && keyCode <= '9') return SDL_Scancode(SDL_SCANCODE_1 + (keyCode - '1'));
  if (keyCode >= 97 && keyCode <= 105) return SDL_Scancode(SDL_SCANCODE_KP_1 + (keyCode - 97));
  switch (keyCode) {
    case '0':
      return SDL_SCANCODE_0;
    case 96:
      return SDL_SCANCODE_KP_0;
    case 13:
      return SDL_SCANCODE_RETURN;
    case 27:
      return SDL_SCANCODE_ESCAPE;
    case 32:
      return SDL_SCANCODE_SPACE;
    case 37:
      return SDL_SCANCODE_LEFT;
    case 38:
      return SDL_SCANCODE_UP;
    case 39:
      return SDL_SCANCODE_RIGHT;
    case 40:
      return SDL_SCANCODE_DOWN;
    default:
      return SDL_SCANCODE_UNKNOWN;
  }
}

}  // namespace kurpo
