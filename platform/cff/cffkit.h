// The CFF kit's shared records: memory and stream callbacks, the glyph
// callbacks through which a glyph program is played, the glyph info, the top,
// font and Private dictionaries, the glyph-bounds record and the status codes.
// The reader (cffread.h) and writer (cffwrite.h) both speak these records.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Status codes (one list; cffErrorText turns a code into its text) ----
enum CffStatus : int {
  CFF_OK = 0,
  CFF_ERR_NO_MEMORY,         // the memory callback failed
  CFF_ERR_STREAM,            // a stream could not be opened, read or written
  CFF_ERR_VERSION,           // the caller was built against another kit version
  CFF_ERR_NOT_CFF,           // not a CFF version 1 table
  CFF_ERR_BAD_INDEX,         // an INDEX runs past the data or its offsets do not ascend
  CFF_ERR_BAD_DICT,          // a DICT is malformed or an offset lies outside the data
  CFF_ERR_BAD_CHARSET,       // the charset is malformed or runs past the data
  CFF_ERR_BAD_ENCODING,      // the encoding is malformed or runs past the data
  CFF_ERR_BAD_FDSELECT,      // FDSelect is malformed or names an FD beyond the FDArray
  CFF_ERR_TOO_MANY_GLYPHS,   // more than 65,535 glyphs
  CFF_ERR_NO_FONT,           // the call needs a begun font
  CFF_ERR_BAD_GLYPH,         // no glyph with that index, name or CID
  CFF_ERR_CS_STACK,          // a charstring overflowed or underflowed its argument stack
  CFF_ERR_CS_SUBR_DEPTH,     // subroutines nested deeper than 10
  CFF_ERR_CS_SUBR_INDEX,     // a subroutine number outside its INDEX
  CFF_ERR_CS_PAST_END,       // a charstring ran past its end without endchar
  CFF_ERR_CS_OPERATOR,       // a reserved or unsupported charstring operator
  CFF_ERR_CS_SEAC,           // a seac names a glyph the font lacks, or nests
  CFF_ERR_QUIT,              // the begin callback answered quit
  CFF_ERR_CALLBACK_FAIL,     // the begin callback answered fail
  CFF_ERR_CALL_ORDER,        // writer calls out of order
  CFF_ERR_DUP_NOTDEF,        // a second ".notdef"
  CFF_ERR_DUP_NAME,          // a glyph name already written
  CFF_ERR_DUP_CID,           // a CID already written
  CFF_ERR_GLYPH0,            // glyph 0 is not ".notdef" (CID 0 in a CID font)
  CFF_ERR_NO_GLYPHS,         // a font without glyphs
  CFF_ERR_GLYPH_KIND,        // a CID glyph in a name-keyed font or the reverse
  CFF_ERR_COUNT
};
const char* cffErrorText(int code);

// ---- Memory: one manage callback with realloc semantics is the only allocator.
// size 0 frees ptr (returns null); a null ptr gets a new zero-filled block;
// otherwise ptr is resized.
struct CffMemory {
  void* ctx;
  void* (*manage)(CffMemory* mem, void* ptr, size_t size);
};
// The C library behind a CffMemory (for callers without their own).
void cffDefaultMemory(CffMemory* mem);

// ---- Streams, opened by id.
enum : int {
  CFF_STREAM_SOURCE = 5,   // the CFF table to read
  CFF_STREAM_DEST = 11,    // the font set the writer makes
  CFF_STREAM_TMP = 12,     // the writer's scratch
};
// status answers
enum : int { CFF_STREAM_OK = 0, CFF_STREAM_ERROR = 1, CFF_STREAM_EOF = 2 };

struct CffStreams {
  void* direct;
  void* indirect;
  // Null when the id has no stream. size is a hint of the bytes to come.
  void* (*open)(CffStreams* cb, int id, size_t size);
  int (*seek)(CffStreams* cb, void* stream, int64_t offset);  // 0 or -1
  int64_t (*tell)(CffStreams* cb, void* stream);              // -1 on error
  // Hands out the bytes from the position onward (possibly the whole rest)
  // and moves past them; 0 at the end or on error.
  size_t (*read)(CffStreams* cb, void* stream, const char** ptr);
  size_t (*write)(CffStreams* cb, void* stream, size_t count, const char* bytes);
  int (*status)(CffStreams* cb, void* stream);
  int (*close)(CffStreams* cb, void* stream);
};

// ---- Glyph info.
enum : uint16_t {
  CFF_GLYPH_CID = 0x0001,   // keyed by CID, not by name
  CFF_GLYPH_SEEN = 0x0002,  // already played since the last reset
};
// One code of a glyph; further codes hang off next.
struct CffCode {
  CffCode* next;
  uint32_t code;  // CFF_NO_CODE when unencoded
};
constexpr uint32_t CFF_NO_CODE = 0xFFFFFFFFu;

struct CffGlyphInfo {
  uint16_t flags;
  uint16_t tag;        // glyph index in the source font
  const char* name;    // name-keyed glyphs
  int32_t nameId;      // the name's SID, or -1
  CffCode codes;       // encoding list
  uint16_t cid;
  uint8_t fd;
  int64_t offset;      // where the charstring lies in the source
  int32_t length;
};
void cffInitGlyphInfo(CffGlyphInfo* info);

