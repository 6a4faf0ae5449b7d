// The text dump of a CFF table through the reader's glyph callbacks, and
// the lookup of a 'CFF ' table inside an OpenType font or collection.
#include "platform/cff/cffdump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/cff/cffread.h"
#include "platform/cff/cffsession.h"

// Turns glyphs into tab-separated text lines, totals subroutine counts and sizes, and locates the
// CFF bytes in a font file. For a dump, the reader calls the small callbacks, which append to one
// DumpState reached through cb->direct; the begin callback resets it, so after a successful read
// it describes that glyph alone. cffDumpTable then joins it with the glyph info. Outline and stem
// numbers pass through cffDumpNumber, which rounds to hundredths and strips trailing zeros, so
// 12.50 prints as 12.5.
std::string cffDumpNumber(double v) {
  char buf[64];
  // Halves round upwards: 0.125 gives 0.13 and -0.125 gives -0.12.
  std::snprintf(buf, sizeof buf, "%.2f", std::floor(v * 100 + 0.5) / 100);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point stops the loop above, so 100.00 becomes 100 and not 1.
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

namespace {

// open is true while the path has a contour that still lacks its " Z".
struct DumpState {
  std::string stems, counters, path, width;
  bool open = false;
};

DumpState* st(CffGlyphCallbacks* cb) { return static_cast<DumpState*>(cb->direct); }
void num(std::string& s, double v) {
  s += ' ';
  s += cffDumpNumber(v);
}

int dBegin(CffGlyphCallbacks* cb, CffGlyphInfo*) {
  *st(cb) = DumpState();
  return CFF_BEGIN_CONTINUE;
}
void dWidth(CffGlyphCallbacks* cb, double w) { st(cb)->width = cffDumpNumber(w); }
void dMove(CffGlyphCallbacks* cb, double x, double y) {
  DumpState* s = st(cb);
  // No callback reports the end of a contour, so the next move closes the one before it and dEnd
  // closes the last.
  if (s->open) s->path += " Z";
  s->path += " M";
  num(s->path, x);
  num(s->path, y);
  s->open = true;
}
void dLine(CffGlyphCallbacks* cb, double x, double y) {
  DumpState* s = st(cb);
  s->path += " L";
  num(s->path, x);
  num(s->path, y);
}
void dCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3) {
  DumpState* s = st(cb);
  s->path += " C";
  for (double v : {x1, y1, x2, y2, x3, y3}) num(s->path, v);
}
void dStem(CffGlyphCallbacks* cb, int flags, double e0, double e1) {
  DumpState* s = st(cb);
  // Counter and edge stems go after "#": the oracle lists only the others.
  std::string& to = (flags & (CFF_STEM_CNTR | CFF_STEM_EDGE)) ? s->counters : s->stems;
  // The set mark depends on the counter flag alone, so an edge stem opening a set puts its " |" in
  // stems. A plain vertical stem from 50 to 120 in a new set adds " | v 50 120".
  if (flags & CFF_STEM_NEW_SET) ((flags & CFF_STEM_CNTR) ? s->counters : s->stems) += (flags & CFF_STEM_CNTR) ? " c|" : " |";
  to += (flags & CFF_STEM_CNTR) ? " c" : (flags & CFF_STEM_EDGE) ? " e" : " ";
  to += (flags & CFF_STEM_VERT) ? "v" : "h";
  num(to, e0);
  num(to, e1);
}
void dEnd(CffGlyphCallbacks* cb) {
  DumpState* s = st(cb);
  if (s->open) s->path += " Z";
  s->open = false;
}
void dSeac(CffGlyphCallbacks* cb, double adx, double ady, int b, int a) {
  DumpState* s = st(cb);
  s->path += " S";
  num(s->path, adx);
  num(s->path, ady);
  num(s->path, b);
  num(s->path, a);
}

// The callbacks put a space before each item, so the first character is a separator to drop.
std::string trimmed(const std::string& s) { return s.empty() ? std::string() : s.substr(1); }

}  // namespace

