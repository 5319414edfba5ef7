// The XPM decoder on any bytes at all, cut into lines at each '\n' (NUL bytes kept, so a NUL ends
// its line early as in a C string), every line in an allocation of its own so that a read past a
// line or past the last one faults. Whatever the input, the picture comes out whole, a flag for
// every pixel, or not at all.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "draw/raster/xpm.h"
#include "tests/exact_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto lines = kurpo::testing::ExactLines::SplitAtNewlines(
      std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<uint8_t> clear = {1};
  const kurpo::Image image = kurpo::DecodeXpmImage(lines.span(), &clear);
  const size_t pixels = size_t(image.width) * size_t(image.height);
  const bool whole = image.width > 0 && image.height > 0 && image.pixels.size() == pixels &&
                     clear.size() == pixels;
  const bool nothing =
      image.width == 0 && image.height == 0 && image.pixels.empty() && clear.empty();
  if (!whole && !nothing) __builtin_trap();
  return 0;
}
