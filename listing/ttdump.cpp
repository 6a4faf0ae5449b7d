// The listing frame: status texts, the listing file every dumper writes
// through, the listing header, the table directory and the two drivers. Tags
// without a decoding listing yet print their bytes in hexadecimal.
#include "listing/ttdump.h"

#include <algorithm>
#include <cstring>
#include <stdio_ext.h>
#include <ctime>
#include <string>

#include "fontlib/basics.h"
#include "fontlib/maxp.h"
#include "listing/parsers.h"

char (*listingGlyphNames)[32] = nullptr;

// The position of a text is its status code, so entries may not be reordered or dropped.
// ttdumpMissingTableStatus also reads the tags out of these texts, which makes their exact wording
// part of the lookup.
const char* const ttdumpStatusTexts[TTDUMP_STATUS_TEXTS] = {
    "Buffer too small !",
    "Bad Index !",
    "'post' table not found !",
    "'head' table not found !",
    "'loca' table not found !",
    "'maxp' table not found !",
    "'hmtx' table not found !",
    "'hhea' table not found !",
    "'glyp' table not found !",
    "'cmap' table not found !",
    "Can't open file !",
    "'name' table not found !",
    "'OS/2' table not found !",
    "'cvt' table not found !",
    "'fpgm' table not found !",
    "'hdmx' table not found !",
    "'kern' table not found !",
    "'LTSH' table not found !",
    "'prep' table not found !",
    "'WIN' table not found !",
    "Can't read file !",
    "'VDMX' table not found !",
    "'FOCA' table not found !",
    "'PCLT' table not found !",
    "VYR Number not found !",
    "'mort' table not found !",
    "Character layout file ($lg/tt.cha) not found !",
    "'bsln' table not found !",
    "'fdsc' table not found !",
    "'feat' table not found !",
    "Can't write file !",
    "'cvar' table not found !",
    "'gvar' table not found !",
    "'fvar' table not found !",
    "'prop' table not found !",
    "'vmtx' table not found !",
    "'vhea' table not found !",
    "'trak' table not found !",
    "'opbd' table not found !",
    "'lcar' table not found !",
    "Can't close file !",
    "'just' table not found !",
    "VYR_LINE_PRINTER environment not found !",
    "VYR_PS_PRINTER environment not found !",
    "'EBLC' table not found !",
    "'EBDT' table not found !",
    "'gasp' table not found !",
    "'BASE' table not found !",
    "'GPOS' table not found !",
    "'GSUB' table not found !",
    " Allocation Failure !",
    "'HFMX' table not found !",
    "'CID' table not found !",
    "'BBOX' table not found !",
    "'ALMX' table not found !",
    "'FNAM' table not found !",
    "'VFMX' table not found !",
    "Unused Error Message   !",
};

int ttdumpMissingTableStatus(uint32_t tag) {
  // Each "'xxxx' table not found !" text names the tag its code stands for.
  for (int code = 1; code < TTDUMP_STATUS_TEXTS; ++code) {
    // For "'cvt' table not found !" the quotes enclose three characters, n is 3 and the blank
    // already in name[3] completes the tag 'cvt ', giving code 13. Texts that do not open with a
    // quote, such as "Can't open file !", are passed over.
    const char* t = ttdumpStatusTexts[code];
    if (t[0] != '\'') continue;
    const char* end = std::strchr(t + 1, '\'');
    if (!end || std::strcmp(end, "' table not found !") != 0) continue;
    char name[4] = {' ', ' ', ' ', ' '};
    const size_t n = size_t(end - t - 1);
    if (n > 4) continue;
    std::memcpy(name, t + 1, n);
    if (SFNT_TAG(name[0], name[1], name[2], name[3]) == tag) return code;
  }
  return 0;
}

// ---- frame -----------------------------------------------------------------

const TDEntry* ttdumpFindTable(SfntFont* font, uint32_t tag) {
  // The checks let dumpers pass a null font or one without a directory and get the same null as
  // for an absent table.
  if (!font || !font->header || !font->header->entries) return nullptr;
  TDEntry* entry = nullptr;
  return SfntFindTable(font, tag, &entry) ? entry : nullptr;
}

