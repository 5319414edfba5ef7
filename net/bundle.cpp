// Cutting a bundle leans on the one table of message lengths the decoder checks against.
#include "net/bundle.h"

#include <cstring>

namespace kurpo::net {

bool Bundle::Add(std::span<const uint8_t> message) {
  if (message.size() > bytes_.size() - size_) return false;
  if (!message.empty()) std::memcpy(bytes_.data() + size_, message.data(), message.size());
  size_ += message.size();
  return true;
}

std::span<const uint8_t> TakeMessage(std::span<const uint8_t>& rest) {
  const size_t length = rest.empty() ? 0 : MessageBytes(rest[0]);
  const size_t taken = length == 0 || length > rest.size() ? rest.size() : length;
  const std::span<const uint8_t> message = rest.first(taken);
  rest = rest.subspan(taken);
  return message;
}

}  // namespace kurpo::net
