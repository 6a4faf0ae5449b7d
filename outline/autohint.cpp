// The autohint drivers: contours sorted by containment, the IK form of the
// outline with every contour turned to direction -1 for stem recognition,
// stems turned into hint items numbered for the unreversed outline, and
// then Type 1 hint generation or the renumbering for the TrueType outline.
#include "outline/autohint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikstatus.h"
#include "outline/kxb.h"

namespace {

constexpr int kStemCapacity = 500;

const char* const kHintTypeNames[HINT_LIST_TYPES] = {
    "ABSHORIZLINE", "ABSVERTLINE",  "RELLINEFOGL", "RELHORIZLINE", "RELVERTLINE", "HORCURVEXTR", "VERTCURVEXTR",
    "RELCURVFOGL",  "RELHORCURVE",  "RELVERTCURVE", "RELHORPOINT", "RELVERTPOINT", "HORPEAK",    "VERTPEAK",
    "HORIZSERIF",   "SPUR",         "FLEX",        "HORCOUNTER",   "VERTCOUNTER", "LEFTSPOT",    "RIGHTSPOT",
    "DIAGONAL",     "GENCUR",       "HORLGENCUR",  "VERTLGENCUR",  "DIAGLGENCUR"};

int contourCount(IkArray<const int16_t> dir) {
  int k = 0;
  for (;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(dir, k + 1, direction, depth, first, last, status);
    if (status) return k;
  }
}

struct Range {
  int direction, depth, first, last;  // first and last 1-based
};

Range rangeOf(IkArray<const int16_t> dir, int k) {
  Range r{0, 0, 0, 0};
  int status = 0;
  ik_contour_range_(dir, k, r.direction, r.depth, r.first, r.last, status);
  return r;
}

// Sorts the contours of n points by containment in place and rebuilds the
// directory. False on a directory that cannot be built.
bool sortContours(int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, int32_t n, int contours) {
  IkArray<int16_t> l(labels, n);
  IkArray<float> xs(x, n), ys(y, n);
  if (contours > 1) {
    std::vector<int32_t> starts(size_t(contours) + 1, 0);
    int found = 0, status = 0;
    contour_starts_(l, n, contours, found, starts, status);
    if (status == 0 && found == contours) {
      // The matrix follows the glyph: contours x contours entries.
      std::vector<int16_t> matrix(size_t(found + 1) * size_t(found + 1)), order(size_t(found) + 10);
      std::vector<int32_t> depths(size_t(found) + 10);
      contour_matrix_(xs, ys, starts, found, n, int(matrix.size()), matrix, depths, order, status);
      if (status == 4) {
        std::vector<float> sx(static_cast<size_t>(n)), sy(static_cast<size_t>(n));
        std::vector<int16_t> sl(static_cast<size_t>(n));
        reorder_contours_(l, xs, ys, starts, found, n, order, sx, sy, sl);
      }
    }
  }
  int status = 0;
  fkhik_(l, xs, ys, n, IkArray<int16_t>(dir, dir_size), dir_size, status);
  return status == 0;
}

// What both drivers share: the IK copy at direction -1, the stems found, and
// the first character record with the stems' hint items.
struct Prepared {
  std::vector<int16_t> ikLabels;
  std::vector<float> ikX, ikY;
  int32_t ikCount = 0;
  ik_char* record = nullptr;
  int lastInsertion = 0;
  ~Prepared() { ik_char_delete(&record); }
};

// The IK copy of the n points into `out`: 0, or 1 after its message.
int copyToIk(IkArray<const int16_t> dir, int16_t* labels, float* x, float* y, int32_t n, int32_t capacity,
             Prepared& out) {
  try {
    out.ikLabels.assign(size_t(capacity) + 1, 0);
    out.ikX.assign(size_t(capacity) + 1, 0);
    out.ikY.assign(size_t(capacity) + 1, 0);
  } catch (const std::bad_alloc&) {
    std::fputs("malloc failed !\n", stderr);
    return 1;
  }
  int count = 0, status = 0;
  beik121(dir, 1.0f, IkArray<int16_t>(labels, n), IkArray<float>(x, n), IkArray<float>(y, n), out.ikLabels, out.ikX,
          out.ikY, capacity, count, status);
  if (status) {
    // Stems found on an incomplete copy would be wrong: stop here.
    std::fprintf(stderr, "status beik121: %d\n", status);
    return 1;
  }
  // The IK copy leaves out contours of a single point; the caller's
  // directory and point numbers then no longer fit it, and items found on it
  // would name the wrong points.
  if (count != n) {
    std::fprintf(stderr, "status beik121: %d of %d points\n", count, n);
    return 1;
  }
  out.ikCount = count;
  return 0;
}

// A point found on the copy with its contours turned, as a point of the
// record.
int16_t mappedPoint(int32_t p, const uint8_t* reversed, IkArray<const int16_t> dir) {
  ik_map_reversed_point(p, reversed, dir);
  return int16_t(p);
}

// The straight stems inserted as items (a quadratic outline's each with
// its instruction); the last insertion's status, `last` when none ran.
int insertStraightStems(const HintKernel& k, ik_char* record, int count, const stem_records& stems,
                        int32_t stemCount, const uint8_t* reversed, IkArray<const int16_t> dir, bool quadratic,
                        int last) {
  for (int32_t s = 0; s < stemCount; ++s) {
    const int32_t kind = stems.kinds[s];
    if (stems.widths[s] == 0 || (kind != 1 && kind != 2)) continue;
    const int16_t item[3] = {mappedPoint(stems.points[s * 4], reversed, dir),
                             mappedPoint(stems.points[s * 4 + 2], reversed, dir), 0};
    const int type = kind == 1 ? 4 : 5;
    int16_t r = k.insinsbe_stripped(record, count, item, type);
    if (quadratic) {
      if (r == 998) {
        r = 0;
      } else if (r) {
        std::printf("Status insinsbe_stripped %d\n", r);
      } else {
        const int16_t second[1] = {item[1]};
        const int16_t a = k.AppInst(type == 4 ? 1 : 2, second, record);
        if (a) std::printf("Status AppInst %d\n", a);
      }
    }
    last = r;
  }
  return last;
}

// The curve stems of the two lists inserted as items; the last insertion's
// status, `last` when none ran.
int insertCurveStems(const HintKernel& k, ik_char* record, int count, const curve_stem_lists& curves,
                     const uint8_t* reversed, IkArray<const int16_t> dir, bool quadratic, int last) {
  for (int list = 0; list < 2; ++list) {
    for (int32_t s = 0; s < curves.count[list] && curves.pairs[list]; ++s) {
      const int16_t item[3] = {mappedPoint(curves.pairs[list][2 * s], reversed, dir),
                               mappedPoint(curves.pairs[list][2 * s + 1], reversed, dir), 0};
      int16_t r = k.insinsbe_stripped(record, count, item, list == 0 ? 9 : 10);
      if (quadratic && r && r != 998) std::printf("Status insinsbe_stripped %d\n", r);
      if (r == 998) r = 0;
      last = r;
    }
  }
  return last;
}

// Runs the IK conversion, stem recognition and item insertion on the n
// points (dir describes them). 0 or 1 after its message.
int prepare(const HintKernel& k, float* header, IkArray<const int16_t> dir, int contours, int16_t* labels, float* x,
            float* y, int32_t n, int32_t capacity, float em, const autohint_params* p, bool quadratic,
            Prepared& out) {
  if (copyToIk(dir, labels, x, y, n, capacity, out)) return 1;
  const int count = out.ikCount;
  const float scale = em != 0 ? 15000.0f / em : 1.0f;
  (void)scale;
  std::vector<int32_t> depths(size_t(contours) + 1, 0);
  std::vector<uint8_t> reversed(size_t(contours) + 1, 0);
  IkArray<int16_t> il(out.ikLabels.data(), count);
  IkArray<float> ix(out.ikX.data(), count), iy(out.ikY.data(), count);
  for (int c = 1; c <= contours; ++c) {
    const Range r = rangeOf(dir, c);
    depths[size_t(c - 1)] = r.depth;
    if (r.direction != -1 && r.last <= count) {
      reverse_range_(r.first, r.last, il, ix, iy);
      reversed[size_t(c - 1)] = 1;
    }
  }
  // The stem arrays (about 140 KB) are kept between calls: clearing them for
  // every glyph cost more than the rest of the driver.
  thread_local std::vector<uint8_t> stemData(size_t(kStemCapacity) * 256);
  thread_local std::vector<float> widths(kStemCapacity);
  thread_local std::vector<int32_t> kinds(kStemCapacity), points(size_t(kStemCapacity) * 4);
  stem_records stems{kStemCapacity, stemData.data(), widths.data(), kinds.data(), points.data()};
  curve_stem_lists curves{};
  int16_t value = 0;
  int32_t stemCount = 0;
  const int16_t st = k.lgestem1(&value, count, depths.data(), contours, out.ikLabels.data(), out.ikX.data(),
                                out.ikY.data(), &stemCount, &stems, 15000.0f, p, &curves);
  auto freeCurves = [&]() {
    std::free(curves.pairs[0]);
    std::free(curves.pairs[1]);
  };
  if (st) {
    std::fprintf(stderr, "status stemerkennung lgestem1:  %d:\n", st);
    freeCurves();
    return 1;
  }
  for (int c = 1; c <= contours; ++c) {
    const Range r = rangeOf(dir, c);
    if (reversed[size_t(c - 1)]) reverse_range_(r.first, r.last, il, ix, iy);
  }
  out.record = ik_char_new(contours, count);
  if (!out.record) {
    std::fputs("alloc format failed !\n", stdout);
    freeCurves();
    return 1;
  }
  ik_char_set_header(header, out.record);
  if (ik_char_set_points(count, out.ikLabels.data(), out.ikX.data(), out.ikY.data(), out.record) ||
      ik_char_set_contours(dir, out.record)) {
    std::fputs("alloc format failed !\n", stdout);
    freeCurves();
    return 1;
  }
  stemCount = std::max<int32_t>(0, std::min<int32_t>(stemCount, kStemCapacity));
  int last = 0;
  if (p->flags & AUTOHINT_STRAIGHT_STEMS)
    last = insertStraightStems(k, out.record, count, stems, stemCount, reversed.data(), dir, quadratic, last);
  if (p->flags & AUTOHINT_CURVE_STEMS)
    last = insertCurveStems(k, out.record, count, curves, reversed.data(), dir, quadratic, last);
  freeCurves();
  out.lastInsertion = last == 998 ? 0 : last;
  return 0;
}

// The parameter of the extremum in coordinate a nearest to t0 strictly
// inside a cubic with values a0..a3; false where that coordinate does not
// turn back between the ends.
bool extremumNear(double a0, double a1, double a2, double a3, double t0, double& t) {
  const double A = -a0 + 3 * a1 - 3 * a2 + a3, B = 2 * (a0 - 2 * a1 + a2), C = a1 - a0;
  double roots[2];
  int n = 0;
  if (std::fabs(A) < 1e-12) {
    if (std::fabs(B) > 1e-12) roots[n++] = -C / B;
  } else if (const double disc = B * B - 4 * A * C; disc > 0) {
    roots[n++] = (-B - std::sqrt(disc)) / (2 * A);
    roots[n++] = (-B + std::sqrt(disc)) / (2 * A);
  }
  bool found = false;
  for (int i = 0; i < n; ++i)
    if (roots[i] > 0 && roots[i] < 1 && (!found || std::fabs(roots[i] - t0) < std::fabs(t - t0)))
      t = roots[i], found = true;
  return found;
}

// Stem edges on the round sides of cubics. The IK copy stands for each
// cubic by its points at a third and two thirds of the way, and where a
// curve's extremum lies between its on-curve points stem recognition takes
// the side's edge at one of them, inside the outline (1.5 % of the radius
// on a quarter circle whose extremum lies a fifth of the way along). A
// stem's point that is such a curve point moves along its cubic onto the
// extremum across the stem, in the record the hints are generated from,
// when it lies more than `tolerance` from it; labels, x and y are the cubic
// outline the copy was made from, numbered as the record.
void stemEdgesOntoExtrema(const int16_t* labels, const float* x, const float* y, int32_t n, ik_char* record,
                          float tolerance) {
  if (!record || !record->hints || record->points.count != n) return;
  float* rx = record->points.x;
  float* ry = record->points.y;
  // Horizontal stems (types 4 and 9) have their edges in y, vertical ones
  // (5 and 10) in x.
  for (int type : {4, 5, 9, 10}) {
    const bool across_y = type == 4 || type == 9;
    const hint_list& l = record->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words >= 2 && i < l.usNumOfInstr; ++i) {
      const int16_t* it = l.items + size_t(i) * size_t(words);
      for (int e = 0; e < 2; ++e) {
        const int32_t p = it[e];
        if (p < 1 || p >= n || labels[p] != KXB_CONTROL) continue;
        const int32_t s = labels[p - 1] == KXB_CONTROL ? p - 2 : p - 1;
        if (s < 0 || s + 3 >= n || labels[s + 1] != KXB_CONTROL || labels[s + 2] != KXB_CONTROL) continue;
        const float* a = across_y ? y : x;
        double t = 0;
        if (!extremumNear(a[s], a[s + 1], a[s + 2], a[s + 3], p == s + 1 ? 1.0 / 3 : 2.0 / 3, t)) continue;
        const double u = 1 - t, b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
        const double ex = b0 * x[s] + b1 * x[s + 1] + b2 * x[s + 2] + b3 * x[s + 3];
        const double ey = b0 * y[s] + b1 * y[s + 1] + b2 * y[s + 2] + b3 * y[s + 3];
        if (std::fabs((across_y ? ey : ex) - (across_y ? ry[p] : rx[p])) <= tolerance) continue;
        rx[p] = float(ex);
        ry[p] = float(ey);
      }
    }
  }
}

