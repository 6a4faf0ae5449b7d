// Runs a program (argv[0] is its path) and returns what it wrote to standard
// output: the benchmarks time reference tools this way. With cpuSeconds the
// program is stopped after that much processor time; `status` receives its
// wait status.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

inline std::string runCapture(const std::vector<std::string>& args, int cpuSeconds = 0, int* status = nullptr) {
  if (status) *status = 0;
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (cpuSeconds > 0) {
      const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds) + 5};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int waited = 0;
  if (pid > 0) waitpid(pid, &waited, 0);
  if (status) *status = waited;
  return out;
}
