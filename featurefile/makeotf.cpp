/*
 * Runs the external program makeotfexe as a feature compiler, in two ways. compile() wants only
 * tables: it writes a stub Type 1 font with the font's glyph count and an alias file tying the
 * font's glyph names to the stub's, runs the program and copies the tables out of its result.
 * convertFont() turns a Type 1 font into a finished font file and moves it to its target after
 * checking the glyph count. Both go through runCompiler(), which hands the output line by line to
 * makeotfMessage(). The last stub made is shared between threads under stubMutex.
 */
#include "featurefile/makeotf.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "featurefile/name2gid.h"
#include "fontlib/sfnt.h"

namespace fs = std::filesystem;

namespace {

const char kStubFontName[] = "QuillStub";
// Followed by the GID in decimal without leading zeros. The stub, the alias file and fontNames()
// must agree on this form, or messages no longer lead back to the font's glyphs.
const char kStubPrefix[] = "quillstub.";

// Type 1 encryption (eexec: 55665, charstrings: 4330), four lead bytes.
void encrypt(const std::string& plain, uint16_t r, std::string& out) {
  for (unsigned char p : plain) {
    const unsigned char c = p ^ (r >> 8);
    // The key moves on with the encrypted byte, not the plain one, so that a reader can follow it
    // from the file alone; readType1Facts() does so.
    r = uint16_t((c + r) * 52845u + 22719u);
    out += char(c);
  }
}

// Big-endian, with no bounds check: the caller has made sure that at + 1 lies inside.
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
void add16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // does not loop.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Stub glyph names in a message become the font's names.
std::string fontNames(const CompilerClient& client, const std::string& text) {
  std::string out;
  size_t at = 0, hit;
  const size_t prefix = std::strlen(kStubPrefix);
  while ((hit = text.find(kStubPrefix, at)) != std::string::npos) {
    size_t end = hit + prefix;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    out.append(text, at, hit - at);
    // One to five digits are taken as a GID: "quillstub.12" becomes the name of glyph 12. A bare
    // prefix or a longer number is copied as it stands, and so is a five-digit number above 65535,
    // which would be cut to another GID.
    if (end > hit + prefix && end - hit - prefix <= 5) {
      const long gid = std::strtol(text.c_str() + hit + prefix, nullptr, 10);
      out += gid < 0x10000 ? client.names.findName(uint16_t(gid)) : text.substr(hit, end - hit);
    } else {
      out.append(text, hit, end - hit);
    }
    at = end;
  }
  out.append(text, at, std::string::npos);
  return out;
}

bool writeWhole(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes what is still buffered, so a full disk may show only here. fclose stands first
  // in the condition so that the file is closed after a short write too.
  return std::fclose(file) == 0 && written;
}

// The stub of a glyph count; the last one made is kept, so that a font
// compiled again (the usual case while its features are edited) reuses it.
std::mutex stubMutex;
int keptStubCount = -1;
std::shared_ptr<const std::string> keptStub;

// The stub is made outside the lock, so that a long build does not hold up other threads. Two
// threads may then build the same stub and the later one is kept; the shared pointer keeps a
// replaced stub alive for whoever still writes it.
std::shared_ptr<const std::string> stubOf(int glyphCount) {
  {
    std::lock_guard<std::mutex> lock(stubMutex);
    if (keptStubCount == glyphCount && keptStub) return keptStub;
  }
  auto made = std::make_shared<const std::string>(makeotfType1Stub(glyphCount));
  std::lock_guard<std::mutex> lock(stubMutex);
  keptStubCount = glyphCount;
  keptStub = made;
  return made;
}

// Runs makeotfexe with its messages mapped; a run that did not end with
// status 0 ends the driver's run with one FATAL naming the cause.
void runCompiler(CompilerClient& client, const MakeotfBackend& backend, const std::vector<std::string>& argv,
                 bool stub) {
  bool fatal = false;
  const ProcessResult run = runProcess(argv, client.workDirectory, backend.limits, [&](const std::string& line) {
    if (makeotfMessage(client, line, stub) == FEA_FATAL) fatal = true;
  });
  if (!run.cause.empty()) {
    // A compiler that exited after a FATAL line of its own has named the cause already. One that
    // ended in another way gets the message even then, since its last line need not explain the
    // end.
    if (!fatal || run.how != ProcessResult::Exited)
      compilerMessage(&client, FEA_FATAL, ("the feature compiler " + run.cause).c_str());
    throw FeaFatal();
  }
}

}  // namespace

