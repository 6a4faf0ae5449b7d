// The CFF writer: per glyph, the callbacks gather a path, stems and hint
// sets and encode them as a Type 2 charstring into the temporary stream; end
// font chooses widths, charset, encoding and FDSelect and lays out the
// table; end set hands it to the destination stream.
#include "platform/cff/cffwrite.h"
#include "platform/cff/cffparse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "fontlib/cffcharsets.h"
#include "platform/cff/cffmemstreams.h"
#include "platform/cff/cffops.h"
#include "platform/cff/cffsubr.h"
#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"
#include "platform/cff/cffwriter.h"

using namespace cffwriter;

namespace {

// Finds name among the glyphs written so far; with add, records glyph gi.
bool nameKnown(CffWriter* w, const char* name, uint32_t addGlyph, bool add) {
  // Each slot holds a glyph index plus one, so zero means empty. Glyphs n = 511 still fits 1024
  // slots (511 * 2 + 2 = 1024); n = 512 forces a rebuild to 2048. If the table can't be allocated
  // the answer is false, as for a new name.
  if (w->nameHash.cap == 0 || w->glyphs.n * 2 + 2 > w->nameHash.n) {
    // (Re)build at twice the size: load stays below one half.
    const size_t size = std::max<size_t>(1024, w->nameHash.n * 2);
    w->nameHash.release();
    if (!w->nameHash.reserve(size)) return false;
    w->nameHash.n = size;
    std::memset(w->nameHash.p, 0, size * sizeof(uint32_t));
    for (size_t i = 0; i < w->glyphs.n; ++i) {
      const char* n = glyphName(w, w->glyphs[i]);
      if (!n) continue;
      // The size is a power of two, so the mask replaces a modulo and linear probing wraps round.
      // Free slots must remain, or the probe loops would not end.
      size_t h = hashName(n) & (size - 1);
      while (w->nameHash[h]) h = (h + 1) & (size - 1);
      w->nameHash[h] = uint32_t(i + 1);
    }
  }
  const size_t size = w->nameHash.n;
  size_t h = hashName(name) & (size - 1);
  while (w->nameHash[h]) {
    if (std::strcmp(glyphName(w, w->glyphs[w->nameHash[h] - 1]), name) == 0) return true;
    h = (h + 1) & (size - 1);
  }
  // wBegin adds a glyph after pushing its record. If this call rebuilt the table, the loop above
  // has already entered the glyph, so the lookup finds it and it isn't stored twice.
  if (add) w->nameHash[h] = addGlyph + 1;
  return false;
}

CffWriter* self(CffGlyphCallbacks* cb) { return static_cast<CffWriter*>(cb->direct); }

// Keeps the first error only. Callbacks that return nothing report through it, and
// cffWriterEndFont reads it before assembling.
void fail(CffWriter* w, int code) {
  if (w->error == CFF_OK) w->error = code;
}

int wBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info) {
  CffWriter* w = self(cb);
  if (w->state != IN_FONT || w->inGlyph || !info) {
    fail(w, CFF_ERR_CALL_ORDER);
    return CFF_BEGIN_FAIL;
  }
  // A glyph already marked as seen is skipped without an error, before any check for duplicates.
  if (info->flags & CFF_GLYPH_SEEN) return CFF_BEGIN_SKIP;
  const bool isCid = info->flags & CFF_GLYPH_CID;
  const bool first = w->glyphs.n == 0;
  int code = CFF_OK;
  // The first glyph fixes the kind for the whole font: CID and named glyphs can't be mixed. It
  // must also be CID 0 or .notdef.
  if (!first && isCid != w->glyphs[0].isCid) code = CFF_ERR_GLYPH_KIND;
  else if (isCid) {
    // cidSeen is a bitmap with one bit per CID: CID 10 is bit 2 of byte 1.
    if (first && info->cid != 0) code = CFF_ERR_GLYPH0;
    else if (w->cidSeen[info->cid >> 3] & (1 << (info->cid & 7))) code = CFF_ERR_DUP_CID;
  } else {
    const char* name = info->name ? info->name : "";
    const bool notdef = std::strcmp(name, ".notdef") == 0;
    if (first && !notdef) code = CFF_ERR_GLYPH0;
    else if (notdef && w->notdefSeen) code = CFF_ERR_DUP_NOTDEF;
    else if (!*name) code = CFF_ERR_BAD_GLYPH;
    else if (!(w->setFlags & CFF_SET_REPEATED_NAMES) && nameKnown(w, name, 0, false)) code = CFF_ERR_DUP_NAME;
  }
  if (code) {
    fail(w, code);
    return CFF_BEGIN_FAIL;
  }
  GlyphRec g{};
  g.isCid = isCid;
  g.cid = isCid ? info->cid : 0;
  g.fd = info->fd;
  g.codeFirst = uint32_t(w->codes.n);
  if (!isCid) {
    // A null name was treated as empty and refused above, so info->name can be read directly from
    // here on.
    const size_t len = std::strlen(info->name);
    // Stored as the offset plus one, which leaves zero for CID glyphs, as they record no name.
    g.name = uint32_t(w->names.n + 1);
    if (!w->names.append(info->name, len + 1)) code = CFF_ERR_NO_MEMORY;
    // The first code is embedded in the glyph info and further ones are linked from it. Codes of
    // 256 and above are left out; the rest go into one array shared by all glyphs, where codeFirst
    // and codeCount mark this glyph's slice.
    for (const CffCode* c = &info->codes; c && !code; c = c->next)
      if (c->code != CFF_NO_CODE && c->code < 256) {
        if (!w->codes.push(c->code)) code = CFF_ERR_NO_MEMORY;
      }
  }
  g.codeCount = uint32_t(w->codes.n - g.codeFirst);
  if (!code && !w->glyphs.push(g)) code = CFF_ERR_NO_MEMORY;
  if (code) {
    fail(w, code);
    return CFF_BEGIN_FAIL;
  }
  // The seen marks are set only once the record is stored, so a refused glyph leaves none behind.
  if (isCid) w->cidSeen[g.cid >> 3] |= uint8_t(1 << (g.cid & 7));
  else {
    if (std::strcmp(info->name, ".notdef") == 0) w->notdefSeen = true;
    nameKnown(w, info->name, uint32_t(w->glyphs.n - 1), true);
  }
  w->inGlyph = true;
  w->drawing = false;
  w->curSet = 0;
  w->curGroup = -1;
  // Set 0 exists from the start, so the first replacement set gets number 1. Group -1 means that
  // no counter group is open yet.
  w->sets = 1;
  w->ops.clear();
  w->stems.clear();
  w->hasWidth = false;
  w->width = 0;
  return CFF_BEGIN_CONTINUE;
}

