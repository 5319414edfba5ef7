// kurpo-relay's command line.
#include "relay/command_line.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "base/option_number.h"
#include "base/quoted.h"
#include "relay/origins.h"

namespace kurpo::relay {
namespace {

// A decimal part without a leading zero, no greater than max.
std::optional<uint64_t> StrictNumber(std::string_view text, uint64_t max) {
  // A lone "0" is a number and passes on, while "00" and "010" stop here on their first digit.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  return ParseUnsigned(text, max);
}

// The result holds the defaults beside the refusal, and options read before the refused one are
// dropped, so a caller looks at the refusal first.
RelayCommandLine Refused(std::string why) {
  RelayCommandLine line;
  line.refusal = std::move(why);
  return line;
}

}  // namespace

ListenRead ReadListenAddress(std::string_view text) {
  const std::string refusal =
      "--listen wants an IPv4 address and a port, as 127.0.0.1:7410, not " + Quoted(text);
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return {{}, refusal};
  const std::optional<uint64_t> port = StrictNumber(text.substr(colon + 1), 65535);
  if (!port) return {{}, refusal};
  std::string_view rest = text.substr(0, colon);
  for (int part = 0; part < 4; ++part) {
    // The first three parts must each end at a dot. The fourth takes all that is left, so in
    // 1.2.3.4.5 it is "4.5", which is not a number.
    const size_t dot = part < 3 ? rest.find('.') : rest.size();
    if (dot == std::string_view::npos || !StrictNumber(rest.substr(0, dot), 255))
      return {{}, refusal};
    // After the fourth part dot equals rest.size(), and substr(dot + 1) would throw, hence the
    // empty view.
    rest = dot < rest.size() ? rest.substr(dot + 1) : std::string_view();
    if (part < 3 && rest.empty()) return {{}, refusal};
  }
  // The address is kept as written; the port fits 16 bits, as it was read with 65535 for its
  // limit.
  return {{std::string(text.substr(0, colon)), uint16_t(*port)}, {}};
}

RelayCommandLine ReadRelayCommandLine(std::span<const std::string_view> arguments) {
  RelayCommandLine line;
  // The values cannot show a repeat, since an option may be given its own default, so flags
  // remember it.
  bool listen_given = false;
  bool rate_given = false;
  bool per_address_given = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "--help") {
      // Reading goes on after this, so --help followed by an unknown option is still refused.
      line.help = true;
    } else if (argument == "--listen") {
      if (listen_given) return Refused(GivenTwice(argument));
      if (i + 1 == arguments.size()) return Refused("--listen wants ADDR:PORT after it");
      // The step past the value keeps the loop from reading it as an option; in "--listen --help"
      // the second word is read as an address and refused.
      ListenRead read = ReadListenAddress(arguments[++i]);
      if (!read.refusal.empty()) return Refused(read.refusal);
      line.listen = read.listen;
      listen_given = true;
    } else if (argument == "--messages-per-second") {
      if (rate_given) return Refused(GivenTwice(argument));
      if (i + 1 == arguments.size()) return Refused("--messages-per-second wants N after it");
      const OptionNumber rate = ReadOptionNumber(argument, arguments[++i], 1, 1'000'000);
      if (!rate.value) return Refused(rate.refusal);
      line.messagesPerSecond = int(*rate.value);
      rate_given = true;
    } else if (argument == "--connections-per-address") {
      if (per_address_given) return Refused(GivenTwice(argument));
      if (i + 1 == arguments.size()) return Refused("--connections-per-address wants N after it");
      const OptionNumber most = ReadOptionNumber(argument, arguments[++i], 1, kMaxConnections);
      if (!most.value) return Refused(most.refusal);
      line.connectionsPerAddress = int(*most.value);
      per_address_given = true;
    } else if (argument == "--allow-origin") {
      if (i + 1 == arguments.size()) return Refused("--allow-origin wants ORIGIN after it");
      const std::string_view origin = arguments[++i];
      std::string refusal = OriginRefusal(origin);
      if (!refusal.empty()) return Refused(refusal);
      // This option may be repeated, so it has no flag: each origin is added to those before it.
      line.allowedOrigins.emplace_back(origin);
    } else {
      return Refused("no option " + Quoted(argument) + " (see kurpo-relay --help)");
    }
  }
  return line;
}

}  // namespace kurpo::relay
