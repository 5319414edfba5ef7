// Outside text made safe to print in a one-line message.
#include "base/quoted.h"

#include <cstdio>

namespace kurpo {

std::string Escaped(std::string_view word, size_t limit) {
  std::string shown;
  for (size_t i = 0; i < word.size(); ++i) {
    // The limit counts bytes of the word, not characters shown: 40 bytes can grow to 163
    // characters, and a word of exactly 40 gets no dots.
    if (i == limit) {
      shown += "...";
      break;
    }
    // Where char is signed, 0xE9 would be negative and print as ffffffe9.
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte > 0x7E) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += char(byte);
    }
  }
  return shown;
}

std::string Quoted(std::string_view word, size_t limit) {
  std::string quoted = "'";
  quoted += Escaped(word, limit);
  quoted += '\'';
  return quoted;
}

}  // namespace kurpo
