#include "featurefile/feaprocess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string describe(const ProcessResult& r) {
  switch (r.how) {
    case ProcessResult::Exited:
      return "exited with status " + std::to_string(r.code);
    case ProcessResult::Signaled:
      return std::string("ended by signal ") + std::to_string(r.code) + " (" + strsignal(r.code) + ")";
    case ProcessResult::WallLimit:
      return "stopped after its time limit";
    case ProcessResult::NotStarted:
      return std::string("could not be started (") + std::strerror(r.code) + ")";
  }
  return std::string();
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& folder, const ProcessLimits& limits,
                         const std::function<void(const std::string&)>& onLine) {
  ProcessResult result;
  if (argv.empty()) {
    result.code = ENOENT;
    result.cause = describe(result);
    return result;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int output[2], failure[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    result.code = errno;
    result.cause = describe(result);
    return result;
  }
  if (pipe2(failure, O_CLOEXEC) != 0) {
    result.code = errno;
    close(output[0]);
    close(output[1]);
    result.cause = describe(result);
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    result.code = errno;
    for (int fd : {output[0], output[1], failure[0], failure[1]}) close(fd);
    result.cause = describe(result);
    return result;
  }
  if (pid == 0) {
    // The child: only async-signal-safe calls until execv.
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    dup2(output[1], 1);
    dup2(output[1], 2);
    struct rlimit memory = {rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
    setrlimit(RLIMIT_AS, &memory);
    struct rlimit cpu = {rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
    int error = 0;
    if (chdir(folder.c_str()) == 0) execv(args[0], args.data());
    error = errno;
    ssize_t ignored = write(failure[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  close(output[1]);
  close(failure[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  std::string pending;
  bool killed = false;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    struct pollfd p = {output[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(output[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, size_t(n));
    size_t start = 0, end;
    while ((end = pending.find('\n', start)) != std::string::npos) {
      std::string line = pending.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      onLine(line);
      start = end + 1;
    }
    pending.erase(0, start);
  }
  close(output[0]);
  if (!pending.empty() && !killed) onLine(pending);
  int status = 0;
  // A child that closed its output may still run: it gets the rest of its
  // time, waited for through a process descriptor where the system has
  // them (no polling delay), else by polling.
  if (!killed) {
    const int child = int(syscall(SYS_pidfd_open, pid, 0));
    if (child >= 0) {
      for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        struct pollfd p = {child, POLLIN, 0};
        const int ready = poll(&p, 1, int(std::min<long long>(left.count(), 1000)));
        if (ready > 0 || (ready < 0 && errno != EINTR)) break;
      }
      close(child);
    }
  }
  while (!killed) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    usleep(5000);
  }
  if (killed)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  int startError = 0;
  const bool failedStart = read(failure[0], &startError, sizeof startError) == ssize_t(sizeof startError);
  close(failure[0]);
  if (killed) {
    result.how = ProcessResult::WallLimit;
  } else if (failedStart) {
    result.how = ProcessResult::NotStarted;
    result.code = startError;
  } else if (WIFSIGNALED(status)) {
    result.how = ProcessResult::Signaled;
    result.code = WTERMSIG(status);
  } else {
    result.how = ProcessResult::Exited;
    result.code = WEXITSTATUS(status);
  }
  if (!(result.how == ProcessResult::Exited && result.code == 0)) result.cause = describe(result);
  return result;
}
