// The CFF reader's entry points: a reader made and freed, a font begun
// and ended, its glyphs played one by one or all, their infos and the
// subroutine INDEXes, and the quick look whether a table is CID-keyed.
// Begin font lies in cffreadfont.cpp, the glyph ids in cffreadcharset.cpp,
// the charstring interpreter in cffinterp.cpp.
#include "platform/cff/cffread.h"

#include <new>

#include "platform/cff/cffops.h"
#include "platform/cff/cffreader.h"

using cffparse::DictOp;
using cffparse::Index;
using namespace cffdict;
using namespace cffreader;

// Guards the life of a reader: it is created on the caller's allocator, opens one font at a time,
// plays or describes that font's glyphs, and is then ended or freed. The begun flag is set only
// after a font has opened completely, and most queries refuse to work without it. Separately, a
// quick check tells CID-keyed tables from name-keyed ones using only a byte range, with no reader.
CffReader* cffReaderNew(CffMemory* mem, CffStreams* streams, uint32_t version) {
  if (!mem || !mem->manage || !streams || (version >> 16) != (CFF_READER_VERSION >> 16)) return nullptr;
  void* p = mem->manage(mem, nullptr, sizeof(CffReader));
  if (!p) return nullptr;
  CffReader* r = new (p) CffReader();
  r->mem = mem;
  r->streams = streams;
  return r;
}

int cffReaderBeginFont(CffReader* r, int32_t flags, int64_t origin, CffTopDict** top) {
  if (!r || origin < 0) return CFF_ERR_NO_FONT;
  // Beginning a new font ends the open one first, so pointers obtained from the old font must no
  // longer be used.
  if (r->begun) freeFont(r);
  const int s = beginFont(r, origin);
  if (s) {
    freeFont(r);
    return s;
  }
  r->begun = true;
  if (top) *top = &r->top;
  return CFF_OK;
}

int cffReaderGetGlyphByTag(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb) {
  if (!r || !cb) return CFF_ERR_NO_FONT;
  return playGlyph(r, gid, cb);
}

int cffReaderIterateGlyphs(CffReader* r, CffGlyphCallbacks* cb) {
  if (!r || !cb || !r->begun) return CFF_ERR_NO_FONT;
  for (uint32_t g = 0; g < r->glyphCount; ++g) {
    const int s = playGlyph(r, uint16_t(g), cb);
    // A quit from the callbacks ends the loop early but counts as success; any other nonzero
    // status is passed on.
    if (s == CFF_ERR_QUIT) return CFF_OK;
    if (s) return s;
  }
  return CFF_OK;
}

int cffReaderClearSeen(CffReader* r) {
  if (!r || !r->begun) return CFF_ERR_NO_FONT;
  for (uint32_t g = 0; g < r->glyphCount; ++g) r->glyphs[g].flags &= uint16_t(~CFF_GLYPH_SEEN);
  return CFF_OK;
}

CffGlyphInfo* cffReaderGlyphInfo(CffReader* r, uint16_t gid) {
  if (!r || !r->begun || gid >= r->glyphCount) return nullptr;
  return &r->glyphs[gid];
}

bool cffReaderSubrs(CffReader* r, int32_t fd, uint32_t* count, uint64_t* bytes) {
  if (!r || !r->begun || fd < -1 || fd >= r->fdCount) return false;
  // The base lies one byte before the data, so the size is end - base - 1: base 100 and end 151
  // give 50 bytes. An empty INDEX has no base set and must be answered with 0 separately.
  const Index& idx = fd < 0 ? r->gsubrs : r->fds[fd].subrs;
  *count = idx.count;
  *bytes = idx.count ? idx.end - idx.base - 1 : 0;
  return true;
}

int32_t cffReaderFdCount(CffReader* r) { return r && r->begun ? r->fdCount : 0; }

int cffReaderEndFont(CffReader* r) {
  if (!r || !r->begun) return CFF_ERR_NO_FONT;
  freeFont(r);
  return CFF_OK;
}

void cffReaderFree(CffReader* r) {
  if (!r) return;
  freeFont(r);
  // The allocator pointer lives inside the reader, so it is saved before the destructor runs and
  // used last.
  CffMemory* mem = r->mem;
  r->~CffReader();
  mem->manage(mem, r, 0);
}

int cffPeekCidKeyed(const uint8_t* bytes, uint64_t length) {
  SfntReader in(bytes, length);
  // Byte 0 is the major version and byte 2 the header size, which is also where the name INDEX
  // starts; the top DICT INDEX follows directly after it.
  if (!in.has(0, 4) || in.u8(0) != 1 || in.u8(2) < 4) return -1;
  Index names, tops;
  if (!cffparse::openIndex(in, in.u8(2), &names) || names.count < 1 || !cffparse::openIndex(in, names.end, &tops) ||
      tops.count < 1)
    return -1;
  uint64_t begin, end;
  cffparse::indexEntry(in, tops, 0, &begin, &end);
  bool ros = false;
  // An absent charstring type operator means type 2, so that is the starting value.
  int charstringType = 2;
  bool charStrings = false;
  // Returning false from the visitor makes walkDict fail, so an ROS with fewer than three operands
  // or a bad CharStrings offset yields -1, just as a malformed DICT does.
  const bool ok = cffparse::walkDict(in, begin, end, [&](const DictOp& op) {
    if (op.op == kROS) {
      if (op.count < 3) return false;
      ros = true;
    } else if (op.op == kCharstringType && op.count) {
      charstringType = toInt(op.args[0]);
    } else if (op.op == kCharStrings) {
      int64_t at = 0;
      if (!offsetArg(op, 0, &at)) return false;
      charStrings = true;
    }
    return true;
  });
  if (!ok || charstringType != 2 || !charStrings) return -1;
  return ros ? 1 : 0;
}
