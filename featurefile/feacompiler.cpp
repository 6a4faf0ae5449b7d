// The feature-compiler driver: one run's frame and cleanup, its messages,
// the stub conversion with the stub font writer, and the AFM kerning
// converter.
#include "featurefile/feacompiler.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "featurefile/makeotf.h"
#include "featurefile/name2gid.h"

namespace fs = std::filesystem;

namespace {

// Measures first, then formats. The first vsnprintf uses up the va_list it is given, so it works
// on a copy and leaves args fresh for the second call. An empty result and a formatting failure
// both come back as an empty string.
std::string vformat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // One byte more than the text, because vsnprintf also writes a terminator; the resize below
  // takes that byte off again.
  std::string text(size_t(n) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(size_t(n));
  return text;
}

// Packs four characters with the first in the top byte, so "GDEF" gives 0x47444546 and comparing
// tags as numbers orders them as comparing their bytes would. The uint8_t casts keep a negative
// char from spreading its sign into the higher bytes. t must have at least four characters.
uint32_t tagOf(const char* t) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// Stores v big-endian, the byte order of OpenType files, over bytes that already exist. It does
// not grow the vector: at + 3 must lie inside it.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v >> 24);
  out[at + 1] = uint8_t(v >> 16);
  out[at + 2] = uint8_t(v >> 8);
  out[at + 3] = uint8_t(v);
}

void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v >> 8);
  out[at + 1] = uint8_t(v);
}

// A private folder for the run's working files (mode 0700), removed with
// the object whatever way the run ends.
struct WorkDirectory {
  // Stays empty when the folder could not be made. The constructor does not report that; the run
  // functions test for it and end the run with a fatal message.
  std::string path;
  WorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "quill-feature-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so the real folder name is known
    // only after the call has succeeded.
    if (mkdtemp(&pattern[0])) path = pattern;
  }
  ~WorkDirectory() {
    std::error_code ec;
    // The error_code form is used so that a file system error does not throw out of the
    // destructor, which may be running while the run is being abandoned.
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Pairs of style word and short form for makeOutputFileName, which takes the first pair found in
// the name. The order, shorter words first, therefore decides which word is given up first. Each
// short form is shorter than its word, and the shortening loop depends on that to come to an end.
// Matching is case-sensitive and works anywhere in the name, also inside a longer word.
const char* const kAbbreviations[39][2] = {
    {"Bold", "Bd"},      {"Book", "Bk"},       {"Demi", "Dm"},      {"Nord", "Nd"},         {"Semi", "Sm"},
    {"Thin", "Th"},      {"Black", "Blk"},     {"Extra", "X"},      {"Heavy", "Hv"},        {"Rediv", "Lt"},
    {"Roman", "Rm"},     {"Super", "Su"},      {"Swash", "Sw"},     {"Ultra", "Ult"},       {"Expert", "Exp"},
    {"Italic", "It"},    {"Kursiv", "Ks"},     {"Medium", "Md"},    {"Narrow", "Nr"},       {"Poster", "Po"},
    {"Script", "Scr"},   {"Shaded", "Sh"},     {"Sloped", "Sl"},    {"Compact", "Ct"},      {"Display", "DS"},
    {"Oblique", "Obl"},  {"Outline", "Ou"},    {"Regular", "Rg"},   {"Rounded", "Rd"},      {"Slanted", "Sl"},
    {"Titling", "Ti"},   {"Upright", "Up"},    {"Extended", "Ex"},  {"Inclined", "Ic"},     {"Alternate", "Alt"},
    {"Condensed", "Cn"}, {"Oldestyle", "OS"},  {"Ornaments", "Or"}, {"Compressed", "Cm"},
};

}  // namespace

// The default for backends that only compile feature files. compilerFatal does not return, so the
// run functions turn this into result 1.
void FeaCompilerBackend::convertFont(CompilerClient& client, const std::string&, const std::string&) {
  compilerFatal(&client, "this feature compiler does not convert whole fonts");
}

