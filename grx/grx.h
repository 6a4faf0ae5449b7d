// The glyph repository: every glyph of one 'glyf' or 'CFF ' table (the
// target, source 0) and the glyphs pasted in from other fonts (further
// sources), with edited outlines, names, FD indices and metrics per glyph.
// Plain records and grx functions returning integer statuses.
#pragma once

#include <cstdint>

#include "outline/autohintwidths.h"
#include "outline/hintkernel.h"
#include "outline/kxb.h"
#include "platform/cff/cffkit.h"

struct kxs;
struct GRXCff;
struct GRXGlyfSource;

// Options of the write, copy and statistics operations.
enum : uint32_t {
  GRX_OPT_NOHINTS = 0x01,
  GRX_OPT_AUTOHINT = 0x02,
  GRX_OPT_NOCOMPOSITE = 0x04,
  GRX_OPT_NEWFONT = 0x08,
  GRX_OPT_CID = 0x10,
  GRX_OPT_LONGLOCA = 0x20,
  // CFF charstrings written flat, without subroutines (faster, larger).
  GRX_OPT_FLATCFF = 0x40,
};

// Sort state bits.
enum : uint32_t { GRX_SORTED = 1, GRX_UNIQUE = 2 };

// Source kinds.
enum : uint32_t {
  GRX_SOURCE_NONE = 0,
  GRX_SOURCE_KXS = 1,
  GRX_SOURCE_BLOBS = 2,
  GRX_SOURCE_GLYF = 3,
  GRX_SOURCE_CFF = 4,
  GRX_SOURCE_CID = 5,
};

// Data of a blob source: a concatenation of serialised outlines.
struct GRXBlobs {
  int64_t length;
  uint8_t* bytes;
};

struct GRXSource {
  uint32_t kind;
  void* data;  // owned: kxs*, GRXBlobs*, GRXGlyfSource*, GRXCff*
};

// One glyph, kept small: a CJK font holds 65,535 of them from its open on.
// Its serialised form (grxGlyphEntryWrite) is the fixed 64-byte record of a
// copied glyph range.
struct GRXGlyph {
  char* name;          // owned; null when the name comes from the source
  kxb* edited;         // owned edited outline; null while unchanged
  GRXSource* source;   // into the repository's source array
  int32_t reserved;    // -1 when created
  int32_t key;         // character number (kinds 1, 2) or glyph index (3-5) in the source; -1 none
  int32_t fd;          // chosen FD index; -1 takes the source glyph's own
  uint16_t advanceWidth;
  int16_t lsb;
  uint16_t advanceHeight;
  int16_t tsb;
};

struct GRX {
  int32_t currentGlyph;  // glyph played into the CFF writer; -1 none
  uint32_t options;
  uint32_t sortState;
  int32_t encoding[256];  // glyph index of each code of a name-keyed CFF target; -1 none
  uint32_t sourceCount;
  GRXSource* sources;
  uint32_t glyphCount;
  uint32_t glyphCapacity;
  GRXGlyph* glyphs;
  uint8_t* scratch;  // owned glyph data, or (scratchBorrowed) a borrowed name
  uint32_t scratchSize;
  int32_t scratchBorrowed;
  // Glyph 0's own name while a CFF is written as a new font (it is kept
  // here, not in the scratch block that glyph data replace).
  char* scratchBorrowedName;
  CffCode encodingNodes[256];  // spare nodes for glyphs with several codes
  autohint_params autohint;
  // The standard stem widths of the glyphs autohinted for TrueType
  // (grxAutohintStandardWidths); zero (the record's calloc) is not found.
  enum AutohintWidthState : int32_t { kWidthsNotFound = 0, kWidthsBeingFound, kWidthsFound };
  AutohintWidthState autohintWidthState;
  autohint_standard_widths autohintWidths;
  // Glyph data encoded during a write or a walk (GRXEncodeScope); null
  // outside one.
  struct GRXEncodeCache* encodeCache;
  // The CFF writer's glyph infos, one a glyph, from the begin of a CFF
  // write to its end (grx/grxcffwrite.h); null outside one.
  CffGlyphInfo* writeInfos;
  uint32_t writeInfoCount;
  // The font varies its outlines by point number ('gvar'): a glyph nobody
  // edited is written as stored, an edited one with every point it has,
  // and autohinting that would change a glyph's points is left out.
  int32_t variedOutlines;
};

