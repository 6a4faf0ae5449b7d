// outline-cli boolean --op N [--json] A B: one boolean operation of the
// engine (0 intersection, 1 "1 - 2", 2 "2 - 1", 3 union) on two operands,
// each a glyph (FONT GLYPH [--index I] [--shift DX DY], curves converted to
// IK points at 15,000 units to the em) or a JSON file of rings ([[[x, y],
// ...], ...], polygon corners at the IK scale). Prints the labelled result
// points, or the result as JSON rings.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/boolean/boolpass.h"
#include "outline/kxb.h"
#include "outline/contourdir.h"
#include "outline/kxbconvert.h"
#include "outline/tooldrivers.h"
#include "tools/outline-cli/ftload.h"

namespace {

// Two commands that combine outlines and print the labelled result. For the boolean command,
// readOperand takes each operand from the argument list, through parseRings for a ring file or
// loadGlyph for a font glyph, into an IkOutline, whose l, x and y are parallel arrays with one
// entry per point. booleanMain sets the mode on the engine, loads operand 1, then operand 2, and
// runs the pass, stopping at the first nonzero status. The hidden-lines command does not use
// IkOutline: it edits the loaded glyph in place, in font units.
struct IkOutline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int n() const { return int(l.size()); }
};

// Returns the exit code 2 so that a caller can print the usage and leave in one statement.
int booleanUsage() {
  std::fprintf(stderr,
               "usage: outline-cli boolean --op N [--json] OPERAND OPERAND\n"
               "       OPERAND: FONT GLYPH [--index I] [--shift DX DY] | RINGS.json\n");
  return 2;
}

// Reads [[[x, y], ...], ...]; false on anything else.
bool parseRings(const std::string& text, IkOutline& out) {
  // The cursor the three lambdas share. expect and number step past a token only when it matches;
  // white space before it is skipped either way.
  size_t i = 0;
  auto skip = [&]() {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  auto expect = [&](char c) {
    skip();
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
  };
  auto number = [&](float& v) {
    skip();
    const char* start = text.c_str() + i;
    char* end = nullptr;
    // strtof stops at the first character that is no part of a number, and end == start means it
    // read nothing. The string's terminating null keeps it from running past the text.
    v = std::strtof(start, &end);
    if (end == start) return false;
    i += size_t(end - start);
    return true;
  };
  if (!expect('[')) return false;
  skip();
  // An empty list is valid and leaves the outline without points. An empty ring inside the list is
  // not, since the loop below wants at least one corner.
  if (i < text.size() && text[i] == ']') return true;
  for (;;) {
    if (!expect('[')) return false;
    std::vector<float> xs, ys;
    for (;;) {
      float px, py;
      if (!expect('[') || !number(px) || !expect(',') || !number(py) || !expect(']')) return false;
      xs.push_back(px);
      ys.push_back(py);
      skip();
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      if (!expect(']')) return false;
      break;
    }
    // Rings of one or two corners enclose no area and are dropped without an error.
    if (xs.size() >= 3) {
      for (size_t k = 0; k < xs.size(); ++k) {
        out.l.push_back(k == 0 ? KXB_START : KXB_ANCHOR);
        out.x.push_back(xs[k]);
        out.y.push_back(ys[k]);
      }
      // Each ring is closed by an extra entry at its first corner, so a triangle takes four
      // entries: the start, two anchors and this one.
      out.l.push_back(13);
      out.x.push_back(xs[0]);
      out.y.push_back(ys[0]);
    }
    skip();
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    // Parsing ends at the outer bracket; text after it is not looked at.
    return expect(']');
  }
}

bool loadGlyph(const char* path, long gid, long index, float dx, float dy, IkOutline& out) {
  FtGlyphSource source;
  if (!source.open(path, int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return false;
  }
  if (gid < 0 || gid >= source.glyphCount()) {
    std::fprintf(stderr, "outline-cli: glyph %ld is beyond the font's %d glyphs\n", gid, source.glyphCount());
    return false;
  }
  KxbPtr b;
  if (!b || source.load(unsigned(gid), b.get()) != 0) {
    std::fprintf(stderr, "outline-cli: loading glyph %ld failed\n", gid);
    return false;
  }
  // The converter below is given cubic outlines, so quadratic ones are changed first. The point
  // count is read after this step, so that it describes the converted outline.
  if (source.kind() == KXB_KIND_QQ && kxb_qq_to_be(b.get(), source.unitsPerEm()) != 0) {
    std::fprintf(stderr, "outline-cli: glyph %ld could not be made cubic\n", gid);
    return false;
  }
  const int n = b->point_count;
  // A glyph without points, such as a space, is a valid empty operand.
  if (n == 0) return true;
  // Room for the converted points, with a floor of 10000: 100 points give 6100 and so 10000, while
  // 200 points give 12100.
  const int capacity = std::max(10000, 60 * n + 100);
  out.l.assign(size_t(capacity), 0);
  out.x.assign(size_t(capacity), 0);
  out.y.assign(size_t(capacity), 0);
  int count = 0, status = 0;
  // Font units to IK units: 15 for a font of 1000 units to the em, about 7.32 for one of 2048.
  const float scale = 15000.0f / float(source.unitsPerEm());
  betoik_hiddenlines_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), scale,
                      IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), out.l, out.x,
                      out.y, capacity, count, status);
  if (status != 0) {
    std::fprintf(stderr, "outline-cli: converting glyph %ld to IK points failed with status %d\n", gid, status);
    return false;
  }
  // The arrays were sized to the capacity; cutting them to the points written makes n() the real
  // count.
  out.l.resize(size_t(count)), out.x.resize(size_t(count)), out.y.resize(size_t(count));
  // The shift comes after the scaling, so it is in IK units: at 1000 units to the em, --shift 150
  // 0 moves the glyph by 10 font units.
  for (int i = 0; i < count; ++i) out.x[size_t(i)] += dx, out.y[size_t(i)] += dy;
  return true;
}

