// The windows' whole-number scale: the size they open at on a big screen, the keys that step it,
// and where a click on a scaled window lands in its image.
#pragma once

#include <SDL.h>

namespace kurpo {

// The largest whole number by which a frame of frameW x frameH still fits within two thirds of
// the screen's width and height; 1 on a screen too small even for that.
int FittingScale(int screenW, int screenH, int frameW, int frameH);

enum class ScaleKey {
  None,     // not a scale key
  Larger,   // Ctrl with = or the keypad's +
  Smaller,  // Ctrl with - or the keypad's -
  Swallow,  // a scale key's auto-repeat: the window's, and no step
};

ScaleKey ClassifyScaleKey(const SDL_KeyboardEvent& key);

// The pixel of an imageW x imageH image under the point (x, y) of a window of windowW x windowH
// that shows the image at its largest whole-number scale, centred; outside the image when the
// point is on the margin around it.
SDL_Point ImagePoint(int x, int y, int windowW, int windowH, int imageW, int imageH);

}  // namespace kurpo
