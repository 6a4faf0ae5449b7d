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

// The child's side, after fork: only async-signal-safe calls until execv.
// A failed start sends its errno through the failure pipe.
[[noreturn]] void execChild(char* const* args, const std::string& folder, const ProcessLimits& limits, int output,
                            int failure) {
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  dup2(output, 1);
  dup2(output, 2);
  struct rlimit memory = {rlim_t(limits.addressSpace), rlim_t(limits.addressSpace)};
  setrlimit(RLIMIT_AS, &memory);
  struct rlimit cpu = {rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 1)};
  setrlimit(RLIMIT_CPU, &cpu);
  int error = 0;
  if (chdir(folder.c_str()) == 0) execv(args[0], args);
  error = errno;
  ssize_t ignored = write(failure, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

using Deadline = std::chrono::steady_clock::time_point;

long long millisecondsLeft(Deadline deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
}

// Hands each whole line of the text to onLine (a carriage return before
// the line end removed) and keeps the unfinished rest.
void passLines(std::string& pending, const std::function<void(const std::string&)>& onLine) {
  size_t start = 0, end;
  while ((end = pending.find('\n', start)) != std::string::npos) {
    std::string line = pending.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    onLine(line);
    start = end + 1;
  }
  pending.erase(0, start);
}

// Reads the child's output line by line until it closes it; true when the
// deadline passed first (the child is then killed).
bool readOutput(int fd, pid_t pid, Deadline deadline, const std::function<void(const std::string&)>& onLine) {
  std::string pending;
  bool killed = false;
  char buffer[4096];
  for (;;) {
    const long long left = millisecondsLeft(deadline);
    if (left <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = poll(&p, 1, int(std::min<long long>(left, 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, size_t(n));
    passLines(pending, onLine);
  }
  if (!pending.empty() && !killed) onLine(pending);
  return killed;
}

// A child that closed its output may still run: it gets the rest of its
// time, waited for through a process descriptor where the system has them
// (no polling delay).
void awaitExit(pid_t pid, Deadline deadline) {
  const int child = int(syscall(SYS_pidfd_open, pid, 0));
  if (child < 0) return;
  for (;;) {
    const long long left = millisecondsLeft(deadline);
    if (left <= 0) break;
    struct pollfd p = {child, POLLIN, 0};
    const int ready = poll(&p, 1, int(std::min<long long>(left, 1000)));
    if (ready > 0 || (ready < 0 && errno != EINTR)) break;
  }
  close(child);
}

// Reaps the child, killing it when it outlives the deadline; its wait
// status.
int reap(pid_t pid, Deadline deadline, bool* killed) {
  int status = 0;
  if (!*killed) awaitExit(pid, deadline);
  while (!*killed) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      *killed = true;
      break;
    }
    usleep(5000);
  }
  if (*killed)
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  return status;
}

// How the run ended: the wall limit, a failed start (its errno from the
// failure pipe), a signal or an exit status.
ProcessResult outcome(int status, bool killed, int failure) {
  ProcessResult result;
  int startError = 0;
  const bool failedStart = read(failure, &startError, sizeof startError) == ssize_t(sizeof startError);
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

ProcessResult notStarted(int error) {
  ProcessResult result;
  result.code = error;
  result.cause = describe(result);
  return result;
}

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& folder, const ProcessLimits& limits,
                         const std::function<void(const std::string&)>& onLine) {
  if (argv.empty()) return notStarted(ENOENT);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int output[2], failure[2];
  if (pipe2(output, O_CLOEXEC) != 0) return notStarted(errno);
  if (pipe2(failure, O_CLOEXEC) != 0) {
    const int error = errno;
    close(output[0]);
    close(output[1]);
    return notStarted(error);
  }
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    for (int fd : {output[0], output[1], failure[0], failure[1]}) close(fd);
    return notStarted(error);
  }
  if (pid == 0) execChild(args.data(), folder, limits, output[1], failure[1]);
  close(output[1]);
  close(failure[1]);
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  bool killed = readOutput(output[0], pid, deadline, onLine);
  close(output[0]);
  const int status = reap(pid, deadline, &killed);
  const ProcessResult result = outcome(status, killed, failure[0]);
  close(failure[0]);
  return result;
}