uint64_t ttdumpOutputLimit(const SfntFont* font) {
  // The directory at least: a font without tables still lists its header.
  uint64_t span = 12;
  // 12 bytes for the offset table and 16 for each directory entry.
  if (font && font->header) span += 16 * uint64_t(font->header->numTables);
  if (font && font->header && font->header->entries)
    for (uint32_t i = 0; i < font->header->numTables; ++i) {
      const TDEntry& e = font->header->entries[i];
      // The span is the furthest table end, not the sum of the lengths, so overlapping tables
      // count once. The sum is made in 64 bits because offset plus length can exceed 32. With a
      // furthest end of 1500 and 20 glyphs the limit is 1000 * 1500 + 1024 * 20 = 1520480 bytes.
      span = std::max<uint64_t>(span, uint64_t(e.offset) + e.length);
    }
  const uint64_t glyphs = font && font->info ? font->info->numGlyphs : 0;
  return TTDUMP_OUTPUT_PER_BYTE * span + TTDUMP_OUTPUT_PER_GLYPH * glyphs;
}

namespace {

// The last line of a listing cut at its limit.
std::string stopLine(uint64_t limit) {
  return "\n   *** Listing stopped: it reached its limit of " + std::to_string(limit) + " bytes. ***\n";
}

}  // namespace

TTDumpFile::TTDumpFile(const SfntFont* font) : limit_(ttdumpOutputLimit(font)) {
  // The stop line contains the limit itself, so its length varies with the number of digits. With
  // a limit of 12000 the line takes 66 bytes and 11934 remain for the text. close() must build the
  // line from the same limit_ for the total to hold.
  const uint64_t line = stopLine(limit_).size();
  textLimit_ = limit_ > line ? limit_ - line : 0;
}

TTDumpFile::~TTDumpFile() {
  // Only a listing that never reached close() still has streams here. The counted stream goes
  // first, since closing it flushes its buffer into target_; errors are not reported on this path.
  if (file_) std::fclose(file_);
  if (target_) std::fclose(target_);
}

// The stream calls this when its buffer is written out, not for each line, so cut_ and full() can
// turn true well after the line that crossed the limit. The count covers what this object wrote,
// not what the file held before.
ssize_t TTDumpFile::countedWrite(void* self, const char* data, size_t size) {
  auto* f = static_cast<TTDumpFile*>(self);
  size_t n = size;
  // With a text limit of 11934 and 11900 bytes written, a block of 100 is cut to 34. Later blocks
  // are cut to 0 and skip the write.
  if (f->written_ + n > f->textLimit_) {
    n = size_t(f->textLimit_ - f->written_);
    f->cut_ = true;
  }
  if (n && std::fwrite(data, 1, n, f->target_) != n) return -1;
  f->written_ += n;
  // What lies past the limit is dropped on purpose, not a failed write.
  return ssize_t(size);
}

int TTDumpFile::open(const char* fileName, bool create) {
  // An object that is already open refuses a second file. The byte count and the cut mark are not
  // reset here or in close(), so each listing needs an object of its own.
  if (file_ || target_ || !fileName) return TTDUMP_ERR_OPEN;
  target_ = std::fopen(fileName, create ? "w+" : "a+");
  if (!target_) return TTDUMP_ERR_OPEN;
  // Every line passes through a counting stream, also those a listing
  // writes to stream() itself.
  cookie_io_functions_t io{nullptr, &TTDumpFile::countedWrite, nullptr, nullptr};
  // The stream keeps this object's address as its cookie, so the object must stay where it is
  // while the file is open; the deleted copy operations help to ensure that.
  file_ = fopencookie(this, "w", io);
  if (!file_) {
    std::fclose(target_);
    target_ = nullptr;
    return TTDUMP_ERR_OPEN;
  }
  // Listings of whole fonts run to megabytes: a larger buffer writes them
  // in fewer calls.
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  // One thread writes a listing: the stream need not lock for every call.
  __fsetlocking(file_, FSETLOCKING_BYCALLER);
  __fsetlocking(target_, FSETLOCKING_BYCALLER);
  return TTDUMP_OK;
}

