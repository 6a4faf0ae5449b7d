// Implementation of the shared test helpers.
#include "tests/support/testsupport.h"

#include "fontlib/basics.h"
#include "fontlib/reader.h"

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

bool fullSweeps() {
  const char* v = std::getenv("QUILL_FULL_SWEEPS");
  return v && *v && std::string(v) != "0";
}

size_t sweepStride(size_t n, size_t limit) {
  if (fullSweeps() || limit == 0 || n <= limit) return 1;
  return (n + limit - 1) / limit;
}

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

std::vector<std::string> codecOracleFonts() {
  std::vector<std::string> fonts = fontsUnder("truetype/dejavu");
  for (const auto& f : fontsUnder("truetype/liberation2")) fonts.push_back(f);
  const fs::path lm = "/usr/share/texmf/fonts/opentype/public/lm";
  std::vector<std::string> lmFonts;
  std::error_code ec;
  if (fs::is_directory(lm, ec))
    for (const auto& e : fs::directory_iterator(lm, ec))
      if (e.path().extension() == ".otf") lmFonts.push_back(e.path().string());
  std::sort(lmFonts.begin(), lmFonts.end());
  fonts.insert(fonts.end(), lmFonts.begin(), lmFonts.end());
  for (const auto& f : fontsUnder("opentype/noto", {".ttc"})) fonts.push_back(f);
  return fonts;
}

std::vector<std::vector<uint8_t>> tablesOf(const std::string& path, uint32_t tag) {
  using Bytes = std::vector<uint8_t>;
  std::ifstream in(path, std::ios::binary);
  const auto readAt = [&in](uint64_t offset, uint64_t length) {
    Bytes b(length);
    in.seekg(std::streamoff(offset));
    if (!in.read(reinterpret_cast<char*>(b.data()), std::streamsize(length))) {
      in.clear();
      b.clear();
    }
    return b;
  };
  std::vector<uint64_t> starts{0};
  const Bytes head = readAt(0, 12);
  SfntReader h(head.data(), head.size());
  if (h.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    const Bytes offsets = readAt(12, 4ull * h.u32(8));
    SfntReader o(offsets.data(), offsets.size());
    starts.clear();
    for (uint64_t at = 0; o.has(at, 4); at += 4) starts.push_back(o.u32(at));
  }
  std::vector<Bytes> tables;
  for (uint64_t start : starts) {
    const Bytes dir = readAt(start, 12);
    const Bytes recs = readAt(start + 12, 16ull * SfntReader(dir.data(), dir.size()).u16(4));
    SfntReader r(recs.data(), recs.size());
    Bytes table;
    for (uint64_t rec = 0; r.has(rec, 16); rec += 16)
      if (r.u32(rec) == tag) table = readAt(r.u32(rec + 8), r.u32(rec + 12));
    tables.push_back(std::move(table));
  }
  return tables;
}

BuiltTable::~BuiltTable() { std::free(data); }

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

std::string runPythonFile(const std::vector<std::string>& args, int* exitCode) {
  return runPython("import runpy, sys; sys.argv = sys.argv[1:]; runpy.run_path(sys.argv[0], run_name='__main__')", args,
                   exitCode);
}

std::string dataPath(const std::string& name) {
  const char* src = std::getenv("QUILL_SOURCE_DIR");
  fs::path root = src && *src ? fs::path(src) : fs::path(QUILL_SOURCE_DIR_FALLBACK);
  return (root / "tests" / "data" / name).string();
}

}  // namespace quilltest
