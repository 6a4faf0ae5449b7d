// Reading layout listings back into tokens and comparing them with
// fontTools' view of the same table (tests/data/listing/layout_oracle.py):
// structure, subtable offsets, feature parameters and every glyph, class,
// value, anchor and lookup record, with the glyph names behind glyph indices
// equal to fontTools' glyph order. The tokens also serve for other readers
// of the same tables (afdko spot).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "listing/layoutlist.h"
#include "tests/listing/listingtest.h"

namespace layouttokens {

using namespace listingtest;

// Patterns compiled once, by the address of their literal, with the literal
// text they start with, which rules most lines out before the regex runs.
struct Pattern {
  // Matched against the whole trimmed line, not searched for inside it.
  std::regex regex;
  // May be empty, as for a pattern that opens with a group; the regex then runs on each line that
  // reaches it.
  std::string prefix;
};
// The key is the pointer, not the text, so a pattern must be a string literal, whose address stays
// its own for the whole run. A pattern built in a reused buffer could be handed the regex of an
// earlier one.
inline const Pattern& compiled(const char* pattern) {
  static std::unordered_map<const char*, Pattern> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) {
    // The prefix ends at the first regex metacharacter: "Class1Count:\s+(\d+)" gives
    // "Class1Count:". A pattern must therefore not make the last character of that literal text
    // optional with ? or *, nor have an alternative outside a group, or lines that match would be
    // ruled out here.
    const size_t n = std::strcspn(pattern, "\\()[].*+?{|^$");
    it = cache.emplace(pattern, Pattern{std::regex(pattern, std::regex::optimize), std::string(pattern, n)}).first;
  }
  // The reference stays good while later patterns are added, since an unordered_map does not move
  // its elements when it grows.
  return it->second;
}

// Strips spaces and tabs only. A blank line gives an empty string, tested before substr because a
// start of npos would throw.
inline std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  const size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Reads the listing's lines into the oracle's tokens.
class Tokenizer {
 public:
  // In the order of the listing's lines, each a short name with its values, such as "lig 30 2".
  std::vector<std::string> tokens;

