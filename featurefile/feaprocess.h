// Runs an outside program (the feature compiler) as a child process: an
// argument vector handed to execv (never a shell), no standard input, its
// standard output and error read line by line, a working folder, limits on
// memory, CPU time and wall-clock time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ProcessLimits {
  uint64_t addressSpace = uint64_t(1) << 30;  // bytes (setrlimit in the child)
  int cpuSeconds = 120;                       // setrlimit in the child
  int wallSeconds = 120;                      // the parent kills the child past it
};

struct ProcessResult {
  enum How { Exited, Signaled, WallLimit, NotStarted };
  How how = NotStarted;
  int code = 0;       // exit status, signal number or errno of the failed start
  std::string cause;  // a short text for messages when the run did not exit with 0
};

// Runs argv[0] with argv in the folder; each line the child writes (line end
// removed) goes to onLine as it arrives.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& folder, const ProcessLimits& limits,
                         const std::function<void(const std::string&)>& onLine);
