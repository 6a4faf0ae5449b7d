// The Type 2 charstring interpreter: a glyph's program, with its
// subroutines and the parts of a seac accent, played on demand into the
// caller's glyph callbacks.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/cff/cffops.h"
#include "platform/cff/cffreader.h"

using namespace cffop;

namespace cffreader {

namespace {

// Sizes both the operand stack and the scratch array of roll. Whatever grows the stack tests
// against it; exch and index pop an operand before they push, so they need no test.
constexpr int kMaxArgs = 48;
// The glyph's own program runs at depth 0, so ten nested calls pass and an eleventh is refused.
constexpr int kMaxSubrDepth = 10;
using cffparse::kMaxStems;


// Not a status: the operator is done and the program reads on.
constexpr int kGoOn = -1;

// Edges are absolute coordinates, and e1 lies below e0 when the declared width is negative. A
// stem's place in the array is its bit number in later masks.
struct Stem {
  double e0, e1;
  bool vert;
};

// The state of one glyph play. Subroutines run on the same object and so share its stack, point
// and stems, while each seac part gets a fresh one. The operator methods steer run() by their
// result: kGoOn continues the program, anything else leaves it.
struct Interp {
  CffReader* r;
  CffGlyphCallbacks* cb;
  const FdRuntime* fd;
  // The table's bytes, where the programs lie. run() checks a program's
  // range through the reader once; inside it, code reads freely.
  SfntReader bytes;
  // Points at the start of the table, not of the program, so positions in run() and mask() are
  // offsets from the table's start.
  const uint8_t* code = nullptr;
  double stack[kMaxArgs];
  int sp = 0;
  double x = 0, y = 0;
  // Added only when a callback is called; x and y stay in the component's own coordinates.
  double dx = 0, dy = 0;  // offset of a seac component
  double transient[32] = {};
  Stem stems[kMaxStems];
  int nStems = 0;
  int depth = 0;
  bool widthDone = false;
  bool widthOnly = false;
  bool hintsReported = false;
  bool component = false;  // playing a seac part: path only
  // Set by endchar so that each enclosing callSubr stops too, instead of reading on after the
  // call.
  bool ended = false;
  // A fixed start makes random give the same sequence each time a glyph is played.
  uint32_t seed = 1;

  // The caller passes odd when the stack holds one operand more than its operator takes. That
  // extra bottom operand is the width relative to nominalWidthX: with a nominal width of 500, the
  // stack 20 10 30 at hstem gives 520 and leaves 10 30. Only the first call has an effect, and a
  // component drops its width operand without reporting it.
  void reportWidth(bool odd) {
    if (widthDone) return;
    widthDone = true;
    double w = fd->defaultWidthX;
    if (odd) {
      w = fd->nominalWidthX + stack[0];
      for (int i = 1; i < sp; ++i) stack[i - 1] = stack[i];
      --sp;
    }
    if (!component && cb->width) cb->width(cb, w);
  }

  void emitStem(int flags, const Stem& s) {
    if (component || !cb->stem) return;
    const double w = s.e1 - s.e0;
    // Type 2 marks an edge hint by these two exact widths, so edges 700 and 680 (width -20) get
    // the edge flag.
    if (w == -20.0 || w == -21.0) flags |= CFF_STEM_EDGE;
    cb->stem(cb, flags | (s.vert ? CFF_STEM_VERT : 0), s.e0, s.e1);
  }

  // Before the first path operator: all declared stems when no hintmask
  // chose a set.
  void beforePath() {
    if (hintsReported) return;
    hintsReported = true;
    for (int i = 0; i < nStems; ++i) emitStem(0, stems[i]);
  }

  // Each operand is a distance from the previous edge, starting from 0 for each operator: 10 20 30
  // 40 declares the stems 10 to 30 and 60 to 100. The stack is cleared at the end.
  int addStems(bool vert) {
    double edge = 0;
    for (int i = 0; i + 1 < sp; i += 2) {
      if (nStems >= kMaxStems) return CFF_ERR_CS_STACK;
      const double a = edge + stack[i];
      const double b = a + stack[i + 1];
      edge = b;
      stems[nStems++] = Stem{a, b, vert};
    }
    sp = 0;
    return CFF_OK;
  }