// Reads one operand from args[at..]; advances at.
bool readOperand(const std::vector<const char*>& args, size_t& at, IkOutline& out) {
  if (at >= args.size()) return false;
  const std::string first = args[at];
  // The suffix alone decides how an operand is read. A ring file takes one argument and no --index
  // or --shift.
  if (first.size() > 5 && first.compare(first.size() - 5, 5, ".json") == 0) {
    ++at;
    std::ifstream in(first);
    if (!in) {
      std::fprintf(stderr, "outline-cli: cannot read %s\n", first.c_str());
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parseRings(text.str(), out)) {
      std::fprintf(stderr, "outline-cli: %s is not a list of rings\n", first.c_str());
      return false;
    }
    return true;
  }
  if (at + 1 >= args.size()) return false;
  char* end = nullptr;
  const long gid = std::strtol(args[at + 1], &end, 10);
  // The glyph must be a decimal number with nothing after it; 12x is refused.
  if (!end || *end) return false;
  at += 2;
  long index = 0;
  float dx = 0, dy = 0;
  // Options belong to the glyph they follow. The first argument that is neither option ends this
  // operand and is left for the next one.
  while (at < args.size()) {
    if (std::strcmp(args[at], "--index") == 0 && at + 1 < args.size()) {
      index = std::strtol(args[at + 1], nullptr, 10);
      at += 2;
    } else if (std::strcmp(args[at], "--shift") == 0 && at + 2 < args.size()) {
      dx = std::strtof(args[at + 1], nullptr);
      dy = std::strtof(args[at + 2], nullptr);
      at += 3;
    } else {
      break;
    }
  }
  return loadGlyph(first.c_str(), gid, index, dx, dy, out);
}

}  // namespace

int booleanMain(int argc, char** argv) {
  int op = -1;
  bool json = false;
  std::vector<const char*> rest;
  // argv[1] is the command's own name, so the arguments start at 2. --op and --json may stand
  // anywhere; the rest, --index and --shift included, keeps its order for readOperand.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--op") == 0 && i + 1 < argc) {
      char* end = nullptr;
      op = int(std::strtol(argv[++i], &end, 10));
      if (!end || *end) return booleanUsage();
    } else if (std::strcmp(argv[i], "--json") == 0) {
      json = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (op < 0 || op > 3) return booleanUsage();
  IkOutline a, b;
  size_t at = 0;
  // The second operand starts where the first one ended, and both together must use up the
  // arguments. A failed load also returns false, so its own message is followed by the usage and
  // exit code 2.
  if (!readOperand(rest, at, a) || !readOperand(rest, at, b) || at != rest.size()) return booleanUsage();
  BoolEngine& e = bool_engine();
  e.seg.mode = op;
  e.nest.parity_modulus = 1;
  std::vector<float> extent(6, 0);
  // The scratch arrays serve both loads, so they are sized for the larger operand; the extra entry
  // keeps them from being empty when both operands are.
  const size_t work = size_t(std::max(a.n(), b.n())) + 1;
  std::vector<float> w1(work), w2(work), w3(work), a1(work), a2(work), a3(work);
  int status = 0;
  // The group number fixes which operand is 1 and which is 2, and with it the direction of the two
  // subtractions. Both loads and the pass are handed the same extent array.
  boolloadgroup_(1, a.n(), extent, a.l, a.x, a.y, w1, w2, w3, a1, a2, a3, status);
  if (status == 0) boolloadgroup_(2, b.n(), extent, b.l, b.x, b.y, w1, w2, w3, a1, a2, a3, status);
  if (status != 0) {
    std::fprintf(stderr, "outline-cli: the operands do not fit the engine (status %d)\n", status);
    return 1;
  }
  const int capacity = kBoolMaxInputPoints;
  std::vector<int16_t> l(size_t(capacity) + 1);
  std::vector<float> x(size_t(capacity) + 1), y(size_t(capacity) + 1);
  int n = 0;
  boolpass_(capacity, n, extent, l, x, y, status);
  if (status != 0) {
    std::fprintf(stderr, "outline-cli: the boolean operation failed with status %d\n", status);
    return 1;
  }
  if (!json) {
    std::printf("boolean op %d points %d\n", op, n);
    for (int i = 0; i < n; ++i) std::printf("%d %d %.9g %.9g\n", i, l[size_t(i)], double(x[size_t(i)]), double(y[size_t(i)]));
    return 0;
  }
  std::printf("[");
  bool firstRing = true;
  for (int i = 0; i < n;) {
    // A ring runs from its start label to the entry before the next one, or to the end of the
    // result.
    int last = i;
    while (last + 1 < n && l[size_t(last + 1)] != KXB_START) ++last;
    std::printf("%s[", firstRing ? "" : ",");
    firstRing = false;
    // The ring's last entry is left out, as it is the closing one: entries 0 to 3 of a triangle
    // print as three corners. An empty result prints [], which parseRings accepts.
    for (int k = i; k < last; ++k)
      std::printf("%s[%.9g,%.9g]", k > i ? "," : "", double(x[size_t(k)]), double(y[size_t(k)]));
    std::printf("]");
    i = last + 1;
  }
  std::printf("]\n");
  return 0;
}