std::string makeotfStubGlyphName(int gid) { return gid == 0 ? ".notdef" : kStubPrefix + std::to_string(gid); }

// Builds the private part in plain text first, then the clear header, and appends the private part
// encrypted behind "eexec". The glyphs share one outline-free charstring, so it is encrypted once
// and copied for each entry.
std::string makeotfType1Stub(int glyphCount) {
  std::string charstring;
  // 0 500 hsbw endchar, after four lead bytes
  encrypt(std::string("\0\0\0\0", 4) + "\x8b\xf8\x88\x0d\x0e", 4330, charstring);
  // The length counts the encrypted bytes with their four lead bytes, here 4 + 5 = 9, as /lenIV 4
  // in the private dictionary tells the reader.
  const std::string glyphTail = " " + std::to_string(charstring.size()) + " RD " + charstring + " ND\n";
  std::string priv = std::string("\0\0\0\0", 4);
  priv +=
      "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues[]def\n"
      "/MinFeature{16 16}def\n/password 5839 def\n/lenIV 4 def\n2 index /CharStrings " +
      std::to_string(glyphCount) + " dict dup begin\n";
  // Per glyph, 18 bytes cover the slash, the 10 characters of the prefix and up to five digits, so
  // the loop below does not reallocate.
  priv.reserve(priv.size() + size_t(glyphCount) * (glyphTail.size() + 18) + 200);
  char number[16];
  for (int gid = 0; gid < glyphCount; ++gid) {
    if (gid == 0) {
      priv += "/.notdef";
    } else {
      char* end = number + sizeof number;
      char* at = end;
      // Digits are written backwards from the end of the buffer, which spares a string for each
      // glyph.
      for (int v = gid; v > 0; v /= 10) *--at = char('0' + v % 10);
      priv += '/';
      priv += kStubPrefix;
      priv.append(at, size_t(end - at));
    }
    priv += glyphTail;
  }
  priv +=
      "end\nend\nreadonly put\nnoaccess put\ndup/FontName get exch definefont pop\nmark currentfile closefile\n";
  std::string out = std::string("%!PS-AdobeFont-1.0: ") + kStubFontName +
                    " 001.000\n11 dict begin\n/FontInfo 3 dict dup begin\n/FullName (" + kStubFontName +
                    ") readonly def\n/FamilyName (" + kStubFontName +
                    ") readonly def\n/Weight (Regular) readonly def\nend readonly def\n/FontName /" + kStubFontName +
                    " def\n/Encoding StandardEncoding def\n/PaintType 0 def\n/FontType 1 def\n"
                    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 500 500} readonly def\n"
                    "currentdict end\ncurrentfile eexec\n";
  // eexec-encrypted and written as hexadecimal text, 64 digits a line.
  static const char hex[] = "0123456789abcdef";
  char pairs[512];
  // Two digits for every byte value, found at twice the value, so that the loop below copies pairs
  // and does not work out digits.
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = hex[b >> 4];
    pairs[2 * b + 1] = hex[b & 15];
  }
  const size_t head = out.size();
  // Room for two digits a byte, a line break after every 32 bytes and a closing one: 70 bytes take
  // 140 + 2 + 1 = 143 characters.
  out.resize(head + priv.size() * 2 + priv.size() / 32 + 1);
  char* at = &out[head];
  uint16_t r = 55665;
  const unsigned char* plain = reinterpret_cast<const unsigned char*>(priv.data());
  for (size_t i = 0; i < priv.size();) {
    const size_t lineEnd = std::min(priv.size(), i + 32);
    for (; i < lineEnd; ++i) {
      // The same steps as encrypt(), repeated here to write the digits straight into place; the
      // two must stay alike.
      const unsigned c = plain[i] ^ (r >> 8);
      r = uint16_t((c + r) * 52845u + 22719u);
      std::memcpy(at, pairs + 2 * c, 2);
      at += 2;
    }
    if (i % 32 == 0) *at++ = '\n';
  }
  *at++ = '\n';
  out.resize(size_t(at - out.data()));
  // The 512 zeros and "cleartomark" are the usual Type 1 trailer: they take up what a reader has
  // read ahead past the encrypted part, and clear the mark set at its end.
  for (int i = 0; i < 8; ++i) out += std::string(64, '0') + "\n";
  out += "cleartomark\n";
  return out;
}