  void moveTo(double nx, double ny) {
    // Stems have to reach the callbacks before the first path point, and a move is what opens a
    // path.
    beforePath();
    x = nx;
    y = ny;
    if (cb->move) cb->move(cb, x + dx, y + dy);
  }
  void lineTo(double nx, double ny) {
    x = nx;
    y = ny;
    if (cb->line) cb->line(cb, x + dx, y + dy);
  }
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    x = x3;
    y = y3;
    if (cb->curve)
      cb->curve(cb, x1 + dx, y1 + dy, x2 + dx, y2 + dy, x3 + dx, y3 + dy);
  }
  // Draws one curve from the six operands at i, each pair relative to the point before it. The
  // caller must have checked that all six are there.
  void rcurve(int i) {
    const double x1 = x + stack[i], y1 = y + stack[i + 1];
    const double x2 = x1 + stack[i + 2], y2 = y1 + stack[i + 3];
    curveTo(x1, y1, x2, y2, x2 + stack[i + 4], y2 + stack[i + 5]);
  }
  // Turns the deltas into six absolute points. A flex callback gets them in one call, and the
  // current point is then set by hand; without one, or in a seac component, two curveTo calls draw
  // them and move the point themselves.
  void flex(double depthArg, const double* p) {  // p: 12 relative deltas
    double a[12];
    double cx = x, cy = y;
    for (int i = 0; i < 12; i += 2) {
      cx += p[i];
      cy += p[i + 1];
      a[i] = cx;
      a[i + 1] = cy;
    }
    if (cb->flex && !component) {
      x = a[10];
      y = a[11];
      cb->flex(cb, depthArg, a[0] + dx, a[1] + dy, a[2] + dx, a[3] + dy, a[4] + dx, a[5] + dy, a[6] + dx, a[7] + dy,
               a[8] + dx, a[9] + dy, a[10] + dx, a[11] + dy);
    } else {
      curveTo(a[0], a[1], a[2], a[3], a[4], a[5]);
      curveTo(a[6], a[7], a[8], a[9], a[10], a[11]);
    }
  }

  int mask(uint64_t* p, uint64_t end, bool counter) {
    // Operands still on the stack before a mask are vertical stems whose operator was left out.
    // They must be added before the mask is sized, as they count towards its bits.
    if (sp > 0) {
      reportWidth(sp % 2 == 1);
      const int s = addStems(true);
      if (s) return s;
    }
    // Settles the default width when the mask had no operands; after the branch above it does
    // nothing.
    reportWidth(false);
    if (widthOnly) return CFF_OK;
    // One bit per declared stem, rounded up to whole bytes: 10 stems take 2 bytes. A wrong stem
    // count would make the loop read mask bytes as operators.
    const int maskBytes = (nStems + 7) / 8;
    if (*p + uint64_t(maskBytes) > end) return CFF_ERR_CS_PAST_END;
    const uint64_t m = *p;
    *p += uint64_t(maskBytes);
    // The first hintmask before any path gives the initial set and carries no mark; later ones
    // start a replacement set. Each cntrmask opens a new counter group.
    int first = counter ? CFF_STEM_CNTR | CFF_STEM_NEW_SET : (hintsReported ? CFF_STEM_NEW_SET : 0);
    for (int i = 0; i < nStems; ++i) {
      // Bits run from the high end, so stem 0 is 0x80 of the first byte and stem 9 is 0x40 of the
      // second.
      if (!(code[m + uint64_t(i >> 3)] & (0x80 >> (i & 7)))) continue;
      emitStem(first, stems[i]);
      // The new-set mark goes to the first stem the mask selects, which need not be stem 0.
      first = counter ? CFF_STEM_CNTR : 0;
    }
    // A cntrmask leaves this alone, so the declared stems are still reported before the path if no
    // hintmask follows.
    if (!counter) hintsReported = true;
    sp = 0;
    return CFF_OK;
  }

  int seacPart(int code, double ox, double oy);
  int run(uint64_t begin, uint64_t end);

