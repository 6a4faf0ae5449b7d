#include "featurefile/makeotf.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "featurefile/name2gid.h"
#include "fontlib/sfnt.h"

namespace fs = std::filesystem;

namespace {

const char kStubFontName[] = "QuillStub";
const char kStubPrefix[] = "quillstub.";

// Type 1 encryption (eexec: 55665, charstrings: 4330), four lead bytes.
void encrypt(const std::string& plain, uint16_t r, std::string& out) {
  for (unsigned char p : plain) {
    const unsigned char c = p ^ (r >> 8);
    r = uint16_t((c + r) * 52845u + 22719u);
    out += char(c);
  }
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }
void add16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Stub glyph names in a message become the font's names.
std::string fontNames(const std::string& text) {
  std::string out;
  size_t at = 0, hit;
  const size_t prefix = std::strlen(kStubPrefix);
  while ((hit = text.find(kStubPrefix, at)) != std::string::npos) {
    size_t end = hit + prefix;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    out.append(text, at, hit - at);
    if (end > hit + prefix && end - hit - prefix <= 5) {
      const long gid = std::strtol(text.c_str() + hit + prefix, nullptr, 10);
      out += gid < 0x10000 ? name2gidFindName(uint16_t(gid)) : text.substr(hit, end - hit);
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
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::string makeotfStubGlyphName(int gid) { return gid == 0 ? ".notdef" : kStubPrefix + std::to_string(gid); }

std::string makeotfType1Stub(int glyphCount) {
  std::string charstring;
  // 0 500 hsbw endchar, after four lead bytes
  encrypt(std::string("\0\0\0\0", 4) + "\x8b\xf8\x88\x0d\x0e", 4330, charstring);
  const std::string glyphTail = " " + std::to_string(charstring.size()) + " RD " + charstring + " ND\n";
  std::string priv = std::string("\0\0\0\0", 4);
  priv +=
      "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}executeonly def\n"
      "/ND{noaccess def}executeonly def\n/NP{noaccess put}executeonly def\n/BlueValues[]def\n"
      "/MinFeature{16 16}def\n/password 5839 def\n/lenIV 4 def\n2 index /CharStrings " +
      std::to_string(glyphCount) + " dict dup begin\n";
  priv.reserve(priv.size() + size_t(glyphCount) * (glyphTail.size() + 18) + 200);
  char number[16];
  for (int gid = 0; gid < glyphCount; ++gid) {
    if (gid == 0) {
      priv += "/.notdef";
    } else {
      priv += '/';
      priv += kStubPrefix;
      const int n = std::snprintf(number, sizeof number, "%d", gid);
      priv.append(number, size_t(n));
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
  const size_t head = out.size();
  out.resize(head + priv.size() * 2 + priv.size() / 32 + 1);
  char* at = &out[head];
  uint16_t r = 55665;
  for (size_t i = 0; i < priv.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(priv[i]) ^ (r >> 8);
    r = uint16_t((c + r) * 52845u + 22719u);
    *at++ = hex[c >> 4];
    *at++ = hex[c & 15];
    if (i % 32 == 31) *at++ = '\n';
  }
  *at++ = '\n';
  out.resize(size_t(at - out.data()));
  for (int i = 0; i < 8; ++i) out += std::string(64, '0') + "\n";
  out += "cleartomark\n";
  return out;
}

bool makeotfAliasNameHolds(const std::string& name) {
  if (name.empty() || name.size() >= 64) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(first) && first != '_' && first != '.') return false;
  bool letter = false;
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '_' && c != '.') return false;
    if (std::isalpha(c) || c == '_') letter = true;
  }
  return letter;
}

std::vector<uint8_t> makeotfFeatureNames(const std::vector<uint8_t>& name) {
  if (name.size() < 6) return {};
  const uint16_t count = get16(name, 2), storage = get16(name, 4);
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
    if (size_t(storage) + offset + length > name.size()) return {};
    kept.push_back({get16(name, at), get16(name, at + 2), get16(name, at + 4), id,
                    std::vector<uint8_t>(name.begin() + storage + offset, name.begin() + storage + offset + length)});
  }
  if (kept.empty()) return {};
  std::vector<uint8_t> out;
  add16(out, 0);
  add16(out, uint16_t(kept.size()));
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

int makeotfMessage(CompilerClient& client, const std::string& line) {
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
  if (!startsWith(line, program)) {
    compilerPrintf(&client, "%s\n", fontNames(line).c_str());
    return -1;
  }
  std::string rest = line.substr(std::strlen(program));
  for (int type = 0; type < 4; ++type) {
    if (!startsWith(rest, kTypes[type])) continue;
    std::string text = rest.substr(std::strlen(kTypes[type]));
    for (const char* noise : kNoise)
      if (text.find(noise) != std::string::npos) return -1;
    replaceAll(text, std::string("<") + kStubFontName + "> ", "");
    replaceAll(text, std::string(" [") + kStubFontName + "]", "");
    text = fontNames(text);
    // A name of the font that the alias file could not carry.
    const size_t quote = text.find("Glyph \"");
    if (quote != std::string::npos) {
      const size_t end = text.find('"', quote + 7);
      if (end != std::string::npos) {
        const std::string glyph = text.substr(quote + 7, end - quote - 7);
        if (name2gidFindGid(glyph.c_str()) != 0xFFFF && !makeotfAliasNameHolds(glyph))
          text.insert(end + 1, " (the feature compiler takes no such glyph name)");
      }
    }
    compilerMessage(&client, type, text.c_str());
    return type;
  }
  compilerPrintf(&client, "%s\n", fontNames(line).c_str());
  return -1;
}

void MakeotfBackend::compile(CompilerClient& client, const std::string& featureFile,
                             std::map<uint32_t, std::vector<uint8_t>>* tables) {
  const int count = name2gidGlyphCount();
  if (count > kMakeotfMaxGlyphs) {
    compilerError(&client, "Font has %d glyphs; the feature compiler takes at most 65,145.", count);
    throw FeaFatal();
  }
  if (client.workDirectory.empty()) compilerFatal(&client, "file error <%s> [%s]", "no private folder", "temp");
  const std::string folder = client.workDirectory + "/";
  const std::string stubPath = folder + "stub.pfa", aliasPath = folder + "alias.txt", outPath = folder + "out.otf";
  {
    std::string aliases;
    aliases.reserve(size_t(count) * 32);
    for (int gid = 0; gid < (count < 1 ? 1 : count); ++gid) {
      const std::string stubName = makeotfStubGlyphName(gid);
      const char* fontName = gid == 0 ? ".notdef" : name2gidFindName(uint16_t(gid));
      const bool holds = gid == 0 || (name2gidFindGid(fontName) == gid && makeotfAliasNameHolds(fontName));
      aliases += holds ? fontName : stubName.c_str();
      aliases += ' ';
      aliases += stubName;
      aliases += '\n';
    }
    if (!writeWhole(stubPath, makeotfType1Stub(count < 1 ? 1 : count)) || !writeWhole(aliasPath, aliases))
      compilerFatal(&client, "file error <%s> [%s]", "cannot write", folder.c_str());
  }
  std::error_code ec;
  const std::string feature = fs::absolute(featureFile, ec).string();
  const std::vector<std::string> argv = {program,  "-f",  stubPath, "-ff", feature, "-gf",
                                         aliasPath, "-ga", "-shw",   "-o",  outPath};
  bool fatal = false;
  const ProcessResult run =
      runProcess(argv, client.workDirectory, limits, [&](const std::string& line) {
        if (makeotfMessage(client, line) == FEA_FATAL) fatal = true;
      });
  if (!run.cause.empty()) {
    if (!fatal || run.how != ProcessResult::Exited)
      compilerMessage(&client, FEA_FATAL, ("the feature compiler " + run.cause).c_str());
    throw FeaFatal();
  }
  struct stat info;
  if (stat(outPath.c_str(), &info) != 0 || info.st_size == 0)
    compilerFatal(&client, "the feature compiler wrote no font");
  SfntFont* font = nullptr;
  const SfntStatus status = SfntRead(&font, outPath.c_str());
  if (!font) compilerFatal(&client, "the feature compiler's font does not read (status %d)", int(status));
  const int written = font->info ? font->info->numGlyphs : -1;
  if (written != (count < 1 ? 1 : count)) {
    SfntFree(&font);
    compilerError(&client, "The feature compiler wrote %d glyphs for the font's %d.", written, count);
    throw FeaFatal();
  }
  for (const char* tag : {"BASE", "GDEF", "GPOS", "GSUB", "name"}) {
    const uint32_t t = uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 |
                       uint32_t(uint8_t(tag[2])) << 8 | uint8_t(tag[3]);
    TDEntry* entry = nullptr;
    if (!SfntFindTable(font, t, &entry)) continue;
    std::vector<uint8_t> bytes(entry->data, entry->data + entry->length);
    if (std::strcmp(tag, "name") == 0) bytes = makeotfFeatureNames(bytes);
    if (!bytes.empty()) (*tables)[t] = std::move(bytes);
  }
  SfntFree(&font);
}
