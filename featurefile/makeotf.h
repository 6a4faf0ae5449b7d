// The feature compiler behind the driver: afdko's makeotfexe, run as a
// child process in the run's private folder on a name-keyed Type 1 stub
// whose glyphs an alias file renames to the open font's names, in the
// font's glyph order. Its messages come back as the driver's messages.
#pragma once

#include <string>
#include <string_view>

#include "featurefile/feacompiler.h"
#include "featurefile/feaprocess.h"

// The most glyphs a name-keyed stub can carry through makeotfexe with its
// order kept.
constexpr int kMakeotfMaxGlyphs = 65145;

// The stub's name of a GID (".notdef" for 0).
std::string makeotfStubGlyphName(int gid);
// A name-keyed Type 1 font (PFA text) of that many glyphs, each
// "0 500 hsbw endchar", named by makeotfStubGlyphName.
std::string makeotfType1Stub(int glyphCount);
// True when the alias file (a glyph alias database) can hold the name.
bool makeotfAliasNameHolds(std::string_view name);
// The 'name' table without the records of IDs 1 to 6 (the stub font's own);
// empty when nothing is left or the table does not read.
std::vector<uint8_t> makeotfFeatureNames(const std::vector<uint8_t>& name);

// One line of makeotfexe's output as a driver message: "makeotfexe [TYPE]
// text" becomes compilerMessage of that type with the stub's font name
// removed and stub glyph names replaced by the font's; other lines go out
// as continued text; the stub's own noise is dropped. Returns the type
// sent (-1: continued text or dropped).
// (A complete conversion, stub false, keeps every message as it is.)
int makeotfMessage(CompilerClient& client, const std::string& line, bool stub = true);

class MakeotfBackend : public FeaCompilerBackend {
 public:
  std::string program = "/usr/libexec/afdko/makeotfexe";
  ProcessLimits limits;
  void compile(CompilerClient& client, const std::string& featureFile,
               std::map<uint32_t, std::vector<uint8_t>>* tables) override;
  void convertFont(CompilerClient& client, const std::string& sourceFont, const std::string& outputPath) override;
};

// What a Type 1 source font says of itself: its PostScript name and the
// number of its charstrings (-1 when they cannot be counted). A text font
// ("%!") or a segmented one (0x80 0x01); false for any other start.
struct Type1Facts {
  std::string fontName;
  int glyphCount = -1;
};
bool readType1Facts(const std::vector<uint8_t>& file, Type1Facts* facts);
