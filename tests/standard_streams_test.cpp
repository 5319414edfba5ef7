// Standard streams left closed by whoever started the game get /dev/null; open ones are untouched.
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// What a child found wrong, one bit per kind of fault, as its exit status.
enum Fault : int {
  kStillClosed = 1,
  kNotDevNull = 2,
  kNotWritable = 4,
  kOpenOneReplaced = 8,
  kDescriptorLeaked = 16,
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int LowestFreeDescriptor() {
  const int fd = open("/dev/null", O_RDONLY);
  close(fd);
  return fd;
}

// Runs in a forked child: closes the standard descriptors whose bits are set in `closed` (bit 0
// for stdin), mends them and checks all three.
int CloseMendAndCheck(int closed) {
  // Every standard descriptor starts on a pipe of its own, so that "untouched" can be told apart
  // from "replaced by /dev/null".
  struct stat before[3];
  for (int fd = 0; fd <= 2; ++fd) {
    int ends[2];
    if (pipe(ends) != 0) return 64;
    dup2(fd == 0 ? ends[0] : ends[1], fd);
    close(ends[0]);
    close(ends[1]);
    fstat(fd, &before[fd]);
  }
  const int freeBefore = LowestFreeDescriptor();
  bool isClosed[3] = {false, false, false};
  for (int fd = 0; fd <= 2; ++fd) {
    isClosed[fd] = (closed & (1 << fd)) != 0;
    if (isClosed[fd]) close(fd);
  }

  kurpo::OpenClosedStandardStreams();

  int faults = 0;
  struct stat devNull;
  stat("/dev/null", &devNull);
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat now;
    if (fstat(fd, &now) != 0) {
      faults |= kStillClosed;
      continue;
    }
    if (!isClosed[fd]) {
      if (!SameFile(now, before[fd])) faults |= kOpenOneReplaced;
      continue;
    }
    if (!S_ISCHR(now.st_mode) || now.st_rdev != devNull.st_rdev) faults |= kNotDevNull;
    if (fd > 0 && write(fd, "x", 1) != 1) faults |= kNotWritable;
  }
  if (LowestFreeDescriptor() != freeBefore) faults |= kDescriptorLeaked;
  return faults;
}

struct Case {
  const char* name;
  int closed;  // bit 0 stdin, bit 1 stdout, bit 2 stderr
};

class StandardStreams : public testing::TestWithParam<Case> {};

TEST_P(StandardStreams, ClosedOnesGetDevNullAndOpenOnesStay) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) _exit(CloseMendAndCheck(GetParam().closed));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "faults: " << ((WEXITSTATUS(status) & kStillClosed) ? "still closed; " : "")
      << ((WEXITSTATUS(status) & kNotDevNull) ? "not /dev/null; " : "")
      << ((WEXITSTATUS(status) & kNotWritable) ? "not writable; " : "")
      << ((WEXITSTATUS(status) & kOpenOneReplaced) ? "an open one replaced; " : "")
      << ((WEXITSTATUS(status) & kDescriptorLeaked) ? "a descriptor left over; " : "")
      << ((WEXITSTATUS(status) == 64) ? "no pipe for the fixture" : "");
}

INSTANTIATE_TEST_SUITE_P(Descriptors, StandardStreams,
                         testing::Values(Case{"none", 0}, Case{"stdin", 1}, Case{"stdout", 2},
                                         Case{"stderr", 4}, Case{"stdout_and_stderr", 6},
                                         Case{"stdin_and_stderr", 5}, Case{"all_three", 7}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
