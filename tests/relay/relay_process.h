// The real kurpo-relay as a child process on 127.0.0.1 and a free port: started, its port read
// from the line it prints, its stderr kept in a file, and stopped by a signal within a bounded
// wait.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kurpo::relay::testing {

class RelayProcess {
 public:
  // Starts it with the options after its --listen; port() is 0 when it printed no listening line
  // within 10 s.
  explicit RelayProcess(const std::vector<std::string>& options = {})
      : RelayProcess(KURPO_RELAY, with_listen(options), "kurpo-relay: listening on 127.0.0.1:") {}
  // Another program that serves rooms and says where in the same way, as one line on stdout.
  RelayProcess(const char* program, const std::vector<std::string>& arguments,
               const std::string& said) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    char stderr_name[] = "/tmp/kurpo-relay-stderr-XXXXXX";
    const int stderr_fd = mkstemp(stderr_name);
    stderr_path_ = stderr_name;
    int out[2];
    if (stderr_fd < 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(stderr_fd, STDERR_FILENO);
      execv(program, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(stderr_fd);
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && line.size() < 200 &&
           poll(&ready, 1, 10000) == 1) {
      char c;
      if (read(out[0], &c, 1) != 1) break;
      line += c;
    }
    close(out[0]);
    if (line.starts_with(said)) port_ = uint16_t(std::atoi(line.c_str() + said.size()));
  }
  ~RelayProcess() {
    // Asked first, so that a program with children of its own ends them.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGTERM);
      if (WaitForExit() == -1 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    unlink(stderr_path_.c_str());
  }

  uint16_t port() const { return port_; }

  void Signal(int signal) { kill(pid_, signal); }
  // Waits up to 10 s: the exit status, or -1 when it did not end, or not normally.
  int WaitForExit() {
    for (int wait = 0; wait < 1000; ++wait) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  std::string Stderr() const {
    std::ifstream file(stderr_path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  static std::vector<std::string> with_listen(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
  bool exited_ = false;
  std::string stderr_path_;
};

}  // namespace kurpo::relay::testing
