// The CFF reader's begin font: the table's bytes taken in, the header and
// its INDEXes, the strings, the top, font and Private DICTs, the
// CharStrings INDEX and the FDArray, then the glyph ids.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/cff/cffops.h"
#include "platform/cff/cffreader.h"

using cffparse::DictOp;
using cffparse::Index;
using namespace cffdict;

namespace cffreader {

namespace {

// Copies at most N operands and drops the rest, so a DICT with too many operands cannot write past
// the field's array. With delta set, each operand is a step from the value before: 10 5 20 is
// stored as 10, 15, 35. Without it, operands are stored as they stand. An operator with no
// operands sets the count to 0.
template <size_t N>
void fillReals(int32_t* count, float (&dst)[N], const DictOp& d, bool delta) {
  const int n = d.count < int(N) ? d.count : int(N);
  // The running sum is kept in double and narrowed per element, so rounding to float does not
  // build up along a delta array.
  double acc = 0;
  for (int i = 0; i < n; ++i) {
    acc = delta ? acc + d.args[i] : d.args[i];
    dst[i] = float(acc);
  }
  *count = n;
}

// DICT operators that set one field from their first operand as it stands.
template <typename Record, typename Value>
struct FieldOp {
  // The DICT operator that selects this entry, compared with DictOp::op.
  int op;
  // Pointer to member, so one table serves any record of the type and setField can write through
  // it.
  Value Record::*field;
};

// Sets the field of the entry that names d's operator; false when none does.
template <typename Record, typename Value, size_t N, typename Convert>
bool setField(Record* rec, const FieldOp<Record, Value> (&table)[N], const DictOp& d, Convert convert) {
  for (const FieldOp<Record, Value>& f : table)
    if (f.op == d.op) {
      // An operator without operands leaves the field at the value the init call gave it, yet
      // still counts as handled, so the caller does not try it elsewhere.
      if (d.count) rec->*f.field = convert(d.args[0]);
      return true;
    }
  return false;
}

// Only operators with a single plain operand belong in these tables. Delta arrays, offsets and
// values stored in two places need the switch in readPrivate.
constexpr FieldOp<CffPrivateDict, float> kPrivateRealOps[] = {
    {kStdHW, &CffPrivateDict::StdHW},         {kStdVW, &CffPrivateDict::StdVW},
    {kBlueScale, &CffPrivateDict::BlueScale}, {kBlueShift, &CffPrivateDict::BlueShift},
    {kBlueFuzz, &CffPrivateDict::BlueFuzz},   {kExpansionFactor, &CffPrivateDict::ExpansionFactor},
    {kInitialRandomSeed, &CffPrivateDict::initialRandomSeed},
};
// These go through toInt, which rounds to the nearest integer and turns a value outside the 32-bit
// range into 0.
constexpr FieldOp<CffPrivateDict, int32_t> kPrivateIntOps[] = {
    {kForceBold, &CffPrivateDict::ForceBold}, {kLanguageGroup, &CffPrivateDict::LanguageGroup},
};

// Offsets and sizes a top or font DICT points at.
struct DictRefs {
  // Zero is a meaningful default here: in CFF a charset or encoding operand of 0 names a
  // predefined table, not a place in the data, so an absent operator and an explicit 0 are treated
  // alike.
  int64_t charset = 0;
  int64_t encoding = 0;
  // From here on -1 means the operator was absent. offsetArg refuses negative operands, so a
  // parsed value can't be mistaken for it.
  int64_t charStrings = -1;
  int64_t privateSize = -1, privateOffset = -1;
  int64_t fdArray = -1, fdSelect = -1;
  // Set by the ROS operator, which marks a CID-keyed font. It decides whether readFontDicts uses
  // the FDArray or fd0, and whether readGlyphIds reads FDSelect or the encoding.
  bool ros = false;
  int32_t charstringType = 2;
};

// Reads one Private DICT into pd and the FD's runtime (local Subrs, widths).
int readPrivate(CffReader* r, int64_t size, int64_t offset, CffPrivateDict* pd, FdRuntime* rt) {
  cffInitPrivateDict(pd);
  // Both values stay -1 when the DICT had no Private operator. The defaults set just above then
  // stand, and rt keeps an empty subroutine INDEX with bias 0.
  if (size < 0 || offset < 0) return CFF_OK;  // no Private: defaults
  if (!r->in.has(uint64_t(offset), uint64_t(size))) return CFF_ERR_BAD_DICT;
  int64_t subrs = -1;
  // The callback returns false only for a malformed Subrs offset, which fails the whole DICT.
  // Operators it does not know are passed over.
  const bool ok = cffparse::walkDict(r->in, uint64_t(offset), uint64_t(offset + size), [&](const DictOp& d) {
    if (setField(pd, kPrivateRealOps, d, toFloat) || setField(pd, kPrivateIntOps, d, toInt)) return true;
    switch (d.op) {
      case kBlueValues: fillReals(&pd->BlueValues.count, pd->BlueValues.array, d, true); break;
      case kOtherBlues: fillReals(&pd->OtherBlues.count, pd->OtherBlues.array, d, true); break;
      case kFamilyBlues: fillReals(&pd->FamilyBlues.count, pd->FamilyBlues.array, d, true); break;
      case kFamilyOtherBlues: fillReals(&pd->FamilyOtherBlues.count, pd->FamilyOtherBlues.array, d, true); break;
      case kStemSnapH: fillReals(&pd->StemSnapH.count, pd->StemSnapH.array, d, true); break;
      case kStemSnapV: fillReals(&pd->StemSnapV.count, pd->StemSnapV.array, d, true); break;
      case kSubrs: if (!offsetArg(d, 0, &subrs)) return false; break;
      // The widths are stored twice: as float in the public dictionary and at full double
      // precision in the runtime record.
      case kDefaultWidthX: if (d.count) pd->defaultWidthX = toFloat(d.args[0]), rt->defaultWidthX = d.args[0]; break;
      case kNominalWidthX: if (d.count) pd->nominalWidthX = toFloat(d.args[0]), rt->nominalWidthX = d.args[0]; break;
      default: break;
    }
    return true;
  });
  if (!ok) return CFF_ERR_BAD_DICT;
  if (subrs >= 0) {
    // The Subrs operand counts from the start of the Private DICT, not of the table: with Private
    // at 2000 and an operand of 60, the INDEX is opened at 2060.
    if (!cffparse::openIndex(r->in, uint64_t(offset + subrs), &rt->subrs)) return CFF_ERR_BAD_INDEX;
    // Subroutine numbers in a charstring are stored less a bias that depends on the INDEX's count,
    // so it is worked out once here for each font DICT.
    rt->bias = cffparse::subrBias(rt->subrs.count);
  }
  return CFF_OK;
}

// The FontName, PaintType, FontMatrix and Private offsets of a font DICT.
int readFontDict(CffReader* r, uint64_t begin, uint64_t end, CffFontDict* fd, FdRuntime* rt) {
  cffInitFontDict(fd);
  // Left at -1 when the font DICT has no Private operator, which readPrivate takes as a request
  // for defaults.
  int64_t privSize = -1, privOffset = -1;
  const bool ok = cffparse::walkDict(r->in, begin, end, [&](const DictOp& d) {
    switch (d.op) {
      // The name is borrowed from the reader's string pool or the standard strings, so the font
      // DICT must not free or change it. An SID beyond both gives null.
      case kFontName: if (d.count) fd->FontName = const_cast<char*>(sidString(r, d.args[0])); break;
      case kPaintType: if (d.count) fd->PaintType = toInt(d.args[0]); break;
      case kFontMatrix: fillReals(&fd->FontMatrix.count, fd->FontMatrix.array, d, false); break;
      case kPrivate:
        // Private has two operands, size first and then offset; if either is missing, negative or
        // fractional the font DICT is rejected.
        if (!offsetArg(d, 0, &privSize) || !offsetArg(d, 1, &privOffset)) return false;
        break;
      default: break;
    }
    return true;
  });
  if (!ok) return CFF_ERR_BAD_DICT;
  // The Private DICT is read only after the walk has ended, when both its size and its offset are
  // known.
  return readPrivate(r, privSize, privOffset, &fd->Private, rt);
}

// "/FSType n def" inside the PostScript string gives FSType; the rest of
// the string is kept as it stands.
void splitPostScript(const char* ps, size_t len, char* rest, int32_t* fsType) {
  static const char kKey[] = "/FSType";
  const char* hit = nullptr;
  // Writing the bound as i + 7 <= len avoids the unsigned wrap that len - 7 would give for a
  // string shorter than the key. Only the first match is considered.
  for (size_t i = 0; i + 7 <= len; ++i)
    if (std::memcmp(ps + i, kKey, 7) == 0) { hit = ps + i; break; }
  // An empty cut at the end of the string means nothing is removed, which is what remains when the
  // key is missing or is not followed by a number and def.
  size_t cutBegin = len, cutEnd = len;
  if (hit) {
    const char* p = hit + 7;
    const char* end = ps + len;
    while (p < end && *p == ' ') ++p;
    const char* num = p;
    if (p < end && *p == '-') ++p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    const char* numEnd = p;
    while (p < end && *p == ' ') ++p;
    // All three parts must be present before anything is cut. For "/FSType 4 def /X 1 def", fsType
    // becomes 4, the cut also takes the space after the first def, and rest is "/X 1 def".
    if (numEnd > num && end - p >= 3 && std::memcmp(p, "def", 3) == 0) {
      *fsType = int32_t(std::strtol(num, nullptr, 10));
      cutBegin = size_t(hit - ps);
      cutEnd = size_t(p + 3 - ps);
      while (cutEnd < len && ps[cutEnd] == ' ') ++cutEnd;
    }
  }
  size_t n = 0;
  for (size_t i = 0; i < len; ++i)
    if (i < cutBegin || i >= cutEnd) rest[n++] = ps[i];
  while (n > 0 && rest[n - 1] == ' ') --n;
  rest[n] = 0;
}

}  // namespace

// Works on a reader that beginFont filled only in part, and may be called twice: release skips
// null pointers and every freed pointer is cleared afterwards.
void freeFont(CffReader* r) {
  CffMemory* m = r->mem;
  release(m, r->glyphs);
  release(m, r->codeNodes);
  release(m, r->fds);
  release(m, r->top.FDArray.array);
  release(m, r->stringPool);
  release(m, r->strings);
  release(m, r->extraPool);
  release(m, r->sidToGlyph);
  release(m, r->ownedData);
  // The source is closed only now because the table bytes may be borrowed from the stream for as
  // long as the font is in use. A stream set without a close function is allowed.
  if (r->source && r->streams->close) r->streams->close(r->streams, r->source);
  r->glyphs = nullptr;
  r->codeNodes = nullptr;
  r->fds = nullptr;
  r->top.FDArray.array = nullptr;
  r->top.FDArray.count = 0;
  r->stringPool = r->extraPool = nullptr;
  r->strings = nullptr;
  r->sidToGlyph = nullptr;
  r->ownedData = nullptr;
  r->source = nullptr;
  // The old reader may point into ownedData or the closed source, so it is replaced by an empty
  // one.
  r->in = SfntReader();
  r->codeNodeCount = r->stringCount = r->sidToGlyphSize = r->glyphCount = 0;
  r->fdCount = 0;
  r->begun = false;
}

namespace {

// Takes in the stream's bytes from origin onward.
int loadSource(CffReader* r, int64_t origin) {
  CffStreams* s = r->streams;
  r->source = s->open(s, CFF_STREAM_SOURCE, 0);
  if (!r->source) return CFF_ERR_STREAM;
  if (s->seek(s, r->source, origin) != 0) return CFF_ERR_STREAM;
  const char* chunk = nullptr;
  size_t n = s->read(s, r->source, &chunk);
  if (n == 0 || !chunk) return CFF_ERR_STREAM;
  const char* more = nullptr;
  // A second read tells whether the first chunk was everything. If it returns nothing, the chunk
  // is used in place without a copy.
  size_t m = s->read(s, r->source, &more);
  if (m == 0) {
    r->in = SfntReader(reinterpret_cast<const uint8_t*>(chunk), n);
    return CFF_OK;
  }
  // The stream hands out its bytes in parts: collect them.
  uint64_t cap = (n + m) * 2, len = 0;
  uint8_t* buf = allocArray<uint8_t>(r->mem, cap);
  if (!buf) return CFF_ERR_NO_MEMORY;
  std::memcpy(buf, chunk, n);
  len = n;
  while (m > 0) {
    // Capacity doubles until the chunk fits. First reads of 100 and 60 bytes give a capacity of
    // 320; a third of 200 needs 360, so the block grows to 640.
    if (len + m > cap) {
      while (len + m > cap) cap *= 2;
      uint8_t* grown = static_cast<uint8_t*>(r->mem->manage(r->mem, buf, size_t(cap)));
      // buf is not yet recorded in the reader, so freeFont could not release it; it has to be let
      // go here.
      if (!grown) { release(r->mem, buf); return CFF_ERR_NO_MEMORY; }
      buf = grown;
    }
    std::memcpy(buf + len, more, m);
    len += m;
    m = s->read(s, r->source, &more);
  }
  // Ownership passes to the reader only once all chunks are in and the block will no longer move.
  r->ownedData = buf;
  r->in = SfntReader(buf, len);
  return CFF_OK;
}

// The INDEXes after the header: names, top DICTs, strings and the global
// subroutines.
struct FontIndexes {
  Index names, tops, strings;
};

int openHeaderIndexes(CffReader* r, FontIndexes* x) {
  SfntReader& in = r->in;
  // The third header byte is the header's size. The first INDEX starts there rather than at a
  // fixed 4, so a longer header is skipped correctly.
  if (!in.has(0, 4) || in.u8(0) != 1 || in.u8(2) < 4) return CFF_ERR_NOT_CFF;
  // The INDEXes lie end to end, so each can be opened only after the one before has given its end;
  // the order of these tests matters. Names and top DICTs need at least one entry, while strings
  // and global subroutines may be empty.
  if (!cffparse::openIndex(in, in.u8(2), &x->names) || x->names.count < 1 ||
      !cffparse::openIndex(in, x->names.end, &x->tops) || x->tops.count < 1 ||
      !cffparse::openIndex(in, x->tops.end, &x->strings) || !cffparse::openIndex(in, x->strings.end, &r->gsubrs))
    return CFF_ERR_BAD_INDEX;
  r->gbias = cffparse::subrBias(r->gsubrs.count);
  return CFF_OK;
}

// The String INDEX and the font's name, copied with terminators; *psRest is
// room for the PostScript string without its FSType.
int copyStrings(CffReader* r, const FontIndexes& x, char** fontName, char** psRest) {
  SfntReader& in = r->in;
  const Index& strings = x.strings;
  r->stringCount = strings.count;
  r->strings = allocArray<const char*>(r->mem, strings.count);
  // INDEX offsets count from 1, so base lies one byte before the data and the data size is end -
  // base - 1. Adding the count makes room for the terminators: "Foo" and "Quux" take 7 + 2 = 9
  // bytes.
  const uint64_t stringBytes = strings.count ? strings.end - strings.base - 1 : 0;
  r->stringPool = allocArray<char>(r->mem, stringBytes + strings.count);
  uint64_t nameBegin, nameEnd;
  // Only the first name and the first top DICT are used; further fonts in the same table are
  // ignored.
  cffparse::indexEntry(in, x.names, 0, &nameBegin, &nameEnd);
  uint64_t topBegin, topEnd;
  cffparse::indexEntry(in, x.tops, 0, &topBegin, &topEnd);
  // FontName, and PostScript without FSType, share one block.
  r->extraPool = allocArray<char>(r->mem, (nameEnd - nameBegin + 1) + (topEnd - topBegin + 1) * 2);
  if (!r->strings || !r->stringPool || !r->extraPool) return CFF_ERR_NO_MEMORY;
  char* q = r->stringPool;
  for (uint32_t i = 0; i < strings.count; ++i) {
    uint64_t b, e;
    cffparse::indexEntry(in, strings, i, &b, &e);
    in.bytes(b, q, e - b);
    // sidString looks entries up here by SID - 391, which is why the strings must be copied before
    // any DICT is walked.
    r->strings[i] = q;
    q += e - b;
    *q++ = 0;
  }
  *fontName = r->extraPool;
  in.bytes(nameBegin, *fontName, nameEnd - nameBegin);
  (*fontName)[nameEnd - nameBegin] = 0;
  *psRest = *fontName + (nameEnd - nameBegin + 1);
  return CFF_OK;
}

// Top DICT operators that set one field: a string, an integer or a real.
constexpr FieldOp<CffTopDict, char*> kTopStringOps[] = {
    {kVersion, &CffTopDict::version}, {kNotice, &CffTopDict::Notice}, {kCopyright, &CffTopDict::Copyright},
    {kFullName, &CffTopDict::FullName}, {kFamilyName, &CffTopDict::FamilyName}, {kWeight, &CffTopDict::Weight},
    {kBaseFontName, &CffTopDict::BaseFontName},
};
constexpr FieldOp<CffTopDict, int32_t> kTopIntOps[] = {
    {kIsFixedPitch, &CffTopDict::isFixedPitch}, {kUniqueID, &CffTopDict::UniqueID},
    {kCIDFontRevision, &CffTopDict::CIDFontRevision}, {kCIDFontType, &CffTopDict::CIDFontType},
    {kCIDCount, &CffTopDict::CIDCount}, {kUIDBase, &CffTopDict::UIDBase},
};
constexpr FieldOp<CffTopDict, float> kTopRealOps[] = {
    {kItalicAngle, &CffTopDict::ItalicAngle}, {kUnderlinePosition, &CffTopDict::UnderlinePosition},
    {kUnderlineThickness, &CffTopDict::UnderlineThickness}, {kStrokeWidth, &CffTopDict::StrokeWidth},
    {kCIDFontVersion, &CffTopDict::CIDFontVersion},
};

// What the top DICT walk fills besides the top dictionary itself.
struct TopDictWalk {
  CffReader* r;
  char* psRest;
  // Collects PaintType and FontMatrix, which the top DICT carries but which are kept in a font
  // DICT record.
  CffFontDict* fd0;
  DictRefs* refs;
};

// A field-setting top DICT operator; false when op is not one.
bool topFieldOp(const TopDictWalk& t, const DictOp& op) {
  CffTopDict* top = &t.r->top;
  // The cast only suits the record's char* fields. The text belongs to the reader's pool or the
  // standard strings and must not be written through them.
  const auto string = [&](double sid) { return const_cast<char*>(sidString(t.r, sid)); };
  return setField(top, kTopStringOps, op, string) || setField(top, kTopIntOps, op, toInt) ||
         setField(top, kTopRealOps, op, toFloat);
}

// The other top DICT operators: arrays, offsets, the PostScript string and
// ROS; false on a malformed offset or ROS.
bool topDictOp(const TopDictWalk& t, const DictOp& op) {
  CffTopDict* top = &t.r->top;
  DictRefs& refs = *t.refs;
  switch (op.op) {
    case kPaintType: if (op.count) t.fd0->PaintType = toInt(op.args[0]); break;
    // Recorded in both places; readTopDict rejects any type other than 2 after the walk.
    case kCharstringType: if (op.count) refs.charstringType = top->CharstringType = toInt(op.args[0]); break;
    case kFontMatrix: fillReals(&t.fd0->FontMatrix.count, t.fd0->FontMatrix.array, op, false); break;
    case kFontBBox:
      // With fewer than four operands, the remaining box values keep their defaults.
      for (int i = 0; i < 4 && i < op.count; ++i) top->FontBBox[i] = toFloat(op.args[i]);
      break;
    case kXUID:
      top->XUID.count = op.count < 16 ? op.count : 16;
      for (int i = 0; i < top->XUID.count; ++i) top->XUID.array[i] = toInt(op.args[i]);
      break;
    // Unlike the plain fields, an offset operator without a usable operand fails the whole DICT,
    // since offsetArg returns false.
    case kCharset: return offsetArg(op, 0, &refs.charset);
    case kEncoding: return offsetArg(op, 0, &refs.encoding);
    case kCharStrings: return offsetArg(op, 0, &refs.charStrings);
    case kPrivate: return offsetArg(op, 0, &refs.privateSize) && offsetArg(op, 1, &refs.privateOffset);
    case kPostScript:
      if (const char* ps = op.count ? sidString(t.r, op.args[0]) : nullptr) {
        splitPostScript(ps, std::strlen(ps), t.psRest, &top->FSType);
        top->PostScript = t.psRest[0] ? t.psRest : nullptr;
      }
      break;
    case kROS:
      // Registry, Ordering and Supplement are all required; a shorter operand list makes the DICT
      // malformed.
      if (op.count < 3) return false;
      refs.ros = true;
      top->Registry = const_cast<char*>(sidString(t.r, op.args[0]));
      top->Ordering = const_cast<char*>(sidString(t.r, op.args[1]));
      top->Supplement = toInt(op.args[2]);
      break;
    case kFDArray: return offsetArg(op, 0, &refs.fdArray);
    case kFDSelect: return offsetArg(op, 0, &refs.fdSelect);
    default: break;
  }
  return true;
}

// The top DICT: the top dictionary's fields, a name-keyed font's own font
// DICT fields into fd0, and the offsets of the other structures.
int readTopDict(CffReader* r, const FontIndexes& x, char* fontName, char* psRest, CffFontDict* fd0, DictRefs* refs) {
  CffTopDict* top = &r->top;
  top->FDArray.count = 0;
  top->FDArray.array = nullptr;
  cffInitTopDict(top);
  cffInitFontDict(fd0);
  fd0->FontName = fontName;
  uint64_t topBegin, topEnd;
  cffparse::indexEntry(r->in, x.tops, 0, &topBegin, &topEnd);
  const TopDictWalk walk{r, psRest, fd0, refs};
  const bool ok = cffparse::walkDict(r->in, topBegin, topEnd,
                                     [&](const DictOp& op) { return topFieldOp(walk, op) || topDictOp(walk, op); });
  if (!ok) return CFF_ERR_BAD_DICT;
  // The walk stores the matrix in fd0, so the top dictionary receives its copy once the walk is
  // over, default or not.
  top->FontMatrix = fd0->FontMatrix;
  if (refs->charstringType != 2 || refs->charStrings < 0) return CFF_ERR_BAD_DICT;
  return CFF_OK;
}

// The CharStrings INDEX: one glyph info a program, with its place.
int readCharStrings(CffReader* r, const DictRefs& refs) {
  if (!cffparse::openIndex(r->in, uint64_t(refs.charStrings), &r->charStrings)) return CFF_ERR_BAD_INDEX;
  r->glyphCount = r->charStrings.count;
  r->top.glyphCount = int32_t(r->glyphCount);
  r->glyphs = allocArray<CffGlyphInfo>(r->mem, r->glyphCount);
  if (!r->glyphs) return CFF_ERR_NO_MEMORY;
  const int os = r->charStrings.offSize;
  uint64_t prev = 0;
  // An INDEX has one more offset than entries, hence the <=. The first pass only sets prev.
  // Offsets 1, 15, 40 give glyph 0 a length of 14 at base + 1 and glyph 1 a length of 25 at base +
  // 15.
  for (uint32_t g = 0; g <= r->glyphCount; ++g) {
    const uint64_t off = cffparse::offsetAt(r->in, r->charStrings.offsets + uint64_t(g) * os, os);
    if (g > 0) {
      CffGlyphInfo* gi = &r->glyphs[g - 1];
      cffInitGlyphInfo(gi);
      gi->tag = uint16_t(g - 1);
      gi->offset = int64_t(r->charStrings.base + prev);
      gi->length = int32_t(off - prev);
    }
    prev = off;
  }
  return CFF_OK;
}

// Font dictionaries: FDArray for a CID-keyed font, else one made of the
// top DICT's own FontName, PaintType, FontMatrix and Private.
int readFontDicts(CffReader* r, const DictRefs& refs, const CffFontDict& fd0, char* fontName) {
  CffTopDict* top = &r->top;
  Index fdIndex;
  if (refs.ros) {
    top->flags |= CFF_TOP_CID;
    top->CIDFontName = fontName;
    if (refs.fdArray < 0 || refs.fdSelect < 0) return CFF_ERR_BAD_DICT;
    if (!cffparse::openIndex(r->in, uint64_t(refs.fdArray), &fdIndex)) return CFF_ERR_BAD_INDEX;
    // FDSelect stores a font DICT number in one byte, so more than 256 could never be selected.
    if (fdIndex.count == 0 || fdIndex.count > 256) return CFF_ERR_BAD_DICT;
    r->fdCount = int32_t(fdIndex.count);
  } else {
    r->fdCount = 1;
  }
  top->FDArray.array = allocArray<CffFontDict>(r->mem, uint64_t(r->fdCount));
  r->fds = static_cast<FdRuntime*>(r->mem->manage(r->mem, nullptr, sizeof(FdRuntime) * size_t(r->fdCount)));
  if (!top->FDArray.array || !r->fds) return CFF_ERR_NO_MEMORY;
  // manage returns raw memory, so each record is constructed in place to get its zero bias, zero
  // widths and empty INDEX before readPrivate, which may leave them untouched.
  for (int32_t i = 0; i < r->fdCount; ++i) new (&r->fds[i]) FdRuntime();
  top->FDArray.count = r->fdCount;
  if (!refs.ros) {
    // A name-keyed font becomes a one-entry FDArray, so later code can treat both kinds alike. The
    // copy shares its name pointer with extraPool.
    top->FDArray.array[0] = fd0;
    return readPrivate(r, refs.privateSize, refs.privateOffset, &top->FDArray.array[0].Private, &r->fds[0]);
  }
  for (int32_t i = 0; i < r->fdCount; ++i) {
    uint64_t b, e;
    cffparse::indexEntry(r->in, fdIndex, uint32_t(i), &b, &e);
    const int status = readFontDict(r, b, e, &top->FDArray.array[i], &r->fds[i]);
    // The first bad font DICT ends the font; the arrays stay in the reader for freeFont.
    if (status) return status;
  }
  return CFF_OK;
}

// Names or CIDs from the charset, then FDSelect (CID-keyed) or the encoding.
int readGlyphIds(CffReader* r, const DictRefs& refs) {
  int status = readCharset(r, refs.charset, refs.ros);
  if (status) return status;
  if (!refs.ros) return readEncoding(r, refs.encoding);
  status = readFdSelect(r, refs.fdSelect);
  if (status) return status;
  // A CID-keyed font has no encoding to read, so a block of one is allocated here, leaving
  // codeNodes non-null on success without any codes being added.
  r->codeNodes = allocArray<CffCode>(r->mem, 1);
  return r->codeNodes ? CFF_OK : CFF_ERR_NO_MEMORY;
}

}  // namespace

int beginFont(CffReader* r, int64_t origin) {
  // Every step runs only if the one before returned 0, since each uses what earlier ones stored.
  // On failure nothing is undone here: whatever was opened or allocated stays in the reader until
  // freeFont.
  int status = loadSource(r, origin);
  FontIndexes x;
  if (!status) status = openHeaderIndexes(r, &x);
  // Both will point into extraPool, so they stay valid after this call, while the INDEX places,
  // fd0 and refs are needed only during it.
  char* fontName = nullptr;
  char* psRest = nullptr;
  if (!status) status = copyStrings(r, x, &fontName, &psRest);
  CffFontDict fd0;
  DictRefs refs;
  if (!status) status = readTopDict(r, x, fontName, psRest, &fd0, &refs);
  if (!status) status = readCharStrings(r, refs);
  if (!status) status = readFontDicts(r, refs, fd0, fontName);
  if (!status) status = readGlyphIds(r, refs);
  return status;
}

}  // namespace cffreader
