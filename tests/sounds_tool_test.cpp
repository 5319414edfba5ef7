// kurpo-sounds: the files it writes hold the game's own samples, its usage and refusals make no
// folder, and a file it cannot write in full, up to its close, is a failure that leaves no part of
// it behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "sound/effects.h"
#include "tests/tool_run.h"

namespace kurpo::testing {
namespace {

ToolRun RunSounds(const std::vector<std::string>& args, const std::string& before = "") {
  return RunBuiltTool(KURPO_SOUNDS_TOOL, args, Scratch("sounds-stderr.txt"), before);
}

// A fresh, empty folder of that name.
std::filesystem::path EmptyFolder(const std::string& name) {
  std::filesystem::path dir = Scratch(name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

uint32_t Little(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k)
    value = value << 8 | uint8_t(bytes[at + size_t(k)]);
  return value;
}

TEST(SoundsTool, WritesEachEffectAsAWavOfTheSamplesTheGamePlays) {
  const std::filesystem::path dir = Scratch("all");
  std::filesystem::remove_all(dir);
  const ToolRun run = RunSounds({dir.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> names = Names(dir);
  const auto clips = sound::Effects();
  ASSERT_EQ(names.size(), clips.size());
  // As any file the user makes: what the user's umask lets through of read and write for all.
  const mode_t mask = umask(0);
  umask(mask);
  const auto readable = std::filesystem::perms(0666 & ~mask);
  for (size_t n = 0; n < clips.size(); ++n) {
    SCOPED_TRACE(names[n]);
    char number[24];
    std::snprintf(number, sizeof number, "%02zu-", n);
    EXPECT_TRUE(names[n].starts_with(number));
    EXPECT_TRUE(names[n].ends_with(".wav"));
    EXPECT_EQ(std::filesystem::status(dir / names[n]).permissions(), readable);
    const std::string bytes = ReadWhole(dir / names[n]);
    const uint32_t data = uint32_t(clips[n].count) * 2;
    ASSERT_EQ(bytes.size(), 44 + data);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(Little(bytes, 4, 4), 36 + data);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Little(bytes, 20, 2), 1u);  // plain PCM
    EXPECT_EQ(Little(bytes, 22, 2), 1u);  // mono
    EXPECT_EQ(Little(bytes, 24, 4), uint32_t(kSoundRate));
    EXPECT_EQ(Little(bytes, 28, 4), uint32_t(kSoundRate) * 2);
    EXPECT_EQ(Little(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Little(bytes, 40, 4), data);
    std::vector<int16_t> samples;
    for (size_t at = 44; at < bytes.size(); at += 2)
      samples.push_back(int16_t(Little(bytes, at, 2)));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), clips[n].samples,
                           clips[n].samples + clips[n].count));
  }
}

// --help wherever it stands prints the usage; nothing is made in the folder it runs in.
TEST(SoundsTool, HelpPrintsTheUsageAndMakesNothing) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"out", "--help"}}) {
    const std::filesystem::path here = EmptyFolder("help");
    const ToolRun run = RunSounds(args, "cd " + Quote(here.string()) + " && ");
    EXPECT_EQ(run.status, 0) << args.front();
    EXPECT_TRUE(run.out.starts_with("Usage: kurpo-sounds DIR\n")) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Names(here).empty()) << args.front();
  }
}

struct SoundsRefusal {
  const char* what;
  std::vector<std::string> args;
  const char* message;  // part of the one line on stderr
};

void PrintTo(const SoundsRefusal& refusal, std::ostream* os) {
  *os << refusal.what;
}

class SoundsToolRefuses : public ::testing::TestWithParam<SoundsRefusal> {};

TEST_P(SoundsToolRefuses, WithStatusTwoOneLineOnStderrAndNoFolder) {
  const SoundsRefusal& refusal = GetParam();
  const std::filesystem::path here = EmptyFolder("refused");
  const ToolRun run = RunSounds(refusal.args, "cd " + Quote(here.string()) + " && ");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("kurpo-sounds: ")) << run.err;
  EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with(" (see kurpo-sounds --help)\n")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                          [](char c) { return c != '\n' && (c < 0x20 || c > 0x7E); }),
            0)
      << run.err;
  EXPECT_TRUE(Names(here).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundsToolRefuses,
    ::testing::Values(SoundsRefusal{"NoFolder", {}, "wants one folder"},
                      SoundsRefusal{"TwoFolders", {"a", "b"}, "wants one folder"},
                      SoundsRefusal{"EmptyName", {""}, "the folder's name is empty"},
                      SoundsRefusal{"UnknownOption", {"--speed"}, "unknown option '--speed'"},
                      SoundsRefusal{"EscapeSequence", {"-\x1b[2J"}, R"('-\x1b[2J')"}),
    [](const ::testing::TestParamInfo<SoundsRefusal>& info) {
      return std::string(info.param.what);
    });

// What a run that failed part way left in its folder: the files written before the one that
// failed, each whole, and nothing else: neither that file cut short nor a temporary one.
void ExpectOnlyWholeFilesBefore(const std::filesystem::path& dir,
                                const std::filesystem::path& whole,
                                const std::vector<std::string>& names, size_t failed) {
  EXPECT_EQ(Names(dir), std::vector<std::string>(names.begin(), names.begin() + long(failed)));
  for (const std::string& name : Names(dir)) {
    EXPECT_EQ(std::filesystem::file_size(dir / name), std::filesystem::file_size(whole / name))
        << name;
    EXPECT_TRUE(ReadWhole(dir / name) == ReadWhole(whole / name)) << name;
  }
}

