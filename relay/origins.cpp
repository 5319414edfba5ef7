// The allow-list of page origins.
#include "relay/origins.h"

#include <algorithm>
#include <cctype>

#include "base/quoted.h"

namespace kurpo::relay {
namespace {

// Checks how a listed origin is written, and matches a request's origin against the list. The
// match compares whole texts, so a port named in one and not in the other makes them differ.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string OriginRefusal(std::string_view origin) {
  std::string refusal =
      "--allow-origin wants a page's origin, as https://kurpo.games, not " + Quoted(origin);
  // Stays empty when neither scheme matches, so a missing scheme is refused by the same test as a
  // missing host.
  std::string_view host;
  for (const std::string_view scheme : {"http://", "https://"})
    if (origin.starts_with(scheme)) host = origin.substr(scheme.size());
  if (host.empty() || host.front() == ':' || host.back() == ':') return refusal;
  const bool plain = std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':';
  });
  // The test above keeps a colon off both ends, so kurpo.games:8080 passes, while a bracketed IPv6
  // address already fails on its brackets.
  if (!plain || std::count(host.begin(), host.end(), ':') > 1) return refusal;
  return {};
}

bool OriginAllowed(const std::vector<std::string>& allowed,
                   std::optional<std::string_view> origin) {
  if (allowed.empty() || !origin) return true;
  return std::any_of(allowed.begin(), allowed.end(),
                     [&](const std::string& one) { return SameIgnoringCase(one, *origin); });
}

}  // namespace kurpo::relay