void addFontMenuNameDb(CompilerClient* client, const char* path) {
  // The compiler reads and checks the records; the driver checks that the
  // file is there.
  FILE* probe = path ? std::fopen(path, "r") : nullptr;
  // With a null path no open was tried and errno may be 0; ENOENT then supplies a sensible reason
  // for the message.
  if (!probe) compilerFatal(client, "file error <%s> [%s]", std::strerror(errno ? errno : ENOENT), path ? path : "");
  std::fclose(probe);
  client->fontMenuNameDb = path;
}

// The name is taken relative to the output directory, unlike the path given to addFontMenuNameDb,
// and nothing is stored in the client.
void readCMapFile(CompilerClient* client, const char* name) {
  const std::string path = client->outputDirectory + (name ? name : "");
  FILE* probe = name ? std::fopen(path.c_str(), "rb") : nullptr;
  if (!probe) compilerFatal(client, "file error <%s> [%s]", std::strerror(errno ? errno : ENOENT), path.c_str());
  std::fclose(probe);
}

int copyDriverArgument(char* buffer, size_t size, const char* text) {
  if (!text) {
    buffer[0] = 0;
    return 0;
  }
  const size_t length = std::strlen(text);
  // One byte is kept for the terminator: with size 256, a text of 255 characters fits whole, while
  // one of 256 is cut to 255 and reported with 1. size must be at least 1.
  const size_t n = length < size ? length : size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return length >= size ? 1 : 0;
}

// ---- messages ------------------------------------------------------------------------------