// Tells whether the alias file can carry a name: 1 to 63 characters, beginning with a letter, "_"
// or ".", with at least one letter or "_" in it. ".notdef" holds, "a-b" fails at the hyphen and
// ".1" for want of a letter. aliasText() falls back on the stub's name where this is false.
bool makeotfAliasNameHolds(std::string_view name) {
  // Letters and digits of ASCII, as the C locale has them.
  auto letter = [](unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (name.empty() || name.size() >= 64) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!letter(first) && first != '_' && first != '.') return false;
  bool anyLetter = false;
  for (unsigned char c : name) {
    if (!letter(c) && !digit(c) && c != '_' && c != '.') return false;
    if (letter(c) || c == '_') anyLetter = true;
  }
  return anyLetter;
}

// Rebuilds a name table without name IDs 1 to 6, which here would describe the stub font and not
// the user's. The remaining records keep their order. An empty result means that nothing is left
// or the table is damaged, and readCompiledTables() then enters no name table.
std::vector<uint8_t> makeotfFeatureNames(const std::vector<uint8_t>& name) {
  if (name.size() < 6) return {};
  const uint16_t count = get16(name, 2), storage = get16(name, 4);
  // Checks the 6-byte header and the 12-byte records before get16() reads them; the strings are
  // checked one by one below.
  if (size_t(6) + size_t(count) * 12 > name.size() || storage > name.size()) return {};
  struct Record {
    uint16_t platform, encoding, language, id;
    std::vector<uint8_t> text;
  };
  std::vector<Record> kept;
  for (uint16_t i = 0; i < count; ++i) {
    const size_t at = 6 + size_t(i) * 12;
    const uint16_t id = get16(name, at + 6), length = get16(name, at + 8), offset = get16(name, at + 10);
    if (id >= 1 && id <= 6) continue;
    // A kept string that runs past the end discards the whole table. Dropped records are not
    // checked, as their text is never read.
    if (size_t(storage) + offset + length > name.size()) return {};
    kept.push_back({get16(name, at), get16(name, at + 2), get16(name, at + 4), id,
                    std::vector<uint8_t>(name.begin() + storage + offset, name.begin() + storage + offset + length)});
  }
  if (kept.empty()) return {};
  std::vector<uint8_t> out;
  add16(out, 0);
  add16(out, uint16_t(kept.size()));
  // The strings begin right behind the records: with two records at 6 + 24 = 30. String offsets
  // count from there.
  add16(out, uint16_t(6 + 12 * kept.size()));
  std::vector<uint8_t> strings;
  for (const Record& r : kept) {
    add16(out, r.platform);
    add16(out, r.encoding);
    add16(out, r.language);
    add16(out, r.id);
    add16(out, uint16_t(r.text.size()));
    add16(out, uint16_t(strings.size()));
    strings.insert(strings.end(), r.text.begin(), r.text.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

// Reports one output line and returns its severity, or -1 when it was dropped or printed as plain
// text. With stub set, remarks that concern the stub font alone are dropped and its names are
// taken out of the rest.
int makeotfMessage(CompilerClient& client, const std::string& line, bool stub) {
  // The index is passed on as the severity, and runCompiler() compares it with FEA_FATAL, so the
  // order must match the FEA_ constants.
  static const char* const kTypes[] = {"[NOTE] ", "[WARNING] ", "[ERROR] ", "[FATAL] "};
  static const char* const kNoise[] = {
      "FontMenuNameDB file was not specified",
      "Negative internal leading",
      "empty cmap",
      "not encoded in Unicode cmap",
      "no Unicode",
      "Missing FontMatrix",
  };
  const char* program = "makeotfexe ";
  // The parser reports a syntax error as a bare line ending in the file and
  // line ("syntax error at ... [file 12]"); it is an error of the file.
  if (startsWith(line, "syntax error")) {
    // Messages hold 255 characters: a long text gives way to the file and
    // line at its end.
    std::string text = fontNames(client, line);
    // With a program name of 10 characters the room is 235. A text of 300 characters ending in "
    // [file 12]" (10) keeps its first 222, then "..." and the ending: 235 again. The name's share
    // is capped at 100, so a long name cannot use up the room.
    const size_t room = 255 - std::min<size_t>(client.programName.size() + 10, 100);
    const size_t where = text.rfind(" [");
    if (text.size() > room && where != std::string::npos && text.size() - where < room - 20)
      text = text.substr(0, room - (text.size() - where) - 3) + "..." + text.substr(where);
    compilerMessage(&client, FEA_ERROR, text.c_str());
    return FEA_ERROR;
  }
  if (!startsWith(line, program)) {
    compilerPrintf(&client, "%s\n", fontNames(client, line).c_str());
    return -1;
  }
  std::string rest = line.substr(std::strlen(program));
  for (int type = 0; type < 4; ++type) {
    if (!startsWith(rest, kTypes[type])) continue;
    std::string text = rest.substr(std::strlen(kTypes[type]));
    if (stub)
      for (const char* noise : kNoise)
        if (text.find(noise) != std::string::npos) return -1;
    // The stub's font name means nothing to the user, so both forms in which it is looked for are
    // cut out.
    replaceAll(text, std::string("<") + kStubFontName + "> ", "");
    replaceAll(text, std::string(" [") + kStubFontName + "]", "");
    text = fontNames(client, text);
    // A name of the font that the alias file could not carry.
    const size_t quote = text.find("Glyph \"");
    if (quote != std::string::npos) {
      const size_t end = text.find('"', quote + 7);
      if (end != std::string::npos) {
        const std::string glyph = text.substr(quote + 7, end - quote - 7);
        // The font does have this glyph, so a complaint about it would puzzle the user; the reason
        // is put right behind the closing quote. The 7 above is the length of the searched text,
        // quote included.
        if (client.names.findGid(glyph.c_str()) != 0xFFFF && !makeotfAliasNameHolds(glyph))
          text.insert(end + 1, " (the feature compiler takes no such glyph name)");
      }
    }
    compilerMessage(&client, type, text.c_str());
    return type;
  }
  compilerPrintf(&client, "%s\n", fontNames(client, line).c_str());
  return -1;
}

namespace {

// The alias file: "<font name> <stub name>" per GID, the stub's name where
// the font's cannot be carried, then the aliases of the database whose
// final names are glyphs of the font.
std::string aliasText(const CompilerClient& client, int stubGlyphs) {
  std::string aliases;
  aliases.reserve(size_t(stubGlyphs) * 40);
  const size_t prefix = std::strlen(kStubPrefix);
  char stubName[32];
  std::memcpy(stubName, kStubPrefix, prefix);
  for (int gid = 0; gid < stubGlyphs; ++gid) {
    if (gid == 0) {
      aliases += ".notdef .notdef\n";
      // The stub's glyph 0 keeps ".notdef" (makeotfexe adds a glyph of
      // that name otherwise); another name of the font's glyph 0 (GID0 in
      // a font without 'post' names) is an alias of it.
      const char* fontName = client.names.findName(0);
      if (client.names.nameLeadsBack(0) && std::strcmp(fontName, ".notdef") != 0 && makeotfAliasNameHolds(fontName))
        aliases += std::string(".notdef ") + fontName + "\n";
      continue;
    }
    char* end = stubName + sizeof stubName;
    char* first = end;
    // For GID 42 the digits are made at the end of the buffer and then moved behind the prefix,
    // giving "quillstub.42" with length 12. The buffer has no closing zero, so the lengths are
    // passed along.
    for (int v = gid; v > 0; v /= 10) *--first = char('0' + v % 10);
    const size_t stubLength = prefix + size_t(end - first);
    std::memmove(stubName + prefix, first, size_t(end - first));
    const char* fontName = client.names.findName(uint16_t(gid));
    const size_t fontLength = std::strlen(fontName);
    // A name that does not lead back to this GID, or that the file cannot carry, is replaced by
    // the stub's own name. The glyph keeps its line, and fontNames() can still translate it in
    // messages.
    if (client.names.nameLeadsBack(uint16_t(gid)) && makeotfAliasNameHolds(std::string_view(fontName, fontLength)))
      aliases.append(fontName, fontLength);
    else
      aliases.append(stubName, stubLength);
    aliases += ' ';
    aliases.append(stubName, stubLength);
    aliases += '\n';
  }
  const AliasDatabase& db = client.aliases;
  for (const AliasEntry& e : db.byAlias) {
    const char* finalName = db.text(e.finalName);
    const char* alias = db.text(e.alias);
    // An alias that is itself a glyph name of the font is left out, so that the glyph wins and the
    // name is not given a second meaning.
    if (std::strcmp(finalName, alias) == 0 || client.names.findGid(alias) != 0xFFFF) continue;
    const uint16_t gid = client.names.findGid(finalName);
    if (gid == 0xFFFF || !makeotfAliasNameHolds(finalName)) continue;
    aliases += std::string(finalName) + ' ' + alias + '\n';
  }
  return aliases;
}

// Writes the stub font and the alias file into the folder. The stub depends
// on the glyph count alone: a stub of many glyphs (megabytes to write) is
// made on a thread of its own while the alias file is made here.
void writeStubAndAliases(CompilerClient& client, int stubGlyphs, const std::string& stubPath,
                         const std::string& aliasPath, const std::string& folder) {
  bool stubWritten = false;
  auto makeStub = [&stubWritten, &stubPath, stubGlyphs] {
    // An exception leaving a thread's function would end the whole program, so running out of
    // memory is turned into a failed write.
    try {
      stubWritten = writeWhole(stubPath, *stubOf(stubGlyphs));
    } catch (const std::bad_alloc&) {
      stubWritten = false;
    }
  };
  // Joins on any way out of the function: destroying a running std::thread ends the program, and
  // the thread uses local variables of this function. It is declared after stubWritten, so it is
  // gone before that variable is.
  struct Joined {
    std::thread thread;
    ~Joined() {
      if (thread.joinable()) thread.join();
    }
  } stubMaker;
  if (stubGlyphs >= 16384) {
    // If the system gives no thread, the object stays unjoinable and the stub is made on this
    // thread below.
    try {
      stubMaker.thread = std::thread(makeStub);
    } catch (const std::system_error&) {
    }
  }
  if (!stubMaker.thread.joinable()) makeStub();
  bool aliasWritten = false;
  try {
    aliasWritten = writeWhole(aliasPath, aliasText(client, stubGlyphs));
  } catch (const std::bad_alloc&) {
    aliasWritten = false;
  }
  // stubWritten may be read only after the join, since the thread writes it without a lock.
  if (stubMaker.thread.joinable()) stubMaker.thread.join();
  if (!stubWritten || !aliasWritten) compilerFatal(&client, "file error <%s> [%s]", "cannot write", folder.c_str());
}

// The layout tables and the name table of the compiler's font into *tables;
// the font must hold the stub's glyph count.
void readCompiledTables(CompilerClient& client, const std::string& outPath, int count,
                        std::map<uint32_t, std::vector<uint8_t>>* tables) {
  struct stat info;
  if (stat(outPath.c_str(), &info) != 0 || info.st_size == 0)
    compilerFatal(&client, "the feature compiler wrote no font");
  SfntFont* font = nullptr;
  const SfntStatus status = SfntRead(&font, outPath.c_str());
  // Only a missing font counts as failure; the status merely goes into the message. The next lines
  // use the pointer, so they rely on compilerFatal() not returning.
  if (!font) compilerFatal(&client, "the feature compiler's font does not read (status %d)", int(status));
  const int written = font->info ? font->info->numGlyphs : -1;
  // A font of no glyphs was given a stub of one, so one is expected then. A different count would
  // mean that the GIDs in the tables do not belong to the font's glyphs. Without info the -1 fails
  // as well.
  if (written != (count < 1 ? 1 : count)) {
    SfntFree(&font);
    compilerError(&client, "The feature compiler wrote %d glyphs for the font's %d.", written, count);
    throw FeaFatal();
  }
  for (const char* tag : {"BASE", "GDEF", "GPOS", "GSUB", "name"}) {
    // The tag as a big-endian number: "GSUB" becomes 0x47535542, the key under which the caller
    // finds the table.
    const uint32_t t = uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
                       uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3]);
    TDEntry* entry = nullptr;
    if (!SfntFindTable(font, t, &entry)) continue;
    // Copied, because the font is freed at the end of the function.
    std::vector<uint8_t> bytes(entry->data, entry->data + entry->length);
    if (std::strcmp(tag, "name") == 0) bytes = makeotfFeatureNames(bytes);
    if (!bytes.empty()) (*tables)[t] = std::move(bytes);
  }
  SfntFree(&font);
}

}  // namespace

// Fills *tables with those of the five layout and name tables that the compiler wrote; a table it
// did not write gets no entry. The glyph count is checked first, before anything is written to the
// work folder.
void MakeotfBackend::compile(CompilerClient& client, const std::string& featureFile,
                             std::map<uint32_t, std::vector<uint8_t>>* tables) {
  const int count = client.names.glyphCount();
  if (count > kMakeotfMaxGlyphs) {
    compilerError(&client, "Font has %d glyphs; the feature compiler takes at most 65,145.", count);
    throw FeaFatal();
  }
  if (client.workDirectory.empty()) compilerFatal(&client, "file error <%s> [%s]", "no private folder", "temp");
  const std::string folder = client.workDirectory + "/";
  const std::string stubPath = folder + "stub.pfa", aliasPath = folder + "alias.txt", outPath = folder + "out.otf";
  writeStubAndAliases(client, count < 1 ? 1 : count, stubPath, aliasPath, folder);
  std::error_code ec;
  const std::string feature = fs::absolute(featureFile, ec).string();
  const std::vector<std::string> argv = {program,  "-f",  stubPath, "-ff", feature, "-gf",
                                         aliasPath, "-ga", "-shw",   "-o",  outPath};
  runCompiler(client, *this, argv, true);
  readCompiledTables(client, outPath, count, tables);
}

// ---- complete conversion -------------------------------------------------------------------

namespace {

// Unknown is a file that starts neither as segmented binary nor with "%!"; BadSegment is a
// segmented file with a broken header or a length past its end. A text file without "eexec" is
// still Ok, with an empty encrypted part.
enum Type1Start { kType1Ok, kType1Unknown, kType1BadSegment };

// Separates the clear text from the encrypted bytes, which stay encrypted. Segmented files (PFB)
// are joined by segment type, so a clear trailer ends up behind the header; in text files the
// trailer is not split off from the encrypted part.
Type1Start splitType1(const std::vector<uint8_t>& file, std::string* clear, std::string* encrypted) {
  if (file.size() >= 2 && file[0] == 0x80 && file[1] == 0x01) {
    size_t at = 0;
    while (at < file.size()) {
      if (file[at] != 0x80 || at + 2 > file.size()) return kType1BadSegment;
      const uint8_t type = file[at + 1];
      if (type == 3) break;
      if ((type != 1 && type != 2) || at + 6 > file.size()) return kType1BadSegment;
      // The length is little-endian: the bytes 10 27 00 00 (hexadecimal) make 0x2710, or 10000.
      const uint32_t length = uint32_t(file[at + 2]) | uint32_t(file[at + 3]) << 8 | uint32_t(file[at + 4]) << 16 |
                              uint32_t(file[at + 5]) << 24;
      at += 6;
      // Compared with what remains, since adding a huge length to the position could overflow
      // where size_t has 32 bits.
      if (length > file.size() - at) return kType1BadSegment;
      (type == 1 ? clear : encrypted)->append(reinterpret_cast<const char*>(file.data() + at), length);
      at += length;
    }
    return kType1Ok;
  }
  if (file.size() < 2 || file[0] != '%' || file[1] != '!') return kType1Unknown;
  const std::string text(file.begin(), file.end());
  const size_t eexec = text.find("eexec");
  *clear = text.substr(0, eexec);
  if (eexec == std::string::npos) return kType1Ok;
  size_t at = eexec + 5;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  // Four hexadecimal digits at the start mark the encrypted part as text, as the Type 1 format
  // lays down; otherwise the rest is taken as binary.
  bool hexText = at + 4 <= text.size();
  for (size_t i = at; hexText && i < at + 4; ++i) hexText = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
  if (!hexText) {
    encrypted->assign(text, at, std::string::npos);
    return kType1Ok;
  }
  // Holds the first digit of a pair, or -1 between pairs: "4f" gives 4, then 0x4f. The trailer's
  // zeros are read along as data. Reading stops at the "l" of "cleartomark", and the "c" before it
  // is dropped as half a pair.
  int high = -1;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (std::isspace(c)) continue;
    if (!std::isxdigit(c)) break;
    const int v = std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10;
    if (high < 0) {
      high = v;
    } else {
      *encrypted += char(high << 4 | v);
      high = -1;
    }
  }
  return kType1Ok;
}

// The number of entries of the CharStrings dictionary in the decrypted
// private part, or -1.
int countCharStrings(const std::string& text) {
  // Walks entries of the form "/name length RD bytes ND". The bytes are skipped by their length,
  // as they may contain spaces or even "end". Anything that breaks the pattern gives -1, so a
  // count is returned only when the closing "end" was reached.
  size_t at = text.find("/CharStrings");
  if (at == std::string::npos) return -1;
  at = text.find("begin", at);
  if (at == std::string::npos) return -1;
  at += 5;
  int count = 0;
  auto skipSpace = [&]() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  auto token = [&]() {
    const size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
  };
  for (;;) {
    skipSpace();
    if (at >= text.size()) return -1;
    if (text.compare(at, 3, "end") == 0) return count;
    if (text[at] != '/') return -1;
    token();
    skipSpace();
    const std::string length = token();
    skipSpace();
    token();  // RD or -|
    // At most six digits, so stoul below can neither throw nor overflow.
    if (length.empty() || length.size() > 6 || !std::all_of(length.begin(), length.end(), ::isdigit)) return -1;
    // One separator follows RD before the data: with a length of 9 the position moves on by 10.
    at += 1 + size_t(std::stoul(length));
    if (at > text.size()) return -1;
    skipSpace();
    token();  // ND or |-
    ++count;
  }
}

bool readWhole(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After a failure
  // *bytes may hold the part read so far.
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

// Moves the finished font to its place: renamed, or copied beside the
// target and renamed over it when the folders lie on different devices.
bool moveInto(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  std::vector<uint8_t> bytes;
  if (!readWhole(from, &bytes)) return false;
  // The temporary file lies beside the target, so the last rename stays on one device and replaces
  // the target in one step. Nobody sees a half-written font.
  std::string temporary = to + ".XXXXXX";
  const int fd = mkstemp(&temporary[0]);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  const bool closed = close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), to.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  // mkstemp creates a file that only its owner may read; a finished font gets the usual
  // permissions.
  chmod(to.c_str(), 0644);
  return true;
}

}  // namespace

