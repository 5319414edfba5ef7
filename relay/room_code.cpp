// Room codes written and read.
#include "relay/room_code.h"

namespace kurpo::relay {

// Writes bits as a code, and brings a typed code or a requested path to the one spelling.
std::string RoomCodeFromBits(uint64_t bits) {
  std::string code(kRoomCodeLength, '0');
  // Each letter takes five bits, filled from the back: 33 is 1 * 32 + 1 and gives 00000011.
  for (size_t i = kRoomCodeLength; i-- > 0; bits >>= 5)
    code[i] = kRoomCodeLetters[bits & 31];
  return code;
}

std::optional<std::string> CanonicalRoomCode(std::string_view text) {
  if (text.size() != kRoomCodeLength) return std::nullopt;
  std::string code;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Comes after the upper-casing, so that i, l and o are replaced too.
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    if (kRoomCodeLetters.find(c) == std::string_view::npos) return std::nullopt;
    code += c;
  }
  return code;
}

std::optional<std::string> RoomOfPath(std::string_view path) {
  constexpr std::string_view kPrefix = "/room/";
  if (!path.starts_with(kPrefix)) return std::nullopt;
  return CanonicalRoomCode(path.substr(kPrefix.size()));
}

}  // namespace kurpo::relay
