// Candidate operations and the cross-line blocking test of the stem stages.
#include "hinting/stems/stemcandidates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemsetup.h"
#include "outline/ikarray.h"

namespace {

// Keeps the table of stem candidates and tests whether outline edges cut the space between two of
// them. The table grows, is sorted by position, and then has children tied to masters, whose
// targets give the children theirs. Links are stored as entry numbers that sorting does not
// rewrite, so sorting has to come before linking. Each entry owns its link array, and swaps and
// copies keep it that way. Zones and standard widths supply targets and unit counts, while the
// blocking test reads only the points.
double roundAway(double v) { return ik_round(v); }

}  // namespace

int16_t stem_swap_candidates(stem_candidate* a, stem_candidate* b) {
  // The entries exchange everything, their link arrays by pointer, so the
  // exchange needs no memory and cannot stop halfway.
  std::swap(*a, *b);
  return STEM_OK;
}

// An insertion sort from the back: the last two are ordered, then each earlier entry is moved up
// into the sorted tail. From 30, 10, 20 the 30 passes 10 and then 20. Equal positions are swapped
// as well, so they end in reverse order.
int16_t stem_sort_candidates(stem_candidate_table* table) {
  const int32_t n = table->count;
  if (n < 2) return STEM_OK;
  stem_candidate* e = table->entries;
  if (e[n - 1].position <= e[n - 2].position)
    if (const int16_t s = stem_swap_candidates(&e[n - 2], &e[n - 1])) return s;
  for (int32_t i = 0; i <= n - 3; ++i) {
    int32_t j = n - 2 - i;
    if (!(e[j].position <= e[j - 1].position)) continue;
    if (const int16_t s = stem_swap_candidates(&e[j - 1], &e[j])) return s;
    while (j <= n - 2 && e[j + 1].position <= e[j].position) {
      if (const int16_t s = stem_swap_candidates(&e[j], &e[j + 1])) return s;
      ++j;
    }
  }
  return STEM_OK;
}

// The destination keeps a link array of its own, enlarged before anything else is written, so
// running out of memory leaves its fields as they were.
int16_t stem_copy_candidate(stem_candidate* d, const stem_candidate* s) {
  int32_t* links = d->links;
  const size_t want = size_t(std::max<int16_t>(s->link_capacity, 1));
  if (!links) {
    links = static_cast<int32_t*>(stem_calloc(want, sizeof(int32_t)));
    if (!links) return STEM_NO_MEMORY;
  } else if (d->link_capacity < s->link_capacity) {
    int32_t* grown = static_cast<int32_t*>(stem_realloc(links, sizeof(int32_t) * want));
    if (!grown) return STEM_NO_MEMORY;
    links = grown;
  }
  *d = *s;
  // The assignment above also copied the source's pointer; without this line both entries would
  // own one array.
  d->links = links;
  for (int32_t i = 0; i < s->link_count; ++i) links[i] = s->links[i];
  return STEM_OK;
}

// Called after count has been raised: capacity 30 with count 31 grows to 60. One call adds 30
// entries, so count may be at most 30 past capacity. Growth may move the entries, and pointers
// into the table must be taken again.
int16_t stem_candidates_reserve(stem_candidate_table* table) {
  if (table->capacity >= table->count) return STEM_OK;
  const int32_t want = table->capacity + 30;
  stem_candidate* e =
      static_cast<stem_candidate*>(stem_realloc(table->entries, sizeof(stem_candidate) * size_t(want)));
  if (!e) return STEM_NO_MEMORY;
  // Stored before the link arrays are made, so the table owns the new block even if one of them
  // fails.
  table->entries = e;
  for (int32_t i = table->capacity; i < want; ++i) {
    e[i] = stem_candidate{};
    e[i].links = static_cast<int32_t*>(stem_calloc(5, sizeof(int32_t)));
    if (!e[i].links) {
      // The entries made so far belong to the table; the rest stay empty.
      for (int32_t k = i + 1; k < want; ++k) e[k] = stem_candidate{};
      table->capacity = want;
      return STEM_NO_MEMORY;
    }
    e[i].link_capacity = 5;
  }
  table->capacity = want;
  return STEM_OK;
}