constexpr uint32_t GRX_ENTRY_SIZE = 64;

// ---- lifecycle and structure ----------------------------------------------------------
GRX* grxNew();
void grxFree(GRX** grx);
int grxAddSource(GRX* grx, void* data, uint32_t kind);
int grxInsertGlyphs(GRX* grx, int32_t index, int32_t count);
int grxRemoveGlyphs(GRX* grx, int32_t first, int32_t last);
int32_t grxNormaliseRange(int32_t count, int32_t* first, int32_t* last);
uint32_t grxGlyphEntrySize();
// The 64-byte little-endian record of glyph index into out: name, edited
// outline, source and the info's pointers as zero words; metrics at 24-31;
// at 32-54 the CFF writer's glyph info of a glyph not being written (flags,
// tag, CID and FD zero, no code).
int grxGlyphEntryWrite(GRX* grx, int32_t index, uint8_t out[GRX_ENTRY_SIZE]);
// The four metrics of record i of a block of such records.
void grxGlyphEntryMetrics(const uint8_t* block, int32_t i, uint16_t* advanceWidth, int16_t* lsb,
                          uint16_t* advanceHeight, int16_t* tsb);

// ---- queries ------------------------------------------------------------------------------
int32_t grxGlyphCount(GRX* grx);
GRXGlyph* grxGlyph(GRX* grx, int32_t index);
// Makes entry the unedited glyph key of source, with no name or FD choice
// of its own.
void grxInitGlyph(GRXGlyph* entry, GRXSource* source, int32_t key);
int32_t grxIndexSourceKey(GRX* grx, int32_t index);
GRXSource* grxIndexSource(GRX* grx, int32_t index);
int32_t grxIndexSourceKind(GRX* grx, int32_t index);
const char* grxIndexName(GRX* grx, int32_t index);
kxb* grxIndexEditedOutline(GRX* grx, int32_t index);
int32_t* grxEncoding(GRX* grx);
GRXSource* grxTarget(GRX* grx);
int32_t grxTargetKind(GRX* grx);
int32_t grxTargetOutlineKind(GRX* grx);
int32_t grxTargetUnitsPerEm(GRX* grx);
int grxIsTarget(GRX* grx, const GRXSource* source);
kxs* grxTargetKxs(GRX* grx);
GRXCff* grxTargetCff(GRX* grx);
int32_t grxSourceOutlineKind(const GRXSource* source);
int32_t grxSourceUnitsPerEm(const GRXSource* source, int32_t fd);
int32_t grxSourceGlyphCount(const GRXSource* source);
int32_t grxSourceIndex(const GRXSource* source, int32_t key);
int32_t grxIndexUnitsPerEm(GRX* grx, int32_t index);
int32_t grxIndexOutlineKind(GRX* grx, int32_t index);
double grxSourceScale(GRX* grx, const GRXSource* source);
int32_t grxIndexNumberOrIndex(GRX* grx, int32_t index);

// ---- outlines -------------------------------------------------------------------------------
kxb* grxIndexOutline(GRX* grx, int32_t index, int prepare);
// The glyph's outline from its source as grxIndexOutline makes it for an
// unedited glyph, also when the glyph is edited (a new outline, the
// caller's to delete).
kxb* grxIndexStoredOutline(GRX* grx, int32_t index, int prepare);
void grxIndexReleaseOutline(GRX* grx, int32_t index, kxb** outline);
void grxIndexEmptyOutline(GRX* grx, int32_t index, kxb* outline);

// ---- glyph information and metrics ---------------------------------------------------------
int grxIndexGlyphInfo(GRX* grx, int32_t index, int32_t* key, GRXSource** source, const char** name, int32_t* cid,
                      int32_t* fd, int32_t* advance, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax);
