// relay-load: many rooms of two scripted seats, each seat sending a record-sized message ten times
// a second with the time it left inside, so that the other seat measures how long the relay took
// to forward it. The seats are shared among a few threads, each with an io_context of its own,
// so that the tool's own queue of work does not pass for the relay's latency; each message is
// timed as its read completes. Prints each second's rooms, messages and forward latency (and the
// relay's CPU and memory when given its pid, and the tool's own CPU), and last one line of JSON for
// the run.
#include <sys/resource.h>
#include <unistd.h>

#include <utility>  // before Asio: GCC 12 in C++20 needs it for Asio's awaitable.hpp

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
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
// Played but not measured: the connections' first messages, before their TCP state settles.
constexpr auto kWarmUp = std::chrono::seconds(1);
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr int kDefaultThreads = 4;

constexpr const char* kRelayLoadUsage =
    R"(Usage: relay-load --url ws://A.B.C.D:PORT --rooms N --seconds S [--relay-pid PID]
                  [--threads T]

Opens N rooms of two scripted seats on the relay at that address (1 to 10000 rooms), each seat
sending a record-sized message ten times a second, and after a second of warming up measures for
S seconds (1 to 3600) how long the relay takes to forward them. The seats are shared among T
threads (1 to 64, by default 4). Prints each second's rooms, messages and forward latency (median,
99th percentile, most), the tool's own CPU use (100 is one core) and, given the relay's PID, the
relay's CPU use (and its parts in its own code and in the kernel) and resident memory; last, one
line of JSON with the keys rooms, messages, p50_ms, p99_ms, max_ms, relay_cpu_percent and
relay_rss_mb, then relay_user_cpu_percent and relay_system_cpu_percent (null without a PID). On
loopback the kernel bills the relay for delivering what it sends to this tool's sockets. Run the
relay with --connections-per-address above 2 N. Status 0 when every room played to the end, 1 when
one did not, 2 for a command line it refuses.
)";

struct Options {
  kurpo::relay::ListenAddress relay;
  int rooms = 0;
  int seconds = 0;
  std::optional<int> relay_pid;
  int threads = 0;  // 0 until given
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
        option != "--relay-pid" && option != "--threads")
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
    } else if (option == "--threads") {
      if (read.options.threads) return {{}, kurpo::GivenTwice(option)};
      if (!number(1, 64, read.options.threads)) return {{}, read.refusal};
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
  if (!read.options.threads) read.options.threads = kDefaultThreads;
  return read;
}

// What the seats of one thread measured: forward latencies in milliseconds, this second and in
// all. The thread adds, the main thread takes each second's.
struct Tally {
  std::mutex mutex;
  std::vector<float> second_ms;
  std::vector<float> run_ms;
  std::atomic<bool> measuring = false;
  std::atomic<int> seats_lost = 0;