bool kernelComplete(const HintKernel& k, bool quadratic) {
  if (!k.lgestem1 || !k.insinsbe_stripped) return false;
  return quadratic ? k.AppInst && k.reinstr && k.qqhintprepare : k.pshintgen != nullptr;
}

void setPair(hint_pair_list& l, int i, int16_t a, int16_t b) {
  l.first[i] = a;
  l.second[i] = b;
}

}  // namespace

// ---- records -------------------------------------------------------------------------------

t1hints* t1hints_alloc() {
  t1hints* h = static_cast<t1hints*>(std::calloc(1, sizeof(t1hints)));
  if (!h) return nullptr;
  int32_t** arrays[10] = {&h->group,       &h->direction, &h->edge1,    &h->edge2,    &h->range_first,
                          &h->range_end,   &h->extra[0],  &h->extra[1], &h->extra[2], &h->extra[3]};
  for (int32_t** a : arrays) {
    *a = static_cast<int32_t*>(std::calloc(T1HINTS_ARRAY_INTS, sizeof(int32_t)));
    if (!*a) {
      t1hints_free(&h);
      return nullptr;
    }
  }
  return h;
}

void t1hints_free(t1hints** h) {
  if (!h || !*h) return;
  t1hints* r = *h;
  int32_t* arrays[10] = {r->group,     r->direction, r->edge1,    r->edge2,    r->range_first,
                         r->range_end, r->extra[0],  r->extra[1], r->extra[2], r->extra[3]};
  for (int32_t* a : arrays) std::free(a);
  std::free(r);
  *h = nullptr;
}