int TTDumpFile::close() {
  if (!file_) return TTDUMP_ERR_CLOSE;
  // The buffers are written out first, so that a write the device refused
  // shows as a write error rather than passing unnoticed.
  bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  // No close function was given to the counted stream, so this leaves target_ open for the stop
  // line.
  std::fclose(file_);
  FILE* f = target_;
  // Clearing both members keeps the destructor from closing the streams again.
  file_ = target_ = nullptr;
  // The stop line goes straight to the file, past the counting, into the room the constructor kept
  // for it.
  if (cut_) {
    const std::string line = stopLine(limit_);
    std::fwrite(line.data(), 1, line.size(), f);
  }
  written = written && std::fflush(f) == 0 && !std::ferror(f);
  // The file is closed whether or not the writes succeeded. A write error then takes precedence
  // over a close error, and both over the report of a cut listing.
  const bool closed = std::fclose(f) == 0;
  if (!written) return TTDUMP_ERR_WRITE;
  if (!closed) return TTDUMP_ERR_CLOSE;
  return cut_ ? TTDUMP_ERR_OUTPUT_LIMIT : TTDUMP_OK;
}

void TTDumpFile::line(const char* format, ...) {
  // Without an open file the output calls do nothing, so a dumper has to check the result of
  // open() itself.
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file_, format, args);
  va_end(args);
  std::fputc('\n', file_);
}

void TTDumpFile::text(const char* format, ...) {
  if (!file_) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file_, format, args);
  va_end(args);
}

void TTDumpFile::raw(const char* text, size_t length) {
  // No format is applied: a '%' is printed as it is and the text needs no terminating zero.
  if (file_ && length) std::fwrite(text, 1, length, file_);
}

void TTDumpFile::newlines(int count) {
  for (int i = 0; file_ && i < count; ++i) std::fputc('\n', file_);
}

void TTDumpFile::banner(const char* title) {
  line("%s", TTDUMP_STAR_LINE);
  line("%s", title);
  line("%s", TTDUMP_STAR_LINE);
  newlines();
}

void TTDumpFile::offsetAndLength(const TDEntry* entry) {
  // A null entry prints 0 for both numbers.
  line("   Offset: %8u", entry ? entry->offset : 0u);
  line("   Length: %8u", entry ? entry->length : 0u);
  newlines();
}

namespace {

// The highest byte of the tag is the first character: 0x63767420 gives "cvt ". Bytes outside
// printable ASCII become '?', so a damaged tag can't put control characters into the listing.
void tagText(uint32_t tag, char out[5]) {
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = static_cast<unsigned char>(tag >> (24 - 8 * i));
    out[i] = (c >= 0x20 && c < 0x7F) ? char(c) : '?';
  }
  out[4] = 0;
}

}  // namespace

// ---- header and directory --------------------------------------------------

int ttdump(SfntFont* font, const char* fileName) {
  if (!font) return TTDUMP_ERR_NO_FONT;
  TTDumpFile f(font);
  // This open empties an existing file, unlike those of the table dumpers, so the header has to be
  // written before anything that should stay.
  if (f.open(fileName, true)) return TTDUMP_ERR_OPEN;
  f.line("   True Type Table Listing");
  f.line("   -----------------------");
  f.newlines();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[64];
  // asctime_r ends its text with a newline of its own, so a blank line follows the date. The date
  // is left out when the clock or the conversion fails.
  if (now != std::time_t(-1) && localtime_r(&now, &local) && asctime_r(&local, date)) f.line("   Date:\t%s", date);
  // Only '/' separates the folder from the file name; a path without one
  // has an empty folder.
  const char* path = font->path ? font->path : "";
  // "/fonts/a.ttf" gives the folder "/fonts" and the file name "a.ttf".
  const char* slash = std::strrchr(path, '/');
  const std::string folder = slash ? std::string(path, size_t(slash - path)) : std::string();
  f.line("   Directory:\t%s", folder.c_str());
  f.newlines();
  f.line("   Filename:\t%s", slash ? slash + 1 : path);
  f.newlines(2);
  return f.close();
}

