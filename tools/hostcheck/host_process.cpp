#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace hostcheck {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Waits up to `patience` for the child to end; true once it has been reaped.
bool reaped(int pid, std::chrono::milliseconds patience) {
  const auto until = Clock::now() + patience;
  for (;;) {
    int status = 0;
    const int done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    if (Clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

HostProcess::HostProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("no host command");
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error(std::strerror(errno));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const int failed = ::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  toHost_ = in[1];
  fromHost_ = out[0];
  if (failed != 0) {
    closeFd(toHost_);
    closeFd(fromHost_);
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
  // A host that stops reading must not stop the checker: writes fail instead of raising SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
}

HostProcess::~HostProcess() {
  closeFd(toHost_);  // end of input: a host ends by itself
  closeFd(fromHost_);
  if (pid_ <= 0) return;
  if (reaped(pid_, std::chrono::milliseconds(1000))) return;
  ::kill(pid_, SIGTERM);
  if (reaped(pid_, std::chrono::milliseconds(1000))) return;
  ::kill(pid_, SIGKILL);
  reaped(pid_, std::chrono::milliseconds(5000));
}

bool HostProcess::writeLine(const std::string& line) {
  if (toHost_ < 0) return false;
  const std::string whole = line + '\n';
  std::size_t done = 0;
  while (done < whole.size()) {
    const ssize_t wrote = ::write(toHost_, whole.data() + done, whole.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      closeFd(toHost_);
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

std::optional<host::stdio::InputLine> HostProcess::readLine(Clock::time_point deadline) {
  for (;;) {
    if (!lines_.empty()) {
      host::stdio::InputLine line = std::move(lines_.front());
      lines_.pop_front();
      return line;
    }
    if (ended_ || fromHost_ < 0) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd fd{fromHost_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready <= 0) continue;
    char chunk[65536];
    const ssize_t got = ::read(fromHost_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended_ = true;
      if (auto last = splitter_.finish()) lines_.push_back(std::move(*last));
      continue;
    }
    for (auto& line : splitter_.feed(std::string_view(chunk, static_cast<std::size_t>(got)))) lines_.push_back(std::move(line));
  }
}

}  // namespace hostcheck
