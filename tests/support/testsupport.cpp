// Implementation of the shared test helpers.
#include "tests/support/testsupport.h"
#include "tests/support/pythonserver.h"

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

// Unset, empty and exactly "0" mean off; any other value turns full sweeps on, even "false".
bool fullSweeps() {
  const char* v = std::getenv("QUILL_FULL_SWEEPS");
  return v && *v && std::string(v) != "0";
}

size_t sweepStride(size_t n, size_t limit) {
  if (fullSweeps() || limit == 0 || n <= limit) return 1;
  // Rounded up, so that stepping from 0 visits at most limit items: n = 10 and limit = 4 give 13 /
  // 4 = 3, which visits 0, 3, 6 and 9. Rounding down would give 2 and five visits. The test above
  // has already dealt with a limit of 0, which would divide by zero here.
  return (n + limit - 1) / limit;
}

// Order matters: findFontIn takes the first package that has the file name. Folders are written
// without a trailing slash, as inFolder expects.
const std::vector<FontPackage>& fontPackages() {
  // The font packages of scripts/setup.sh.
  static const std::vector<FontPackage> packages = {
      {"fonts-dejavu-core", {"/usr/share/fonts/truetype/dejavu"}},
      {"fonts-noto-core", {"/usr/share/fonts/truetype/noto"}},
      {"fonts-noto-cjk", {"/usr/share/fonts/opentype/noto"}},
      {"fonts-liberation2", {"/usr/share/fonts/truetype/liberation2"}},
      {"fonts-lmodern", {"/usr/share/texmf/fonts/opentype/public/lm", "/usr/share/texmf/fonts/opentype/public/lm-math"}},
      {"fonts-ebgaramond", {"/usr/share/fonts/opentype/ebgaramond"}},
      {"fonts-linuxlibertine", {"/usr/share/fonts/opentype/linux-libertine"}},
      {"fonts-sil-gentiumplus", {"/usr/share/fonts/truetype/gentiumplus"}},
      {"fonts-freefont-otf", {"/usr/share/fonts/opentype/freefont"}},
      {"fonts-stix", {"/usr/share/fonts/opentype/stix", "/usr/share/fonts/opentype/stix-word"}},
      {"fonts-terminus-otb", {"/usr/share/fonts/opentype/terminus"}},
      {"fonts-urw-base35", {"/usr/share/fonts/opentype/urw-base35", "/usr/share/fonts/type1/urw-base35"}},
      {"fonts-inter-variable", {"/usr/share/fonts/truetype/inter-vf"}},
      // A Ming face of 27,000 glyphs a face, for the contouring faults it shows.
      {"fonts-arphic-uming", {"/usr/share/fonts/truetype/arphic"}, false},
  };
  return packages;
}

namespace {

// A comparison of text alone, true only for something below the folder. The slash check keeps
// ".../liberation2/a.ttf" out of ".../liberation", and the length check comes first so that
// path[folder.size()] is in range.
bool inFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

std::vector<std::string> packageFonts(const FontPackage& package, const std::string& listFolder) {
  std::vector<std::string> out;
  std::error_code ec;
  std::ifstream list(listFolder + "/" + package.name + ".list");
  if (list) {
    for (std::string line; std::getline(list, line);) {
      const bool ours = std::any_of(package.folders.begin(), package.folders.end(),
                                    [&](const std::string& folder) { return inFolder(line, folder); });
      // A package's list also names folders, documents and files since removed. With the error
      // code, a missing path counts as no regular file instead of throwing.
      if (ours && fs::is_regular_file(line, ec)) out.push_back(line);
    }
  } else {
    // Without a list, whatever lies in the package's folders counts as its own. A folder that is
    // absent or can't be read sets ec, which ends its loop quietly; the next folder's iterator
    // starts with ec set anew.
    for (const std::string& folder : package.folders)
      for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) out.push_back(it->path().string());
  }
  // Directory iteration has no set order; sorting keeps the result, and so the first match in
  // findFontIn, the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

std::string findFontIn(const std::vector<FontPackage>& packages, const std::string& fileName,
                       const std::string& listFolder) {
  for (const FontPackage& package : packages)
    for (const std::string& path : packageFonts(package, listFolder))
      if (fs::path(path).filename() == fileName) return path;
  return {};
}

// Gathered once a process, since each call of packageFonts goes to the disk. Paths are sorted
// within a package, while the packages keep their order in fontPackages.
const std::vector<std::string>& testFonts() {
  static const std::vector<std::string> fonts = [] {
    std::vector<std::string> all;
    for (const FontPackage& package : fontPackages())
      if (package.swept)
        for (std::string& path : packageFonts(package)) all.push_back(std::move(path));
    return all;
  }();
  return fonts;
}

// Searches the swept packages only: a font of a package marked false in fontPackages gives an
// empty string here.
std::string findFont(const std::string& fileName) {
  for (const std::string& path : testFonts())
    if (fs::path(path).filename() == fileName) return path;
  return {};
}

// The expectation doesn't end the test, so the caller still gets the empty path and has to return
// on it.
std::string requireFont(const std::string& fileName) {
  std::string path = findFont(fileName);
  EXPECT_FALSE(path.empty()) << "test font " << fileName << " is not installed (run scripts/setup.sh)";
  return path;
}

// The folder is relative to /usr/share/fonts. Suffixes are given in lower case with their dot,
// because the file's extension is lowered before the comparison.
std::vector<std::string> fontsUnder(const std::string& folder, const std::vector<std::string>& suffixes) {
  std::vector<std::string> out;
  const std::string root = (fs::path("/usr/share/fonts") / folder).string();
  for (const std::string& path : testFonts()) {
    if (!inFolder(path, root)) continue;
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::find(suffixes.begin(), suffixes.end(), ext) != suffixes.end()) out.push_back(path);
  }
  // testFonts goes package by package, so a folder shared by several packages needs sorting again.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> codecOracleFonts() {
  std::vector<std::string> fonts = fontsUnder("truetype/dejavu");
  for (const auto& f : fontsUnder("truetype/liberation2")) fonts.push_back(f);
  // This folder is outside /usr/share/fonts, where fontsUnder can't reach. The search for a
  // further slash below keeps only files directly in it.
  const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm";
  std::vector<std::string> lmFonts;
  for (const std::string& path : testFonts())
    if (inFolder(path, lm) && path.find('/', lm.size() + 1) == std::string::npos && fs::path(path).extension() == ".otf")
      lmFonts.push_back(path);
  fonts.insert(fonts.end(), lmFonts.begin(), lmFonts.end());
  for (const auto& f : fontsUnder("opentype/noto", {".ttc"})) fonts.push_back(f);
  return fonts;
}

