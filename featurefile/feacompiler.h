// The feature-compiler driver: runs a feature compiler (a backend) on one
// feature file against the open font's glyph names (the name-to-GID table)
// and writes the stub font "features.otf" with the compiled BASE, GDEF,
// GPOS, GSUB and name tables for the import to merge; its messages; the
// stub's file name and writer; and the AFM kerning converter.
//
// The import's user-facing half is the program's command hatchFeatures
// (viewers/features.cpp, reached from File Import in app/): it writes the
// name-to-GID file with the export's glyph names (featureNamesOfFont),
// calls runFeatureCompiler with the application's message callback, and
// lets the user add, replace or merge the stub's tables. Each run keeps
// its state in its CompilerClient; nothing outlives a run.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "featurefile/aliasdb.h"
#include "featurefile/name2gid.h"

// Receives every message: continued 0 for a whole line (the receiver ends
// it), 1 for free text that carries its own line ends.
using FeaMessageCallback = void (*)(int continued, const char* text);

enum FeaMessageType : int { FEA_NOTE = 0, FEA_WARNING = 1, FEA_ERROR = 2, FEA_FATAL = 3 };

// The run's context, handed to the backend with every call.
struct CompilerClient {
  std::string programName = "HOT";
  std::string outputDirectory;          // with its trailing separator
  std::string includeDirectories[2];    // the feature file's folder, the output folder
  std::string featureFile;
  std::string workDirectory;            // private to the run, removed at its end
  // A complete font conversion's parameters (runFontCompiler).
  std::string cmapFiles[3];             // horizontal, vertical and Mac CMap
  std::string fontMenuNameDb;
  std::string variationFile;          // Unicode variation sequences
  std::string aliasDatabase;
  AliasDatabase aliases;                // read by readAliasDatabase
  Name2GidTable names;                  // the open font's glyph names, read by convertFeatureStub
  int fontFlags = 0;                    // bit 0x1000: rename glyphs to their final names
  uint32_t conversionFlags = 0;         // option bit 0 gives 0x1, option bit 1 gives 0x10
  FeaMessageCallback callback = nullptr;
  int errors = 0;                       // ERROR messages sent
};

// Thrown by compilerFatal after its message; only the driver's entry points
// catch it, and they clean up and give result 1.
struct FeaFatal : std::runtime_error {
  FeaFatal() : std::runtime_error("feature compiler fatal error") {}
};

// A feature compiler of the published feature-file syntax.
class FeaCompilerBackend {
 public:
  virtual ~FeaCompilerBackend() = default;
  // Compiles the feature file; glyph names resolve through findGlyphByName.
  // Fills the tables it made (tags BASE, GDEF, GPOS, GSUB, name) and reports
  // through the message functions; a failure is a compilerFatal.
  virtual void compile(CompilerClient& client, const std::string& featureFile,
                       std::map<uint32_t, std::vector<uint8_t>>* tables) = 0;
  // Converts a Type 1 or CFF source font with the client's feature file,
  // databases and flags into the complete OpenType font at outputPath. A
  // backend that only compiles feature files ends the run.
  virtual void convertFont(CompilerClient& client, const std::string& sourceFont, const std::string& outputPath);
};

// runFeatureCompiler and runFontCompiler run makeotfexe (a MakeotfBackend
// of their own); the ...With forms take any backend.
// One run: 0 when it ended normally with the stub written, 1 otherwise.
// A null program name stands for "HOT"; the output directory ends with its
// separator; a null callback sends the messages to standard error.
int runFeatureCompiler(const char* programName, const char* outputDirectory, const char* featureFile,
                       const char* aliasDatabase, const char* name2gidFile, FeaMessageCallback callback);
int runFeatureCompilerWith(FeaCompilerBackend& backend, const char* programName, const char* outputDirectory,
                           const char* featureFile, const char* aliasDatabase, const char* name2gidFile,
                           FeaMessageCallback callback);

// A complete font conversion: the source font with the feature file, the
// CMaps, the font menu name database and the alias database into an
// OpenType font in the directory (named from outputName, or made by
// makeOutputFileName from the source's name). 0 when it ended normally.
int runFontCompiler(const char* programName, const char* directory, const char* featureFile, const char* hCMap,
                    const char* vCMap, const char* macCMap, const char* fontMenuNameDb, const char* aliasDatabase,
                    const char* sourceFont, const char* outputName, int16_t fontFlags, int16_t options,
                    FeaMessageCallback callback);
int runFontCompilerWith(FeaCompilerBackend& backend, const char* programName, const char* directory,
                        const char* featureFile, const char* hCMap, const char* vCMap, const char* macCMap,
                        const char* fontMenuNameDb, const char* aliasDatabase, const char* sourceFont,
                        const char* outputName, int16_t fontFlags, int16_t options, FeaMessageCallback callback,
                        const char* variationFile = nullptr);
// The conversion's databases: the font menu name database and a CMap (in
// the directory) must open; the compiler reads them.
void addFontMenuNameDb(CompilerClient* client, const char* path);
void readCMapFile(CompilerClient* client, const char* name);

// Copies text into a buffer of size bytes (cut and terminated): 1 when it
// did not fit, else 0; null gives an empty buffer.
int copyDriverArgument(char* buffer, size_t size, const char* text);

// "<program> [NOTE] text" and the other types, at most 255 characters.
void compilerMessage(CompilerClient* client, int type, const char* text);
void compilerWarning(CompilerClient* client, const char* format, ...) __attribute__((format(printf, 2, 3)));
void compilerError(CompilerClient* client, const char* format, ...) __attribute__((format(printf, 2, 3)));
[[noreturn]] void compilerFatal(CompilerClient* client, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Free text of the compiler (continued text with a callback).
void compilerPrintf(CompilerClient* client, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The GID of a glyph name of the feature file; a name the font lacks is an
// ERROR (it fails the run) and gives 0xFFFF.
uint16_t findGlyphByName(CompilerClient* client, const char* name, const char* file = nullptr, int line = 0);
// The printable name of a GID ("name2gid_noname" when the table lacks it).
std::string printGlyphName(CompilerClient* client, uint16_t gid, int character = -1);

// The stub conversion of a run: the feature file's checks, the name-to-GID
// table, the backend, the stub font written beside its target and renamed.
void convertFeatureStub(CompilerClient* client, FeaCompilerBackend& backend, const char* name2gidFile,
                        const char* outputName, const char* featureFile);
// output directory + name + ".otf", a name above 27 characters shortened
// by the abbreviation table (a warning) and else cut (a second warning).
std::string makeOutputFileName(CompilerClient* client, const char* name);
// The stub font: 'OTTO', the directory sorted by tag with its search
// fields and checksums, the data in the order name, GDEF, GSUB, GPOS, BASE.
std::vector<uint8_t> buildFeatureStub(const std::map<uint32_t, std::vector<uint8_t>>& tables);

// Writes the KPX pairs of an AFM file as a 'kern' feature, scaled to the
// units per em: 0, 1 when the AFM cannot be read ("# no kerning data
// available" is written), 2 when the feature file cannot be written.
int afmKernToFeatureFile(const char* afmFile, const char* featureFile, int unitsPerEm);
