// Text listings of a font's tables, written into a text file: the listing
// header, the table directory, one dumper per table tag, the two drivers that
// list a fixed group of tables, and the frame every dumper writes through.
// Dumpers of tags that have no decoding listing yet print their bytes in
// hexadecimal.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

#include "fontlib/sfnt.h"

// Status codes of the listing besides 0 and the parsers' own (7002, 7006,
// 7015, ...): the file codes and the code of each table a dumper may miss.
// Every code below 58 has its text in ttdumpStatusTexts.
enum : int {
  TTDUMP_OK = 0,
  TTDUMP_ERR_NO_POST = 2,
  TTDUMP_ERR_NO_HEAD = 3,
  TTDUMP_ERR_NO_LOCA = 4,
  TTDUMP_ERR_NO_MAXP = 5,
  TTDUMP_ERR_NO_HMTX = 6,
  TTDUMP_ERR_NO_HHEA = 7,
  TTDUMP_ERR_NO_GLYF = 8,
  TTDUMP_ERR_NO_CMAP = 9,
  TTDUMP_ERR_OPEN = 10,
  TTDUMP_ERR_NO_NAME = 11,
  TTDUMP_ERR_NO_OS2 = 12,
  TTDUMP_ERR_NO_CVT = 13,
  TTDUMP_ERR_NO_FPGM = 14,
  TTDUMP_ERR_NO_HDMX = 15,
  TTDUMP_ERR_NO_KERN = 16,
  TTDUMP_ERR_NO_LTSH = 17,
  TTDUMP_ERR_NO_PREP = 18,
  TTDUMP_ERR_NO_VDMX = 21,
  TTDUMP_ERR_NO_PCLT = 23,
  TTDUMP_ERR_NO_MORT = 25,
  TTDUMP_ERR_NO_BSLN = 27,
  TTDUMP_ERR_NO_FDSC = 28,
  TTDUMP_ERR_NO_FEAT = 29,
  TTDUMP_ERR_WRITE = 30,
  TTDUMP_ERR_NO_CVAR = 31,
  TTDUMP_ERR_NO_GVAR = 32,
  TTDUMP_ERR_NO_FVAR = 33,
  TTDUMP_ERR_NO_PROP = 34,
  TTDUMP_ERR_NO_VMTX = 35,
  TTDUMP_ERR_NO_VHEA = 36,
  TTDUMP_ERR_NO_TRAK = 37,
  TTDUMP_ERR_NO_OPBD = 38,
  TTDUMP_ERR_NO_LCAR = 39,
  TTDUMP_ERR_CLOSE = 40,
  TTDUMP_ERR_NO_JUST = 41,
  TTDUMP_ERR_NO_EBLC = 44,
  TTDUMP_ERR_NO_EBDT = 45,
  TTDUMP_ERR_NO_GASP = 46,
  TTDUMP_ERR_NO_BASE = 47,
  TTDUMP_ERR_NO_GPOS = 48,
  TTDUMP_ERR_NO_GSUB = 49,
  TTDUMP_ERR_NO_MEMORY_TEXT = 50,
  // A listing stopped at its output limit (ttdumpOutputLimit); it has no
  // text of the table: the listing's last line says why it ends.
  TTDUMP_ERR_OUTPUT_LIMIT = 59,
  TTDUMP_STATUS_TEXTS = 58,
  TTDUMP_ERR_NO_FONT = 7006,  // no font, or a font without a directory
};

// The text of each listing code 0..57 ("'head' table not found !", ...).
extern const char* const ttdumpStatusTexts[TTDUMP_STATUS_TEXTS];

// The listing code for a missing table of this tag, 0 for a tag without one.
int ttdumpMissingTableStatus(uint32_t tag);

// Creates or empties the file and writes the listing header.
int ttdump(SfntFont* font, const char* fileName);
// Appends the offset table and one line per directory entry.
int ttdumpTableDirectory(SfntFont* font, const char* fileName);
// Appends the directory and the core tables; a table whose listing fails is
// reported on standard output and the next one is listed.
int ttdumpCoreTables(SfntFont* font, const char* fileName);
// Writes the header, then the further tables, reporting failures likewise.
int ttdumpOtherTables(SfntFont* font, const char* fileName);

