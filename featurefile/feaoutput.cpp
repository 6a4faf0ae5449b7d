// The feature-file output, its console notes and omissions, and the glyph
// names of the file.
#include "featurefile/feaoutput.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

bool feaNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// makeotfexe reads letters, digits, "_" and "." in a glyph name and nothing
// else, though the syntax once allowed "-*+:^|~" too.
bool feaNameChar(char c) { return feaNameStart(c) || (c >= '0' && c <= '9') || c == '.'; }

// A file written in blocks of this size keeps memory flat for large fonts.
constexpr size_t kSpillSize = 1 << 16;

constexpr size_t kMaxNameLength = 63;

// The name the compilers take for a font name they cannot read: each
// character they refuse becomes "_", and a name that starts with "." or a
// digit gets "_" in front (".null" becomes "_.null", "a-b.alt" "a_b.alt").
// Empty when nothing of the name is left.
std::string compilerSafeName(const char* name) {
  std::string safe;
  for (const char* p = name; p && *p; ++p) safe += feaNameChar(*p) ? *p : '_';
  if (safe.empty()) return safe;
  if (!feaNameStart(safe[0])) safe.insert(safe.begin(), '_');
  if (safe.size() > kMaxNameLength) safe.resize(kMaxNameLength);
  return safe;
}

}  // namespace

bool feaNameHoldsSyntax(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".notdef") == 0) return true;
  const size_t length = std::strlen(name);
  // A leading period is the syntax's own for ".notdef" alone.
  if (length > kMaxNameLength || !feaNameStart(name[0])) return false;
  for (size_t i = 1; i < length; ++i)
    if (!feaNameChar(name[i])) return false;
  return true;
}

FeaGlyphNames featureGlyphNames(const char* const* fontNames, int count) {
  std::vector<std::string> names(size_t(count > 0 ? count : 0));
  std::unordered_map<std::string, int> uses;
  uses.reserve(names.size());
  // ".notdef" names glyph 0 in both compilers: another glyph of that name
  // gets a placeholder, and glyph 0 keeps it however many share it.
  auto notdefElsewhere = [&](int gid) { return gid != 0 && std::strcmp(fontNames[gid], ".notdef") == 0; };
  for (int gid = 0; gid < count; ++gid)
    if (fontNames && feaNameHoldsSyntax(fontNames[gid]) && !notdefElsewhere(gid)) ++uses[fontNames[gid]];
  std::unordered_set<std::string> taken;
  taken.reserve(names.size());
  std::vector<int> renamed;
  for (int gid = 0; gid < count; ++gid) {
    const char* name = fontNames ? fontNames[gid] : nullptr;
    if (feaNameHoldsSyntax(name) && !notdefElsewhere(gid) && uses[name] == 1) {
      names[size_t(gid)] = name;
      taken.insert(name);
    } else {
      renamed.push_back(gid);
    }
  }
  // Names the compilers cannot read keep what they can of themselves; the
  // rest, and names two glyphs share, get a placeholder made from the GID.
  std::vector<int> placeholders;
  for (int gid : renamed) {
    const char* name = fontNames ? fontNames[gid] : nullptr;
    const std::string safe = name && !feaNameHoldsSyntax(name) ? compilerSafeName(name) : std::string();
    if (!safe.empty() && !uses.count(safe) && taken.insert(safe).second)
      names[size_t(gid)] = safe;
    else
      placeholders.push_back(gid);
  }
  for (int gid : placeholders) {
    std::string candidate = "GID" + std::to_string(gid);
    for (int k = 1; taken.count(candidate) || uses.count(candidate); ++k)
      candidate = "GID" + std::to_string(gid) + "." + std::to_string(k);
    taken.insert(candidate);
    names[size_t(gid)] = candidate;
  }
  return FeaGlyphNames(std::move(names));
}

FeaGlyphNames featureGlyphNames(const std::vector<std::string>& fontNames) {
  std::vector<const char*> pointers;
  pointers.reserve(fontNames.size());
  for (const auto& n : fontNames) pointers.push_back(n.c_str());
  return featureGlyphNames(pointers.data(), int(pointers.size()));
}