  // Each returns kGoOn to read on, or the status to leave the program with.
  int pushNumber(uint64_t* p, uint64_t end);
  int operate(int op, uint64_t* p, uint64_t end);
  int hintOp(int op, uint64_t* p, uint64_t end);
  int moveOp(int op);
  int lineOp(int op);
  int curveOp(int op);
  int alternatingCurveOp(int op);
  int flexOp(int op);
  int endChar();
  int callSubr(int op);
  int binaryOp(int op);
  int unaryOp(int op);
  int storageOp(int op);
  int indexOp(int op);
};

// Plays one part of an accented glyph. The code is looked up in StandardEncoding, whatever
// encoding the font itself has, and its SID must name a glyph of this font. The part keeps its own
// stack and stems but draws into the same callbacks, shifted by ox and oy.
int Interp::seacPart(int code, double ox, double oy) {
  if (code < 0 || code > 255) return CFF_ERR_CS_SEAC;
  const uint16_t sid = CffStandardEncodingSid(uint32_t(code));
  const int g = sid ? glyphOfSid(r, sid) : -1;
  if (g < 0) return CFF_ERR_CS_SEAC;
  Interp part{};
  part.r = r;
  part.cb = cb;
  part.fd = fd;
  part.bytes = r->in;
  part.code = r->in.data();
  part.component = true;
  part.hintsReported = true;
  part.dx = ox;
  part.dy = oy;
  const CffGlyphInfo& gi = r->glyphs[g];
  const int s = part.run(uint64_t(gi.offset), uint64_t(gi.offset) + uint64_t(gi.length));
  return s;
}

// Operand: one number pushed on the argument stack.
int Interp::pushNumber(uint64_t* at, uint64_t end) {
  // The position is written back only at the end, so a failed push leaves the caller's position
  // unchanged.
  if (sp >= kMaxArgs) return CFF_ERR_CS_STACK;
  uint64_t p = *at;
  const uint8_t b0 = code[p];
  double v;
  if (b0 == 28) {
    if (p + 3 > end) return CFF_ERR_CS_PAST_END;
    // Two bytes, high first, read as signed: 255 156 is 0xFF9C, which gives -100.
    v = int16_t(uint16_t(code[p + 1] << 8 | code[p + 2]));
    p += 3;
  } else if (b0 <= 246) {
    // run() sends only 28 and bytes from 32 up here, so this form covers -107 to 107.
    v = int(b0) - 139;
    p += 1;
  } else if (b0 <= 254) {
    if (p + 2 > end) return CFF_ERR_CS_PAST_END;
    // The first byte picks a block of 256 values: 248 10 gives 1 * 256 + 10 + 108 = 374, and 252
    // 10 gives -374. The form covers 108 to 1131 on either side of zero.
    const int high = b0 <= 250 ? int(b0) - 247 : int(b0) - 251;
    v = high * 256 + code[p + 1] + 108;
    if (b0 > 250) v = -v;
    p += 2;
  } else {
    if (p + 5 > end) return CFF_ERR_CS_PAST_END;
    // A signed 16.16 fixed-point number: the bytes 0 1 128 0 give 1.5.
    v = int32_t(uint32_t(code[p + 1]) << 24 | uint32_t(code[p + 2]) << 16 | uint32_t(code[p + 3]) << 8 | code[p + 4]) /
        65536.0;
    p += 5;
  }
  stack[sp++] = v;
  *at = p;
  return CFF_OK;
}

// Stem hints and hint or counter masks (which may declare vertical stems).
int Interp::hintOp(int op, uint64_t* p, uint64_t end) {
  int s;
  if (op == kHintMask || op == kCntrMask) {
    s = mask(p, end, op == kCntrMask);
  } else {
    // Stem operands come in pairs, so an odd count means that the width lies at the bottom.
    reportWidth(sp % 2 == 1);
    s = addStems(op == kVStem || op == kVStemHm);
  }
  if (s) return s;
  // A width-only play can stop here, because the width is settled by the first stem, mask, move or
  // endchar operator.
  return widthOnly ? CFF_OK : kGoOn;
}

// rmoveto, hmoveto and vmoveto: the first operator that may carry the width.
int Interp::moveOp(int op) {
  const int args = op == kRMoveTo ? 2 : 1;
  if (sp < args) return CFF_ERR_CS_STACK;
  // With 20 5 7 on the stack, rmoveto takes 20 as the width and moves by 5 7.
  reportWidth(sp > args);
  if (widthOnly) return CFF_OK;
  if (op == kRMoveTo) moveTo(x + stack[sp - 2], y + stack[sp - 1]);
  else if (op == kHMoveTo) moveTo(x + stack[sp - 1], y);
  else moveTo(x, y + stack[sp - 1]);
  sp = 0;
  return kGoOn;
}

// rlineto, hlineto, vlineto, rcurveline and rlinecurve.
int Interp::lineOp(int op) {
  if (op == kRLineTo) {
    if (sp < 2 || sp % 2) return CFF_ERR_CS_STACK;
    for (int i = 0; i + 1 < sp; i += 2) lineTo(x + stack[i], y + stack[i + 1]);
  } else if (op == kHLineTo || op == kVLineTo) {
    if (sp < 1) return CFF_ERR_CS_STACK;
    // The direction flips with each operand: from the origin, 10 20 30 hlineto draws to (10, 0),
    // (10, 20) and (40, 20).
    bool horiz = op == kHLineTo;
    for (int i = 0; i < sp; ++i, horiz = !horiz) {
      if (horiz) lineTo(x + stack[i], y);
      else lineTo(x, y + stack[i]);
    }
  } else if (op == kRCurveLine) {
    // Six operands per curve and two for the closing line, so 14 operands make two curves and a
    // line.
    if (sp < 8 || (sp - 2) % 6) return CFF_ERR_CS_STACK;
    for (int i = 0; i + 2 < sp; i += 6) rcurve(i);
    lineTo(x + stack[sp - 2], y + stack[sp - 1]);
  } else {  // rlinecurve
    if (sp < 8 || (sp - 6) % 2) return CFF_ERR_CS_STACK;
    int i = 0;
    // Lines are drawn until exactly six operands are left for the curve: 10 operands give two
    // lines, then the curve from operand 4.
    for (; i + 6 < sp; i += 2) lineTo(x + stack[i], y + stack[i + 1]);
    rcurve(i);
  }
  sp = 0;
  return kGoOn;
}

// rrcurveto, vvcurveto and hhcurveto.
int Interp::curveOp(int op) {
  if (op == kRRCurveTo) {
    if (sp < 6 || sp % 6) return CFF_ERR_CS_STACK;
    for (int i = 0; i < sp; i += 6) rcurve(i);
    sp = 0;
    return kGoOn;
  }
  int i = 0;
  double d1 = 0;
  // One operand beyond a multiple of four comes first and shifts the first control point across
  // the main direction. It applies to the first curve only, hence the reset in the loop.
  if (sp % 4 == 1) d1 = stack[i++];
  if (sp - i < 4 || (sp - i) % 4) return CFF_ERR_CS_STACK;
  for (; i < sp; i += 4) {
    // The curve starts and ends horizontally. From the origin, 5 10 20 30 40 hhcurveto gives the
    // points (10, 5), (30, 35) and (70, 35).
    if (op == kHHCurveTo) {
      const double x1 = x + stack[i], y1 = y + d1;
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + stack[i + 3], y2);
    } else {
      const double x1 = x + d1, y1 = y + stack[i];
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2, y2 + stack[i + 3]);
    }
    d1 = 0;
  }
  sp = 0;
  return kGoOn;
}