// Per-table listings, appended to the file.
#define QUILL_TTDUMP_ROUTINE(name) int name(SfntFont* font, const char* fileName);
QUILL_TTDUMP_ROUTINE(ttdumpBASE)
QUILL_TTDUMP_ROUTINE(ttdumpEBLC)
QUILL_TTDUMP_ROUTINE(ttdumpGDEF)
QUILL_TTDUMP_ROUTINE(ttdumpGPOS)
QUILL_TTDUMP_ROUTINE(ttdumpGSUB)
QUILL_TTDUMP_ROUTINE(ttdumpLTSH)
QUILL_TTDUMP_ROUTINE(ttdumpOS2)
QUILL_TTDUMP_ROUTINE(ttdumpVDMX)
QUILL_TTDUMP_ROUTINE(ttdumpVORG)
QUILL_TTDUMP_ROUTINE(ttdumpBsln)
QUILL_TTDUMP_ROUTINE(ttdumpCmap)
QUILL_TTDUMP_ROUTINE(ttdumpCvar)
QUILL_TTDUMP_ROUTINE(ttdumpCvt)
QUILL_TTDUMP_ROUTINE(ttdumpFdsc)
QUILL_TTDUMP_ROUTINE(ttdumpFeat)
QUILL_TTDUMP_ROUTINE(ttdumpFpgm)
QUILL_TTDUMP_ROUTINE(ttdumpFvar)
QUILL_TTDUMP_ROUTINE(ttdumpGasp)
QUILL_TTDUMP_ROUTINE(ttdumpShortCharacterListing)
QUILL_TTDUMP_ROUTINE(ttdumpGvar)
QUILL_TTDUMP_ROUTINE(ttdumpHdmx)
QUILL_TTDUMP_ROUTINE(ttdumpHead)
QUILL_TTDUMP_ROUTINE(ttdumpHhea)
QUILL_TTDUMP_ROUTINE(ttdumpHmtx)
QUILL_TTDUMP_ROUTINE(ttdumpJust)
QUILL_TTDUMP_ROUTINE(ttdumpKern)
QUILL_TTDUMP_ROUTINE(ttdumpLcar)
QUILL_TTDUMP_ROUTINE(ttdumpLoca)
QUILL_TTDUMP_ROUTINE(ttdumpMaxp)
QUILL_TTDUMP_ROUTINE(ttdumpMort)
QUILL_TTDUMP_ROUTINE(ttdumpName)
QUILL_TTDUMP_ROUTINE(ttdumpNameText)
QUILL_TTDUMP_ROUTINE(ttdumpOpbd)
QUILL_TTDUMP_ROUTINE(ttdumpPost)
QUILL_TTDUMP_ROUTINE(ttdumpPrep)
QUILL_TTDUMP_ROUTINE(ttdumpProp)
QUILL_TTDUMP_ROUTINE(ttdumpTrak)
QUILL_TTDUMP_ROUTINE(ttdumpVhea)
QUILL_TTDUMP_ROUTINE(ttdumpVmtx)
#undef QUILL_TTDUMP_ROUTINE
int ttdumpEBDT(SfntFont* font, const char* fileName, int strike, int numGlyphs);

// The dumper of a table tag ('glyf' gives the short character listing, EBDT
// lists every glyph), or null for a tag without one.
using TTDumpRoutine = int (*)(SfntFont* font, const char* fileName);
TTDumpRoutine ttdumpFindRoutine(uint32_t tag);

// Glyph names the layout listings print behind glyph indices: 65536 entries
// of 32 bytes, entry i the name of glyph i; null while no listing needs it.
extern char (*listingGlyphNames)[32];

// ---- the frame every dumper writes through ---------------------------------

// The directory entry of a tag, or null when the font lacks the table.
const TDEntry* ttdumpFindTable(SfntFont* font, uint32_t tag);

// What one listing of a font's tables may write: 1000 times the bytes the
// font's directory and tables span plus 1 KB per glyph. Table data can make
// a listing repeat itself without end (shared glyph images, strikes times
// glyphs, ranges of glyphs behind a few bytes). Real fonts stay far below:
// the largest listing of the test fonts, the 'GPOS' of a Latin Modern face
// whose pair sets are shared by many glyphs, writes 115 times the font's
// bytes.
constexpr uint64_t TTDUMP_OUTPUT_PER_BYTE = 1000;
constexpr uint64_t TTDUMP_OUTPUT_PER_GLYPH = 1024;
uint64_t ttdumpOutputLimit(const SfntFont* font);

// One listing file, open for one call. Lines go through one buffered stream
// that close() flushes; a write that failed anywhere before makes close()
// report TTDUMP_ERR_WRITE, so a full disk is never taken for success. A
// listing of a font writes at most ttdumpOutputLimit(font) bytes, the line
// that says it was cut included: the text past the room left for that line
// is dropped, close() adds the line and reports TTDUMP_ERR_OUTPUT_LIMIT.
class TTDumpFile {
 public:
  TTDumpFile() = default;
  explicit TTDumpFile(const SfntFont* font);
  TTDumpFile(const TTDumpFile&) = delete;
  TTDumpFile& operator=(const TTDumpFile&) = delete;
  ~TTDumpFile();

  // Opens for appending ("a+", created when missing) or, with create set,
  // anew ("w+"). 0 or TTDUMP_ERR_OPEN.
  int open(const char* fileName, bool create = false);
  // 0, TTDUMP_ERR_WRITE when a write failed, TTDUMP_ERR_CLOSE when closing
  // did, TTDUMP_ERR_OUTPUT_LIMIT when the listing was cut.
  int close();
  // True once the listing reached its limit: loops over table data stop.
  bool full() const { return cut_; }

  // A formatted line and its newline; text without a newline; bare newlines.
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void text(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void newlines(int count = 1);
  // Text as it stands, for lines the caller put together itself.
  void raw(const char* text, size_t length);

  // The star line, the title line, the star line and a blank line.
  void banner(const char* title);
  // "Offset" and "Length" of the table's directory entry, then a blank line.
  void offsetAndLength(const TDEntry* entry);

  // The counted stream the lines above go through.
  FILE* stream() const { return file_; }

 private:
  static ssize_t countedWrite(void* self, const char* data, size_t size);
  FILE* file_ = nullptr;    // counted stream, writes into target_
  FILE* target_ = nullptr;  // the listing file
  uint64_t limit_ = UINT64_MAX;
  uint64_t textLimit_ = UINT64_MAX;  // limit_ less the stop line's length
  uint64_t written_ = 0;
  bool cut_ = false;
};

// The star line that opens and closes a dumper's title.
constexpr const char* TTDUMP_STAR_LINE = "   ****************************************";