  // Turns one line into no token, one or several. Some lines read differently after a certain
  // heading, so the lines of a listing must come in order and each listing needs a Tokenizer of
  // its own. A line that no pattern knows is dropped silently; it shows later as a missing token
  // if the oracle has one there.
  void line(const std::string& raw) {
    // The patterns see the trimmed line. The untrimmed one serves the LookaheadGlyphCount pattern
    // alone, which takes the line just when exactly eight spaces stand before it.
    const std::string l = trimmed(raw);
    std::smatch m;
    // A successful match leaves its groups in m, which point into l. A branch may read m only
    // after its own call returned true; where two patterns are joined by ||, m holds the groups of
    // the one that matched, so both must number their groups alike.
    auto is = [&](const char* pattern) {
      const Pattern& p = compiled(pattern);
      return l.compare(0, p.prefix.size(), p.prefix) == 0 && std::regex_match(l, m, p.regex);
    };
    // Used where a group is needed as a number: to test an offset or class for zero, to count
    // through a range, or to drop leading zeros.
    auto n = [&](int i) { return std::stol(m[i].str()); };
    auto emit = [&](const std::string& t) { tokens.push_back(t); };
    // The lines of characters follow their heading line.
    const bool characters = characters_;
    // Cleared on each line other than the heading, after its old value was saved above. A row of
    // codes sets it again further down, so a list may run over several rows and the first other
    // line ends it.
    characters_ = l == "list of characters with glyph variants (unicodes):";
    // Headings that decide how later lines read.
    if (l.find("AlternateSubstitutionTable") != std::string::npos) kind_ = "a";
    // Ligature and single adjustment headings set the kind back to "c", which an alternate
    // substitution table earlier in the listing may have left at "a".
    if (l.find("LigatureSubstitutionTable") != std::string::npos) kind_ = "c";
    if (l.find("SingleAdjPosSubTab") != std::string::npos) kind_ = "c";

    // The first pattern that matches takes the line. As a pattern must cover the whole line, "Tag:
    // DFLT  Offset: 12" cannot fall to the bare "Tag:" pattern, whose group stops at a space. The
    // loose tests for "#" and "Class " stand last, so that they get just what the exact patterns
    // left over.
    if (is(R"(version:\s+(\S+))")) emit("version " + m[1].str());
    // GDEF
    else if (is(R"(Version ([0-9a-f]+))")) emit("gver " + m[1].str());
    else if (is(R"(PointCount (\d+))")) emit("pts " + m[1].str());
    else if (is(R"(PointIndex\[\d+\]: (\d+))")) emit("pt " + m[1].str());
    else if (is(R"(LigGlyphCount is (\d+))")) emit("ligs " + m[1].str());
    else if (is(R"(CaretCount (\d+))")) emit("carets " + m[1].str());
    else if (is(R"(Format of CaretValueTable is (\d+))")) emit("cf " + m[1].str());
    else if (is(R"(Coordinate: (-?\d+))")) emit("cc " + m[1].str());
    else if (is(R"(CaretValuePoint: (\d+))")) emit("cp " + m[1].str());
    else if (is(R"(MarkSetCount is (\d+))")) emit("sets " + m[1].str());
    // BASE and VORG
    else if (is(R"((List of|No) (Horizontal|Vertical) Axis Table.*)"))
      emit(std::string(m[1] == "No" ? "noaxis " : "axis ") + (m[2] == "Horizontal" ? "h" : "v"));
    else if (is(R"(Tag:  (\S+)\s+Offset to MinMaxTable: \d+)")) emit("blang " + m[1].str());
    else if (is(R"(Tag:  (\S+)  Offset: \d+)")) emit("bscript " + m[1].str());
    else if (is(R"(Tag:  (\S+))")) emit("btag " + m[1].str());
    else if (is(R"(Index Number of default baseline for this script (\d+))")) emit("bdflt " + m[1].str());
    else if (is(R"(Number of BaseCoord tables defined (\d+))")) emit("bcoords " + m[1].str());
    else if (is(R"(Format of this BaseCoord is (\d+))")) emit("bfmt " + m[1].str());
    else if (is(R"(X/Y value is (-?\d+))")) emit("bval " + m[1].str());
    else if (is(R"(Reference Glyph ID is (\d+))")) emit("bref " + m[1].str());
    else if (is(R"(Index of contour point on the reference glyph (\d+))")) emit("bpt " + m[1].str());
    else if (is(R"(Offset to Default MinMaxTable (\d+))")) emit(n(1) ? "mm 1" : "mm 0");
    else if (is(R"(FeatMinMaxRec # \d+ Tag (\S+) .*)")) emit("fmm " + m[1].str());
    else if (is(R"(defaultVertOriginY (-?\d+))")) emit("vdef " + m[1].str());
    else if (is(R"(numVertOriginYMetrics (\d+))")) emit("vnum " + m[1].str());
    else if (is(R"(#\d+ GlyphIndex (\d+) VertOriginY (-?\d+))")) emit("vorg " + std::to_string(n(1)) + " " + std::to_string(n(2)));
    else if (is(R"(Offset to ScriptList table: (\d+))")) emit("sl " + m[1].str());
    else if (is(R"(Offset to FeatureList table: (\d+))")) emit("fl " + m[1].str());
    else if (is(R"(Offset to LookupList table: (\d+))")) emit("ll " + m[1].str());
    else if (is(R"(ScriptTag: (.*))")) emit("script " + m[1].str());
    else if (is(R"(Offset to DefaultLangSysTable: (\d+))")) emit(n(1) ? "dflt 1" : "dflt 0");
    else if (is(R"(LangSysRec \d+ LangSysTag (.*?)\s* Offset to LangSysTable \d+)")) emit("langsys " + trimmed(m[1].str()));
    else if (is(R"(LookupOrder: (\d+))")) emit("order " + m[1].str());
    else if (is(R"(Index of a feature required for this language system: \(?(\w+)\)?)")) emit("req " + m[1].str());
    else if (is(R"(Feature index # \d+: (\d+))")) emit("fi " + m[1].str());
    else if (is(R"(FeatureTag: (.*))")) emit("feature " + m[1].str());
    // feature parameters: the first field follows the tag on its line
    else if (is(R"(FeatureParams: \S+ (\w+) = (\d+))")) emit("fp " + m[1].str() + " " + m[2].str());
    else if (is(R"(FeatureParams: \S+\s+dump not supported for this feature\))")) emit("fp unsupported");
    else if (is(R"((featUiLabelNameId|featUiTooltipTextNameId|sampleTextNameId|numNamedParameters|)"
                R"(firstParamUiLabelNameId|charCount|subfamily_id|subfamily_name_id|min_size|max_size|UINameID) = (\d+))"))
      emit("fp " + m[1].str() + " " + m[2].str());
    else if (characters && is(R"([0-9a-f]{3,}(?: [0-9a-f]{3,})*)")) {
      // The codes are hexadecimal in the listing and decimal in the tokens: "0041 0391" gives "ch
      // 65" and "ch 913".
      std::istringstream hex(l);
      for (unsigned long c; hex >> std::hex >> c;) emit("ch " + std::to_string(c));
      // Keeps the list open for a further row of codes on the next line.
      characters_ = true;
    }
    else if (is(R"(Offset to Lookup Table # \d+: (\d+))")) emit("lookupoff " + m[1].str());
    else if (is(R"(LookupType: (\d+))")) emit("type " + m[1].str());
    else if (is(R"(LookupFlag: (\w+))")) emit("flag " + m[1].str());
    else if (is(R"(MarkFilteringSet: (\d+))")) emit("mfs " + m[1].str());
    else if (is(R"(Number of subtables for this lookup: (\d+))")) emit("subtables " + m[1].str());
    else if (is(R"(Offset to SubTable # \d+: (\d+))")) emit("suboff " + m[1].str());
    // coverage
    else if (is(R"(Glyph ID # \d+: (\d+) <.*>)")) emit("c " + m[1].str());
    else if (is(R"(Range Record # \d+ First GlyphID (\d+) <.*> Last GlyphID (\d+) <.*> Coverage Index of first GlyphID \d+)"))
      for (long g = n(1); g <= n(2); ++g) emit("c " + std::to_string(g));
    // class definitions of the three forms
    else if (is(R"(StartGlyph\s+(\d+))") || is(R"(Start Glyph: (\d+))")) classStart_ = n(1), classIndex_ = 0;
    else if (is(R"(ClassValueArray\[\d+\](?: =|:) (\d+))")) {
      // Class 0 is what a glyph without an entry has, so it gives no token, but the index still
      // moves on. With start glyph 5 and the values 2, 0, 1 the tokens are "cls 5 2" and "cls 7
      // 1".
      if (n(1)) emit("cls " + std::to_string(classStart_ + classIndex_) + " " + m[1].str());
      ++classIndex_;
    } else if (is(R"(ClassRange \d+ Start (\d+) End (\d+) Class (\d+))") ||
               is(R"(ClassRangeRecord\[\d+\]: Start (\d+) End (\d+) Class (\d+))")) {
      // Ranges drop class 0 too and are spread over their glyphs, so that both class formats give
      // the same kind of token: start 10, end 12, class 2 becomes "cls 10 2", "cls 11 2" and "cls
      // 12 2".
      if (n(3))
        for (long g = n(1); g <= n(2); ++g) emit("cls " + std::to_string(g) + " " + m[3].str());
    }
    // substitution
    else if (is(R"(Add to original GlyphID to get substitute GlyphID (-?\d+))")) emit("delta " + m[1].str());
    else if (is(R"(# \d+: sub GID (-?\d+) <.*> by GID (\d+) <.*>)")) emit("sub " + m[1].str() + " " + m[2].str());
    else if (is(R"(GlyphCount (\d+))")) emit("seq " + m[1].str());
    else if (is(R"(Substitute (\d+))")) emit("s " + m[1].str());
    else if (is(R"(Substitute GlyphID (-?\d+) <.*> by one of these (\d+) IDs:)")) emit("alt " + m[1].str() + " " + m[2].str());
    else if (is(R"(Substitute ligature with GlyphID (\d+) <.*> by these (\d+) IDs:)")) emit("lig " + m[1].str() + " " + m[2].str());
    else if (is(R"((-?\d+) <[^>]*>)")) emit(kind_ + " " + m[1].str());
    // context
    else if (is(R"(BacktrackGlyphCount: (\d+))")) emit("bt " + m[1].str());
    else if (is(R"(InputGlyphCount: (\d+))")) emit("in " + m[1].str());
    else if (is(R"(LookaheadGlyphCount (\d+))") && raw.find_first_not_of(' ') == 8) emit("lk " + m[1].str());
    else if (is(R"((?:Subst|Pos)LookupRecord(?: # |\[)\d+\]?:? SequenceIndex (\d+) LookupListIndex (\d+))") ||
             is(R"(SequenceIndex (\d+)  LookupListIndex (\d+))"))
      emit("rec " + m[1].str() + " " + m[2].str());
    else if (is(R"(Glyph\[\d+\]: (\d+))") || is(R"(Input\[\d+\](?: \(GID\) =|:)\s+(\d+))")) emit("i " + m[1].str());
    else if (is(R"(Backtrack\[\d+\](?: \(GID\) =|:) (\d+))")) emit("b " + m[1].str());
    else if (is(R"(Look[Aa]head\[\d+\](?: \(GID\) =|:) (\d+))")) emit("l " + m[1].str());
    // positioning values (device offsets are not compared)
    else if (is(R"((X|Y)(PLACEMENT|ADVANCE):\s+(-?\d+))"))
      emit(std::string("v ") + m[1].str() + (m[2] == "PLACEMENT" ? "Placement " : "Advance ") + m[3].str());
    else if (is(R"(Positioning for GlyphID (-?\d+) <.*>)")) emit("pg " + m[1].str());
    else if (is(R"(Pair # \d+: Left char\. (-?\d+) <.*> / Right char\. (\d+) <.*>)")) emit("pair " + m[1].str() + " " + m[2].str());
    else if (is(R"(Position (left|right) char:\s+(X|Y)(placement|advance) (-?\d+))"))
      emit(std::string(m[1] == "left" ? "v1 " : "v2 ") + m[2].str() + (m[3] == "placement" ? "Placement " : "Advance ") +
           m[4].str());
    else if (is(R"(Class1Count:\s+(\d+))")) emit("c1 " + m[1].str());
    else if (is(R"(Class2Count:\s+(\d+))")) emit("c2 " + m[1].str());
    // anchors, device tables
    else if (is(R"((Entry|Exit)Anchor Off\s+(\d+))"))
      emit(std::string(n(2) ? "" : "no") + (m[1] == "Entry" ? "entry" : "exit"));
    else if (is(R"(Format of this Anchor Table: (\d+))")) emit("af " + m[1].str());
    else if (is(R"(X/Yanc\s+(-?\d+)/\s*(-?\d+))")) emit("xy " + m[1].str() + " " + m[2].str());
    else if (is(R"(StartSize  : (\d+))")) deviceStart_ = m[1].str();
    else if (is(R"(EndSize    : (\d+))")) emit("dev " + deviceStart_ + " " + m[1].str());
    else if (is(R"(at \d+ ppem:  0x\w+  =   (-?\d+))")) emit("dv " + m[1].str());
    else if (is(R"(GlyphID is (-?\d+) <.*>)")) emit("ligg " + m[1].str());
    else if (is(R"(Number of Components (\d+))")) emit("comps " + m[1].str());
    else if (is(R"(x/y : (-?\d+)/(-?\d+))")) emit("la " + m[1].str() + " " + m[2].str());
    else if (l == "No attachments.") emit("la none");
    else if (is(R"(ExtensionLookupType (\d+))")) emit("ext " + m[1].str());
    else if (is(R"(ExtensionOffset (-?\d+))")) emit("extoff " + m[1].str());
    else if (l.rfind("#", 0) == 0) attachmentLine(l);
    else if (l.rfind("Class ", 0) == 0) anchorsOnLine(l);  // a base glyph's classes after a broken line
    // Stands outside the chain above, because a contour point can share its line with an anchor
    // already read there. Such a line gives its anchor tokens first and then "ap" with the point.
    // Lines that start with "Format" are left out.
    if (l.find("AnchorTableFmt2: Index to glyph contour point") != std::string::npos && l.rfind("Format", 0) != 0) {
      std::smatch p;
      static const std::regex point(R"(contour point (\d+))");
      // Searches inside the line, unlike the whole-line patterns, and takes the first point on it.
      if (std::regex_search(l, p, point)) emit("ap " + p[1].str());
    }
  }