int ttdumpTableDirectory(SfntFont* font, const char* fileName) {
  if (!font || !font->header) return TTDUMP_ERR_NO_FONT;
  TTDumpFile f(font);
  if (f.open(fileName)) return TTDUMP_ERR_OPEN;
  const TDHeader* h = font->header;
  f.line("%s", TTDUMP_STAR_LINE);
  f.line("   *********** Table Directory ************");
  f.line("%s", TTDUMP_STAR_LINE);
  f.newlines();
  // The version is read as a 16.16 number: 0x00010000 prints as 1.00, while the tag 'OTTO' of a
  // CFF font prints as 20308.33.
  f.line("   version:       %6.2f", ttdumpFixed(int32_t(h->version)));
  f.line("   numTables:     %6d", h->numTables);
  f.line("   searchRange:   %6d", h->searchRange);
  f.line("   entrySelector: %6d", h->entrySelector);
  f.line("   rangeShift:    %6d", h->rangeShift);
  f.newlines();
  f.line("   tag       offset      length      checksum");
  f.line("   ------------------------------------------");
  // A header without entries still lists its fields and the column heads.
  for (uint32_t i = 0; h->entries && i < h->numTables; ++i) {
    const TDEntry& e = h->entries[i];
    char name[5];
    tagText(e.tag, name);
    // The cast matches the checksum to the 'l' in its format, whatever the width of unsigned long.
    f.line("   %s    %8u    %8u    %10lX", name, e.offset, e.length, static_cast<unsigned long>(e.checkSum));
  }
  f.newlines(2);
  return f.close();
}

// ---- drivers ---------------------------------------------------------------

namespace {

using Dumper = int (*)(SfntFont*, const char*);

// The tag serves the message alone and takes no part in finding the table; the dumper looks up its
// own tag.
struct DriverTable {
  const char* tag;  // as the messages write it
  Dumper dumper;
};

// The message is a printf format and must take the tag as %s and then the status as %d. Each
// dumper opens, appends to and closes the file by itself, so one failure leaves the others
// unaffected and the output limit applies to each table separately.
void listTables(SfntFont* font, const char* fileName, const DriverTable* tables, size_t count, const char* message) {
  for (size_t i = 0; i < count; ++i) {
    const int status = tables[i].dumper(font, fileName);
    if (status) std::printf(message, tables[i].tag, status);
  }
  std::fflush(stdout);
}

}  // namespace

int ttdumpCoreTables(SfntFont* font, const char* fileName) {
  // Only a failure of the directory listing is returned. Once the tables are being listed their
  // failures are just printed, and the result is 0 even if none could be listed.
  if (const int status = ttdumpTableDirectory(font, fileName)) return status;
  static const DriverTable kCore[] = {
      {"cmap", ttdumpCmap}, {"head", ttdumpHead},     {"hhea", ttdumpHhea}, {"hmtx", ttdumpHmtx}, {"loca", ttdumpLoca},
      {"maxp", ttdumpMaxp}, {"name", ttdumpNameText}, {"post", ttdumpPost}, {"OS/2", ttdumpOS2},
  };
  listTables(font, fileName, kCore, sizeof kCore / sizeof kCore[0], "\n>>> ERROR during listing '%s' table (%d) !\n");
  return TTDUMP_OK;
}

int ttdumpOtherTables(SfntFont* font, const char* fileName) {
  // ttdump empties the file, so when both drivers write to the same file this one has to run
  // before ttdumpCoreTables.
  if (const int status = ttdump(font, fileName)) return status;
  static const DriverTable kOther[] = {
      {"cvt", ttdumpCvt},   {"fpgm", ttdumpFpgm}, {"hdmx", ttdumpHdmx}, {"kern", ttdumpKern}, {"LTSH", ttdumpLTSH},
      {"prep", ttdumpPrep}, {"VDMX", ttdumpVDMX}, {"mort", ttdumpMort}, {"vhea", ttdumpVhea}, {"vmtx", ttdumpVmtx},
  };
  listTables(font, fileName, kOther, sizeof kOther / sizeof kOther[0], "\n>>> INFO:  can't list '%s' table (%d) !\n");
  return TTDUMP_OK;
}

namespace {

// The glyphs 0 to maxp's numGlyphs, as the table node lists them.
int ttdumpEBDTAllGlyphs(SfntFont* font, const char* fileName) {
  // The count stays 0 when maxp is absent or can't be parsed, and ttdumpEBDT is still called, so
  // the status comes from the EBDT listing and not from maxp.
  int glyphs = 0;
  MaxpTable* maxp = nullptr;
  if (const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('m', 'a', 'x', 'p'))) {
    if (SfntExtIntMaxp(e->data, &maxp, e->length) == SFNT_OK) glyphs = maxp->numGlyphs;
    SfntFreeMaxp(&maxp);
  }
  return ttdumpEBDT(font, fileName, 0, glyphs);
}

}  // namespace

