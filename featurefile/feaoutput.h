// The one output every feature-file writer writes through: the file or
// memory text, the console notes that do not belong into the file, the list
// of what the file leaves out (omissions) and the glyph-name line buffer.
// The glyph names of the file (featureGlyphNames) live here too.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// One thing the feature file could not hold: the table, the lookup and
// subtable index (-1 where none applies) and why.
struct FeaOmission {
  std::string table;
  int lookup = -1;
  int subtable = -1;
  std::string reason;
};

// The glyph names that every writer puts into the file, one per GID, each
// one the feature-file syntax holds and none twice.
class FeaGlyphNames {
 public:
  FeaGlyphNames() = default;
  explicit FeaGlyphNames(std::vector<std::string> names) : names_(std::move(names)) {}
  int count() const { return int(names_.size()); }
  bool valid(int gid) const { return gid >= 0 && gid < count(); }
  // The name of a GID inside the font (check valid() first).
  const std::string& name(int gid) const { return names_[size_t(gid)]; }
  const std::vector<std::string>& all() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// True when both feature compilers read a glyph name as it stands:
// ".notdef", or a letter or "_" followed by letters, digits, "_" and ".",
// at most 63 characters.
bool feaNameHoldsSyntax(const char* name);

// The names of a font's glyphs for a feature file: each GID keeps the
// font's name (fontNames[gid], may be null) when the compilers read it and
// no other GID has it. A name they cannot read gets the nearest one they
// can ("a-b.alt" becomes "a_b.alt", ".null" "_.null") unless that is taken;
// every other GID gets a placeholder made from the GID ("GID%d", with ".%d"
// added while that text is taken). ".notdef" belongs to GID 0 alone. Export and import use this one rule, so
// the import's name-to-GID file maps the written names back to the glyphs.
FeaGlyphNames featureGlyphNames(const char* const* fontNames, int count);
FeaGlyphNames featureGlyphNames(const std::vector<std::string>& fontNames);

class FeaOutput {
 public:
  enum class Console { Print, Collect };

  // Writes into memory (text()); console notes go to standard output and
  // standard error, or into consoleOut() and consoleErr() with Collect.
  explicit FeaOutput(Console console = Console::Print);
  ~FeaOutput();
  FeaOutput(const FeaOutput&) = delete;
  FeaOutput& operator=(const FeaOutput&) = delete;

  // Writes into a file that the caller opened; finish() flushes what is
  // left. The caller closes the file.
  void toFile(FILE* file);

  void write(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void put(const std::string& text);
  // Writes one rule (a statement that compiles to data) and counts it.
  void rule(const std::string& text);
  long ruleCount() const { return rules_; }
  // Subtables: the compilers put the rules between two breaks into one
  // subtable, whose offsets hold 16 bits. breakSubtable writes the break;
  // splitLargeSubtable writes one when the rules since the last break come
  // near 64 KB compiled (a rough measure from their glyphs and values), so
  // a writer calls it where a break keeps the meaning (before the rules of
  // the next first glyph). compiledSize adds a part of a subtable that its
  // rules do not show (a class pair matrix).
  void breakSubtable();
  bool splitLargeSubtable();
  void compiledSize(size_t bytes) {
    pending_ += bytes;
    compiled_ += bytes;
  }
  // The same rough measure of everything written so far; a lookup whose
  // rules pass the subtable budget needs 32-bit offsets to its subtables.
  size_t compiledSoFar() const { return compiled_; }
  static constexpr size_t kSubtableBudget = 40000;
  // A "# " comment line per line of the text.
  void comment(const std::string& text);

  // Console notes, which never reach the file.
  void out(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void err(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Where the writers stand: the table ("GSUB", "GPOS", "BASE", "GDEF"),
  // lookup and subtable index for the omissions.
  void at(const char* table, int lookup = -1, int subtable = -1);
  void setSubtable(int subtable) { subtable_ = subtable; }
  int lookup() const { return lookup_; }
  int subtable() const { return subtable_; }
  // Records an omission at the current place.
  void omit(const std::string& reason);
  const std::vector<FeaOmission>& omissions() const { return omissions_; }

  // While held, the text stays in memory even when a file is set, so that
  // a writer can take back what it wrote since a position of text().
  // Holds nest; the last release spills what is due.
  void hold() { ++holds_; }
  void release();
  // Replaces the memory text from that position on (a position taken while
  // held).
  void replaceFrom(size_t from, const std::string& text);

  // The memory text (what was written, while no file is set).
  const std::string& text() const { return text_; }
  const std::string& consoleOut() const { return consoleOut_; }
  const std::string& consoleErr() const { return consoleErr_; }

  // Flushes into the file; false when a write failed.
  bool finish();
  bool failed() const { return failed_; }

  // The glyph-name line buffer: grows as needed.
  std::string& lineBuffer() { return line_; }

  // Named classes that the file defines already (GDEF mark classes and
  // sets), so that each is defined once however many tables use it.
  std::set<std::string>& definedClasses() { return defined_; }

 private:
  void vwrite(std::string& into, const char* format, va_list args);
  void console(bool error, const char* format, va_list args);
  void spill(bool all);

  Console console_;
  FILE* file_ = nullptr;
  bool failed_ = false;
  long rules_ = 0;
  size_t pending_ = 0;  // the compiled size of the rules since the last break, roughly
  size_t compiled_ = 0;  // and of all rules
  int holds_ = 0;
  std::string text_;
  std::string consoleOut_;
  std::string consoleErr_;
  std::string table_;
  int lookup_ = -1;
  int subtable_ = -1;
  std::vector<FeaOmission> omissions_;
  std::string line_;
  std::set<std::string> defined_;
};

// Appends the glyph's name with its backslash ("\\name") to a rule; for a
// GID outside the font appends nothing, records the omission "GID %d is not
// a glyph of the font" and returns false, so that the rule is dropped.
bool appendGlyph(std::string& rule, FeaOutput& out, const FeaGlyphNames& names, int gid);