// Operations are buffered, not encoded at once, because a charstring must declare its stems before
// the path and stems may arrive between path callbacks. Calls outside a glyph are ignored.
void addOp(CffWriter* w, OpKind kind, std::initializer_list<double> v) {
  if (!w->inGlyph) return;
  PathOp op{};
  op.kind = kind;
  op.set = w->curSet;
  int i = 0;
  for (double x : v) op.v[i++] = x;
  if (!w->ops.push(op)) fail(w, CFF_ERR_NO_MEMORY);
  if (kind != OP_HINTSET) w->drawing = true;
}

void wWidth(CffGlyphCallbacks* cb, double hAdv) {
  CffWriter* w = self(cb);
  w->width = hAdv;
  w->hasWidth = true;
}
void wMove(CffGlyphCallbacks* cb, double x, double y) { addOp(self(cb), OP_MOVE, {x, y}); }
void wLine(CffGlyphCallbacks* cb, double x, double y) { addOp(self(cb), OP_LINE, {x, y}); }
void wCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  addOp(self(cb), OP_CURVE, {x1, y1, x2, y2, x3, y3});
}
void wFlex(CffGlyphCallbacks* cb, double depth, double x1, double y1, double x2, double y2, double x3, double y3,
           double x4, double y4, double x5, double y5, double x6, double y6) {
  // The depth comes first in the callback but goes last here, into v[12], which is where the flex
  // operator takes it.
  addOp(self(cb), OP_FLEX, {x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6, depth});
}
void wSeac(CffGlyphCallbacks* cb, double adx, double ady, int bchar, int achar) {
  addOp(self(cb), OP_SEAC, {adx, ady, double(bchar), double(achar)});
}
void wGenop(CffGlyphCallbacks*, int, const double*, int) {}

