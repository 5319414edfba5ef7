// A link's address, read strictly: ws://HOST:PORT/PATH and nothing else, so that a mistyped
// address is refused with a reason before anything goes on the network.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kurpo {

struct LinkUrl {
  std::string host;  // a dotted IPv4 address or a host name
  uint16_t port = 0;
  std::string path;  // starts with '/'
};

// Reads `url` into `into`; on refusal returns false and says why in `why`.
bool ParseLinkUrl(std::string_view url, LinkUrl& into, std::string& why);

}  // namespace kurpo