// vhcurveto and hvcurveto: curves that turn between horizontal and vertical.
int Interp::alternatingCurveOp(int op) {
  if (sp < 4 || (sp % 4 != 0 && sp % 4 != 1)) return CFF_ERR_CS_STACK;
  bool horiz = op == kHVCurveTo;
  for (int i = 0; sp - i >= 4; i += 4, horiz = !horiz) {
    // A fifth operand belongs to the last curve alone and moves its end off the axis. With 9
    // operands the first curve sees 9 left and gets 0, the second sees 5 and gets operand 8.
    const double last = sp - i == 5 ? stack[i + 4] : 0;
    if (horiz) {
      const double x1 = x + stack[i], y1 = y;
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + last, y2 + stack[i + 3]);
    } else {
      const double x1 = x, y1 = y + stack[i];
      const double x2 = x1 + stack[i + 1], y2 = y1 + stack[i + 2];
      curveTo(x1, y1, x2, y2, x2 + stack[i + 3], y2 + last);
    }
  }
  sp = 0;
  return kGoOn;
}

// flex, hflex, hflex1 and flex1, each made the twelve deltas of a flex.
int Interp::flexOp(int op) {
  const double* a = stack;
  if (op == kFlex) {
    if (sp < 13) return CFF_ERR_CS_STACK;
    flex(stack[12], stack);
  } else if (op == kHFlex) {
    if (sp < 7) return CFF_ERR_CS_STACK;
    // Only the second and fifth points move vertically, by opposite amounts, so the flex ends at
    // the height where it began.
    const double d[12] = {a[0], 0, a[1], a[2], a[3], 0, a[4], 0, a[5], -a[2], a[6], 0};
    flex(50, d);
  } else if (op == kHFlex1) {
    if (sp < 9) return CFF_ERR_CS_STACK;
    // The last vertical delta cancels the sum of the others, which again brings the end back to
    // the starting height.
    const double d[12] = {a[0], a[1], a[2], a[3], a[4], 0, a[5], 0, a[6], a[7], a[8], -(a[1] + a[3] + a[7])};
    flex(50, d);
  } else {  // flex1
    if (sp < 11) return CFF_ERR_CS_STACK;
    double sx = 0, sy = 0;
    for (int i = 0; i < 10; i += 2) {
      sx += a[i];
      sy += a[i + 1];
    }
    double d[12];
    for (int i = 0; i < 10; ++i) d[i] = a[i];
    // The single last operand runs along the axis of larger total movement, and the other axis
    // returns to its start. Sums of 60 and 4 with a last operand of 10 give the final delta 10 -4;
    // equal sums take the vertical case.
    if (std::fabs(sx) > std::fabs(sy)) {
      d[10] = a[10];
      d[11] = -sy;
    } else {
      d[10] = -sx;
      d[11] = a[10];
    }
    flex(50, d);
  }
  sp = 0;
  return kGoOn;
}