// Every file as a run writes it, in a folder of its own.
std::filesystem::path WholeFiles() {
  std::filesystem::path whole = Scratch("whole");
  std::filesystem::remove_all(whole);
  EXPECT_EQ(RunSounds({whole.string()}).status, 0);
  return whole;
}

// A disk that fills up as each file in turn is written, part of it already on the disk: a
// tmpfs of that size, mounted in a mount namespace of an unprivileged user namespace, so that no
// root is needed. The run stops there with status 1, naming the file, and leaves no part of it.
TEST(SoundsTool, AFileThatDoesNotFitOnTheDiskIsAFailureAndLeavesNoPartOfIt) {
  if (std::system("unshare -rm true 2>/dev/null") != 0)
    GTEST_SKIP() << "no user namespace can be made here to mount a small disk in";
  const std::filesystem::path whole = WholeFiles();
  const std::vector<std::string> names = Names(whole);
  ASSERT_FALSE(names.empty());
  const uintmax_t page = uintmax_t(sysconf(_SC_PAGESIZE));
  const auto pages = [&](const std::string& name) {
    return (std::filesystem::file_size(whole / name) + page - 1) / page;
  };
  uintmax_t pagesBefore = 0;
  for (size_t n = 0; n < names.size(); pagesBefore += pages(names[n]), ++n) {
    SCOPED_TRACE(names[n]);
    // Half of the file fits; a disk of no pages would be one without a limit.
    const uintmax_t diskPages = pagesBefore + pages(names[n]) / 2;
    ASSERT_GT(diskPages, 0u);
    const std::filesystem::path disk = EmptyFolder("disk");
    const std::filesystem::path left = Scratch("left");
    const std::filesystem::path err = Scratch("disk-stderr.txt");
    const std::filesystem::path status = Scratch("disk-status.txt");
    std::filesystem::remove_all(left);
    std::filesystem::remove(status);
    // What the run left is copied out of the disk before the namespace, and the disk, go away.
    const std::string run = "mount -t tmpfs -o size=" + std::to_string(diskPages * page) +
                            " tmpfs " + Quote(disk.string()) + " && { " +
                            ToolCommand(KURPO_SOUNDS_TOOL, {(disk / "out").string()}, err) +
                            "; echo $? >" + Quote(status.string()) + "; cp -a " +
                            Quote((disk / "out").string()) + " " + Quote(left.string()) + "; }";
    ASSERT_EQ(std::system(("unshare -rm sh -c " + Quote(run)).c_str()), 0);
    int exitStatus = -1;
    std::ifstream(status) >> exitStatus;
    EXPECT_EQ(exitStatus, 1);
    EXPECT_EQ(ReadWhole(err), "kurpo-sounds: cannot write '" + (disk / "out" / names[n]).string() +
                                  "': No space left on device\n");
    ExpectOnlyWholeFilesBefore(left, whole, names, n);
  }
}

// Where no small disk can be mounted, the limit on a file's size cuts a file short in the same
// way: the first file larger than 16 KiB fails with status 1, and no part of it is left.
TEST(SoundsTool, AFileOverTheSizeLimitIsAFailureAndLeavesNoPartOfIt) {
  constexpr uintmax_t kLimit = uintmax_t(16) << 10;
  const std::filesystem::path whole = WholeFiles();
  const std::vector<std::string> names = Names(whole);
  const auto over = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
    return std::filesystem::file_size(whole / name) > kLimit;
  });
  ASSERT_NE(over, names.end());
  const std::filesystem::path dir = EmptyFolder("limited");
  // In 512-byte blocks; the signal ignored, the write fails with EFBIG instead.
  const ToolRun run = RunSounds(
      {dir.string()}, "ulimit -f " + std::to_string(kLimit / 512) + " && trap '' XFSZ && ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kurpo-sounds: cannot write '" + (dir / *over).string() + "': File too large\n");
  ExpectOnlyWholeFilesBefore(dir, whole, names, size_t(over - names.begin()));
}

TEST(SoundsTool, AFolderThatCannotBeMadeOrAUsageThatCannotBeWrittenIsAFailure) {
  const std::filesystem::path file = Scratch("in-the-way");
  std::filesystem::remove_all(file);
  std::ofstream(file) << "not a folder";
  const ToolRun blocked = RunSounds({(file / "sounds").string()});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_TRUE(blocked.err.starts_with("kurpo-sounds: cannot make the folder '" +
                                      (file / "sounds").string() + "': "))
      << blocked.err;
  EXPECT_EQ(std::count(blocked.err.begin(), blocked.err.end(), '\n'), 1) << blocked.err;

  // Run in a folder of its own, so that a tool taking --help for a folder's name makes it there.
  const std::string here = "cd " + Quote(EmptyFolder("usage").string()) + " && ";
  for (const char* closed : {" >&-", " >/dev/full"}) {
    const ToolRun usage =
        RunBuiltToolIn(KURPO_SOUNDS_TOOL, here, {"--help"}, closed, Scratch("sounds-stderr.txt"),
                       Scratch("sounds-status.txt"));
    EXPECT_EQ(usage.status, 1) << closed;
    EXPECT_TRUE(usage.err.starts_with("kurpo-sounds: cannot write the usage: ")) << usage.err;
    EXPECT_EQ(std::count(usage.err.begin(), usage.err.end(), '\n'), 1) << usage.err;
  }
}

}  // namespace
}  // namespace kurpo::testing