int16_t stem_link_append(int32_t child, int32_t master, stem_candidate_table* table) {
  stem_candidate& m = table->entries[master];
  if (m.link_count >= m.link_capacity || !m.links) {
    // Capacity is a 16-bit number; growing past its range would turn it negative.
    if (m.link_capacity > INT16_MAX - 5) return STEM_NO_MEMORY;
    const int16_t want = int16_t(m.link_capacity + 5);
    int32_t* grown = static_cast<int32_t*>(stem_realloc(m.links, sizeof(int32_t) * size_t(want)));
    if (!grown) return STEM_NO_MEMORY;
    m.links = grown;
    m.link_capacity = want;
  }
  m.links[m.link_count++] = child;
  return STEM_OK;
}

// Places the child n units from its master, whose target must already be set: target 100, n 3 and
// unit 20 give 160, and a negative n goes the other way. Both references outlast the append, which
// reallocates only the master's link array.
int16_t stem_link_candidate(stem_points* points, stem_candidate_table* table, int32_t master, int32_t child,
                            int32_t n, double unit, bool link_points) {
  stem_candidate& m = table->entries[master];
  stem_candidate& c = table->entries[child];
  c.target = n * unit + m.target;
  m.flags |= STEM_CAND_MASTER | STEM_CAND_HAS_CHILD | STEM_CAND_TAKEN;
  c.flags |= STEM_CAND_TAKEN | STEM_CAND_CHILD;
  c.master = master;
  if (const int16_t s = stem_link_append(child, master, table)) return s;
  if (link_points) {
    points->flags[c.point] |= STEM_PT_LINKED;
    points->link[c.point] = table->entries[master].point;
  }
  return STEM_OK;
}

// Returns the first top or bottom zone in list order, not the nearest, whose value lies within one
// y unit of the position, the limit included. The result is -1 if there is none.
int32_t stem_zone_of_candidate(const stem_candidate* c, const stem_params* params) {
  const stem_zone_list& z = params->zones;
  for (int32_t i = 0; i < z.count; ++i)
    if ((z.kinds[i] & (STEM_ZONE_TOP | STEM_ZONE_BOTTOM)) && std::fabs(z.entries[i].value - c->position) <= params->y_unit)
      return i;
  return -1;
}

void stem_take_zone_target(stem_candidate* c, const stem_zone_entry* zone) { c->target = zone->target; }

int16_t stem_value_push(stem_value_list* list, double value, int32_t tag) {
  if (list->count + 1 > list->capacity)
    if (const int16_t s = stem_value_list_grow(list, 50)) return s;
  list->values[list->count] = value;
  list->tags[list->count] = tag;
  ++list->count;
  return STEM_OK;
}

void stem_span_of_two(const double a[2], const double b[2], double result[2]) {
  result[0] = std::min(std::min(a[0], a[1]), std::min(b[0], b[1]));
  result[1] = std::max(std::max(a[0], a[1]), std::max(b[0], b[1]));
}

// The ends of each interval may come in either order: 10, 4 and 6, 20 overlap from 6 to 10.
// Intervals that only touch count as apart, and then low and high are not written.
int16_t stem_interval_overlap(const double a[2], const double b[2], double* low, double* high) {
  const double lo = std::max(std::min(a[0], a[1]), std::min(b[0], b[1]));
  const double hi = std::min(std::max(a[0], a[1]), std::max(b[0], b[1]));
  if (!(lo < hi)) return STEM_NOT_FOUND;
  *low = lo;
  *high = hi;
  return STEM_OK;
}

