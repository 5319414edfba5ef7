// The stop signals and the start's deadline. What runs in a handler is async-signal-safe only:
// lock-free atomics, write(2), alarm(2) and _exit(2).
#include "platform/sdl/sdl_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace kurpo {

namespace {

// The status of a program whose window was closed: a stop signal asks for the same end.
constexpr int kClosedStatus = 0;
// Time enough for the event loop to see the request and shut SDL down.
constexpr unsigned kStopGraceSeconds = 2;

std::atomic<bool> listening{false};
std::atomic<bool> stopRequested{false};
int stopPipe[2] = {-1, -1};

// What the alarm says and ends with: the start's deadline, or the grace after a stop signal.
char alarmLine[512];
std::atomic<size_t> alarmLineBytes{0};
std::atomic<int> alarmStatus{1};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);

void OnStopSignal(int /*signal*/) {
  if (!listening.load() || stopRequested.exchange(true)) _exit(kClosedStatus);
  const int saved = errno;
  alarmLineBytes.store(0);
  alarmStatus.store(kClosedStatus);
  alarm(kStopGraceSeconds);
  const char byte = 1;
  if (write(stopPipe[1], &byte, 1) < 0) {
    // A full pipe is readable already; nothing else can go wrong that a handler could mend.
  }
  errno = saved;
}

void OnAlarm(int /*signal*/) {
  if (write(STDERR_FILENO, alarmLine, alarmLineBytes.load()) < 0) {
    // stderr is gone: the status alone tells.
  }
  _exit(alarmStatus.load());
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // The calls the signal lands in go on; the event loop's wait wakes on the pipe instead.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void EndOnStopSignals() {
  if (stopPipe[0] < 0 && pipe2(stopPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    stopPipe[0] = -1;
    stopPipe[1] = -1;
  }
  Handle(SIGALRM, &OnAlarm);
  // A signal ignored from the start stays so, as a program started in the background of a script
  // expects: the Ctrl+C meant for the script is not for it.
  for (const int signal : {SIGTERM, SIGINT}) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    Handle(signal, &OnStopSignal);
  }
}

void ListenForStopSignals() {
  listening.store(true);
}

bool StopRequested() {
  return stopRequested.load();
}

int StopSignalFd() {
  return stopPipe[0];
}

StartDeadline::StartDeadline(std::string_view line, unsigned seconds) {
  alarm(0);
  const size_t bytes = std::min(line.size(), sizeof alarmLine - 1);
  std::memcpy(alarmLine, line.data(), bytes);
  alarmLine[bytes] = '\n';
  alarmLineBytes.store(bytes + 1);
  alarmStatus.store(1);
  Handle(SIGALRM, &OnAlarm);
  alarm(seconds);
}

StartDeadline::~StartDeadline() {
  alarm(0);
}

}  // namespace kurpo