void compilerMessage(CompilerClient* client, int type, const char* text) {
  static const char* const kPrefixes[] = {" [NOTE] ", " [WARNING] ", " [ERROR] ", " [FATAL] "};
  std::string line;
  if (type >= 0 && type <= 3) line = client->programName + kPrefixes[type];
  line += text ? text : "";
  // The limit covers the program name and the prefix too, so a long program name leaves less room
  // for the text.
  if (line.size() > 255) line.resize(255);
  // Only ERROR is counted. An error lets the backend carry on and report more of them, and
  // convertFeatureStub checks the count after compiling; a fatal message needs no count because
  // compilerFatal throws.
  if (type == FEA_ERROR) ++client->errors;
  if (client->callback)
    client->callback(0, line.c_str());
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

void compilerWarning(CompilerClient* client, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  compilerMessage(client, FEA_WARNING, text.c_str());
}

void compilerError(CompilerClient* client, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  compilerMessage(client, FEA_ERROR, text.c_str());
}

// Sends the message before throwing, so whoever catches FeaFatal has nothing left to report.
// Callers rely on it not returning: they use the file pointer or descriptor straight after the
// check.
void compilerFatal(CompilerClient* client, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  compilerMessage(client, FEA_FATAL, text.c_str());
  throw FeaFatal();
}

// Passes the text on as it is, without prefix, length limit or added line end; the 1 given to the
// callback marks it as such.
void compilerPrintf(CompilerClient* client, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = vformat(format, args);
  va_end(args);
  if (client->callback)
    client->callback(1, text.c_str());
  else
    std::fputs(text.c_str(), stderr);
}

// Resolves names in client->names, so the table must have been read before the backend asks. A
// miss is reported but does not throw, which lets one compilation list several unknown glyphs
// before the run is ended.
uint16_t findGlyphByName(CompilerClient* client, const char* name, const char* file, int line) {
  const uint16_t gid = client->names.findGid(name);
  if (gid != 0xFFFF) return gid;
  // A name the font lacks would compile to GID 0xFFFF: it fails the run.
  if (file)
    compilerError(client, "Glyph \"%s\" not in font [%s %d]", name ? name : "", file, line);
  else
    compilerError(client, "Glyph \"%s\" not in font", name ? name : "");
  return 0xFFFF;
}

std::string printGlyphName(CompilerClient* client, uint16_t gid, int character) {
  std::string text = client->names.findName(gid);
  if (text.empty()) text = "feat_noname";
  // A negative character, the default, means that nothing is appended.
  if (character >= 0) text += char(character);
  return text;
}

// ---- the stub ------------------------------------------------------------------------------

std::string makeOutputFileName(CompilerClient* client, const char* name) {
  std::string shortened = name ? name : "";
  if (shortened.size() > 27) {
    compilerWarning(client, "filename too long [%s] (editing)", shortened.c_str());
    while (shortened.size() > 27) {
      bool replaced = false;
      for (const auto& pair : kAbbreviations) {
        const size_t at = shortened.find(pair[0]);
        if (at == std::string::npos) continue;
        shortened.replace(at, std::strlen(pair[0]), pair[1]);
        replaced = true;
        // One replacement per round: the length is tested again after each, so no more words are
        // shortened than needed, and the search restarts at the top of the table.
        break;
      }
      if (!replaced) {
        compilerWarning(client, "filename too long [%s] (truncating)", name);
        // Reached when no table word is left in the name. The cut to 27 also ends the outer loop.
        shortened.resize(27);
      }
    }
  }
  return client->outputDirectory + shortened + ".otf";
}

// Lays out the data first and notes each table's offset and checksum, then fills in the directory,
// whose space was reserved at the front. Tables with other tags and empty tables are left out.
std::vector<uint8_t> buildFeatureStub(const std::map<uint32_t, std::vector<uint8_t>>& tables) {
  const uint32_t order[] = {tagOf("name"), tagOf("GDEF"), tagOf("GSUB"), tagOf("GPOS"), tagOf("BASE")};
  std::vector<uint32_t> present;
  for (uint32_t tag : order)
    if (tables.count(tag) && !tables.at(tag).empty()) present.push_back(tag);
  const uint16_t count = uint16_t(present.size());
  uint16_t power = 1, selector = 0;
  // Finds the largest power of two not above count, and its exponent. Five tables give power 4 and
  // selector 2, hence searchRange 64 and a last field of 80 - 64 = 16.
  while (power * 2u <= count) {
    power = uint16_t(power * 2);
    ++selector;
  }
  const uint16_t searchRange = uint16_t(16 * power);
  // Header of 12 bytes plus 16 for each directory entry, zeroed. The first table's data starts
  // right behind it, at offset 92 for five tables.
  std::vector<uint8_t> out(12 + 16 * size_t(count), 0);
  put32(out, 0, tagOf("OTTO"));
  put16(out, 4, count);
  put16(out, 6, searchRange);
  put16(out, 8, selector);
  put16(out, 10, uint16_t(16 * count - searchRange));
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> placed;  // tag -> offset, checksum
  for (uint32_t tag : present) {
    const std::vector<uint8_t>& data = tables.at(tag);
    const uint32_t offset = uint32_t(out.size());
    out.insert(out.end(), data.begin(), data.end());
    // Pads to a multiple of four before the sum is taken: the checksum runs over whole 32-bit
    // words and would otherwise read past the end. It also aligns the next table's offset.
    out.resize((out.size() + 3) & ~size_t(3), 0);
    // The sum wraps modulo 2^32, as the format's checksums do.
    uint32_t sum = 0;
    for (size_t i = offset; i < out.size(); i += 4)
      sum += uint32_t(out[i]) << 24 | uint32_t(out[i + 1]) << 16 | uint32_t(out[i + 2]) << 8 | out[i + 3];
    placed[tag] = {offset, sum};
  }
  size_t entry = 12;
  // The map iterates by rising tag value, which puts BASE, GDEF, GPOS and GSUB before the
  // lowercase name, whatever the order of the data.
  for (const auto& [tag, where] : placed) {  // the directory in tag order
    put32(out, entry, tag);
    put32(out, entry + 4, where.second);
    put32(out, entry + 8, where.first);
    // The length recorded is that of the table itself, without the padding.
    put32(out, entry + 12, uint32_t(tables.at(tag).size()));
    entry += 16;
  }
  return out;
}

void convertFeatureStub(CompilerClient* client, FeaCompilerBackend& backend, const char* name2gidFile,
                        const char* outputName, const char* featureFile) {
  if (featureFile) {
    FILE* probe = std::fopen(featureFile, "r");
    if (!probe) {
      compilerError(client, "Specifed feature file not found: %s \n", featureFile);
      throw FeaFatal();
    }
    std::fclose(probe);
  }
  // Must come before the backend runs, since findGlyphByName looks names up in this table.
  if (client->names.read(name2gidFile) != 0)
    compilerFatal(client, "could not read name to gid info from file \"%s\"", name2gidFile ? name2gidFile : "");
  client->featureFile = featureFile ? featureFile : "";
  if (featureFile) {
    const char* slash = std::strrchr(featureFile, '/');
    // Keeps the trailing slash: "/fonts/a/x.fea" gives "/fonts/a/", and a bare "x.fea" gives "./".
    client->includeDirectories[0] = slash ? std::string(featureFile, size_t(slash - featureFile + 1)) : "./";
  }
  // A given name is used as it stands, with no shortening or extension; without one the target is
  // "features.otf" in the output directory.
  const std::string output = outputName ? client->outputDirectory + outputName : makeOutputFileName(client, "features");
  std::map<uint32_t, std::vector<uint8_t>> tables;
  backend.compile(*client, client->featureFile, &tables);
  // Errors only counted so far end the run here, before anything is written.
  if (client->errors) compilerFatal(client, "aborting because of errors");
  // Written beside the target and renamed over it once complete.
  const std::vector<uint8_t> stub = buildFeatureStub(tables);
  // The temporary file lies in the target's own folder, because rename works only within one file
  // system. A reader of the target thus does not see a half-written stub.
  std::string temporary = output + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) compilerFatal(client, "file error <%s> [%s]", std::strerror(errno), output.c_str());
  // A short write counts as a failure too, as the stub would be incomplete.
  const bool written = write(fd, stub.data(), stub.size()) == ssize_t(stub.size());
  const int closed = close(fd);
  if (!written || closed != 0 || std::rename(temporary.c_str(), output.c_str()) != 0) {
    // errno is saved before unlink can change it. EIO stands in when no error code was set, as a
    // short write need not set one.
    const int error = errno;
    unlink(temporary.c_str());
    compilerFatal(client, "file error <%s> [%s]", std::strerror(error ? error : EIO), output.c_str());
  }
  // mkstemp makes the file readable by its owner alone; this opens it for reading by others.
  chmod(output.c_str(), 0644);
  compilerMessage(client, FEA_NOTE, ("Wrote new feature stub file '" + output + "'.").c_str());
}