int grxIndexSetNameAndFd(GRX* grx, int32_t index, const char* name, int32_t fd);
// The box of an outline (xMin, yMin, xMax, yMax) in its table's own terms:
// a cubic outline's curves with their extrema (a CFF glyph's box), a
// quadratic outline's points rounded as the glyf encoder rounds them, other
// kinds their points. written: moved by the left side bearing as the table
// writers move it (else where the points stand). False without points.
bool grxOutlineBox(kxb* outline, bool written, double box[4]);
// The left side bearing of an outline once written: the floor of its
// written box's xMin (the bearing itself without points).
int32_t grxOutlineBearing(kxb* outline);
// The bearing the glyf encoder gives a quadratic outline (its own rounded
// down), where it puts the outline's rounded xMin.
double grxGlyfWrittenBearing(const kxb* outline);
// Metric records {u16 advance, i16 side bearing}.
struct GRXMetric {
  uint16_t advance;
  int16_t bearing;
};
int grxIndexSetHorizontalMetrics(GRX* grx, int32_t start, const GRXMetric* records, int32_t count);
int grxIndexSetVerticalMetrics(GRX* grx, int32_t start, const GRXMetric* records, int32_t count);
int grxHorizontalMetrics(GRX* grx, GRXMetric** records, int32_t* count);
int grxVerticalMetrics(GRX* grx, GRXMetric** records, int32_t* count);
int grxDefaultMetrics(GRX* grx, int which);

// ---- numbering and order ---------------------------------------------------------------------
int32_t grxIndexNumber(const GRXGlyph* entry);
int grxCompareNumbers(const GRXGlyph* a, const GRXGlyph* b);
int grxCompareEntries(const GRXGlyph* a, const GRXGlyph* b);
void grxUpdateSortState(GRX* grx);
void grxSortState(GRX* grx);
// mode 1: all bits set; mode 0: any bit set.
int grxTestSortState(GRX* grx, uint32_t bits, int mode);

// ---- edits ---------------------------------------------------------------------------------
// Statuses of the edits besides 0 (done) and the outline library's codes.
enum : int {
  GRX_EDIT_UNCHANGED = -1,    // set: the glyph holds that outline already; revert: no edit to revert
  GRX_EDIT_BAD_ARGUMENT = 1,  // no such glyph, no outline, or no table glyph to go back to
  GRX_EDIT_NO_MEMORY = 2,
  GRX_PASTE_TOO_MANY = 3,     // a paste would pass 65,535 glyphs
};
int grxIndexSetKxb(GRX* grx, int32_t index, kxb* outline, int takeNumber);
int grxIndexRevertGlyph(GRX* grx, int32_t index);
int32_t grxIndexChanged(GRX* grx, int32_t index, int direction);
int grxIndexIsUnchanged(GRX* grx, int32_t index);
// Pasted glyph ranges: glyf and loca bytes (loca in the given format) or a
// CFF written as a new font (its glyph 0 skipped), with a block of 64-byte
// entry records whose metrics are scaled to the target's units. 0; the glyf
// source's or context's status; 1 no memory; GRX_PASTE_TOO_MANY when the
// repository would pass 65,535 glyphs (nothing inserted).
int grxPasteGlyf(GRX* grx, int32_t index, const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca,
                 uint32_t locaLength, int16_t locaFormat, uint16_t unitsPerEm, const uint8_t* metrics,
                 int32_t metricsCount);
int grxPasteCff(GRX* grx, int32_t index, const uint8_t* cff, uint32_t length, const uint8_t* metrics,
                int32_t metricsCount);
// Frees the names of the glyphs in the clamped range; last + 1, or 0 for an
// empty range.
int32_t grxClearNames(GRX* grx, int32_t first, int32_t last);

// ---- CFF and glyf tables ------------------------------------------------------------------
int grxCreateFromCff(GRX** grx, const uint8_t* cff, uint32_t length);
int grxReadCffTable(const uint8_t* table, uint32_t length, GRX** grx);
// The same without the copy: the repository reads the font directory's own
// table buffer in place and holds it (fontlib/sfnt.h) until grxFreeTable, so
// that the directory may replace or release it meanwhile. Only for a buffer
// that the directory released through SfntFreeTableData.
int grxReadHeldCffTable(const uint8_t* table, uint32_t length, GRX** grx);
void grxFreeTable(GRX** grx);
int grxCffCharsetKind(GRX* grx);
int grxCffEncodingKind(GRX* grx);
int32_t grxIndexCid(GRX* grx, int32_t index);
// The CID a glyph has or will get in a CID-keyed CFF write: from its
// "CID%d" name, else its CID source; -1 when neither tells.
int32_t grxIndexCidForWrite(GRX* grx, int32_t index);
// The target's top-dictionary copy (CFF targets), else null.
CffTopDict* grxTopDict(GRX* grx);

int grxReadGlyfTable(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t indexToLocFormat, uint16_t unitsPerEm, GRX** grx);
int grxKxbDrawGlyfDataGlyph(GRX* grx, int32_t index, kxb* outline);
