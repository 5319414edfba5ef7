// Descriptors 0 to 2 that the caller left closed get /dev/null, before anything else takes them.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kurpo {

void OpenClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are open by now, so the lowest free one is this one; dup2 covers the
    // case where it is not, and a machine without /dev/null leaves the stream as it found it.
    const int opened = open("/dev/null", O_RDWR);
    if (opened < 0) continue;
    if (opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace kurpo