TTDumpRoutine ttdumpFindRoutine(uint32_t tag) {
  // Tags are compared as whole 32-bit values, so case and the trailing blank of 'cvt ' matter. A
  // new dumper needs an entry here to be found by tag; the driver tables above are separate lists
  // and may name another dumper, as they do for 'name'.
  static const struct {
    uint32_t tag;
    TTDumpRoutine routine;
  } kRoutines[] = {
      {SFNT_TAG('B', 'A', 'S', 'E'), ttdumpBASE}, {SFNT_TAG('E', 'B', 'D', 'T'), ttdumpEBDTAllGlyphs},
      {SFNT_TAG('E', 'B', 'L', 'C'), ttdumpEBLC}, {SFNT_TAG('G', 'D', 'E', 'F'), ttdumpGDEF},
      {SFNT_TAG('G', 'P', 'O', 'S'), ttdumpGPOS}, {SFNT_TAG('G', 'S', 'U', 'B'), ttdumpGSUB},
      {SFNT_TAG('L', 'T', 'S', 'H'), ttdumpLTSH}, {SFNT_TAG('O', 'S', '/', '2'), ttdumpOS2},
      {SFNT_TAG('V', 'D', 'M', 'X'), ttdumpVDMX}, {SFNT_TAG('V', 'O', 'R', 'G'), ttdumpVORG},
      {SFNT_TAG('b', 's', 'l', 'n'), ttdumpBsln}, {SFNT_TAG('c', 'm', 'a', 'p'), ttdumpCmap},
      {SFNT_TAG('c', 'v', 'a', 'r'), ttdumpCvar}, {SFNT_TAG('c', 'v', 't', ' '), ttdumpCvt},
      {SFNT_TAG('f', 'd', 's', 'c'), ttdumpFdsc}, {SFNT_TAG('f', 'e', 'a', 't'), ttdumpFeat},
      {SFNT_TAG('f', 'p', 'g', 'm'), ttdumpFpgm}, {SFNT_TAG('f', 'v', 'a', 'r'), ttdumpFvar},
      {SFNT_TAG('g', 'a', 's', 'p'), ttdumpGasp}, {SFNT_TAG('g', 'l', 'y', 'f'), ttdumpShortCharacterListing},
      {SFNT_TAG('g', 'v', 'a', 'r'), ttdumpGvar}, {SFNT_TAG('h', 'd', 'm', 'x'), ttdumpHdmx},
      {SFNT_TAG('h', 'e', 'a', 'd'), ttdumpHead}, {SFNT_TAG('h', 'h', 'e', 'a'), ttdumpHhea},
      {SFNT_TAG('h', 'm', 't', 'x'), ttdumpHmtx}, {SFNT_TAG('j', 'u', 's', 't'), ttdumpJust},
      {SFNT_TAG('k', 'e', 'r', 'n'), ttdumpKern}, {SFNT_TAG('l', 'c', 'a', 'r'), ttdumpLcar},
      {SFNT_TAG('l', 'o', 'c', 'a'), ttdumpLoca}, {SFNT_TAG('m', 'a', 'x', 'p'), ttdumpMaxp},
      {SFNT_TAG('m', 'o', 'r', 't'), ttdumpMort}, {SFNT_TAG('n', 'a', 'm', 'e'), ttdumpName},
      {SFNT_TAG('o', 'p', 'b', 'd'), ttdumpOpbd}, {SFNT_TAG('p', 'o', 's', 't'), ttdumpPost},
      {SFNT_TAG('p', 'r', 'e', 'p'), ttdumpPrep}, {SFNT_TAG('p', 'r', 'o', 'p'), ttdumpProp},
      {SFNT_TAG('t', 'r', 'a', 'k'), ttdumpTrak}, {SFNT_TAG('v', 'h', 'e', 'a'), ttdumpVhea},
      {SFNT_TAG('v', 'm', 't', 'x'), ttdumpVmtx},
  };
  for (const auto& r : kRoutines)
    if (r.tag == tag) return r.routine;
  return nullptr;
}
