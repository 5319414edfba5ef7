// Host names follow the rules of DNS labels; a host whose last label is all digits can only be
// meant as an IPv4 address, so it must be a whole one.
#include "platform/link_url.h"

#include <algorithm>

namespace kurpo {

namespace {

constexpr std::string_view kScheme = "ws://";
constexpr size_t kHostNameMax = 253;
constexpr size_t kLabelMax = 63;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLabelChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsIpv4(std::string_view host) {
  for (int part = 0; part < 4; ++part) {
    const size_t dot = host.find('.');
    // Three dots exactly: one after each of the first three parts, none after the last.
    if ((dot == std::string_view::npos) != (part == 3)) return false;
    const std::string_view number = host.substr(0, dot);
    if (!AllDigits(number) || number.size() > 3 || (number.size() > 1 && number[0] == '0'))
      return false;
    if (std::stoi(std::string(number)) > 255) return false;
    host.remove_prefix(dot == std::string_view::npos ? host.size() : dot + 1);
  }
  return true;
}

bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > kHostNameMax) return false;
  for (size_t start = 0; start <= host.size();) {
    const size_t dot = std::min(host.find('.', start), host.size());
    const std::string_view label = host.substr(start, dot - start);
    if (label.empty() || label.size() > kLabelMax || label.front() == '-' || label.back() == '-' ||
        !std::all_of(label.begin(), label.end(), IsLabelChar))
      return false;
    start = dot + 1;
  }
  return true;
}

bool LastLabelAllDigits(std::string_view host) {
  const size_t dot = host.rfind('.');
  return AllDigits(dot == std::string_view::npos ? host : host.substr(dot + 1));
}

// Visible ASCII: a path with a space or a control character in it was cut or mistyped.
bool IsPathChar(char c) {
  return c > ' ' && c < 0x7f && c != '#';
}

bool Refuse(std::string& why, std::string_view reason) {
  why = reason;
  return false;
}

}  // namespace

bool ParseLinkUrl(std::string_view url, LinkUrl& into, std::string& why) {
  if (url.substr(0, kScheme.size()) != kScheme)
    return Refuse(why, "the address must start with ws://");
  url.remove_prefix(kScheme.size());
  const size_t slash = url.find('/');
  if (slash == std::string_view::npos) return Refuse(why, "the address has no path after the port");
  const std::string_view authority = url.substr(0, slash);
  const std::string_view path = url.substr(slash);
  const size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos) return Refuse(why, "the address has no port");
  const std::string_view host = authority.substr(0, colon);
  const std::string_view port = authority.substr(colon + 1);
  if (host.empty()) return Refuse(why, "the address has no host");
  const bool address = LastLabelAllDigits(host);
  if (address ? !IsIpv4(host) : !IsHostName(host))
    return Refuse(why, "the host is neither an IPv4 address nor a host name");
  if (!AllDigits(port) || port.size() > 5) return Refuse(why, "the port must be 1 to 65535");
  const int number = std::stoi(std::string(port));
  if (number < 1 || number > 65535) return Refuse(why, "the port must be 1 to 65535");
  if (!std::all_of(path.begin(), path.end(), IsPathChar))
    return Refuse(why, "the path holds a space, a control character or a '#'");
  into.host = host;
  into.port = uint16_t(number);
  into.path = path;
  return true;
}

}  // namespace kurpo