void wStem(CffGlyphCallbacks* cb, int flags, double e0, double e1) {
  CffWriter* w = self(cb);
  if (!w->inGlyph) return;
  // Set and group both start at -1 and only one is filled in: a counter stem belongs to a group,
  // any other stem to a hint set.
  StemRec s{e0, e1, bool(flags & CFF_STEM_VERT), -1, -1};
  if (flags & CFF_STEM_CNTR) {
    // The first counter stem opens group 0 even without the new-set flag.
    if ((flags & CFF_STEM_NEW_SET) || w->curGroup < 0) ++w->curGroup;
    s.group = w->curGroup;
  } else {
    // A stem flagged as opening a new set starts a replacement set, even
    // when the set before it was empty.
    if (flags & CFF_STEM_NEW_SET) {
      w->curSet = w->sets++;
      // The marker keeps the place among the path operations where the hints change, so
      // encodeGlyph can write the hintmask there.
      addOp(w, OP_HINTSET, {});
    }
    s.set = w->curSet;
  }
  if (!w->stems.push(s)) fail(w, CFF_ERR_NO_MEMORY);
}

// ---- Charstring encoding ----

struct PathEncoder {
  Encoder e{nullptr};
  // The current point as a reader of the charstring will compute it, that is, the sum of the
  // encoded deltas. Measuring each new delta from here keeps rounding errors from adding up along
  // the path.
  double x = 0, y = 0;
  int pending = -1;  // operator whose arguments are being gathered
  double args[48];
  int nargs = 0;
  bool nextHoriz = false;  // for an hlineto/vlineto chain

  // Writes the gathered arguments and then their operator. It must run before anything else is
  // written to the encoder, or that would land ahead of the pending segment.
  void flush() {
    if (pending < 0) return;
    for (int i = 0; i < nargs; ++i) csNumber(e, args[i]);
    e.op(pending);
    pending = -1;
    nargs = 0;
  }
  void start(int op) {
    flush();
    pending = op;
  }
  double delta(double to, double from) { return encodedValue(to - from); }