// ---- runs ------------------------------------------------------------------------------------

int runFeatureCompilerWith(FeaCompilerBackend& backend, const char* programName, const char* outputDirectory,
                           const char* featureFile, const char* aliasDatabase, const char* name2gidFile,
                           FeaMessageCallback callback) {
  // These sizes set the longest accepted arguments: 255 characters, and 260 for the directory. A
  // longer one ends the run with 1 instead of working on a cut path; no client exists yet, so no
  // message is sent.
  char program[256], feature[256], name2gid[256], alias[256], directory[261];
  if (copyDriverArgument(program, sizeof program, programName ? programName : "HOT") ||
      copyDriverArgument(feature, sizeof feature, featureFile) ||
      copyDriverArgument(name2gid, sizeof name2gid, name2gidFile) ||
      copyDriverArgument(alias, sizeof alias, aliasDatabase) ||
      copyDriverArgument(directory, sizeof directory, outputDirectory))
    return 1;
  int result = 1;
  {
    auto client = std::make_unique<CompilerClient>();
    client->programName = program;
    client->outputDirectory = directory;
    client->includeDirectories[1] = directory;
    client->callback = callback;
    // Declared outside the try block, so the folder is still there while a failure is handled and
    // is removed when the enclosing block ends.
    WorkDirectory work;
    client->workDirectory = work.path;
    try {
      // A stub of an earlier run is never left for the import to merge.
      const std::string stale = client->outputDirectory + "features.otf";
      std::error_code ec;
      fs::remove(stale, ec);
      if (work.path.empty()) compilerFatal(client.get(), "file error <%s> [%s]", "no private folder", "temp");
      if (alias[0]) readAliasDatabase(client.get(), alias);
      // The buffers turn null into an empty string, so the original pointers are tested here to
      // hand null on as null: a null feature file skips the file check, an empty one does not.
      convertFeatureStub(client.get(), backend, name2gidFile ? name2gid : nullptr, nullptr,
                         featureFile ? feature : nullptr);
      result = 0;
    } catch (const FeaFatal&) {
      result = 1;
    } catch (const std::bad_alloc&) {
      // Written straight to standard error from the local buffer, since building a message string
      // would need memory again.
      std::fprintf(stderr, "%s [FATAL]: out of memory\n", program);
      result = 1;
    }
  }
  return result;
}