// endchar, with the four seac arguments an accented glyph of two parts.
int Interp::endChar() {
  // endchar takes no operands or four, so a count of one or five includes the width.
  reportWidth(sp == 1 || sp == 5);
  if (widthOnly) return CFF_OK;
  if (sp >= 4) {
    // A part may not be an accented glyph itself, which also keeps seacPart from recursing without
    // end.
    if (component) return CFF_ERR_CS_SEAC;
    // The parts report no stems, so the accented glyph's own are sent before either part draws.
    beforePath();
    const double adx = stack[sp - 4], ady = stack[sp - 3];
    const int bchar = int(stack[sp - 2]), achar = int(stack[sp - 1]);
    if (cb->seac) {
      cb->seac(cb, adx, ady, bchar, achar);
    } else {
      // The base is played at the origin and the accent at its offset; an error in the base skips
      // the accent.
      int s = seacPart(bchar, 0, 0);
      if (!s) s = seacPart(achar, adx, ady);
      if (s) return s;
    }
  } else if (!component) {
    // A glyph without any path, such as a space, still gets its stems reported here.
    beforePath();
  }
  ended = true;
  return CFF_OK;
}

// callsubr and callgsubr: the subroutine runs at one level deeper.
int Interp::callSubr(int op) {
  if (sp < 1) return CFF_ERR_CS_STACK;
  const Index& subrs = op == kCallSubr ? fd->subrs : r->gsubrs;
  const int32_t bias = op == kCallSubr ? fd->bias : r->gbias;
  // Subroutine numbers are stored less the bias: with a bias of 107, the operand -107 calls
  // subroutine 0.
  const double n = stack[--sp] + bias;
  // Written as a negated range test so that a NaN operand is refused as well, before the
  // conversion to an integer.
  if (!(n >= 0 && n < double(subrs.count))) return CFF_ERR_CS_SUBR_INDEX;
  if (depth >= kMaxSubrDepth) return CFF_ERR_CS_SUBR_DEPTH;
  uint64_t sb, se;
  cffparse::indexEntry(bytes, subrs, uint32_t(n), &sb, &se);
  ++depth;
  const int s = run(sb, se);
  --depth;
  if (s || ended) return s;
  // A finished width-only play and a plain return both come back as CFF_OK, so the width flag
  // tells them apart; without this test the calling program would read on.
  if (widthOnly && widthDone) return CFF_OK;
  return kGoOn;
}

