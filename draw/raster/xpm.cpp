// Decoding the XPM pictures built into the program.
#include "draw/raster/xpm.h"

#include <SDL.h>
#include <SDL_image.h>

namespace kurpo {

Image DecodeXpmImage(const char* const* xpm) {
  // SDL_image takes the lines as char** but only reads them.
  SDL_Surface* decoded = IMG_ReadXPMFromArray(const_cast<char**>(xpm));
  if (decoded == nullptr) return {};
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(decoded);
  if (rgb == nullptr) return {};
  Image image(rgb->w, rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                        size_t(y) * rgb->pitch);
    for (int x = 0; x < rgb->w; ++x)
      image.at(x, y) = row[x] & 0xFFFFFF;
  }
  SDL_FreeSurface(rgb);
  return image;
}

}  // namespace kurpo