int runFeatureCompiler(const char* programName, const char* outputDirectory, const char* featureFile,
                       const char* aliasDatabase, const char* name2gidFile, FeaMessageCallback callback) {
  MakeotfBackend backend;
  return runFeatureCompilerWith(backend, programName, outputDirectory, featureFile, aliasDatabase, name2gidFile,
                                callback);
}

// Same frame as runFeatureCompilerWith, but the paths, flags and databases are only gathered in
// the client and the conversion itself is left to the backend's convertFont. No stub is built and
// no name-to-GID table is read here.
int runFontCompilerWith(FeaCompilerBackend& backend, const char* programName, const char* directory,
                        const char* featureFile, const char* hCMap, const char* vCMap, const char* macCMap,
                        const char* fontMenuNameDb, const char* aliasDatabase, const char* sourceFont,
                        const char* outputName, int16_t fontFlags, int16_t options, FeaMessageCallback callback,
                        const char* variationFile) {
  char program[256], feature[256], cmaps[3][256], menu[256], alias[256], source[256], output[256], folder[261],
      variations[256];
  if (copyDriverArgument(program, sizeof program, programName ? programName : "HOT") ||
      copyDriverArgument(feature, sizeof feature, featureFile) ||
      copyDriverArgument(cmaps[0], sizeof cmaps[0], hCMap) || copyDriverArgument(cmaps[1], sizeof cmaps[1], vCMap) ||
      copyDriverArgument(cmaps[2], sizeof cmaps[2], macCMap) ||
      copyDriverArgument(menu, sizeof menu, fontMenuNameDb) || copyDriverArgument(alias, sizeof alias, aliasDatabase) ||
      copyDriverArgument(source, sizeof source, sourceFont) || copyDriverArgument(output, sizeof output, outputName) ||
      copyDriverArgument(folder, sizeof folder, directory) ||
      copyDriverArgument(variations, sizeof variations, variationFile))
    return 1;
  int result = 1;
  {
    auto client = std::make_unique<CompilerClient>();
    client->programName = program;
    client->outputDirectory = folder;
    client->includeDirectories[1] = folder;
    client->callback = callback;
    client->featureFile = feature;
    for (int i = 0; i < 3; ++i) client->cmapFiles[i] = cmaps[i];
    client->fontMenuNameDb = menu;
    client->aliasDatabase = alias;
    client->fontFlags = fontFlags;
    client->variationFile = variations;
    // Set before readAliasDatabase is called below, so the flag is already in place when the
    // aliases are read.
    client->aliases.rename = (fontFlags & 0x1000) != 0;
    // Moves option bit 1 up to 0x10 and leaves bit 0 where it is: options 3 gives 0x11. Other
    // option bits are dropped.
    client->conversionFlags = ((options & 0x1) ? 0x1u : 0u) | ((options & 0x2) ? 0x10u : 0u);
    if (feature[0]) {
      const char* slash = std::strrchr(feature, '/');
      client->includeDirectories[0] = slash ? std::string(feature, size_t(slash - feature + 1)) : "./";
    }
    WorkDirectory work;
    client->workDirectory = work.path;
    try {
      if (work.path.empty()) compilerFatal(client.get(), "file error <%s> [%s]", "no private folder", "temp");
      if (menu[0]) addFontMenuNameDb(client.get(), menu);
      if (alias[0]) readAliasDatabase(client.get(), alias);
      // The name is made from the source font's own name when none is given
      // (the backend knows it once it has read the font).
      const std::string target = output[0] ? client->outputDirectory + output : std::string();
      // Source and target are both taken relative to the directory. An empty source name is passed
      // as an empty string, not as the bare directory.
      backend.convertFont(*client, source[0] ? client->outputDirectory + source : std::string(), target);
      result = 0;
    } catch (const FeaFatal&) {
      result = 1;
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "%s [FATAL]: out of memory\n", program);
      result = 1;
    }
  }
  return result;
}

