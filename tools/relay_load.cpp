// relay-load: many rooms of two scripted seats on one io_context, each seat sending a record-sized
// message ten times a second with the time it left inside, so that the other seat measures how
// long the relay took to forward it. Prints each second's rooms, messages and forward latency
// (and the relay's CPU and memory when given its pid), and last one line of JSON for the run.
#include <sys/resource.h>
#include <unistd.h>

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <algorithm>
#include <array>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/option_number.h"
#include "base/quoted.h"
#include "relay/command_line.h"
#include "relay/envelope.h"
#include "relay/room_code.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

constexpr auto kSendEvery = std::chrono::milliseconds(100);  // a seat's 10 records a second
constexpr size_t kRecordBytes = 24;  // about a tick's input record, its tick and its hash
constexpr auto kSetupTime = std::chrono::seconds(30);  // for every room to seat both seats
constexpr auto kDrainTime = std::chrono::seconds(2);

constexpr const char* kRelayLoadUsage =
    R"(Usage: relay-load --url ws://A.B.C.D:PORT --rooms N --seconds S [--relay-pid PID]

Opens N rooms of two scripted seats on the relay at that address (1 to 10000 rooms), each seat
sending a record-sized message ten times a second, and measures for S seconds (1 to 3600) how long
the relay takes to forward them. Prints each second's rooms, messages and forward latency (median,
99th percentile, most) and, given the relay's PID, its CPU use (100 is one core) and resident
memory; last, one line of JSON with the keys rooms, messages, p50_ms, p99_ms, max_ms,
relay_cpu_percent and relay_rss_mb (null without a PID). Run the relay with
--connections-per-address above 2 N. Status 0 when every room played to the end, 1 when one did
not, 2 for a command line it refuses.
)";

struct Options {
  kurpo::relay::ListenAddress relay;
  int rooms = 0;
  int seconds = 0;
  std::optional<int> relay_pid;
};

struct Read {
  Options options;
  std::string refusal;
  bool help = false;
};

Read ReadOptions(const std::vector<std::string_view>& arguments) {
  Read read;
  bool url = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    if (option == "--help") {
      read.help = true;
      continue;
    }
    if (option != "--url" && option != "--rooms" && option != "--seconds" &&
        option != "--relay-pid")
      return {{}, "no option " + kurpo::Quoted(option) + " (see relay-load --help)"};
    if (i + 1 == arguments.size()) return {{}, std::string(option) + " wants a value after it"};
    const std::string_view value = arguments[++i];
    auto number = [&](uint64_t min, uint64_t max, auto& into) -> bool {
      const kurpo::OptionNumber n = kurpo::ReadOptionNumber(option, value, min, max);
      if (!n.value) read.refusal = n.refusal;
      if (n.value) into = int(*n.value);
      return bool(n.value);
    };
    if (option == "--url") {
      if (url) return {{}, kurpo::GivenTwice(option)};
      const std::string_view scheme = "ws://";
      const kurpo::relay::ListenRead at = kurpo::relay::ReadListenAddress(
          value.starts_with(scheme) ? value.substr(scheme.size()) : std::string_view());
      if (!value.starts_with(scheme) || !at.refusal.empty() || at.listen.port == 0)
        return {{}, "--url wants ws://A.B.C.D:PORT, not " + kurpo::Quoted(value)};
      read.options.relay = at.listen;
      url = true;
    } else if (option == "--rooms") {
      if (read.options.rooms) return {{}, kurpo::GivenTwice(option)};
      if (!number(1, 10000, read.options.rooms)) return {{}, read.refusal};
    } else if (option == "--seconds") {
      if (read.options.seconds) return {{}, kurpo::GivenTwice(option)};
      if (!number(1, 3600, read.options.seconds)) return {{}, read.refusal};
    } else {
      if (read.options.relay_pid) return {{}, kurpo::GivenTwice(option)};
      int pid = 0;
      if (!number(1, 4194304, pid)) return {{}, read.refusal};
      read.options.relay_pid = pid;
    }
  }
  if (read.help) return read;
  if (!url || !read.options.rooms || !read.options.seconds)
    return {{}, "relay-load wants --url, --rooms and --seconds (see relay-load --help)"};
  return read;
}

// What a seat measured: forward latencies in milliseconds and messages, this second and in all.
struct Tally {
  std::vector<float> second_ms;
  std::vector<float> run_ms;
  bool measuring = false;
  int seats_lost = 0;

  void Add(float ms) {
    if (!measuring) return;
    second_ms.push_back(ms);
    run_ms.push_back(ms);
  }
};

struct Percentiles {
  double p50 = 0, p99 = 0, max = 0;
};
Percentiles Of(std::vector<float>& ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)], ms.back()};
}