// Returns false only when the file does not split as Type 1. A missing font name leaves fontName
// untouched, and glyphs that cannot be counted give -1, so callers must allow for both.
bool readType1Facts(const std::vector<uint8_t>& file, Type1Facts* facts) {
  std::string clear, encrypted;
  if (splitType1(file, &clear, &encrypted) != kType1Ok) return false;
  const size_t name = clear.find("/FontName");
  if (name != std::string::npos) {
    // Skips the 9 characters of "/FontName" to the slash of its value: "/FontName /Foo def" gives
    // "Foo".
    size_t at = clear.find('/', name + 9);
    if (at != std::string::npos) {
      const size_t end = clear.find_first_of(" \t\r\n/{}[]()<>%", at + 1);
      facts->fontName = clear.substr(at + 1, (end == std::string::npos ? clear.size() : end) - at - 1);
    }
  }
  std::string plain;
  plain.reserve(encrypted.size());
  uint16_t r = 55665;
  for (unsigned char c : encrypted) {
    // Undoes encrypt(): the key advances with the encrypted byte c. The four lead bytes stay in
    // the text, hence the test for more than four below.
    plain += char(c ^ (r >> 8));
    r = uint16_t((c + r) * 52845u + 22719u);
  }
  facts->glyphCount = plain.size() > 4 ? countCharStrings(plain) : -1;
  return true;
}

