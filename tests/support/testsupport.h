// Test helpers: where the installed test fonts are, private temporary
// folders, whole-file reads, and running fontTools as an independent oracle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quilltest {

// A font package the set-up installs and the folders it puts its fonts in.
// A machine holds other fonts too, often of the same names in other folders
// (fonts-liberation 1.x beside fonts-liberation2) or other packages' files
// in the same folder (fonts-dejavu-extra beside fonts-dejavu-core), so the
// tests take only the package's own files.
struct FontPackage {
  std::string name;
  std::vector<std::string> folders;  // absolute
  // Whether its fonts are among testFonts(), which the font sweeps walk: a
  // package installed for a test or two of its own stays out of them.
  bool swept = true;
};
const std::vector<FontPackage>& fontPackages();

// The font files of a package: those the package manager's file list
// (<listFolder>/<name>.list) names in the package's folders or, without
// such a list, every file in those folders. Sorted.
std::vector<std::string> packageFonts(const FontPackage& package,
                                      const std::string& listFolder = "/var/lib/dpkg/info");
// The first file of that name among the packages' fonts, in package order.
std::string findFontIn(const std::vector<FontPackage>& packages, const std::string& fileName,
                       const std::string& listFolder = "/var/lib/dpkg/info");

// Path of an installed test font by file name (for example "DejaVuSans.ttf"
// or "NotoSansCJK-Regular.ttc"), found among the files of the package the
// set-up installs for it. Empty when the font is missing; requireFont()
// fails the running test instead.
std::string findFont(const std::string& fileName);
std::string requireFont(const std::string& fileName);
// Every file of the set-up's font packages, package by package.
const std::vector<std::string>& testFonts();

// The test fonts in a folder of /usr/share/fonts (for example
// "truetype/dejavu"), sorted, with the given suffixes (".ttf", ".otf",
// ".ttc"): the files there of the set-up's packages.
std::vector<std::string> fontsUnder(const std::string& folder,
                                    const std::vector<std::string>& suffixes = {".ttf", ".otf", ".ttc"});

// The fonts the table codecs are checked on against fontTools: DejaVu,
// Liberation 2, Latin Modern (CFF) and the Noto CJK collections.
std::vector<std::string> codecOracleFonts();

// The bytes of one table of every font in a font file, in font order (an
// empty entry for a font without it). Read with seeks, so the large CJK
// collections are not loaded whole.
std::vector<std::vector<uint8_t>> tablesOf(const std::string& path, uint32_t tag);

// Holds what a table builder hands over (a malloc'd block and its length)
// and frees it.
struct BuiltTable {
  uint8_t* data = nullptr;
  uint32_t length = 0;
  BuiltTable() = default;
  BuiltTable(const BuiltTable&) = delete;
  ~BuiltTable();
  std::vector<uint8_t> table() const { return std::vector<uint8_t>(data, data + length); }
};

// A private temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::vector<uint8_t> readFile(const std::string& path);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A folder for files a test leaves for people to look at (PNG grabs):
// $QUILL_TEST_OUTPUT, or a folder under the system temp folder.
std::string outputDir();

// Runs /usr/bin/python3 with a script text and arguments; returns its
// standard output and sets *exitCode. Arguments are passed without a shell.
std::string runPython(const std::string& script, const std::vector<std::string>& args, int* exitCode = nullptr);
// The same for a script file: args[0] is its path, the rest its arguments
// (sys.argv as when run from the command line).
std::string runPythonFile(const std::vector<std::string>& args, int* exitCode = nullptr);

// Real-font sweeps check a fixed sample in the normal run and every item
// with QUILL_FULL_SWEEPS=1 (set it when a change touches what they check).
// fullSweeps() tells which; sweepStride(n, limit) is 1 in a full sweep and
// otherwise the step that visits about `limit` of n items; inSweep(i, n,
// limit) says whether item i belongs to the sample (always the same items).
bool fullSweeps();
size_t sweepStride(size_t n, size_t limit);
inline bool inSweep(size_t i, size_t n, size_t limit) { return i % sweepStride(n, limit) == 0; }
// The items of a sweep: all of them, or about `limit` spread evenly.
template <class T>
std::vector<T> sweepSample(const std::vector<T>& all, size_t limit) {
  std::vector<T> out;
  for (size_t i = 0; i < all.size(); i += sweepStride(all.size(), limit)) out.push_back(all[i]);
  return out;
}

// Path of a file under tests/data of the source tree.
std::string dataPath(const std::string& name);

}  // namespace quilltest
