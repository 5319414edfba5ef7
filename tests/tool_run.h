// Running a built tool from a test: its exit status, what it wrote on stdout and on stderr.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kurpo::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// ctest runs each test as a process of its own, many at once: each gets its own directory.
inline std::filesystem::path Scratch(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("kurpo-tools-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

// Takes the scratch directory away once the process's tests are done.
class ScratchCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch("").parent_path(), ignored);
  }
};
[[maybe_unused]] inline ::testing::Environment* const kScratchCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// A word as the shell reads it back unchanged.
inline std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ToolCommand(const std::string& tool, const std::vector<std::string>& args,
                               const std::filesystem::path& errPath) {
  std::string command = Quote(tool);
  for (const std::string& arg : args) {
    command += ' ';
    command += Quote(arg);
  }
  command += " 2>";
  command += Quote(errPath.string());
  return command;
}

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `before TOOL ARGS` in the shell, with stderr through errPath; before may feed the tool's
// input ("yes | ") or set its folder ("cd DIR && ").
inline ToolRun RunBuiltTool(const std::string& tool, const std::vector<std::string>& args,
                            const std::filesystem::path& errPath, const std::string& before = "") {
  ToolRun run;
  std::FILE* pipe = popen((before + ToolCommand(tool, args, errPath)).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadWhole(errPath);
  return run;
}

// Runs `before { TOOL ARGS; } after` in the shell, so that the tool's stdout can be sent where it
// cannot be written; its status and stderr come back through files, its stdout is not gathered.
inline ToolRun RunBuiltToolIn(const std::string& tool, const std::string& before,
                              const std::vector<std::string>& args, const std::string& after,
                              const std::filesystem::path& errPath,
                              const std::filesystem::path& statusPath) {
  std::filesystem::remove(statusPath);
  const std::string command = before + "{ " + ToolCommand(tool, args, errPath) + "; echo $? >" +
                              Quote(statusPath.string()) + "; }" + after;
  ToolRun run;
  if (std::system(command.c_str()) == -1) return run;
  std::ifstream(statusPath) >> run.status;
  run.err = ReadWhole(errPath);
  return run;
}

}  // namespace kurpo::testing