// Gives one entry a face, in file order, reading only the headers and the wanted tables, not a
// whole collection.
std::vector<std::vector<uint8_t>> tablesOf(const std::string& path, uint32_t tag) {
  using Bytes = std::vector<uint8_t>;
  std::ifstream in(path, std::ios::binary);
  const auto readAt = [&in](uint64_t offset, uint64_t length) {
    Bytes b(length);
    in.seekg(std::streamoff(offset));
    if (!in.read(reinterpret_cast<char*>(b.data()), std::streamsize(length))) {
      // A failed read leaves the stream in a failed state, in which later reads would fail too;
      // clearing it lets the next face be tried.
      in.clear();
      b.clear();
    }
    return b;
  };
  std::vector<uint64_t> starts{0};
  const Bytes head = readAt(0, 12);
  SfntReader h(head.data(), head.size());
  if (h.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    // In a collection the face count is at byte 8 and the offsets follow from byte 12: two faces
    // make 8 bytes and two starts.
    const Bytes offsets = readAt(12, 4ull * h.u32(8));
    SfntReader o(offsets.data(), offsets.size());
    starts.clear();
    for (uint64_t at = 0; o.has(at, 4); at += 4) starts.push_back(o.u32(at));
  }
  std::vector<Bytes> tables;
  for (uint64_t start : starts) {
    const Bytes dir = readAt(start, 12);
    const Bytes recs = readAt(start + 12, 16ull * SfntReader(dir.data(), dir.size()).u16(4));
    // Each 16-byte record has its tag at 0, offset at 8 and length at 12. The offset counts from
    // the start of the file, even in a collection, so the face's start isn't added.
    SfntReader r(recs.data(), recs.size());
    Bytes table;
    for (uint64_t rec = 0; r.has(rec, 16); rec += 16)
      if (r.u32(rec) == tag) table = readAt(r.u32(rec + 8), r.u32(rec + 12));
    // Pushed even when empty, so that an index in the result stays the face's index.
    tables.push_back(std::move(table));
  }
  return tables;
}

// The data is released with free, so it must come from malloc or its kin, or be null.
BuiltTable::~BuiltTable() { std::free(data); }

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quilltest-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer. If it
  // fails, path_ stays empty and the destructor removes nothing.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

// In one read: the test sources compile unoptimised, where a byte-by-byte
// stream copy of a 20 MB collection or a listing of hundreds of megabytes
// takes seconds.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size < 0) {
    // Not a file with a size (a pipe): copy what it gives.
    in.clear();
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
  // Keeps only what was really read, should the file give less than its size.
  bytes.resize(size_t(in.gcount()));
  return bytes;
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
  std::string served;
  // False means that nothing was run, so running the script below can't repeat its effects.
  if (runPythonServed(script, args, &served, exitCode)) return served;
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
    // Reached only if execv fails. _exit leaves the parent's exit handlers and buffered output,
    // copied by fork, alone.
    _exit(127);
  }
  // While this process held a write end, the read loop would never see the end of the output.
  close(pipefd[1]);
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  // Waiting comes after the reading: a child with more output than the pipe holds would otherwise
  // block on its write and never exit.
  waitpid(pid, &status, 0);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The script's path is args[0], so args can't be empty. Dropping '-c' turns ['-c', 'a.py', 'x']
// into ['a.py', 'x'], as if the file were run directly. The server looks for the text
// "runpy.run_path" to load the file's imports beforehand, so keep it in this line.
std::string runPythonFile(const std::vector<std::string>& args, int* exitCode) {
  return runPython("import runpy, sys; sys.argv = sys.argv[1:]; runpy.run_path(sys.argv[0], run_name='__main__')", args,
                   exitCode);
}

// The name is joined as it stands and not checked, so "../../scripts/setup.sh" reaches files
// outside tests/data.
std::string dataPath(const std::string& name) {
  const char* src = std::getenv("QUILL_SOURCE_DIR");
  fs::path root = src && *src ? fs::path(src) : fs::path(QUILL_SOURCE_DIR_FALLBACK);
  return (root / "tests" / "data" / name).string();
}

}  // namespace quilltest