  void move(double tx, double ty) {
    const double dx = delta(tx, x), dy = delta(ty, y);
    x += dx;
    y += dy;
    if (dx == 0 && dy != 0) {
      start(cffop::kVMoveTo);
      args[nargs++] = dy;
    } else if (dy == 0) {
      // A move of zero length also ends up here, as 0 hmoveto. It can't be dropped, since each
      // subpath has to open with a moveto.
      start(cffop::kHMoveTo);
      args[nargs++] = dx;
    } else {
      start(cffop::kRMoveTo);
      args[nargs++] = dx;
      args[nargs++] = dy;
    }
    flush();
  }
  void line(double tx, double ty) {
    const double dx = delta(tx, x), dy = delta(ty, y);
    x += dx;
    y += dy;
    if (dx != 0 && dy != 0) {
      if (pending != cffop::kRLineTo || nargs + 2 > kMaxOpArgs) start(cffop::kRLineTo);
      args[nargs++] = dx;
      args[nargs++] = dy;
      return;
    }
    const bool horiz = dy == 0;
    const bool chain = pending == cffop::kHLineTo || pending == cffop::kVLineTo;
    // One hlineto or vlineto can carry lines that alternate in direction. Deltas (100,0), (0,50),
    // (-100,0) become 100 50 -100 hlineto; two horizontal lines in a row need a second operator.
    if (!(chain && nextHoriz == horiz && nargs + 1 <= kMaxOpArgs)) start(horiz ? cffop::kHLineTo : cffop::kVLineTo);
    args[nargs++] = horiz ? dx : dy;
    nextHoriz = !horiz;
  }
  void curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    const double dx1 = delta(x1, x), dy1 = delta(y1, y);
    const double ax1 = x + dx1, ay1 = y + dy1;
    const double dx2 = delta(x2, ax1), dy2 = delta(y2, ay1);
    const double ax2 = ax1 + dx2, ay2 = ay1 + dy2;
    const double dx3 = delta(x3, ax2), dy3 = delta(y3, ay2);
    x = ax2 + dx3;
    y = ay2 + dy3;
    auto one = [&](int op, std::initializer_list<double> a) {
      start(op);
      for (double v : a) args[nargs++] = v;
      flush();
    };
    using namespace cffop;
    // The shortest forms are tried first: a curve that starts and ends horizontal would also match
    // the later dy1 == 0 test and cost five arguments, not four. Deltas (10,0), (5,5), (0,10) give
    // 10 5 5 10 hvcurveto.
    if (dy1 == 0 && dy3 == 0) one(kHHCurveTo, {dx1, dx2, dy2, dx3});
    else if (dx1 == 0 && dx3 == 0) one(kVVCurveTo, {dy1, dx2, dy2, dy3});
    else if (dy1 == 0 && dx3 == 0) one(kHVCurveTo, {dx1, dx2, dy2, dy3});
    else if (dx1 == 0 && dy3 == 0) one(kVHCurveTo, {dy1, dx2, dy2, dx3});
    else if (dy1 == 0) one(kHVCurveTo, {dx1, dx2, dy2, dy3, dx3});
    else if (dx1 == 0) one(kVHCurveTo, {dy1, dx2, dy2, dx3, dy3});
    else if (dy3 == 0) one(kHHCurveTo, {dy1, dx1, dx2, dy2, dx3});
    else if (dx3 == 0) one(kVVCurveTo, {dx1, dy1, dx2, dy2, dy3});
    else {
      // Only general curves are gathered into a shared operator, until six more arguments would
      // pass the limit; the special forms above are written one by one.
      if (pending != kRRCurveTo || nargs + 6 > kMaxOpArgs) start(kRRCurveTo);
      for (double v : {dx1, dy1, dx2, dy2, dx3, dy3}) args[nargs++] = v;
    }
  }
  void flex(const double* v) {
    start(cffop::kFlex);
    for (int i = 0; i < 12; i += 2) {
      const double dx = delta(v[i], x), dy = delta(v[i + 1], y);
      x += dx;
      y += dy;
      args[nargs++] = dx;
      args[nargs++] = dy;
    }
    args[nargs++] = encodedValue(v[12]);
    flush();
  }
};