void ik_char_set_header(const float* header, ik_char* c) {
  if (!header || !c) return;
  c->number = int32_t(header[3]);
  c->kind = int32_t(header[16]);
  c->point_count = int32_t(header[7]);
  c->advance_width = header[8];
  c->lsb = header[9];
  c->bbox_width = header[10];
  c->rsb = header[11];
  c->xmin = header[12];
  c->xmax = header[13];
  c->ymin = header[14];
  c->ymax = header[15];
}

int ik_char_set_points(int32_t count, const int16_t* labels, const float* x, const float* y, ik_char* c) {
  if (!c || count < 0) return IK_NO_ROOM;
  if (ik_char_grow_points(&c->points, count)) return IK_NO_ROOM;
  if (count > 0) {
    std::memcpy(c->points.labels, labels, size_t(count) * sizeof(int16_t));
    std::memcpy(c->points.x, x, size_t(count) * sizeof(float));
    std::memcpy(c->points.y, y, size_t(count) * sizeof(float));
  }
  c->points.count = count;
  return 0;
}

int ik_char_set_contours(IkArray<const int16_t> dir, ik_char* c) {
  if (!c) return IK_NO_ROOM;
  const int n = contourCount(dir);
  if (ik_char_grow_contours(&c->contours, n)) return IK_NO_ROOM;
  for (int k = 0; k < n; ++k) {
    const Range r = rangeOf(dir, k + 1);
    c->contours.last[k] = r.last - 1;
    c->contours.direction[k] = int16_t(r.direction);
    c->contours.depth[k] = int16_t(r.depth);
    c->contours.reserved[k] = 0;
  }
  c->contours.count = n;
  return 0;
}

