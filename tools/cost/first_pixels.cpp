// Starts a program on the X display and prints how long it took from exec to the first pixels it
// put on the screen. The whole screen is watched for damage before the program is started, so no
// window can draw before it is seen; the program is left running and its process id printed, so
// that what it costs afterwards can be measured too.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kGiveUpMilliseconds = 20'000;

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kurpo-first-pixels PROGRAM [ARGUMENT...]\n"
               "Runs PROGRAM on $DISPLAY and prints \"first_pixels_ms MS pid PID WxH\": the\n"
               "milliseconds from exec to the first drawing on the screen, the program's process\n"
               "id and the size of what it drew. The program keeps running.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return Usage();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kurpo-first-pixels: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "kurpo-first-pixels: the X server has no damage extension\n");
    return 1;
  }
  // Drawing into any window of the screen damages the root window, which is what is watched.
  const Damage damage =
      XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
  // A new damage starts with the whole screen damaged: that is taken away before the program runs.
  XSync(display, False);
  XDamageSubtract(display, damage, None, None);
  XSync(display, True);

  const double start = Now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("kurpo-first-pixels: fork");
    return 1;
  }
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[1], argv + 1);
    std::perror("kurpo-first-pixels: exec");
    _exit(127);
  }

  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEvent + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      std::printf("first_pixels_ms %.1f pid %d %dx%d\n", Now() - start, int(child),
                  notify.area.width, notify.area.height);
      std::fflush(stdout);
      XDamageDestroy(display, damage);
      XCloseDisplay(display);
      return 0;
    }
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "kurpo-first-pixels: %s ended before it drew anything\n", argv[1]);
      return 1;
    }
    if (Now() - start > kGiveUpMilliseconds) {
      std::fprintf(stderr, "kurpo-first-pixels: %s drew nothing in %d ms\n", argv[1],
                   kGiveUpMilliseconds);
      kill(child, SIGTERM);
      return 1;
    }
    poll(&connection, 1, 50);
  }
}