// Checks the inputs and settles the target's name before the compiler runs, builds in the work
// folder, and moves the font only after its glyph count is confirmed. A failure before the move
// leaves an existing target as it was.
void MakeotfBackend::convertFont(CompilerClient& client, const std::string& sourceFont, const std::string& outputPath) {
  std::vector<uint8_t> source;
  if (sourceFont.empty() || !readWhole(sourceFont, &source)) {
    compilerError(&client, "Specifed source font file not found: %s \n", sourceFont.c_str());
    throw FeaFatal();
  }
  if (!client.featureFile.empty()) {
    FILE* probe = std::fopen(client.featureFile.c_str(), "r");
    if (!probe) {
      compilerError(&client, "Specifed feature file not found: %s \n", client.featureFile.c_str());
      throw FeaFatal();
    }
    std::fclose(probe);
  }
  std::string clear, encrypted;
  // Split here to tell the two failures apart for the message; readType1Facts() splits the file
  // again, and its result is not needed after these checks.
  const Type1Start start = splitType1(source, &clear, &encrypted);
  if (start == kType1Unknown) compilerFatal(&client, "unknown file type [%s]\n", sourceFont.c_str());
  if (start == kType1BadSegment) compilerFatal(&client, "invalid segment [%s]", sourceFont.c_str());
  Type1Facts facts;
  readType1Facts(source, &facts);
  if (client.aliases.rename && client.aliases.empty())
    compilerFatal(&client, "Glyph renaming is requested, but the Glyph Alias And Order DB file was not specified.");
  if (client.workDirectory.empty()) compilerFatal(&client, "file error <%s> [%s]", "no private folder", "temp");
  const std::string built = client.workDirectory + "/font.otf";
  std::vector<std::string> argv = {program, "-f", sourceFont, "-o", built};
  if (!client.featureFile.empty()) {
    std::error_code ec;
    argv.insert(argv.end(), {"-ff", fs::absolute(client.featureFile, ec).string()});
  }
  if (!client.aliasDatabase.empty()) {
    argv.insert(argv.end(), {"-gf", client.aliasDatabase});
    argv.push_back(client.aliases.rename ? "-ga" : "-nga");
  }
  if (!client.fontMenuNameDb.empty()) argv.insert(argv.end(), {"-mf", client.fontMenuNameDb});
  const char* cmapSwitches[3] = {"-ch", "-cv", "-cm"};
  for (int i = 0; i < 3; ++i) {
    if (client.cmapFiles[i].empty()) continue;
    // The file goes through readCMapFile() before its switch is added. The switch then gets the
    // two strings joined with no separator put between them.
    readCMapFile(&client, client.cmapFiles[i].c_str());
    argv.insert(argv.end(), {cmapSwitches[i], client.outputDirectory + client.cmapFiles[i]});
  }
  if (!client.variationFile.empty()) {
    FILE* probe = std::fopen(client.variationFile.c_str(), "rb");
    if (!probe) compilerFatal(&client, "file error <%s> [%s]", std::strerror(errno), client.variationFile.c_str());
    std::fclose(probe);
    argv.insert(argv.end(), {"-ci", client.variationFile});
  }
  const std::string target = outputPath.empty() ? makeOutputFileName(&client, facts.fontName.c_str()) : outputPath;
  // With no stub in play no remark is filtered out: those on the cmap or the menu names now
  // concern the user's own font.
  runCompiler(client, *this, argv, false);
  SfntFont* font = nullptr;
  const SfntStatus status = SfntRead(&font, built.c_str());
  if (!font) compilerFatal(&client, "the feature compiler's font does not read (status %d)", int(status));
  const int written = font->info ? font->info->numGlyphs : -1;
  SfntFree(&font);
  // A count of -1 means that the source's glyphs could not be counted, and the comparison is left
  // out.
  if (facts.glyphCount >= 0 && written != facts.glyphCount) {
    compilerError(&client, "The feature compiler wrote %d glyphs for the source's %d.", written, facts.glyphCount);
    throw FeaFatal();
  }
  if (!moveInto(built, target)) compilerFatal(&client, "file error <%s> [%s]", std::strerror(errno), target.c_str());
  if (client.conversionFlags)
    compilerMessage(&client, FEA_NOTE,
                    ("conversion flags 0x" + [](uint32_t v) {
                      // The flags in hexadecimal: 26 is shown as 0x1a.
                      char b[16];
                      std::snprintf(b, sizeof b, "%x", v);
                      return std::string(b);
                    }(client.conversionFlags) + " have no switch of the feature compiler and were not applied")
                        .c_str());
  compilerMessage(&client, FEA_NOTE, ("Wrote new font file '" + target + "'.").c_str());
}