void ik_map_reversed_point(int32_t& p, const uint8_t* reversed, IkArray<const int16_t> dir) {
  if (!reversed) return;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, status);
    if (status) return;
    if (p >= first - 1 && p <= last - 1) {
      if (reversed[k - 1]) p = (first - 1) + (last - 1) - p;
      return;
    }
  }
}

void hint_table_dump(const hint_list* table) {
  if (!table) return;
  for (int i = 0; i < HINT_LIST_TYPES; ++i) {
    const hint_list& l = table[i];
    const int type = l.type;
    std::printf("\nInstructionCode #%d ---> %d %s\n", i, type,
                type >= 1 && type <= HINT_LIST_TYPES ? kHintTypeNames[type - 1] : "");
    std::printf("----------------------------------\n");
    std::printf("    usNumOfInstr %d\n", l.usNumOfInstr);
    std::printf("    usNumOfBytes %d\n", l.usNumOfBytes);
    if (l.usNumOfInstr && l.items) {
      const int words = l.usNumOfInstr * l.usNumOfBytes / 2;
      for (int w = 0; w < words; ++w) std::printf("--->%d \n", l.items[w]);
    }
  }
}

void autohint_zone_heights(const autohint_params* params, double f, double heights[AUTOHINT_ZONE_COUNT]) {
  for (int z = 0; z < AUTOHINT_ZONE_COUNT; ++z) {
    const int slot = AUTOHINT_ZONE_SLOT[z];
    heights[z] = params && slot >= 0 ? double(params->guidelines[slot]) * f : 0.0;
  }
}