 private:
  // "#    i GID    g ..." of a mark or base glyph.
  void attachmentLine(const std::string& l) {
    std::smatch m;
    // Takes the number after GID, not the running number after the "#".
    static const std::regex glyphOf(R"(^#\s*\d+ GID\s*(-?\d+))");
    // The colon after Class marks a mark glyph's line; a base glyph's classes are written without
    // it, so the two forms cannot be confused.
    static const std::regex markOf(R"( Class: (\d+) X/Yanc\s*(-?\d+)/\s*(-?\d+))");
    // Other lines that begin with "#" are no attachment records and give no token.
    if (!std::regex_search(l, m, glyphOf)) return;
    // Copied out now, because the next search overwrites m.
    const std::string glyph = m[1].str();
    if (std::regex_search(l, m, markOf)) {
      // A line with GID 12, Class: 1 and X/Yanc 300/ 450 gives "mark 12 1 300 450".
      tokens.push_back("mark " + glyph + " " + m[1].str() + " " + m[2].str() + " " + m[3].str());
      return;
    }
    // The base token comes first and its anchors follow as "ba" tokens without a glyph number, so
    // they belong to the last "base" before them. This also lets a broken line go on with the same
    // glyph.
    tokens.push_back("base " + glyph);
    anchorsOnLine(l);
  }
  void anchorsOnLine(const std::string& l) {
    static const std::regex anchor(R"(Class (\d+) X/Yanc\s*(-?\d+)/\s*(-?\d+))");
    // Takes the anchors from left to right: "Class 0 X/Yanc 250/ 0" gives "ba 0 250 0". A line
    // without such a group adds nothing.
    for (std::sregex_iterator it(l.begin(), l.end(), anchor), end; it != end; ++it)
      tokens.push_back("ba " + (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  }

  // The name given to bare "12 <name>" lines, which look the same in different tables: "a 12"
  // among alternates, otherwise "c 12". It holds until another heading changes it.
  std::string kind_ = "c";
  // True when the line before was the heading of a character list or one of its rows.
  bool characters_ = false;
  // Held from the StartSize line until the EndSize line, since one "dev" token carries both.
  std::string deviceStart_;
  // Their sum is the glyph of the next class value; a new start glyph sets the index back to 0.
  long classStart_ = 0, classIndex_ = 0;
};

// A newline at the end adds no empty last line, and empty text gives no lines; blank lines in
// between are kept as empty strings.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The tokens of a listing's text.
inline std::vector<std::string> tokensOf(const std::string& text) {
  Tokenizer reader;
  for (const std::string& l : linesOf(text)) reader.line(l);
  return reader.tokens;
}

// Fails with the tokens around the first difference.
inline void expectSameTokens(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                             const std::string& what, const char* oracle) {
  // Ends at the first pair that differs, or at the end of the shorter list.
  size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  // Tokens left over in either list count as a difference, so a listing that stops early fails
  // although all it has is right.
  if (i < ours.size() || i < theirs.size()) {
    std::string context;
    // Shows five tokens before the difference and five from it on: for i = 10 those of 5 to 14.
    // The test on i keeps the unsigned subtraction from wrapping near the start, and a list that
    // has ended shows "-".
    for (size_t k = i > 5 ? i - 5 : 0; k < i + 5; ++k)
      context += "\n  " + (k < ours.size() ? ours[k] : "-") + "  |  " + (k < theirs.size() ? theirs[k] : "-");
    ADD_FAILURE() << what << ": tokens differ at " << i << " of " << ours.size() << "/" << theirs.size() << " (ours | "
                  << oracle << "):" << context;
  }
}

// fontTools' tokens and glyph order of tables, worked out by one run of the
// oracle for all of them (each run pays for starting Python and fontTools).
struct OracleRequest {
  std::string path;
  // Handed to the script as decimal text between the path and the tag.
  int number = 0;
  std::string tag;
};
class FontToolsView {
 public:
  // Runs the oracle before it returns. The position of a request is the index to use with tokens()
  // and order() afterwards.
  explicit FontToolsView(const std::vector<OracleRequest>& requests) {
    std::vector<std::string> args = {quilltest::dataPath("listing/layout_oracle.py")};
    for (size_t i = 0; i < requests.size(); ++i) {
      tokens_.push_back(dir_.file("tokens" + std::to_string(i) + ".txt"));
      orders_.push_back(dir_.file("order" + std::to_string(i) + ".txt"));
      // Five arguments for each request, in the order the script is given them: font path, number,
      // tag, and the files for the tokens and for the glyph order.
      args.insert(args.end(), {requests[i].path, std::to_string(requests[i].number), requests[i].tag, tokens_.back(),
                               orders_.back()});
    }
    // Called after the loop, so one run covers the whole argument list.
    quilltest::runPythonFile(args, &code_);
  }
  // To be checked before the files are read, as a failed run may not have written them.
  bool ok() const { return code_ == 0; }
  // Gives the path of the token file, not its tokens; the reference ends with the view.
  const std::string& tokens(size_t i) const { return tokens_[i]; }
  const std::string& order(size_t i) const { return orders_[i]; }

 private:
  quilltest::TempDir dir_;
  std::vector<std::string> tokens_, orders_;
  // Not 0 until a run has stored its exit code.
  int code_ = -1;
};

// Lists one table of one font with fontTools' glyph names in the table and
// compares the tokens with fontTools' (files of a FontToolsView).
inline void compareTokens(SfntFont* font, const std::string& path, const char* tag, const std::string& tokensPath,
                   const std::string& orderPath) {
  quilltest::TempDir dir;
  const std::vector<std::string> order = linesOf(fileText(orderPath));
  // One row of 32 bytes for each 16-bit glyph index, so an index beyond the font's glyphs still
  // finds a name.
  auto* names = static_cast<char(*)[32]>(std::calloc(65536, 32));
  for (int i = 0; i < 65536; ++i) {
    // A name must leave room for its closing zero, so 31 characters is the longest that fits.
    // Longer names and indices past the order get "GID" and the number, the same rule that the
    // check below applies.
    if (size_t(i) < order.size() && order[size_t(i)].size() < 32)
      std::strcpy(names[i], order[size_t(i)].c_str());
    else
      std::snprintf(names[i], 32, "GID%d", i);
  }
  // The listing code takes its names from this global, so it must be set before the routine runs.
  listingGlyphNames = names;
  const std::string out = dir.file("listing.txt");
  const int status = ttdumpFindRoutine(SfntStringToTag(tag))(font, out.c_str());
  // Cleared and freed before the assertion, which leaves the function on failure and would
  // otherwise keep the global pointing at the names.
  listingGlyphNames = nullptr;
  std::free(names);
  ASSERT_EQ(status, 0) << path << " " << tag;
  const std::string text = fileText(out);

  // Every name behind a glyph index is fontTools' name of that glyph; a mark
  // or base glyph's line names its GID at the end.
  static const std::regex named(R"((?:^|[ .#:])(-?\d+) <([^>]*)>)");
  // The number and its name stand apart on these lines, with anchors between them; the greedy
  // middle part makes the name the last one on the line.
  static const std::regex attached(R"(^\s*#\s*\d+ GID\s*(-?\d+).*<([^>]*)>$)");
  int checked = 0, wrong = 0;
  auto check = [&](const std::string& number, const std::string& name) {
    const long g = std::stol(number);
    std::string expected;
    // A negative glyph number must have an empty name.
    if (g >= 0) expected = size_t(g) < order.size() && order[size_t(g)].size() < 32 ? order[size_t(g)] : "GID" + number;
    ++checked;
    // The count goes up on mismatches alone, and the first five are reported, so one shifted glyph
    // order does not flood the output.
    if (name != expected && wrong++ < 5)
      ADD_FAILURE() << path << " " << tag << ": glyph " << g << " named <" << name << ">, fontTools " << expected;
  };
  for (const std::string& l : linesOf(text)) {
    std::smatch m;
    if (std::regex_match(l, m, attached)) {
      check(m[1].str(), m[2].str());
      // The general pattern must not see this line as well, since it would pair the name with
      // whatever number stands right before it.
      continue;
    }
    // Other anchor lines take no part in the name check.
    if (l.find("X/Yanc") != std::string::npos) continue;
    // A line may name several glyphs: "First GlyphID 3 <A> Last GlyphID 5 <C>" checks 3 with A and
    // 5 with C.
    for (std::sregex_iterator it(l.begin(), l.end(), named), end; it != end; ++it) check((*it)[1].str(), (*it)[2].str());
  }
  // Without this, a change in the listing's wording that stopped both patterns from matching would
  // let the name check pass with nothing checked.
  if (std::strcmp(tag, "GSUB") == 0 || std::strcmp(tag, "GPOS") == 0) {
    EXPECT_GT(checked, 0) << path << " " << tag;
  }

  expectSameTokens(tokensOf(text), linesOf(fileText(tokensPath)), path + " " + tag, "fontTools");
}

}  // namespace layouttokens