// and, or, add, sub, div, eq, mul and exch: two operands, one or two results.
int Interp::binaryOp(int op) {
  if (sp < 2) return CFF_ERR_CS_STACK;
  // The top operand is popped and the one below stays in place for the result to overwrite, so 7 3
  // sub gives 4.
  const double b = stack[--sp], a = stack[sp - 1];
  double v = 0;
  switch (op) {
    case kAnd: v = (a != 0 && b != 0) ? 1 : 0; break;
    case kOr: v = (a != 0 || b != 0) ? 1 : 0; break;
    case kAdd: v = a + b; break;
    case kSub: v = a - b; break;
    case kDiv: v = b != 0 ? a / b : 0; break;
    case kEq: v = a == b ? 1 : 0; break;
    case kMul: v = a * b; break;
    default:  // exch
      stack[sp - 1] = b;
      stack[sp++] = a;
      return kGoOn;
  }
  stack[sp - 1] = v;
  return kGoOn;
}

// not, abs, neg and sqrt: the top operand in place.
int Interp::unaryOp(int op) {
  if (sp < 1) return CFF_ERR_CS_STACK;
  double& a = stack[sp - 1];
  if (op == kNot) a = a == 0 ? 1 : 0;
  else if (op == kAbs) a = std::fabs(a);
  else if (op == kNeg) a = -a;
  else a = a >= 0 ? std::sqrt(a) : 0;
  return kGoOn;
}

// drop, dup, put, get, ifelse and random: the stack and the transient array.
int Interp::storageOp(int op) {
  const int args = op == kRandom ? 0 : op == kIfElse ? 4 : op == kPut ? 2 : 1;
  if (sp < args) return CFF_ERR_CS_STACK;
  // Of this group only dup and random make the stack longer, so only they need room.
  if ((op == kDup || op == kRandom) && sp >= kMaxArgs) return CFF_ERR_CS_STACK;
  if (op == kDrop) {
    --sp;
  } else if (op == kDup) {
    stack[sp] = stack[sp - 1];
    ++sp;
  } else if (op == kPut || op == kGet) {
    const double i = op == kPut ? stack[--sp] : stack[sp - 1];
    if (!(i >= 0 && i < 32)) return CFF_ERR_CS_STACK;
    if (op == kPut) transient[int(i)] = stack[--sp];
    else stack[sp - 1] = transient[int(i)];
  } else if (op == kIfElse) {
    // Separate declarators are evaluated in order, so the pops run from the top down. 10 20 1 2
    // ifelse leaves 10, because 1 <= 2.
    const double v2 = stack[--sp], v1 = stack[--sp], s2 = stack[--sp], s1 = stack[sp - 1];
    stack[sp - 1] = v1 <= v2 ? s1 : s2;
  } else {  // random: a value in (0, 1]
    seed = seed * 1103515245u + 12345u;
    stack[sp++] = ((seed >> 8) % 65536 + 1) / 65536.0;
  }
  return kGoOn;
}

// index and roll: an element copied to the top, elements rotated.
int Interp::indexOp(int op) {
  if (sp < 2) return CFF_ERR_CS_STACK;
  if (op == kIndex) {
    double i = stack[--sp];
    // A negative index copies the top element. Otherwise it counts down from the top: 5 6 7 1
    // index pushes 6.
    if (i < 0) i = 0;
    if (!(i < sp)) return CFF_ERR_CS_STACK;
    stack[sp] = stack[sp - 1 - int(i)];
    ++sp;
    return kGoOn;
  }
  const double jd = stack[--sp];
  const double nd = stack[--sp];
  // The count must fit what is left after both pops, and the bound on the shift keeps its
  // conversion to int defined.
  if (!(nd >= 0 && nd <= sp) || !(std::fabs(jd) < 1e9)) return CFF_ERR_CS_STACK;
  const int n = int(nd);
  if (n > 0) {
    // The shift is brought into 0 to n - 1, so a negative one rolls the other way. 1 2 3 3 1 roll
    // leaves 3 1 2.
    int j = int(jd) % n;
    if (j < 0) j += n;
    double tmp[kMaxArgs];
    for (int k = 0; k < n; ++k) tmp[(k + j) % n] = stack[sp - n + k];
    for (int k = 0; k < n; ++k) stack[sp - n + k] = tmp[k];
  }
  return kGoOn;
}