int autohint_own_zones(ik_char* r, const hint_pair_lists* control) {
  if (!r || !control) return 0;
  hint_pair_lists* own = hint_pair_lists_new();
  if (!own) return 1;
  hint_pair_lists_init(own);
  const hint_pair_list& zones = control->lists[1];
  hint_pair_list& copy = own->lists[1];
  if (zones.count > 0 && hint_pair_list_grow(&copy, zones.count)) {
    hint_pair_lists_delete(&own);
    return 1;
  }
  copy.count = zones.count;
  std::vector<char> taken(size_t(std::max<int16_t>(zones.count, 0)), 0);
  for (int z = 0; z < zones.count; ++z) copy.first[z] = zones.first[z], copy.second[z] = zones.second[z];
  if (r->hints) {
    const hint_list& l = r->hints[2];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words >= 2 && i < l.usNumOfInstr; ++i) {
      const int16_t* it = l.items + size_t(i) * size_t(words);
      if (it[0] < 0 || it[0] >= r->points.count || it[1] < 0 || it[1] >= zones.count || taken[size_t(it[1])])
        continue;
      taken[size_t(it[1])] = 1;
      copy.first[it[1]] = ik_round_to<int16_t>(r->points.y[it[0]]);
    }
  }
  r->pairs = own;
  return 0;
}

// ---- drivers ---------------------------------------------------------------------------------

int autohint(float* header, int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, float em,
             const autohint_params* params, t1hints* hints) {
  if (!hints || !header || !dir || !params) return 1;
  const HintKernel& k = hint_kernel();
  if (!kernelComplete(k, false)) return 1;
  const int32_t n = int32_t(header[7]);
  if (n < 0) return 1;
  IkArray<const int16_t> d(dir, dir_size);
  const int contours = contourCount(d);
  if (!sortContours(dir, dir_size, labels, x, y, n, contours)) return 1;
  Prepared prep;
  // PostScript hints also take the corners ending a bowl's side as stem
  // edges, as the side of an e's bowl ends at its bar.
  autohint_params own = *params;
  own.flags |= AUTOHINT_CORNER_EXTREMA;
  if (prepare(k, header, d, contours, labels, x, y, n, n, em, &own, false, prep)) return 1;
  // Within a unit of the generator's 1000-unit em, an edge truncated to
  // whole units there stays within two of the outline.
  stemEdgesOntoExtrema(labels, x, y, n, prep.record, (em != 0 ? std::fabs(em) : 15000.0f) / 1000.0f);
  const float scale = em != 0 ? 15000.0f / em : 1.0f;
  int32_t* const arrays[6] = {hints->group, hints->direction, hints->edge1,
                              hints->edge2, hints->range_first, hints->range_end};
  int32_t* const further[4] = {hints->extra[0], hints->extra[1], hints->extra[2], hints->extra[3]};
  void* unkept = nullptr;
  void* kept = nullptr;
  int32_t hintCount = 0, groupCount = 0;
  const int16_t st = k.pshintgen(prep.record, 15000.0f / scale, params->guidelines[6] / scale,
                                 params->guidelines[4] / scale, params->guidelines[10] / scale, &hintCount,
                                 &groupCount, arrays, &unkept, &kept, further,
                                 (params->flags & AUTOHINT_IGNORE_BASELINES) ? 1 : 0);
  hints->hint_count = hintCount;
  hints->group_count = groupCount;
  hints->generated = kept;
  // The generator measures x from the outline's leftmost point (its point
  // stream starts there); the record hands vertical stems over in the
  // glyph's own coordinates, as the horizontal ones already are. The record
  // is in the generator's 1000-unit em now, rounded as the stream rounds.
  if (st == 0 && prep.record->points.count > 0) {
    const ik_points& pts = prep.record->points;
    int32_t left = 0;
    for (int32_t i = 0; i < pts.count; ++i) {
      const float r = pts.x[i] < 0 ? pts.x[i] - 0.5f : pts.x[i] + 0.5f;
      const int32_t v = int32_t(std::clamp(r, -32768.0f, 32767.0f));
      if (i == 0 || v < left) left = v;
    }
    for (int32_t i = 0; i < hintCount && i < T1HINTS_ARRAY_INTS; ++i)
      if (hints->direction[i] == 2) {
        hints->edge1[i] += left;
        hints->edge2[i] += left;
      }
  }
  return st;
}

