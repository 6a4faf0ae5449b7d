// Implementation of the shared test helpers.
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace quilltest {

std::string findFont(const std::string& fileName) {
  static const char* roots[] = {"/usr/share/fonts"};
  for (const char* root : roots) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().filename() == fileName) return it->path().string();
    }
  }
  return {};
}

std::string requireFont(const std::string& fileName) {
  std::string path = findFont(fileName);
  EXPECT_FALSE(path.empty()) << "test font " << fileName << " is not installed (run scripts/setup.sh)";
  return path;
}

std::vector<std::string> fontsUnder(const std::string& folder, const std::vector<std::string>& suffixes) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path root = fs::path("/usr/share/fonts") / folder;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::find(suffixes.begin(), suffixes.end(), ext) != suffixes.end()) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quilltest-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::string outputDir() {
  const char* env = std::getenv("QUILL_TEST_OUTPUT");
  fs::path dir = env && *env ? fs::path(env) : fs::temp_directory_path() / "quill-test-output";
  std::error_code ec;
  fs::create_directories(dir, ec);
  return dir.string();
}

std::string runPython(const std::string& script, const std::vector<std::string>& args, int* exitCode) {
  int pipefd[2];
  if (pipe(pipefd) != 0) {
    if (exitCode) *exitCode = -1;
    return {};
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("/usr/bin/python3"));
    argv.push_back(const_cast<char*>("-c"));
    argv.push_back(const_cast<char*>(script.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/usr/bin/python3", argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string dataPath(const std::string& name) {
  const char* src = std::getenv("QUILL_SOURCE_DIR");
  fs::path root = src && *src ? fs::path(src) : fs::path(QUILL_SOURCE_DIR_FALLBACK);
  return (root / "tests" / "data" / name).string();
}

}  // namespace quilltest