int runFontCompiler(const char* programName, const char* directory, const char* featureFile, const char* hCMap,
                    const char* vCMap, const char* macCMap, const char* fontMenuNameDb, const char* aliasDatabase,
                    const char* sourceFont, const char* outputName, int16_t fontFlags, int16_t options,
                    FeaMessageCallback callback) {
  MakeotfBackend backend;
  return runFontCompilerWith(backend, programName, directory, featureFile, hCMap, vCMap, macCMap, fontMenuNameDb,
                             aliasDatabase, sourceFont, outputName, fontFlags, options, callback);
}

// ---- AFM kerning ---------------------------------------------------------------------------

int afmKernToFeatureFile(const char* afmFile, const char* featureFile, int unitsPerEm) {
  if (unitsPerEm <= 0) unitsPerEm = 1000;
  FILE* afm = afmFile ? std::fopen(afmFile, "r") : nullptr;
  int result = afm ? 0 : 1;
  FILE* fea = featureFile ? std::fopen(featureFile, "w") : nullptr;
  if (!fea) {
    if (afm) std::fclose(afm);
    return 2;
  }
  bool any = false;
  if (afm) {
    char line[256];
    int afmUnits = 0;
    // Stops at the first units comment. A value of zero or less there becomes 1000, so afmUnits is
    // still 0 afterwards only if no such comment was found.
    while (std::fgets(line, sizeof line, afm))
      if (std::sscanf(line, "Comment UnitsPerEm %d", &afmUnits) == 1) {
        if (afmUnits <= 0) afmUnits = 1000;
        break;
      }
    if (afmUnits == 0) {
      const char* dot = std::strrchr(afmFile, '.');
      const char c = dot ? dot[1] : 0;
      // Without the comment the first letter of the extension decides: t gives 2048, a gives 1000.
      // Anything else takes the target's own units, which makes the scale 1.
      afmUnits = (c == 't' || c == 'T') ? 2048 : (c == 'a' || c == 'A') ? 1000 : unitsPerEm;
    }
    const double scale = double(unitsPerEm) / afmUnits;
    std::rewind(afm);
    char left[256], right[256];
    int value = 0;
    while (std::fgets(line, sizeof line, afm)) {
      // The widths leave room for the terminator in the 256-byte buffers. Lines that do not give
      // two names and a number are skipped.
      if (std::sscanf(line, "KPX %255s %255s %d", left, right, &value) != 3) continue;
      // The block is opened at the first pair, so an AFM without pairs does not produce an empty
      // feature.
      if (!any) std::fputs("feature kern {\n", fea);
      any = true;
      const double scaled = value * scale;
      // Rounds to the nearest integer, halves away from zero; the cast alone would cut towards
      // zero. With 2048 AFM units and a target of 1000, -100 scales to -48.83 and is written as
      // -49.
      std::fprintf(fea, "pos %s %s %d;\n", left, right, int(scaled >= 0 ? scaled + 0.5 : scaled - 0.5));
    }
    if (any) std::fputs("} kern;\n", fea);
    std::fclose(afm);
  }
  if (!any) std::fputs("# no kerning data available", fea);
  // Buffered output may fail only when it is flushed at closing, so the result is checked here; 2
  // then replaces the 1 of an unreadable AFM.
  if (std::fclose(fea) != 0) result = 2;
  return result;
}