class Seat : public std::enable_shared_from_this<Seat> {
 public:
  Seat(asio::io_context& io, Tally& tally) : ws_(io), timer_(io), tally_(tally) {}

  // Connects, joins the room and, once the other seat is there, sends from first_send on.
  void Start(const tcp::endpoint& relay, const std::string& path, Clock::time_point first_send) {
    next_send_ = first_send;
    ws_.next_layer().async_connect(relay, [self = shared_from_this(), path](error_code error) {
      if (error) return self->Lose();
      error_code ignored;
      self->ws_.next_layer().set_option(tcp::no_delay(true), ignored);
      self->ws_.binary(true);
      self->ws_.async_handshake("127.0.0.1", path, [self](error_code shaken) {
        if (shaken) return self->Lose();
        self->ReadNext();
      });
    });
  }

  bool Paired() const { return paired_ && !lost_; }

  void Stop() {
    stopped_ = true;
    timer_.cancel();
    error_code ignored;
    ws_.next_layer().close(ignored);
  }

 private:
  void ReadNext() {
    ws_.async_read(in_, [self = shared_from_this()](error_code error, size_t) {
      if (error) return self->Lose();
      self->OnMessage();
      self->ReadNext();
    });
  }

  void OnMessage() {
    const auto data = in_.cdata();
    const auto* bytes = static_cast<const uint8_t*>(data.data());
    const size_t size = data.size();
    if (size == kurpo::relay::kNoticeBytes && bytes[0] == kurpo::relay::kFromRelay) {
      const auto notice = kurpo::relay::Notice(bytes[1]);
      if (notice == kurpo::relay::Notice::kSeatJoined && !paired_) {
        paired_ = true;
        SendLater();
      }
      if (notice == kurpo::relay::Notice::kSeatLeft) Lose();
    } else if (size == 1 + kRecordBytes) {
      int64_t sent_ns = 0;
      std::memcpy(&sent_ns, bytes + 1, sizeof sent_ns);
      const int64_t now_ns =
          std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
              .count();
      tally_.Add(float(double(now_ns - sent_ns) / 1e6));
    }
    in_.consume(in_.size());
  }

  // On an absolute schedule, so that a late send does not put off the ones after it.
  void SendLater() {
    timer_.expires_at(next_send_);
    timer_.async_wait([self = shared_from_this()](error_code error) {
      if (error || self->stopped_ || self->lost_) return;
      self->next_send_ += kSendEvery;
      self->SendNow();
      self->SendLater();
    });
  }

  void SendNow() {
    if (writing_) return;  // the last one is still going out: this tick's is skipped
    const int64_t now_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    std::memcpy(out_.data(), &now_ns, sizeof now_ns);
    writing_ = true;
    ws_.async_write(asio::buffer(out_), [self = shared_from_this()](error_code error, size_t) {
      self->writing_ = false;
      if (error) self->Lose();
    });
  }

  void Lose() {
    if (lost_ || stopped_) return;
    lost_ = true;
    ++tally_.seats_lost;
    timer_.cancel();
  }

  websocket::stream<tcp::socket> ws_;
  asio::steady_timer timer_;
  Tally& tally_;
  beast::flat_buffer in_;
  std::array<uint8_t, kRecordBytes> out_{};
  Clock::time_point next_send_;
  bool paired_ = false;
  bool writing_ = false;
  bool lost_ = false;
  bool stopped_ = false;
};

// The relay's CPU time in seconds and resident memory in MB, from /proc; nothing once it is gone.
struct ProcessUse {
  double cpu_seconds = 0;
  double rss_mb = 0;
};
std::optional<ProcessUse> ReadProcessUse(int pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  std::FILE* stat = std::fopen((base + "/stat").c_str(), "r");
  if (!stat) return std::nullopt;
  char line[1024] = {};
  const size_t got = std::fread(line, 1, sizeof line - 1, stat);
  std::fclose(stat);
  // After the name in parentheses (which may hold anything): state, then fields 4 to 52.
  const char* after = std::strrchr(line, ')');
  if (!got || !after) return std::nullopt;
  unsigned long utime = 0, stime = 0;
  long rss_pages = 0;
  if (std::sscanf(after + 2,
                  "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu %*d %*d %*d %*d %*d %*d "
                  "%*u %*u %ld",
                  &utime, &stime, &rss_pages) != 3)
    return std::nullopt;
  const double ticks = double(sysconf(_SC_CLK_TCK));
  return ProcessUse{double(utime + stime) / ticks,
                    double(rss_pages) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)};
}

// Two descriptors a seat and a few for the rest; the hard limit is as far as it goes.
void RaiseOpenFiles(int rooms) {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
  const rlim_t wanted = rlim_t(rooms) * 2 + 64;
  if (files.rlim_cur >= wanted) return;
  files.rlim_cur = std::min(wanted, files.rlim_max);
  setrlimit(RLIMIT_NOFILE, &files);
}