// outline-cli hiddenlines --op N FONT GLYPH [--index I] [--with FONT GLYPH
// --shift DX DY]: the hidden-lines tool on the glyph (with a shifted copy of
// a second glyph added), every contour selected; prints the kind and the
// labelled result points in font units.
int hiddenlinesMain(int argc, char** argv) {
  int op = -1;
  long index = 0;
  std::vector<const char*> rest;
  const char* withFont = nullptr;
  long withGid = -1;
  float dx = 0, dy = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--op") == 0 && i + 1 < argc) {
      op = int(std::strtol(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--index") == 0 && i + 1 < argc) {
      index = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--with") == 0 && i + 2 < argc) {
      withFont = argv[++i];
      withGid = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--shift") == 0 && i + 2 < argc) {
      dx = std::strtof(argv[++i], nullptr);
      dy = std::strtof(argv[++i], nullptr);
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (op < 0 || op > 3 || rest.size() != 2) {
    std::fprintf(stderr, "usage: outline-cli hiddenlines --op N FONT GLYPH [--index I] [--with FONT GLYPH --shift DX DY]\n");
    return 2;
  }
  FtGlyphSource source;
  if (!source.open(rest[0], int(index))) {
    std::fprintf(stderr, "outline-cli: %s\n", source.error().c_str());
    return 1;
  }
  KxbPtr b;
  const long gid = std::strtol(rest[1], nullptr, 10);
  if (!b || gid < 0 || gid >= source.glyphCount() || source.load(unsigned(gid), b.get()) != 0) {
    std::fprintf(stderr, "outline-cli: cannot load glyph %ld\n", gid);
    return 1;
  }
  std::vector<int16_t> l(b->labels, b->labels + b->point_count);
  std::vector<float> x(b->x, b->x + b->point_count), y(b->y, b->y + b->point_count);
  if (withFont) {
    FtGlyphSource other;
    KxbPtr c;
    // The --index given applies to both fonts. The two glyphs must be of the same kind, because
    // their points end up in one outline.
    if (!other.open(withFont, int(index)) || withGid < 0 || withGid >= other.glyphCount() ||
        other.load(unsigned(withGid), c.get()) != 0 || other.kind() != source.kind()) {
      std::fprintf(stderr, "outline-cli: cannot load glyph %ld of %s\n", withGid, withFont);
      return 1;
    }
    // Only the added glyph is shifted. Its coordinates are joined as they stand, with no scaling
    // between fonts of different units to the em.
    for (int i = 0; i < c->point_count; ++i) l.push_back(c->labels[i]), x.push_back(c->x[i] + dx), y.push_back(c->y[i] + dy);
  }
  if (kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()) != 0) return 1;
  // The first two directory entries together hold one value, 2 plus 6 for each contour: 14 means
  // two contours. It is read after the points are set, not before the second glyph joins.
  const int contours = b->contour_dir_size >= 2 ? (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6 : 0;
  // One flag per contour, all set; at least one entry, so the pointer passed on is valid even
  // without contours.
  std::vector<int32_t> sel(size_t(std::max(contours, 1)), 1);
  kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
  const int status = kxb_hidden_lines_tool(b.get(), op);
  if (status != 0) {
    std::fprintf(stderr, "outline-cli: the hidden-lines tool failed with status %d\n", status);
    return 1;
  }
  // The tool changes the glyph in place, so its kind and point count are read again here.
  std::printf("hiddenlines op %d kind %d points %d\n", op, kxb_get_kind(b.get()), b->point_count);
  for (int i = 0; i < b->point_count; ++i)
    std::printf("%d %d %.9g %.9g\n", i, b->labels[i], double(b->x[i]), double(b->y[i]));
  return 0;
}