int cffDumpTable(const uint8_t* cff, size_t length, unsigned step, std::string* out) {
  // A step of 0 would keep the glyph loop in place forever.
  if (step == 0) step = 1;
  CffMemSession session(cff, length);
  CffReader* r = session.reader();
  if (!r) return CFF_ERR_NO_MEMORY;
  CffTopDict* top = nullptr;
  int status = cffReaderBeginFont(r, 0, 0, &top);
  if (status == CFF_OK) {
    DumpState state;
    CffGlyphCallbacks cb = {&state, nullptr, nullptr, dBegin, dWidth, dMove, dLine, dCurve,
                            dStem,  nullptr, nullptr, dSeac,  dEnd};
    for (int32_t g = 0; g < top->glyphCount; g += int32_t(step)) {
      const CffGlyphInfo* gi = cffReaderGlyphInfo(r, uint16_t(g));
      std::string line = std::to_string(g) + '\t';
      // A glyph that fails gets an ERROR line and the dump goes on; the returned status is that of
      // cffReaderBeginFont only.
      const int s = cffReaderGetGlyphByTag(r, uint16_t(g), &cb);
      if (s) {
        *out += line + "ERROR " + cffErrorText(s) + '\n';
        continue;
      }
      if (gi->flags & CFF_GLYPH_CID) line += '#' + std::to_string(gi->cid);
      else line += gi->name ? gi->name : "";
      line += '\t' + std::to_string(gi->fd) + '\t';
      std::vector<uint32_t> codes;
      for (const CffCode* c = &gi->codes; c; c = c->next)
        if (c->code != CFF_NO_CODE) codes.push_back(c->code);
      // Sorting makes the output independent of the order of the code chain.
      std::sort(codes.begin(), codes.end());
      if (codes.empty()) line += '-';
      for (size_t i = 0; i < codes.size(); ++i) line += (i ? "," : "") + std::to_string(codes[i]);
      line += '\t' + state.width + '\t' + trimmed(state.stems);
      if (!state.counters.empty()) line += " #" + state.counters;
      line += '\t' + trimmed(state.path) + '\n';
      *out += line;
    }
    cffReaderEndFont(r);
  }
  return status;
}

// On success cff points into file, not to a copy, so file must outlive it. On failure both outputs
// stay untouched.
bool cffFindTable(const uint8_t* file, size_t length, unsigned face, const uint8_t** cff, size_t* cffLength) {
  auto u32 = [&](uint64_t p) -> uint32_t {
    return uint32_t(file[p]) << 24 | uint32_t(file[p + 1]) << 16 | uint32_t(file[p + 2]) << 8 | file[p + 3];
  };
  // Twelve bytes cover a plain font's header as well as the face count of a collection.
  if (length < 12) return false;
  uint64_t dir = 0;
  if (u32(0) == 0x74746366) {  // 'ttcf'
    const uint32_t count = u32(8);
    // Testing face against count first keeps face + 1 from wrapping.
    if (face >= count || 12 + uint64_t(face + 1) * 4 > length) return false;
    dir = u32(12 + uint64_t(face) * 4);
  } else if (face != 0) {
    return false;
  }
  if (dir + 12 > length) return false;
  const uint32_t tables = uint32_t(file[dir + 4]) << 8 | file[dir + 5];
  if (dir + 12 + uint64_t(tables) * 16 > length) return false;
  for (uint32_t i = 0; i < tables; ++i) {
    const uint64_t rec = dir + 12 + uint64_t(i) * 16;
    if (u32(rec) != 0x43464620) continue;  // 'CFF '
    const uint64_t off = u32(rec + 8), len = u32(rec + 12);
    // Both values are held in 64 bits, so the sum cannot wrap. The offset counts from the start of
    // the file, in a collection too.
    if (off + len > length) return false;
    *cff = file + off;
    *cffLength = size_t(len);
    return true;
  }
  return false;
}

int cffSubrSummary(const uint8_t* cff, size_t length, std::string* out) {
  CffMemSession session(cff, length);
  CffReader* r = session.reader();
  if (!r) return CFF_ERR_NO_MEMORY;
  CffTopDict* top = nullptr;
  const int status = cffReaderBeginFont(r, 0, 0, &top);
  if (status == CFF_OK) {
    uint32_t count = 0;
    uint64_t bytes = 0;
    // The lambda reads count and bytes by reference, so cffReaderSubrs must fill them before each
    // call.
    auto line = [&](const std::string& what) {
      *out += what + '\t' + std::to_string(count) + '\t' + std::to_string(bytes) + '\n';
    };
    cffReaderSubrs(r, -1, &count, &bytes);
    line("global");
    for (int32_t fd = 0; fd < cffReaderFdCount(r); ++fd) {
      cffReaderSubrs(r, fd, &count, &bytes);
      line("local " + std::to_string(fd));
    }
    cffReaderEndFont(r);
  }
  return status;
}