// Encodes the open glyph into w->scratch (without its width).
int encodeGlyph(CffWriter* w) {
  w->scratch.clear();
  PathEncoder pe;
  pe.e.out = &w->scratch;
  // Unique stems per direction, sorted by edges.
  double hs[kMaxStems][2], vs[kMaxStems][2];
  int nh = 0, nv = 0;
  bool dropHints = false;
  for (size_t i = 0; i < w->stems.n && !dropHints; ++i) {
    const StemRec& s = w->stems[i];
    double(*list)[2] = s.vert ? vs : hs;
    int& n = s.vert ? nv : nh;
    bool dup = false;
    // Stems with equal edges and direction share one declaration, even if they come from different
    // hint sets or counter groups; the masks tell them apart.
    for (int k = 0; k < n && !dup; ++k) dup = list[k][0] == s.e0 && list[k][1] == s.e1;
    if (dup) continue;
    if (nh + nv >= kMaxStems) {
      dropHints = true;
      break;
    }
    list[n][0] = s.e0;
    list[n][1] = s.e1;
    ++n;
  }
  // With too many stems the glyph loses its hints altogether: total becomes zero, so no stems or
  // masks are written, and the outline is encoded as usual.
  if (dropHints) nh = nv = 0;
  auto byEdges = [](const double* a, const double* b) { return a[0] != b[0] ? a[0] < b[0] : a[1] < b[1]; };
  auto sortList = [&](double (*list)[2], int n) {
    for (int i = 1; i < n; ++i)
      for (int k = i; k > 0 && byEdges(list[k], list[k - 1]); --k) std::swap(list[k], list[k - 1]);
  };
  sortList(hs, nh);
  sortList(vs, nv);
  const int total = nh + nv;
  // Gives the stem's bit number in the masks. Horizontal stems come first, then vertical ones from
  // nh on, matching the order in which they are declared below.
  auto indexOf = [&](const StemRec& s) {
    if (s.vert) {
      for (int k = 0; k < nv; ++k)
        if (vs[k][0] == s.e0 && vs[k][1] == s.e1) return nh + k;
    } else {
      for (int k = 0; k < nh; ++k)
        if (hs[k][0] == s.e0 && hs[k][1] == s.e1) return k;
    }
    return -1;
  };
  // Masks of hint sets and counter groups.
  const int maskBytes = (total + 7) / 8;
  auto maskOf = [&](bool counter, int32_t which, uint8_t* m) {
    std::memset(m, 0, 12);
    bool any = false;
    for (size_t i = 0; i < w->stems.n; ++i) {
      const StemRec& s = w->stems[i];
      if (counter ? s.group != which : (s.group >= 0 || s.set != which)) continue;
      const int k = indexOf(s);
      if (k < 0) continue;
      // The highest bit stands for the first stem: index 9 sets 0x40 in byte 1.
      m[k >> 3] |= uint8_t(0x80 >> (k & 7));
      any = true;
    }
    return any;
  };
  int32_t groups = 0;
  for (size_t i = 0; i < w->stems.n; ++i) groups = std::max(groups, w->stems[i].group + 1);
  uint8_t m0[12];
  // maskOf clears m0 before it looks for stems, so m0 is valid whenever total is above zero, even
  // if set 0 is empty.
  const bool set0 = total > 0 && maskOf(false, 0, m0);
  bool set0All = set0;
  for (int k = 0; set0 && k < total; ++k) set0All = set0All && (m0[k >> 3] & (0x80 >> (k & 7)));
  // Without any mask all declared stems are active, so masks can be left out only when there is a
  // single set, it holds every stem, and there are no counter groups.
  const bool useMasks = total > 0 && (w->sets > 1 || groups > 0 || !set0All);
  // Stem declarations: edges relative within each operator.
  auto declare = [&](double (*list)[2], int n, int op) {
    for (int start = 0; start < n; start += kMaxOpArgs / 2) {
      // Edges restart from zero for each operator and are otherwise relative to the previous edge:
      // stems 0 to 20 and 100 to 130 are written as 0 20 80 30.
      double edge = 0;
      for (int k = start; k < n && k < start + kMaxOpArgs / 2; ++k) {
        const double a = encodedValue(list[k][0] - edge);
        const double b = encodedValue(double(list[k][1]) - list[k][0]);
        csNumber(pe.e, a);
        csNumber(pe.e, b);
        edge = edge + a + b;
      }
      pe.e.op(op);
    }
  };
  if (total > 0) {
    declare(hs, nh, useMasks ? cffop::kHStemHm : cffop::kHStem);
    declare(vs, nv, useMasks ? cffop::kVStemHm : cffop::kVStem);
  }
  uint8_t m[12];
  for (int32_t g = 0; g < groups && total > 0; ++g) {
    maskOf(true, g, m);
    pe.e.op(cffop::kCntrMask);
    for (int b = 0; b < maskBytes; ++b) pe.e.byte(m[b]);
  }
  // With masks, the initial hintmask names the first set (possibly empty),
  // which also keeps counter-only stems out of it.
  if (useMasks) {
    pe.e.op(cffop::kHintMask);
    for (int b = 0; b < maskBytes; ++b) pe.e.byte(m0[b]);
  }
  bool seac = false;
  for (size_t i = 0; i < w->ops.n; ++i) {
    const PathOp& op = w->ops[i];
    switch (op.kind) {
      case OP_MOVE: pe.move(op.v[0], op.v[1]); break;
      case OP_LINE: pe.line(op.v[0], op.v[1]); break;
      case OP_CURVE: pe.curve(op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]); break;
      case OP_FLEX: pe.flex(op.v); break;
      case OP_HINTSET:
        if (useMasks) {
          // Lines or curves gathered so far belong to the old hint set, so they must be written
          // before the hintmask.
          pe.flush();
          // The mask is built from all stems of the glyph, so it includes those that arrived after
          // this marker was recorded.
          maskOf(false, op.set, m);
          pe.e.op(cffop::kHintMask);
          for (int b = 0; b < maskBytes; ++b) pe.e.byte(m[b]);
        }
        break;
      case OP_SEAC:
        if (!seac) {
          pe.flush();
          for (int k = 0; k < 4; ++k) csNumber(pe.e, encodedValue(op.v[k]));
          pe.e.op(cffop::kEndChar);  // with four arguments: an accented glyph
          seac = true;
        }
        break;
    }
  }
  pe.flush();
  if (!seac) pe.e.op(cffop::kEndChar);
  // The encoder remembers a failed write in ok, so one check at the end covers the whole
  // charstring.
  return pe.e.ok ? CFF_OK : CFF_ERR_NO_MEMORY;
}