// One operator, handed to the function of its group.
int Interp::operate(int op, uint64_t* p, uint64_t end) {
  switch (op) {
    case kHStem: case kHStemHm: case kVStem: case kVStemHm: case kHintMask: case kCntrMask:
      return hintOp(op, p, end);
    case kRMoveTo: case kHMoveTo: case kVMoveTo:
      return moveOp(op);
    case kRLineTo: case kHLineTo: case kVLineTo: case kRCurveLine: case kRLineCurve:
      return lineOp(op);
    case kRRCurveTo: case kVVCurveTo: case kHHCurveTo:
      return curveOp(op);
    case kVHCurveTo: case kHVCurveTo:
      return alternatingCurveOp(op);
    case kFlex: case kHFlex: case kHFlex1: case kFlex1:
      return flexOp(op);
    case kEndChar:
      return endChar();
    case kCallSubr: case kCallGSubr:
      return callSubr(op);
    case kReturn:
      // A return is valid only inside a subroutine, where CFF_OK makes callSubr read on in the
      // caller.
      return depth == 0 ? CFF_ERR_CS_OPERATOR : CFF_OK;
    case kDotSection:  // no meaning in Type 2
      sp = 0;
      return kGoOn;
    case kAnd: case kOr: case kAdd: case kSub: case kDiv: case kEq: case kMul: case kExch:
      return binaryOp(op);
    case kNot: case kAbs: case kNeg: case kSqrt:
      return unaryOp(op);
    case kDrop: case kDup: case kPut: case kGet: case kIfElse: case kRandom:
      return storageOp(op);
    case kIndex: case kRoll:
      return indexOp(op);
    default:
      return CFF_ERR_CS_OPERATOR;
  }
}

// The program in bytes [p, end): operands onto the stack, each operator run
// on them; a subroutine's program is run by the same loop one level deeper.
int Interp::run(uint64_t p, uint64_t end) {
  // The whole range is checked once here, so later reads need only stay below end. A start beyond
  // the end is refused first, since end - p would wrap.
  if (end < p || !bytes.has(p, end - p)) return CFF_ERR_CS_PAST_END;
  while (p < end) {
    const uint8_t b0 = code[p];
    if (b0 >= 32 || b0 == 28) {
      const int s = pushNumber(&p, end);
      if (s) return s;
      continue;
    }
    ++p;
    int op = b0;
    if (b0 == kEscapeByte) {
      if (p >= end) return CFF_ERR_CS_PAST_END;
      // The offset keeps two-byte operators apart from one-byte ones with the same number.
      op = kEscape + code[p++];
    }
    const int s = operate(op, &p, end);
    if (s != kGoOn) return s;
  }
  // Running out of a subroutine returns from it; the glyph's own program
  // must end with endchar.
  return depth > 0 || component ? CFF_OK : CFF_ERR_CS_PAST_END;
}

}  // namespace

// Plays one glyph: begin chooses how, then the program runs and drives the other callbacks. The
// glyph is marked as seen even if begin answers skip, quit or fail. The end callback follows a
// full or width-only play, but not a skip or an error.
int playGlyph(CffReader* r, uint16_t gid, CffGlyphCallbacks* cb) {
  if (!r->begun) return CFF_ERR_NO_FONT;
  if (gid >= r->glyphCount) return CFF_ERR_BAD_GLYPH;
  CffGlyphInfo* gi = &r->glyphs[gid];
  cb->info = gi;
  const int answer = cb->begin ? cb->begin(cb, gi) : CFF_BEGIN_CONTINUE;
  gi->flags |= CFF_GLYPH_SEEN;
  switch (answer) {
    case CFF_BEGIN_SKIP: return CFF_OK;
    case CFF_BEGIN_QUIT: return CFF_ERR_QUIT;
    case CFF_BEGIN_FAIL: return CFF_ERR_CALLBACK_FAIL;
    default: break;
  }
  Interp interp{};
  interp.r = r;
  interp.cb = cb;
  // An FD number outside the table falls back to the first font dictionary.
  interp.fd = &r->fds[gi->fd < r->fdCount ? gi->fd : 0];
  interp.bytes = r->in;
  interp.code = r->in.data();
  interp.widthOnly = answer == CFF_BEGIN_WIDTH_ONLY;
  const int s = interp.run(uint64_t(gi->offset), uint64_t(gi->offset) + uint64_t(gi->length));
  if (s) return s;
  if (!interp.widthDone) interp.reportWidth(false);
  if (cb->end) cb->end(cb);
  return CFF_OK;
}

}  // namespace cffreader