// ---- Glyph callbacks.
enum : int {  // answers of begin
  CFF_BEGIN_CONTINUE = 0,
  CFF_BEGIN_WIDTH_ONLY = 1,
  CFF_BEGIN_SKIP = 2,
  CFF_BEGIN_QUIT = 3,
  CFF_BEGIN_FAIL = 4,
};
enum : int {  // flags of stem
  CFF_STEM_VERT = 0x01,       // a vertical stem (x edges)
  CFF_STEM_CNTR = 0x02,       // a counter-control stem (from cntrmask); with 8 the first of a group
  CFF_STEM_EDGE = 0x04,       // an edge (ghost) stem: width -20 (top) or -21 (bottom)
  CFF_STEM_NEW_SET = 0x08,    // the first stem of a replacement hint set
};

struct CffGlyphCallbacks {
  void* direct;
  void* indirect;
  CffGlyphInfo* info;
  int (*begin)(CffGlyphCallbacks* cb, CffGlyphInfo* info);
  void (*width)(CffGlyphCallbacks* cb, double hAdv);
  void (*move)(CffGlyphCallbacks* cb, double x0, double y0);
  void (*line)(CffGlyphCallbacks* cb, double x1, double y1);
  void (*curve)(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3);
  // Null: no stems are reported.
  void (*stem)(CffGlyphCallbacks* cb, int flags, double edge0, double edge1);
  // Null: flex is played as two curves.
  void (*flex)(CffGlyphCallbacks* cb, double depth, double x1, double y1, double x2, double y2, double x3, double y3,
               double x4, double y4, double x5, double y5, double x6, double y6);
  // Operators the kit does not interpret itself (none in Type 2 today).
  void (*genop)(CffGlyphCallbacks* cb, int count, const double* args, int op);
  // Null: the base and accent glyphs are played into the path.
  void (*seac)(CffGlyphCallbacks* cb, double adx, double ady, int bchar, int achar);
  void (*end)(CffGlyphCallbacks* cb);
};

// ---- Dictionaries. Arrays hold a count and up to their capacity of values.
constexpr int32_t CFF_UNSET_INT = INT32_MIN;          // an optional integer not in the font
constexpr float CFF_UNSET_REAL = -2147483648.0f;      // an optional real not in the font

struct CffIntArray16 { int32_t count; int32_t array[16]; };
struct CffRealArray14 { int32_t count; float array[14]; };
struct CffRealArray12 { int32_t count; float array[12]; };
struct CffRealArray10 { int32_t count; float array[10]; };
struct CffRealArray6 { int32_t count; float array[6]; };

struct CffPrivateDict {
  CffRealArray14 BlueValues;
  CffRealArray10 OtherBlues;
  CffRealArray14 FamilyBlues;
  CffRealArray10 FamilyOtherBlues;
  float BlueScale;
  float BlueShift;
  float BlueFuzz;
  float StdHW;  // CFF_UNSET_REAL when absent
  float StdVW;
  CffRealArray12 StemSnapH;
  CffRealArray12 StemSnapV;
  int32_t ForceBold;
  int32_t LanguageGroup;
  float ExpansionFactor;
  float initialRandomSeed;
  float defaultWidthX;
  float nominalWidthX;
};

struct CffFontDict {
  char* FontName;
  int32_t PaintType;
  CffRealArray6 FontMatrix;  // count 0 when the font gives none
  CffPrivateDict Private;
};

enum : int32_t { CFF_TOP_CID = 0x0001 };

struct CffTopDict {
  int32_t flags;  // CFF_TOP_CID
  char* version;
  char* Notice;
  char* Copyright;
  char* FullName;
  char* FamilyName;
  char* Weight;
  int32_t isFixedPitch;
  float ItalicAngle;
  float UnderlinePosition;
  float UnderlineThickness;
  int32_t UniqueID;    // CFF_UNSET_INT when absent
  float FontBBox[4];   // left, bottom, right, top
  // The top DICT's own FontMatrix (count 0 when it gives none); a name-keyed
  // font's FDArray[0] carries the same matrix.
  CffRealArray6 FontMatrix;
  float StrokeWidth;
  CffIntArray16 XUID;
  char* PostScript;    // the PostScript string without its FSType
  int32_t FSType;      // from "/FSType n def" in the PostScript string; CFF_UNSET_INT when absent
  char* BaseFontName;
  int32_t CharstringType;
  // CID-keyed fonts
  char* CIDFontName;
  char* Registry;
  char* Ordering;
  int32_t Supplement;
  float CIDFontVersion;
  int32_t CIDFontRevision;
  int32_t CIDFontType;
  int32_t CIDCount;
  int32_t UIDBase;     // CFF_UNSET_INT when absent
  struct {
    int32_t count;
    CffFontDict* array;
  } FDArray;
  int32_t glyphCount;  // -1 when the font gives none
};

// Defaults of every field; a top dictionary's FDArray is left as given.
void cffInitPrivateDict(CffPrivateDict* pd);
void cffInitFontDict(CffFontDict* fd);
void cffInitTopDict(CffTopDict* top);

// ---- Glyph bounds: callbacks that compute a glyph's exact bounds (cubic
// extrema included) and advance into a CffBounds record given as the
// callbacks' direct context.
struct CffBounds {
  int32_t flags;       // set to 0 before each glyph; 1 once a point was seen
  float left, bottom, right, top;
  float hAdv;
  float x, y;          // current point
};
extern const CffGlyphCallbacks cffBoundsCallbacks;