namespace {

// Labels 15 after a contour's first point become 13, each contour starts
// at its chosen point and the contours are sorted; false when the sort
// fails.
bool startContours(int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, int32_t n) {
  IkArray<const int16_t> d(dir, dir_size);
  const int contours = contourCount(d);
  for (int c = 1; c <= contours; ++c) {
    const Range r = rangeOf(d, c);
    if (r.last > n) break;
    for (int i = r.first + 1; i <= r.last; ++i)
      if (labels[i - 1] == KXB_SOFT) labels[i - 1] = KXB_ANCHOR;
    contour_start_(r.first, r.last, IkArray<int16_t>(labels, n), IkArray<float>(x, n), IkArray<float>(y, n));
  }
  return sortContours(dir, dir_size, labels, x, y, n, contours);
}

// The second record: the caller's outline with the items found on the
// prepared copy renumbered through `map`; null after its message.
ik_char* renumberedRecord(const HintKernel& k, const float* header, IkArray<const int16_t> d, int contours,
                          int16_t* labels, float* x, float* y, int32_t n, const Prepared& prep,
                          const std::vector<int32_t>& map, int32_t qn) {
  ik_char* second = ik_char_new(contours, n);
  if (!second) {
    std::fputs("AllocImage failed !\n", stdout);
    return nullptr;
  }
  ik_char_set_header(header, second);
  if (ik_char_set_points(n, labels, x, y, second) || ik_char_set_contours(d, second)) {
    std::fputs("AllocImage failed !\n", stdout);
    ik_char_delete(&second);
    return nullptr;
  }
  bool anyItems = false;
  for (int t = 0; prep.record->hints && t < HINT_LIST_TYPES; ++t) anyItems |= prep.record->hints[t].usNumOfInstr > 0;
  if (anyItems) {
    hint_table_delete(&second->hints);
    // One entry per point of the analysed outline, -1 where the prepared
    // copy has no such point.
    std::vector<int32_t> images(size_t(std::max<int32_t>(prep.ikCount, 0)), -1);
    for (int32_t i = 0; i < qn && i < prep.ikCount; ++i) images[size_t(i)] = map[size_t(i)];
    const int16_t r = k.reinstr(prep.record->hints, &second->hints, prep.ikCount, images.data());
    if (r > 0) {
      std::printf("Bad status reinstr %d\n", r);
      ik_char_delete(&second);
      return nullptr;
    }
  }
  return second;
}

// The FORT and FOGL pairs; null after its message.
hint_pair_lists* guidePairs(const autohint_params* params) {
  hint_pair_lists* pairs = hint_pair_lists_new();
  if (!pairs) {
    std::fputs("malloc failed !\n", stderr);
    return nullptr;
  }
  hint_pair_lists_init(pairs);
  if (hint_pair_list_grow(&pairs->lists[0], 4) || hint_pair_list_grow(&pairs->lists[1], AUTOHINT_ZONE_COUNT)) {
    std::fputs("malloc failed !\n", stderr);
    hint_pair_lists_delete(&pairs);
    return nullptr;
  }
  hint_pair_list& fort = pairs->lists[0];
  setPair(fort, 0, 1200, 48);
  setPair(fort, 1, 1200, 48);
  setPair(fort, 2, 64, 0);
  setPair(fort, 3, 64, 0);
  fort.count = 0;
  hint_pair_list& fogl = pairs->lists[1];
  double heights[AUTOHINT_ZONE_COUNT];
  autohint_zone_heights(params, 1.0, heights);
  for (int z = 0; z < AUTOHINT_ZONE_COUNT; ++z) setPair(fogl, z, ik_saturate<int16_t>(heights[z]), 0);
  fogl.count = (params->flags & AUTOHINT_IGNORE_BASELINES) ? 0 : AUTOHINT_ZONE_COUNT;
  return pairs;
}

// The zone an extreme point at height y lies on: the nearest zone of its
// side within a hundredth of the em (overshoots have zones of their own),
// -1 for none. A zone of height 0 other than the baseline has no key glyph
// behind it and takes no points.
int zoneOf(const hint_pair_list& zones, float y, bool top, float em) {
  int best = -1;
  float bestDistance = em / 100;
  for (int z = 0; z < zones.count && z < AUTOHINT_ZONE_COUNT; ++z) {
    if (AUTOHINT_ZONE_TOP[z] != top || (zones.first[z] == 0 && AUTOHINT_ZONE_SLOT[z] >= 0)) continue;
    const float d = std::fabs(y - float(zones.first[z]));
    if (d <= bestDistance && (best < 0 || d < bestDistance)) best = z, bestDistance = d;
  }
  return best;
}

// Zone anchors (type 3) for the tops and bottoms of the record near a
// zone: the on-curve points whose neighbours beyond the points at their
// height lie both below (a top) or both above (a bottom). A flat top is a
// horizontal segment; a round one (an extreme between controls at its
// height, a bowl's top or bottom) is anchored too, on the zone nearest to
// it (its overshoot zone where there is one), as a rasteriser otherwise
// leaves it where scaling puts it. A stem link whose moved edge is so
// anchored turns round, so that the edge on the zone stays there and the
// other edge is placed from it.
void insertZoneAnchors(const HintKernel& k, ik_char* r, const hint_pair_list& zones, float em) {
  const int32_t n = r->points.count;
  std::vector<int8_t> zoned(size_t(std::max<int32_t>(n, 0)), 0);
  const float* y = r->points.y;
  const int16_t* labels = r->points.labels;
  float highest = 0, lowest = 0;
  for (int32_t p = 0, seen = 0; p < n; ++p)
    if (labels[p] != KXB_CONTROL) {
      highest = seen ? std::max(highest, y[p]) : y[p];
      lowest = seen++ ? std::min(lowest, y[p]) : y[p];
    }
  for (int32_t c = 0, first = 0; c < r->contours.count; first = r->contours.last[c] + 1, ++c) {
    const int32_t last = r->contours.last[c];  // repeats the first point
    if (last - first < 3 || last >= n) continue;
    const int32_t m = last - first;  // distinct points
    auto at = [&](int32_t i) { return first + ((i % m) + m) % m; };
    for (int32_t i = 0; i < m; ++i) {
      const int32_t p = first + i;
      if (labels[p] == KXB_CONTROL) continue;
      int32_t before = i - 1, after = i + 1;
      while (before > i - m && y[at(before)] == y[p]) --before;
      while (after < i + m && y[at(after)] == y[p]) ++after;
      const float yb = y[at(before)], ya = y[at(after)];
      int z = -1;
      const bool top = yb < y[p] && ya < y[p], bottom = yb > y[p] && ya > y[p];
      if (top) z = zoneOf(zones, y[p], true, em);
      else if (bottom) z = zoneOf(zones, y[p], false, em);
      // The glyph's own top and bottom away from every zone (a height that
      // no key letter names) are rounded where they are: at one height in
      // every glyph they land on one whole pixel.
      if (z < 0 && !((top && y[p] == highest) || (bottom && y[p] == lowest))) continue;
      const int16_t item[2] = {int16_t(p), int16_t(z)};
      if (k.insinsbe_stripped(r, n, item, 3) == 0) zoned[size_t(p)] = 1;
    }
  }
  if (!r->hints) return;
  for (int type : {4, 9}) {
    hint_list& l = r->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    for (int i = 0; l.items && words >= 2 && i < l.usNumOfInstr; ++i) {
      int16_t* it = l.items + size_t(i) * size_t(words);
      auto on = [&](int16_t p) { return p >= 0 && p < n && zoned[size_t(p)]; };
      if (on(it[0]) && !on(it[1])) std::swap(it[0], it[1]);
    }
  }
}

// Links (type 4) for the straight horizontal edges that nothing hints, so
// that the spans between such edges keep one width: left to interpolation
// between a zone and a round extreme anchored on its own zone, the two edges
// of one span land a different pixel fraction apart in each glyph. Each such
// edge is placed from a hinted height by its rounded distance and then
// counts as hinted itself: from a flat hinted edge beside it across x (the
// two make a span) within a stem's width (an eighth of the em) where there
// is one, else from such an edge further off, else from the nearest hinted
// height; among these from the one the fewest rounded moves away from an
// anchor, then the nearest. An edge closer than a fortieth of the em to
// every hinted height is left where interpolation puts it, as the minimum
// distance of a link would push it a whole pixel away.
void linkLooseEdges(const HintKernel& k, ik_char* r, float em) {
  const int32_t n = r->points.count;
  if (!r->hints || n <= 0) return;
  const float* y = r->points.y;
  const float* x = r->points.x;
  const int16_t* labels = r->points.labels;
  // Per point, the next and the previous point of its contour (the repeated
  // first point skipped).
  std::vector<int32_t> next(size_t(n), -1), prev(size_t(n), -1);
  for (int32_t c = 0, first = 0; c < r->contours.count; first = r->contours.last[c] + 1, ++c) {
    const int32_t last = r->contours.last[c];
    if (last - first < 3 || last >= n) continue;
    for (int32_t p = first; p < last; ++p) {
      const int32_t q = p + 1 < last ? p + 1 : first;
      next[size_t(p)] = q, prev[size_t(q)] = p;
    }
  }
  auto flat = [&](int32_t p) {
    const int32_t q = p >= 0 ? next[size_t(p)] : -1;
    return q >= 0 && labels[p] != KXB_CONTROL && labels[q] != KXB_CONTROL && y[q] == y[p] && x[q] != x[p];
  };
  // The extent across x of the flat segments at p (lo > hi for none).
  auto extent = [&](int32_t p, float& lo, float& hi) {
    lo = 1, hi = 0;
    for (int32_t a : {p, p >= 0 ? prev[size_t(p)] : -1})
      if (flat(a)) {
        const float x0 = std::min(x[a], x[next[size_t(a)]]), x1 = std::max(x[a], x[next[size_t(a)]]);
        if (lo > hi) lo = x0, hi = x1;
        lo = std::min(lo, x0), hi = std::max(hi, x1);
      }
  };
  struct Ref {
    int32_t p;
    float lo, hi;  // extent of its flat segments, lo > hi for a round one
    int moves;     // rounded moves from an anchor
  };
  std::vector<Ref> refs;
  std::vector<float> hinted, linked;
  for (int type : {1, 3, 4, 9}) {
    const hint_list& l = r->hints[type - 1];
    const int words = l.usNumOfBytes / 2;
    const bool links = type == 4 || type == 9;
    for (int i = 0; l.items && words >= (links ? 2 : 1) && i < l.usNumOfInstr; ++i) {
      const int16_t* it = l.items + size_t(i) * size_t(words);
      for (int j = 0; j < (links ? 2 : 1); ++j)
        if (it[j] >= 0 && it[j] < n) hinted.push_back(y[it[j]]);
      if (type == 4 && it[0] >= 0 && it[0] < n) linked.push_back(y[it[0]]);
      // The generator groups the points of anchors and of moved link edges.
      if (type != 9 && it[0] >= 0 && it[0] < n) {
        Ref f{it[0], 1, 0, 0};
        extent(it[0], f.lo, f.hi);
        refs.push_back(f);
      }
    }
  }
  auto among = [](const std::vector<float>& v, float c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  for (Ref& f : refs) f.moves = among(linked, y[f.p]) ? 1 : 0;
  std::vector<int32_t> loose;  // one edge per height
  for (int32_t p = 0; p < n; ++p)
    if (flat(p) && !among(hinted, y[p])) {
      bool again = false;
      for (int32_t q : loose) again |= y[q] == y[p];
      if (!again) loose.push_back(p);
    }
  std::vector<Ref> edges;  // the loose edges as references once linked
  for (int32_t p : loose) {
    Ref e{p, 1, 0, 0};
    extent(p, e.lo, e.hi);
    edges.push_back(e);
  }
  const float least = em / 40, stem = em / 8;
  while (!edges.empty()) {
    size_t best = 0;
    const Ref* from = nullptr;
    float distance = 0;
    int rank = 3;  // of from: 0 a flat edge beside within a stem's width, 1 beside, 2 any
    for (size_t i = 0; i < edges.size(); ++i)
      for (const Ref& f : refs) {
        const Ref& e = edges[i];
        const float d = std::fabs(y[e.p] - y[f.p]);
        if (d < least) continue;
        const bool beside = f.lo <= f.hi && std::min(e.hi, f.hi) > std::max(e.lo, f.lo);
        const int order = beside ? (d <= stem ? 0 : 1) : 2;
        if (!from || order < rank ||
            (order == rank && (f.moves < from->moves || (f.moves == from->moves && d < distance))))
          best = i, from = &f, distance = d, rank = order;
      }
    if (!from) break;
    Ref made = edges[best];
    made.moves = from->moves + 1;
    const int16_t item[3] = {int16_t(made.p), int16_t(from->p), -1};
    edges.erase(edges.begin() + std::ptrdiff_t(best));
    if (k.insinsbe_stripped(r, n, item, 4) == 0) refs.push_back(made);
  }
}

}  // namespace

int autohintqq(float* header, int16_t* dir, int32_t dir_size, int16_t* labels, float* x, float* y, float em,
               const autohint_params* params, hint_pair_lists** lists, ik_char** record) {
  if (lists) *lists = nullptr;
  if (record) *record = nullptr;
  if (!header || !dir || !params) return 1;
  const HintKernel& k = hint_kernel();
  if (!kernelComplete(k, true)) return 1;
  const int32_t n = int32_t(header[7]);
  if (n < 0) return 1;
  IkArray<const int16_t> d(dir, dir_size);
  if (!startContours(dir, dir_size, labels, x, y, n)) return 1;
  const int contours = contourCount(d);

  // The prepared copy with its map back to the caller's points.
  const int32_t capacity = 2 * n;
  std::vector<int16_t> ql(static_cast<size_t>(capacity) + 1), qdir(static_cast<size_t>(dir_size));
  std::vector<float> qx(size_t(capacity) + 1), qy(size_t(capacity) + 1);
  std::vector<int32_t> map(size_t(capacity) + 1);
  int32_t qn = 0;
  if (k.qqhintprepare(dir, dir_size, n, labels, x, y, ql.data(), qx.data(), qy.data(), map.data(), capacity, &qn) ||
      qn < 0 || qn > capacity)
    return 1;
  for (int32_t i = 0; i < qn; ++i) map[size_t(i)] -= 1;
  int status = 0;
  fkhik_(IkArray<const int16_t>(ql.data(), qn), IkArray<const float>(qx.data(), qn),
         IkArray<const float>(qy.data(), qn), qn, qdir, dir_size, status);
  if (status) return 1;
  float qheader[100];
  std::memcpy(qheader, header, sizeof qheader);
  qheader[7] = float(qn);
  IkArray<const int16_t> qd(qdir);
  Prepared prep;
  if (prepare(k, qheader, qd, contourCount(qd), ql.data(), qx.data(), qy.data(), qn, 2 * std::max(qn, n), em, params,
              true, prep))
    return 1;

  ik_char* second = renumberedRecord(k, header, d, contours, labels, x, y, n, prep, map, qn);
  if (!second) return 1;
  hint_pair_lists* pairs = guidePairs(params);
  if (!pairs) {
    ik_char_delete(&second);
    return 1;
  }
  insertZoneAnchors(k, second, pairs->lists[1], em);
  linkLooseEdges(k, second, em);
  if (lists)
    *lists = pairs;
  else
    hint_pair_lists_delete(&pairs);
  if (record)
    *record = second;
  else
    ik_char_delete(&second);
  return prep.lastInsertion;
}