// Sets n in every case; the status only tells whether a table width matched or the scaled width
// was rounded. A nonzero direction selects the x settings.
int16_t stem_width_units(const stem_snap_table* table, double width, double unit, int32_t* n, int16_t flags,
                         int direction) {
  const stem_state& st = stem_module_state();
  const bool blocked = (flags & 0x4000) && ((flags & 0x40) || (flags & 0x8000));
  if (!(st.mode_flags & 0x1) && !blocked && table) {
    const int32_t m = std::abs(ik_round_to<int32_t>(width / unit));
    const bool smaller = direction ? (st.mode_flags & (0x2 | 0x8)) : (st.mode_flags & (0x4 | 0x10));
    for (int32_t i = 0; i < table->count; ++i) {
      if (!(std::fabs(width - table->value[i]) < table->tolerance[i])) continue;
      // In these modes a standard width is accepted only if it has fewer units than plain rounding
      // gives; otherwise the search goes on to later entries.
      if (smaller && !(std::abs(table->rounded[i]) < m)) continue;
      *n = table->rounded[i];
      return STEM_OK;
    }
  }
  // The scale has three forms. Positive multiplies; between -15000 and 0 it is a fixed width, so
  // -80 gives 80, or -80 for a negative width; below -15000 it holds an offset plus -30000, so
  // -29990 turns 60 into 70 and -60 into -70.
  const double s = direction ? st.scale_x : st.scale_y;
  double w = width;
  if (s > 0) {
    w = width * s;
  } else if (s < 0 && s > -15000) {
    w = width < 0 ? s : -s;
  } else if (s < -15000) {
    w = width < 0 ? width - (s + 30000) : width + (s + 30000);
  }
  *n = ik_round_to<int32_t>(w / unit);
  return STEM_NOT_FOUND;
}

// Compares by position. Equal positions give 0, and qsort leaves their order open.
int stem_compare_first_double(const void* a, const void* b) {
  const double x = static_cast<const stem_candidate*>(a)->position, y = static_cast<const stem_candidate*>(b)->position;
  return x > y ? 1 : x < y ? -1 : 0;
}

void stem_sort_by_first_double(stem_candidate_table* table) {
  if (table->count > 1)
    std::qsort(table->entries, size_t(table->count), sizeof(stem_candidate), stem_compare_first_double);
}

void stem_snap_candidate(stem_candidate* c, double unit, bool grid_only, const stem_params* params) {
  c->target = unit * roundAway(c->position / unit);
  if (grid_only) return;
  // The zone is looked up by the original position, not the rounded target, and its target
  // replaces the grid value. With unit 10, position 103 gives 100 unless a zone claims it.
  const int32_t z = stem_zone_of_candidate(c, params);
  if (z >= 0) c->target = params->zones.entries[z].target;
}

// The range here counts contours, not points. An end that is the first or last point of one of
// them is written to its twin as well, so the closed contour stays joined.
void stem_copy_to_linked(double* coordinates, const stem_candidate* c, const int32_t* last_points,
                         const int32_t contour_range[2], bool both_ends) {
  const int32_t ends[2] = {c->point, c->next_point};
  const int count = both_ends ? 2 : 1;
  for (int e = 0; e < count; ++e) coordinates[ends[e]] = c->position;
  for (int32_t k = contour_range[0]; k <= contour_range[1]; ++k) {
    int32_t r[2];
    stem_contour_range(last_points, k, r);
    for (int e = 0; e < count; ++e) {
      if (ends[e] == r[0]) coordinates[r[1]] = c->position;
      else if (ends[e] == r[1]) coordinates[r[0]] = c->position;
    }
  }
}

// ---------------------------------------------------------------- blocking