  void Add(float ms) {
    if (!measuring) return;
    const std::lock_guard<std::mutex> hold(mutex);
    second_ms.push_back(ms);
    run_ms.push_back(ms);
  }
  // This second's latencies, added to `into`; the next second starts empty.
  void TakeSecond(std::vector<float>& into) {
    const std::lock_guard<std::mutex> hold(mutex);
    into.insert(into.end(), second_ms.begin(), second_ms.end());
    second_ms.clear();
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

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// One seat, on its thread's io_context: everything but Paired runs on that thread.
class Seat : public std::enable_shared_from_this<Seat> {
 public:
  Seat(asio::io_context& io, Tally& tally) : ws_(io), timer_(io), tally_(tally) {}

  // Connects and joins the room; it sends once Play is called and the other seat is there.
  void Start(const tcp::endpoint& relay, const std::string& path) {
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

  // From any thread: true once both seats of its room are there, until it loses its room.
  bool Paired() const { return paired_ && !lost_; }

  // Sends from first_send on, every kSendEvery.
  void Play(Clock::time_point first_send) {
    next_send_ = first_send;
    playing_ = true;
    if (paired_) SendLater();
  }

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
    const int64_t now_ns = NowNs();
    const auto data = in_.cdata();
    const auto* bytes = static_cast<const uint8_t*>(data.data());
    const size_t size = data.size();
    if (size == kurpo::relay::kNoticeBytes && bytes[0] == kurpo::relay::kFromRelay) {
      const auto notice = kurpo::relay::Notice(bytes[1]);
      if (notice == kurpo::relay::Notice::kSeatJoined && !paired_) {
        paired_ = true;
        if (playing_) SendLater();
      }
      if (notice == kurpo::relay::Notice::kSeatLeft) Lose();
    } else if (size == 1 + kRecordBytes) {
      int64_t sent_ns = 0;
      std::memcpy(&sent_ns, bytes + 1, sizeof sent_ns);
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
    const int64_t now_ns = NowNs();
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
  std::atomic<bool> paired_ = false;
  std::atomic<bool> lost_ = false;
  bool playing_ = false;
  bool writing_ = false;
  bool stopped_ = false;
};

// A thread of seats: its io_context runs until Stop, kept busy meanwhile by its guard.
struct Worker {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> busy = asio::make_work_guard(io);
  Tally tally;
  std::thread thread;

  void Run() {
    thread = std::thread([this] { io.run(); });
  }
  // Closes its seats; the context then runs out of work once their last completions have run.
  void StopSeats(const std::vector<std::shared_ptr<Seat>>& seats) {
    asio::post(io, [&seats, this] {
      for (const std::shared_ptr<Seat>& seat : seats)
        seat->Stop();
      busy.reset();
    });
  }
  // Within the drain time, whatever is left then is dropped.
  void Join(Clock::time_point until) {
    while (!io.stopped() && Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    io.stop();
    if (thread.joinable()) thread.join();
  }
};

// The relay's CPU time in seconds, in its own code and in the kernel, and resident memory in MB,
// from /proc; nothing once it is gone. On loopback the kernel's share holds the receiving end's
// work for every byte the relay sends, the load tool's sockets' as well as its own.
struct ProcessUse {
  double user_seconds = 0;
  double system_seconds = 0;
  double rss_mb = 0;
  double CpuSeconds() const { return user_seconds + system_seconds; }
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
  return ProcessUse{double(utime) / ticks, double(stime) / ticks,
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
  const tcp::endpoint relay(asio::ip::make_address_v4(options.relay.address), options.relay.port);
  const size_t threads = size_t(options.threads);
  std::vector<std::unique_ptr<Worker>> workers;
  for (size_t t = 0; t < threads; ++t) {
    workers.push_back(std::make_unique<Worker>());
    workers.back()->tally.second_ms.reserve(size_t(options.rooms) * 20 * 2 / threads + 64);
    workers.back()->tally.run_ms.reserve(
        size_t(options.rooms) * 20 * size_t(options.seconds) / threads + 64);
  }
  // The seats of each thread, and every seat in room order (two a room), for counting pairs.
  std::vector<std::vector<std::shared_ptr<Seat>>> seats_of(threads);
  std::vector<std::shared_ptr<Seat>> seats;
  // Codes apart from those of another run at the same time.
  std::random_device random;
  const uint64_t first_code = (uint64_t(random()) << 8) & ((uint64_t{1} << 40) - 1);
  const Clock::time_point start = Clock::now();
  for (int room = 0; room < options.rooms; ++room) {
    const std::string path = "/room/" + kurpo::relay::RoomCodeFromBits(first_code + uint64_t(room));
    for (int seat = 0; seat < 2; ++seat) {
      // A room's two seats on two threads where there are two, as two machines would be.
      const size_t t = seats.size() % threads;
      seats.push_back(std::make_shared<Seat>(workers[t]->io, workers[t]->tally));
      seats_of[t].push_back(seats.back());
      asio::post(workers[t]->io, [seat = seats.back(), relay, path] { seat->Start(relay, path); });
    }
  }
  for (const std::unique_ptr<Worker>& worker : workers)
    worker->Run();
  auto rooms_paired = [&] {
    int paired = 0;
    for (size_t i = 0; i + 1 < seats.size(); i += 2)
      paired += seats[i]->Paired() && seats[i + 1]->Paired();
    return paired;
  };
  auto seats_lost = [&] {
    int lost = 0;
    for (const std::unique_ptr<Worker>& worker : workers)
      lost += worker->tally.seats_lost;
    return lost;
  };
  auto stop_all = [&] {
    for (size_t t = 0; t < threads; ++t)
      workers[t]->StopSeats(seats_of[t]);
    const Clock::time_point until = Clock::now() + kDrainTime;
    for (const std::unique_ptr<Worker>& worker : workers)
      worker->Join(until);
  };

  for (const Clock::time_point until = start + kSetupTime;
       rooms_paired() < options.rooms && seats_lost() == 0 && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("relay-load: %d of %d rooms seated in %.1f s\n", rooms_paired(), options.rooms,
              std::chrono::duration<double>(Clock::now() - start).count());

  // The rooms' sends spread evenly over a tenth of a second, as games started apart would be, and
  // a room's two seats half of it apart.
  const Clock::time_point play_from = Clock::now() + kSendEvery;
  for (size_t index = 0; index < seats.size(); ++index) {
    const int room = int(index / 2);
    const Clock::time_point first =
        play_from + kSendEvery * room / options.rooms + kSendEvery * int(index % 2) / 2;
    asio::post(workers[index % threads]->io,
               [playing = seats[index], first] { playing->Play(first); });
  }
  std::this_thread::sleep_until(play_from + kWarmUp);

  const std::optional<ProcessUse> use_before =
      options.relay_pid ? ReadProcessUse(*options.relay_pid) : std::nullopt;
  std::optional<ProcessUse> use_last = use_before;
  std::optional<ProcessUse> own_last = ReadProcessUse(int(getpid()));
  const Clock::time_point measured_from = Clock::now();
  for (const std::unique_ptr<Worker>& worker : workers) {
    std::vector<float> discarded;
    worker->tally.TakeSecond(discarded);
    worker->tally.measuring = true;
  }
  size_t messages = 0;
  int rooms_at_end = 0;
  std::vector<float> second_ms;
  second_ms.reserve(size_t(options.rooms) * 20 * 2);
  for (int second = 1; second <= options.seconds; ++second) {
    std::this_thread::sleep_until(measured_from + std::chrono::seconds(second));
    second_ms.clear();
    for (const std::unique_ptr<Worker>& worker : workers)
      worker->tally.TakeSecond(second_ms);
    messages += second_ms.size();
    rooms_at_end = rooms_paired();
    const Percentiles p = Of(second_ms);
    std::printf("%3d s  rooms %d  messages %zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms", second,
                rooms_at_end, second_ms.size(), p.p50, p.p99, p.max);
    const std::optional<ProcessUse> own = ReadProcessUse(int(getpid()));
    if (own && own_last)
      std::printf("  load CPU %.1f %%", 100.0 * (own->CpuSeconds() - own_last->CpuSeconds()));
    own_last = own;
    if (options.relay_pid) {
      const std::optional<ProcessUse> use = ReadProcessUse(*options.relay_pid);
      if (use && use_last)
        std::printf("  relay CPU %.1f %% (user %.1f, system %.1f)  RSS %.1f MB",
                    100.0 * (use->CpuSeconds() - use_last->CpuSeconds()),
                    100.0 * (use->user_seconds - use_last->user_seconds),
                    100.0 * (use->system_seconds - use_last->system_seconds), use->rss_mb);
      use_last = use;
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  for (const std::unique_ptr<Worker>& worker : workers)
    worker->tally.measuring = false;
  const double measured_s = std::chrono::duration<double>(Clock::now() - measured_from).count();
  const std::optional<ProcessUse> use_after =
      options.relay_pid ? ReadProcessUse(*options.relay_pid) : std::nullopt;
  stop_all();

  std::vector<float> run_ms;
  run_ms.reserve(messages);
  for (const std::unique_ptr<Worker>& worker : workers)
    run_ms.insert(run_ms.end(), worker->tally.run_ms.begin(), worker->tally.run_ms.end());
  const Percentiles p = Of(run_ms);
  std::string cpu = "null", user_cpu = "null", system_cpu = "null", rss = "null";
  if (use_before && use_after) {
    auto figure = [](double value) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", value);
      return std::string(text);
    };
    // Both are set here; value_or spares GCC a false warning of a field read unset.
    const ProcessUse from = use_before.value_or(ProcessUse{});
    const ProcessUse to = use_after.value_or(ProcessUse{});
    cpu = figure(100.0 * (to.CpuSeconds() - from.CpuSeconds()) / measured_s);
    user_cpu = figure(100.0 * (to.user_seconds - from.user_seconds) / measured_s);
    system_cpu = figure(100.0 * (to.system_seconds - from.system_seconds) / measured_s);
    rss = figure(to.rss_mb);
  }
  std::printf(
      "{\"rooms\": %d, \"messages\": %zu, \"p50_ms\": %.3f, \"p99_ms\": %.3f, \"max_ms\": %.3f, "
      "\"relay_cpu_percent\": %s, \"relay_rss_mb\": %s, \"relay_user_cpu_percent\": %s, "
      "\"relay_system_cpu_percent\": %s}\n",
      rooms_at_end, messages, p.p50, p.p99, p.max, cpu.c_str(), rss.c_str(), user_cpu.c_str(),
      system_cpu.c_str());
  if (rooms_at_end < options.rooms || seats_lost() > 0) {
    std::fprintf(stderr, "relay-load: %d of %d rooms played to the end, %d seats lost\n",
                 rooms_at_end, options.rooms, seats_lost());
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