void wEnd(CffGlyphCallbacks* cb) {
  CffWriter* w = self(cb);
  if (!w->inGlyph) return;
  w->inGlyph = false;
  GlyphRec& g = w->glyphs[w->glyphs.n - 1];
  g.width = w->hasWidth ? w->width : 0;
  int s = encodeGlyph(w);
  if (!s) {
    CffStreams* st = w->streams;
    // The charstring is appended to the temporary stream, so the length so far is its offset. The
    // record keeps offset and length for use when the font is assembled.
    g.csOffset = w->tmpLength;
    g.csLength = uint32_t(w->scratch.n);
    if (w->scratch.n && st->write(st, w->tmp, w->scratch.n, reinterpret_cast<const char*>(w->scratch.p)) != w->scratch.n)
      s = CFF_ERR_STREAM;
    w->tmpLength += w->scratch.n;
  }
  if (s) fail(w, s);
}

// Drops all state of the current font and closes its temporary stream. It also clears the error,
// so cffWriterEndFont has to read that and assemble first.
void resetFont(CffWriter* w) {
  w->glyphs.clear();
  w->names.clear();
  w->codes.clear();
  w->nameHash.release();
  std::memset(w->cidSeen, 0, sizeof w->cidSeen);
  w->notdefSeen = false;
  w->inGlyph = false;
  w->error = CFF_OK;
  w->tmpLength = 0;
  if (w->tmp) {
    w->streams->close(w->streams, w->tmp);
    w->tmp = nullptr;
  }
}

}  // namespace

// A template to copy: direct must be set to the writer in the copy before use, since self() takes
// the writer from it.
const CffGlyphCallbacks cffWriterGlyphCallbacks = {
  nullptr, nullptr, nullptr, wBegin, wWidth, wMove, wLine, wCurve, wStem, wFlex, wGenop, wSeac, wEnd,
};

CffWriter* cffWriterNew(CffMemory* mem, CffStreams* streams, uint32_t version) {
  // Only the upper 16 bits of the version have to match; the lower ones may differ.
  if (!mem || !mem->manage || !streams || (version >> 16) != (CFF_WRITER_VERSION >> 16)) return nullptr;
  void* p = mem->manage(mem, nullptr, sizeof(CffWriter));
  if (!p) return nullptr;
  CffWriter* w = new (p) CffWriter();
  // The writer keeps both pointers, so the memory and stream objects must outlive it.
  w->mem = mem;
  w->streams = streams;
  for (auto* v : {&w->names}) v->mem = mem;
  w->glyphs.mem = mem;
  w->nameHash.mem = mem;
  w->codes.mem = mem;
  w->ops.mem = mem;
  w->stems.mem = mem;
  w->font.mem = mem;
  w->scratch.mem = mem;
  std::memset(w->cidSeen, 0, sizeof w->cidSeen);
  return w;
}

void cffWriterSetSubroutiniseBound(CffWriter* w, uint64_t bytes) {
  if (w) w->subrBound = bytes;
}

int cffWriterBeginSet(CffWriter* w, int32_t flags) {
  if (!w || w->state != IDLE) return CFF_ERR_CALL_ORDER;
  w->setFlags = flags;
  w->fontReady = false;
  w->font.clear();
  w->state = IN_SET;
  return CFF_OK;
}

int cffWriterBeginFont(CffWriter* w, const void* fontSpecific) {
  // A font can begin only straight after the set does. Since cffWriterEndFont moves on to
  // FONT_DONE, a set holds at most one font.
  if (!w || w->state != IN_SET || fontSpecific) return CFF_ERR_CALL_ORDER;
  resetFont(w);
  w->tmp = w->streams->open(w->streams, CFF_STREAM_TMP, 0);
  if (!w->tmp) return CFF_ERR_STREAM;
  w->state = IN_FONT;
  return CFF_OK;
}

