// Room codes: 40 random bits in eight letters of an alphabet without I, L, O and U, so that a code
// read aloud or copied by hand cannot be taken for another. Codes are read case-insensitively, and
// I and L as 1, O as 0, as the eye takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace kurpo::relay {

constexpr std::string_view kRoomCodeLetters = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr size_t kRoomCodeLength = 8;
constexpr int kRoomCodeBits = 40;

// The code of the low 40 bits, most significant letter first.
std::string RoomCodeFromBits(uint64_t bits);

// A fresh code for the host to share: the random source must be a real one (std::random_device),
// since the code is all that keeps strangers out of the room.
template <std::uniform_random_bit_generator Random>
std::string NewRoomCode(Random& random) {
  std::uniform_int_distribution<uint64_t> bits(0, (uint64_t{1} << kRoomCodeBits) - 1);
  return RoomCodeFromBits(bits(random));
}

// The code as the relay keeps it (upper case, I and L as 1, O as 0), or nothing when the text is
// not eight letters of the alphabet.
std::optional<std::string> CanonicalRoomCode(std::string_view text);

// The room a WebSocket path asks for: exactly "/room/" and a code.
std::optional<std::string> RoomOfPath(std::string_view path);

}  // namespace kurpo::relay