int Run(const Options& options) {
  RaiseOpenFiles(options.rooms);
  asio::io_context io(1);
  const tcp::endpoint relay(asio::ip::make_address_v4(options.relay.address), options.relay.port);
  Tally tally;
  tally.second_ms.reserve(size_t(options.rooms) * 20 * 2);
  tally.run_ms.reserve(size_t(options.rooms) * 20 * size_t(options.seconds));
  std::vector<std::shared_ptr<Seat>> seats;
  // Codes apart from those of another run at the same time.
  std::random_device random;
  const uint64_t first_code = (uint64_t(random()) << 8) & ((uint64_t{1} << 40) - 1);
  const Clock::time_point start = Clock::now();
  for (int room = 0; room < options.rooms; ++room) {
    const std::string path = "/room/" + kurpo::relay::RoomCodeFromBits(first_code + uint64_t(room));
    // The rooms' sends spread evenly over a tenth of a second, as games started apart would be.
    const auto offset = kSendEvery * room / options.rooms;
    for (int seat = 0; seat < 2; ++seat) {
      seats.push_back(std::make_shared<Seat>(io, tally));
      seats.back()->Start(relay, path, start + offset + kSendEvery * seat / 2);
    }
  }
  auto rooms_paired = [&] {
    int paired = 0;
    for (size_t i = 0; i + 1 < seats.size(); i += 2)
      paired += seats[i]->Paired() && seats[i + 1]->Paired();
    return paired;
  };

  for (const Clock::time_point until = start + kSetupTime;
       rooms_paired() < options.rooms && Clock::now() < until;)
    io.run_for(std::chrono::milliseconds(50));
  std::printf("relay-load: %d of %d rooms seated in %.1f s\n", rooms_paired(), options.rooms,
              std::chrono::duration<double>(Clock::now() - start).count());

  const std::optional<ProcessUse> use_before =
      options.relay_pid ? ReadProcessUse(*options.relay_pid) : std::nullopt;
  std::optional<ProcessUse> use_last = use_before;
  const Clock::time_point measured_from = Clock::now();
  tally.measuring = true;
  size_t messages = 0;
  int rooms_at_end = 0;
  for (int second = 1; second <= options.seconds; ++second) {
    tally.second_ms.clear();
    const Clock::time_point until = measured_from + std::chrono::seconds(second);
    while (Clock::now() < until)
      io.run_until(until);
    messages += tally.second_ms.size();
    rooms_at_end = rooms_paired();
    const Percentiles p = Of(tally.second_ms);
    std::printf("%3d s  rooms %d  messages %zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms", second,
                rooms_at_end, tally.second_ms.size(), p.p50, p.p99, p.max);
    if (options.relay_pid) {
      const std::optional<ProcessUse> use = ReadProcessUse(*options.relay_pid);
      if (use && use_last)
        std::printf("  relay CPU %.1f %%  RSS %.1f MB",
                    100.0 * (use->cpu_seconds - use_last->cpu_seconds), use->rss_mb);
      use_last = use;
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  tally.measuring = false;
  const double measured_s = std::chrono::duration<double>(Clock::now() - measured_from).count();
  const std::optional<ProcessUse> use_after =
      options.relay_pid ? ReadProcessUse(*options.relay_pid) : std::nullopt;
  for (const std::shared_ptr<Seat>& seat : seats)
    seat->Stop();
  io.run_for(kDrainTime);

  const Percentiles p = Of(tally.run_ms);
  std::string cpu = "null", rss = "null";
  if (use_before && use_after) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f",
                  100.0 * (use_after->cpu_seconds - use_before->cpu_seconds) / measured_s);
    cpu = text;
    std::snprintf(text, sizeof text, "%.1f", use_after->rss_mb);
    rss = text;
  }
  std::printf(
      "{\"rooms\": %d, \"messages\": %zu, \"p50_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, "
      "\"relay_cpu_percent\": %s, \"relay_rss_mb\": %s}\n",
      rooms_at_end, messages, p.p50, p.p99, p.max, cpu.c_str(), rss.c_str());
  if (rooms_at_end < options.rooms || tally.seats_lost > 0) {
    std::fprintf(stderr, "relay-load: %d of %d rooms played to the end, %d seats lost\n",
                 rooms_at_end, options.rooms, tally.seats_lost);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Read read = ReadOptions(std::vector<std::string_view>(argv + 1, argv + argc));
  if (!read.refusal.empty()) {
    std::fprintf(stderr, "relay-load: %s\n", read.refusal.c_str());
    return 2;
  }
  if (read.help) {
    std::fputs(kRelayLoadUsage, stdout);
    return 0;
  }
  try {
    return Run(read.options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "relay-load: %s\n", error.what());
    return 1;
  }
}