int16_t stem_line_intersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                               double* ix, double* iy) {
  // The lines are taken as endless, so the crossing may lie outside both segments and the caller
  // checks that. A determinant near zero means parallel lines or a segment without length. The
  // diagonals of a square from 0 to 10 give -200 and meet at 5, 5.
  const double d = (y1 - y2) * (x4 - x3) - (y3 - y4) * (x2 - x1);
  if (std::fabs(d) < 1e-10) return STEM_NOT_FOUND;
  const double e = x3 * (y4 - y3) - (x4 - x3) * y3;
  const double f = x1 * (y2 - y1) - y1 * (x2 - x1);
  *ix = ((x2 - x1) * e - (x4 - x3) * f) / d;
  *iy = ((y3 - y4) * f - (y1 - y2) * e) / d;
  return STEM_OK;
}

namespace {

bool lineBlocked(double x1, double y1, double x2, double y2, const int32_t range[2], const stem_points* p,
                 int orientation) {
  const double lxmin = std::min(x1, x2), lxmax = std::max(x1, x2);
  const double lymin = std::min(y1, y2), lymax = std::max(y1, y2);
  for (int32_t j = range[0]; j < range[1]; ++j) {
    // The next point opens another contour, so these two are not joined by an edge.
    if (p->flags[j + 1] & STEM_PT_START) continue;
    const double ex1 = p->x[j], ey1 = p->y[j], ex2 = p->x[j + 1], ey2 = p->y[j + 1];
    const double exmin = std::min(ex1, ex2), exmax = std::max(ex1, ex2);
    const double eymin = std::min(ey1, ey2), eymax = std::max(ey1, ey2);
    if (orientation == 0) {
      if (exmax < lxmin || exmin > lxmax) continue;
    } else {
      if (eymax < lymin || eymin > lymax) continue;
    }
    double ix, iy;
    if (stem_line_intersection(x1, y1, x2, y2, ex1, ey1, ex2, ey2, &ix, &iy)) continue;
    // An edge that starts or ends where the line does meets it there: the
    // formula's rounding must not move that point inside the line.
    for (const auto& [ex, ey] : {std::pair{ex1, ey1}, std::pair{ex2, ey2}}) {
      if ((ex == x1 && ey == y1) || (ex == x2 && ey == y2)) {
        ix = ex;
        iy = ey;
      }
    }
    if (orientation == 0) {
      // Along the line the test is strict, across it inclusive. For a line from y 0 to 100 an edge
      // met at 60 blocks, but one met at 100 does not, so the edges the line joins don't block it
      // themselves.
      if (iy > lymin && iy < lymax && iy >= eymin && iy <= eymax && ix >= lxmin && ix <= lxmax && ix >= exmin &&
          ix <= exmax)
        return true;
    } else {
      if (ix > lxmin && ix < lxmax && ix >= exmin && ix <= exmax && iy >= lymin && iy <= lymax && iy >= eymin &&
          iy <= eymax)
        return true;
    }
  }
  return false;
}

}  // namespace

int16_t stem_path_blocked(double x1, double y1, double x2, double y2, const int32_t range[2],
                          const stem_points* points, int mode) {
  // Mode 11 means orientation 1 with the line alone; mode 1 tests the two sides of its bounding
  // box as well.
  const bool single = mode >= 10;
  const int orientation = single ? mode - 10 : mode;
  if (lineBlocked(x1, y1, x2, y2, range, points, orientation)) return STEM_NOT_FOUND;
  if (single) return STEM_OK;
  const double xmin = std::min(x1, x2), xmax = std::max(x1, x2);
  const double ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  if (orientation == 0) {
    // The sides catch an edge that enters the space between two offset points without reaching the
    // slanted line. When x1 equals x2 they repeat the first test.
    if (lineBlocked(xmin, y1, xmin, y2, range, points, 0) || lineBlocked(xmax, y1, xmax, y2, range, points, 0))
      return STEM_NOT_FOUND;
  } else {
    if (lineBlocked(x1, ymin, x2, ymin, range, points, 1) || lineBlocked(x1, ymax, x2, ymax, range, points, 1))
      return STEM_NOT_FOUND;
  }
  return STEM_OK;
}