// A null top dictionary abandons the font: its glyphs are discarded, the result is CFF_OK and
// nothing becomes ready for output. The state moves to FONT_DONE even on failure, so the set can
// still be ended.
int cffWriterEndFont(CffWriter* w, const CffTopDict* top) {
  if (!w || w->state != IN_FONT) return CFF_ERR_CALL_ORDER;
  int status = CFF_OK;
  if (top) {
    if (w->inGlyph) status = CFF_ERR_CALL_ORDER;
    else if (w->error) status = w->error;
    else if (w->glyphs.n == 0) status = CFF_ERR_NO_GLYPHS;
    else status = assemble(w, top);
    w->fontReady = status == CFF_OK;
  }
  resetFont(w);
  w->state = FONT_DONE;
  return status;
}

int cffWriterEndSet(CffWriter* w) {
  if (!w || (w->state != FONT_DONE && w->state != IN_SET)) return CFF_ERR_CALL_ORDER;
  w->state = IDLE;
  // With no finished font, the set ends successfully without opening the destination stream.
  if (!w->fontReady) return CFF_OK;
  w->fontReady = false;
  CffStreams* st = w->streams;
  void* dst = st->open(st, CFF_STREAM_DEST, w->font.n);
  if (!dst) return CFF_ERR_STREAM;
  const size_t want = w->font.n;
  const size_t put = st->write(st, dst, want, reinterpret_cast<const char*>(w->font.p));
  st->close(st, dst);
  w->font.clear();
  return put == want ? CFF_OK : CFF_ERR_STREAM;
}

void cffWriterFree(CffWriter* w) {
  if (!w) return;
  resetFont(w);
  w->glyphs.release();
  w->names.release();
  w->codes.release();
  w->ops.release();
  w->stems.release();
  w->font.release();
  w->scratch.release();
  // The memory pointer is copied out first because the writer's own fields can't be read once it
  // is destroyed.
  CffMemory* mem = w->mem;
  w->~CffWriter();
  mem->manage(mem, w, 0);
}

int cffCopyTable(const void* cff, size_t length, char** out, size_t* outLength, int32_t setFlags) {
  *out = nullptr;
  *outLength = 0;
  CffMemSession session(cff, length, true);
  CffReader* r = session.reader();
  CffWriter* w = session.writer();
  int status = r && w ? CFF_OK : CFF_ERR_NO_MEMORY;
  CffTopDict* top = nullptr;
  if (!status) status = cffReaderBeginFont(r, 0, 0, &top);
  if (!status) {
    // The bound follows the input size, with 262144 bytes on top: a table of 100000 bytes gives
    // 462144. Widening before doubling avoids overflow where size_t has 32 bits.
    cffWriterSetSubroutiniseBound(w, 2 * uint64_t(length) + (1u << 18));
    // Repeated glyph names in the source are accepted, so they don't make the copy fail.
    int s = cffWriterBeginSet(w, setFlags | CFF_SET_REPEATED_NAMES);
    if (!s) s = cffWriterBeginFont(w, nullptr);
    if (!s) {
      CffGlyphCallbacks cb = cffWriterGlyphCallbacks;
      cb.direct = w;
      // Glyphs still marked as seen would be skipped by wBegin and be missing from the copy.
      s = cffReaderClearSeen(r);
      if (!s) s = cffReaderIterateGlyphs(r, &cb);
      // The font and set are ended even after a failed iteration, with a null dictionary so that
      // nothing is output. The earliest error is the one returned.
      const int e = cffWriterEndFont(w, s ? nullptr : top);
      if (!s) s = e;
      const int es = cffWriterEndSet(w);
      if (!s) s = es;
    }
    status = s;
    // The reader's font stays open until here because top comes from it and is used while the
    // writer assembles.
    cffReaderEndFont(r);
  }
  if (!status) {
    const char* borrowed = nullptr;
    cffBufferDetach(&session.streams()->destination, &borrowed, out, outLength);
    if (!*out) status = CFF_ERR_STREAM;
  }
  return status;
}