FeaOutput::FeaOutput(Console console) : console_(console) {}

FeaOutput::~FeaOutput() = default;

void FeaOutput::toFile(FILE* file) {
  spill(true);
  file_ = file;
}

void FeaOutput::vwrite(std::string& into, const char* format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (size_t(n) < sizeof small) {
    into.append(small, size_t(n));
    return;
  }
  const size_t at = into.size();
  into.resize(at + size_t(n) + 1);
  std::vsnprintf(&into[at], size_t(n) + 1, format, args);
  into.resize(at + size_t(n));
}

void FeaOutput::write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vwrite(text_, format, args);
  va_end(args);
  spill(false);
}

void FeaOutput::put(const std::string& text) {
  text_ += text;
  spill(false);
}

void FeaOutput::rule(const std::string& text) {
  ++rules_;
  // Per glyph its coverage or array entry and an offset or class entry,
  // per value record four values.
  size_t bytes = 0;
  for (char c : text) bytes += c == '\\' ? 4 : c == '<' ? 8 : 0;
  pending_ += bytes;
  compiled_ += bytes;
  put(text);
}

void FeaOutput::breakSubtable() {
  write(" subtable;\n");
  pending_ = 0;
}

bool FeaOutput::splitLargeSubtable() {
  // Well below 64 KB: the compilers lay a subtable out their own way.
  if (pending_ <= kSubtableBudget) return false;
  breakSubtable();
  return true;
}

void FeaOutput::comment(const std::string& text) {
  std::string body = text;
  if (!body.empty() && body.back() == '\n') body.pop_back();
  size_t start = 0;
  for (;;) {
    const size_t end = body.find('\n', start);
    text_ += "# ";
    text_.append(body, start, end == std::string::npos ? std::string::npos : end - start);
    text_ += '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
  spill(false);
}

void FeaOutput::console(bool error, const char* format, va_list args) {
  if (console_ == Console::Collect) {
    vwrite(error ? consoleErr_ : consoleOut_, format, args);
    return;
  }
  std::vfprintf(error ? stderr : stdout, format, args);
}

void FeaOutput::out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console(false, format, args);
  va_end(args);
}

void FeaOutput::err(const char* format, ...) {
  va_list args;
  va_start(args, format);
  console(true, format, args);
  va_end(args);
}

void FeaOutput::at(const char* table, int lookup, int subtable) {
  table_ = table ? table : "";
  lookup_ = lookup;
  subtable_ = subtable;
}

void FeaOutput::omit(const std::string& reason) {
  // A damaged table can repeat one fault without end: the list keeps the
  // first ones and says that it stopped.
  constexpr size_t kMaxOmissions = 10000;
  if (omissions_.size() > kMaxOmissions) return;
  if (omissions_.size() == kMaxOmissions) {
    omissions_.push_back({table_, lookup_, subtable_, "more than " + std::to_string(kMaxOmissions) +
                                                          " omissions: the rest are not listed"});
    return;
  }
  omissions_.push_back({table_, lookup_, subtable_, reason});
}

void FeaOutput::release() {
  if (holds_ > 0) --holds_;
  spill(false);
}

void FeaOutput::replaceFrom(size_t from, const std::string& text) {
  if (from < text_.size()) text_.resize(from);
  text_ += text;
  spill(false);
}

void FeaOutput::spill(bool all) {
  if (!file_ || (!all && (holds_ > 0 || text_.size() < kSpillSize))) return;
  if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) failed_ = true;
  text_.clear();
}

bool FeaOutput::finish() {
  spill(true);
  if (file_ && std::fflush(file_) != 0) failed_ = true;
  return !failed_;
}

bool appendGlyph(std::string& rule, FeaOutput& out, const FeaGlyphNames& names, int gid) {
  if (!names.valid(gid)) {
    out.omit("GID " + std::to_string(gid) + " is not a glyph of the font");
    return false;
  }
  rule += '\\';
  rule += names.name(gid);
  return true;
}
