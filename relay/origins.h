// Which pages may open a room: a browser names the page's origin in its upgrade request, and a
// relay given a list lets in only those pages. A connection without an Origin header is no page
// (the desktop game, a tool) and is let in: the list keeps other sites' pages from playing through
// this relay, not programs, which could send any header they like.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kurpo::relay {

// "http://HOST" or "https://HOST[:PORT]", as a browser writes an origin: no path, no slash at the
// end, no space. Empty when taken, else one line saying why not.
std::string OriginRefusal(std::string_view origin);

// True when the list is empty, the request names no origin, or the origin is in the list;
// scheme and host compare without regard to case, as browsers write them in lower case anyway.
bool OriginAllowed(const std::vector<std::string>& allowed, std::optional<std::string_view> origin);

}  // namespace kurpo::relay
