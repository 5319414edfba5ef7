// kurpo-relay's command line: the address and port read strictly, every other word refused.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "relay/command_line.h"

namespace kurpo::relay {
namespace {

// Table-driven checks of ReadRelayCommandLine, which gets plain argument lists, so no process is
// started and no socket opened. Each row goes through the parser once, and its result is compared
// with what the row expects: a refusal text, or the values taken. The checks are EXPECTs, so a
// failing row doesn't stop the rows after it.
TEST(RelayCommandLine, ListensWhereToldAndNowhereAmbiguous) {
  struct Case {
    // Views of string literals, which live as long as the program, so a row owns no text and none
    // can dangle.
    std::vector<std::string_view> arguments;
    std::string listen;  // "address:port" taken, or empty when refused
  };
  const Case cases[] = {
      {{}, "127.0.0.1:7410"},
      {{"--listen", "127.0.0.1:0"}, "127.0.0.1:0"},
      {{"--listen", "0.0.0.0:65535"}, "0.0.0.0:65535"},
      {{"--listen", "192.168.10.200:7410"}, "192.168.10.200:7410"},
      {{"--listen", "255.255.255.255:1"}, "255.255.255.255:1"},
      {{"--listen", "127.0.0.1:65536"}, ""},
      {{"--listen", "127.0.0.1:07410"}, ""},
      {{"--listen", "127.0.0.01:7410"}, ""},
      {{"--listen", "127.0.0.256:7410"}, ""},
      {{"--listen", "127.0.0:7410"}, ""},
      {{"--listen", "127.0.0.1.1:7410"}, ""},
      {{"--listen", "127..0.1:7410"}, ""},
      {{"--listen", "127.0.0.1."}, ""},
      {{"--listen", "127.0.0.1:"}, ""},
      {{"--listen", ":7410"}, ""},
      {{"--listen", "127.0.0.1"}, ""},
      {{"--listen", "localhost:7410"}, ""},
      {{"--listen", "[::1]:7410"}, ""},
      {{"--listen", " 127.0.0.1:7410"}, ""},
      {{"--listen", "127.0.0.1:+7410"}, ""},
      {{"--listen", "127.0.0.1:7410 "}, ""},
      {{"--listen"}, ""},
      {{"--listen", "127.0.0.1:1", "--listen", "127.0.0.1:2"}, ""},
      {{"--port", "7410"}, ""},
      {{"-h"}, ""},
      {{"127.0.0.1:7410"}, ""},
  };
  for (const Case& c : cases) {
    const RelayCommandLine line = ReadRelayCommandLine(c.arguments);
    // The arguments joined by spaces, so that a failure names its row.
    std::string shown;
    for (const std::string_view argument : c.arguments)
      shown += std::string(argument) + " ";
    if (c.listen.empty()) {
      EXPECT_FALSE(line.refusal.empty()) << shown;
      // A refusal must fit on one line.
      EXPECT_EQ(line.refusal.find('\n'), std::string::npos) << shown;
    } else {
      EXPECT_EQ(line.refusal, "") << shown;
      // The port is printed back as a plain decimal number, so a taken row must be written without
      // leading zeros to match.
      EXPECT_EQ(line.listen.address + ":" + std::to_string(line.listen.port), c.listen) << shown;
    }
  }
  // Help is a flag of its own, reached by the long word; -h is among the refused rows above.
  EXPECT_TRUE(ReadRelayCommandLine(std::vector<std::string_view>{"--help"}).help);
}

// The other options, each a number in its range or a page's origin as a browser writes it.
TEST(RelayCommandLine, ReadsLimitsAndOriginsStrictly) {
  // In a row with taken false the last two fields are fillers and are never compared.
  struct Case {
    std::vector<std::string_view> arguments;
    bool taken;
    int connections_per_address;
    std::vector<std::string> origins;
  };
  // Giving --connections-per-address twice is refused even with equal values, while --allow-origin
  // may repeat and adds to the list.
  const Case cases[] = {
      {{}, true, kConnectionsPerAddress, {}},
      {{"--connections-per-address", "4096"}, true, 4096, {}},
      {{"--connections-per-address", "1"}, true, 1, {}},
      {{"--connections-per-address", "0"}, false, 0, {}},
      {{"--connections-per-address", "4097"}, false, 0, {}},
      {{"--connections-per-address"}, false, 0, {}},
      {{"--connections-per-address", "2", "--connections-per-address", "2"}, false, 0, {}},
      {{"--allow-origin", "https://kurpo.games"},
       true,
       kConnectionsPerAddress,
       {"https://kurpo.games"}},
      {{"--allow-origin", "http://127.0.0.1:8000", "--allow-origin", "https://a-b.example"},
       true,
       kConnectionsPerAddress,
       {"http://127.0.0.1:8000", "https://a-b.example"}},
      {{"--allow-origin", "https://kurpo.games/"}, false, 0, {}},
      {{"--allow-origin", "https://kurpo.games/play"}, false, 0, {}},
      {{"--allow-origin", "kurpo.games"}, false, 0, {}},
      {{"--allow-origin", "ftp://kurpo.games"}, false, 0, {}},
      {{"--allow-origin", "https://"}, false, 0, {}},
      {{"--allow-origin", "https://:443"}, false, 0, {}},
      {{"--allow-origin", "https://kurpo.games:"}, false, 0, {}},
      {{"--allow-origin", "https://a:1:2"}, false, 0, {}},
      {{"--allow-origin", "https://kurpo games"}, false, 0, {}},
      {{"--allow-origin", "*"}, false, 0, {}},
      {{"--allow-origin"}, false, 0, {}},
  };
  for (const Case& c : cases) {
    const RelayCommandLine line = ReadRelayCommandLine(c.arguments);
    std::string shown;
    for (const std::string_view argument : c.arguments)
      shown += std::string(argument) + " ";
    if (!c.taken) {
      EXPECT_FALSE(line.refusal.empty()) << shown;
      EXPECT_EQ(line.refusal.find('\n'), std::string::npos) << shown;
      // What the other fields hold after a refusal is left unchecked.
      continue;
    }
    EXPECT_EQ(line.refusal, "") << shown;
    EXPECT_EQ(line.connectionsPerAddress, c.connections_per_address) << shown;
    // Vector equality also compares order, so origins must come out as they were given.
    EXPECT_EQ(line.allowedOrigins, c.origins) << shown;
  }
}

}  // namespace
}  // namespace kurpo::relay
