// Crossing records, links, tracing and pruning.
//
// Linking indexes the records per segment, sorted by parameter, instead of
// scanning the whole list for every record; the choice is the same (the
// smallest parameter beyond the arrival, the earlier record in list order
// on equal differences; failing that, the first record in list order just
// short of it).
#include "geometry/trace.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "geometry/approx.h"
#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/crossing.h"
#include "geometry/inside.h"
#include "geometry/lcx.h"
#include "geometry/order.h"
#include "geometry/orient.h"
#include "geometry/treecopy.h"

TGF_Work_List TGF_Work;

const uint8_t TGF_Prune_Table[3][3] = {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}};

namespace {

TGF_LCx_Segment* lastSegment(TGF_LCx_Segment* first) {
  if (!first) return nullptr;
  if (first->prev) return first->prev;
  TGF_LCx_Segment* s = first;
  while (s->next) s = s->next;
  return s;
}

// Each segment of a ring or chain once, in order.
template <class Visit>
void eachSegment(TGF_LCx_Segment* first, Visit visit) {
  for (TGF_LCx_Segment* s = first; s;) {
    TGF_LCx_Segment* next = s->next == first ? nullptr : s->next;
    visit(s);
    s = next;
  }
}

TGF_BBox boxOf(const TGF_Contour* c) { return {c->XMin, c->XMax, c->YMin, c->YMax}; }

// Containment among contours that never cross each other (the loops of one
// trace and the uncut copies beside them). Traced loops touch at crossing
// points, where the general test, which wants every sample of B inside A
// and rays through boundary points, answers at random; here one point in
// the middle of a piece of B, never on A, decides by an even-odd count over
// A (arcs in 32 chords).
struct Poly {
  std::vector<double> x, y;
};

constexpr int kArcSteps = 32;

// The short arc from p to q with signed radius r: centre and signed sweep.
void lineArcArc(double px, double py, double qx, double qy, double r, double* cx, double* cy, double* sweep) {
  const double dx = qx - px, dy = qy - py, c = std::sqrt(dx * dx + dy * dy);
  const double h = std::sqrt(std::fmax(0.0, r * r - c * c / 4));
  const double s = r > 0 ? 1 : -1;
  *cx = (px + qx) / 2 - s * dy / c * h;
  *cy = (py + qy) / 2 + s * dx / c * h;
  double a = std::atan2(qy - *cy, qx - *cx) - std::atan2(py - *cy, px - *cx);
  const double pi = 3.14159265358979323846;
  if (r > 0) {
    while (a <= 0) a += 2 * pi;
    if (a > pi) a = 2 * pi - a;
  } else {
    while (a >= 0) a -= 2 * pi;
    if (a < -pi) a = -2 * pi - a;
  }
  *sweep = a;
}

bool outline(const TGF_Contour* c, Poly* poly, double* sx, double* sy) {
  bool sampled = false;
  const auto add = [poly](double x, double y) {
    poly->x.push_back(x);
    poly->y.push_back(y);
  };
  if (c->kind == TGF_KIND_LINE_ARC) {
    const TGF_Line_Arc* first = TGF_Line_Arcs(c);
    if (!first) return false;
    double px = first->x, py = first->y;
    add(px, py);
    for (const TGF_Line_Arc* i = first->next; i; i = i->next) {
      const double qx = i->x, qy = i->y;
      if (px == qx && py == qy) continue;
      if (i->arc && std::isfinite(i->radius) && i->radius != 0) {
        double cx, cy, sweep;
        lineArcArc(px, py, qx, qy, i->radius, &cx, &cy, &sweep);
        const double a0 = std::atan2(py - cy, px - cx), r = std::fabs(i->radius);
        for (int k = 1; k < kArcSteps; ++k) {
          const double a = a0 + sweep * k / kArcSteps;
          add(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        if (!sampled) {
          *sx = cx + r * std::cos(a0 + sweep / 2);
          *sy = cy + r * std::sin(a0 + sweep / 2);
        }
      } else if (!sampled) {
        *sx = (px + qx) / 2;
        *sy = (py + qy) / 2;
      }
      sampled = true;
      add(qx, qy);
      px = qx;
      py = qy;
    }
    return sampled;
  }
  if (c->kind == TGF_KIND_LCX) {
    TGF_LCx_Segment* first = TGF_LCx(c);
    if (!first) return false;
    add(first->start_x, first->start_y);
    eachSegment(first, [&](TGF_LCx_Segment* s) {
      const int steps = s->L_C == LINE ? 1 : kArcSteps;
      for (int k = 1; k <= steps; ++k) {
        double x, y;
        TGF_LCx_Point(s, double(k) / steps, &x, &y);
        add(x, y);
      }
      if (!sampled && (s->start_x != s->end_x || s->start_y != s->end_y)) {
        TGF_LCx_Point(s, 0.5, sx, sy);
        sampled = true;
      }
    });
    return sampled;
  }
  return false;
}

bool evenOdd(const Poly& p, double x, double y) {
  bool in = false;
  const size_t n = p.x.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((p.y[i] > y) != (p.y[j] > y) &&
        x < (p.x[j] - p.x[i]) * (y - p.y[i]) / (p.y[j] - p.y[i]) + p.x[i])
      in = !in;
  }
  return in;
}

bool apartInside(const TGF_Contour* a, const TGF_Contour* b) {
  if (!a->Closed || !(b->XMin >= a->XMin && a->XMax >= b->XMax && b->YMin >= a->YMin && a->YMax >= b->YMax))
    return false;
  Poly pa, pb;
  double sx = 0, sy = 0, unused = 0;
  if (!outline(b, &pb, &sx, &sy) || !outline(a, &pa, &unused, &unused) || pa.x.size() < 3)
    return TGF_Contour_Inside(a, b);
  return evenOdd(pa, sx, sy);
}

TGF_Contour* insertApart(TGF_Contour* level, TGF_Contour* chain) {
  return TGF_Insert_Contour_By(level, chain, apartInside);
}

void appendLineArc(TGF_Line_Arc*** tail, int32_t arc, double x, double y, double radius, VM_Zone zone) {
  TGF_Create_Line_Arc(*tail, zone);
  TGF_Line_Arc* item = **tail;
  if (!item) return;
  item->arc = arc;
  item->x = float(x);
  item->y = float(y);
  if (arc) item->radius = float(radius);
  *tail = &item->next;
}

TGF_LCx_Segment* appendLCx(TGF_LCx_Segment*** tail, TGF_LCx_Segment* prev, const TGF_LCx_Segment* on, double x0,
                           double y0, double x1, double y1, VM_Zone zone) {
  TGF_Create_LCx_Segment(*tail, zone);
  TGF_LCx_Segment* s = **tail;
  if (!s) return nullptr;
  s->color_index = on->color_index;
  s->L_C = on->L_C;
  s->start_x = x0;
  s->start_y = y0;
  s->end_x = x1;
  s->end_y = y1;
  if (on->L_C != LINE) {
    s->u = on->u;
    s->v = on->v;
    s->radius = on->radius;
  }
  TGF_LCx_Update(s);
  s->prev = prev;
  *tail = &s->next;
  return s;
}

void trace(TGF_Contour** result, VM_Zone zone, int32_t kind) {
  if (!result) return;
  *result = nullptr;
  for (TGF_Crossing* r = TGF_Crossings.first; r; r = r->next) {
    if (r->visited) continue;
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, kind, zone);
    if (!c) return;
    const TGF_LCx_Segment* colourFrom = r->segment ? r->segment : r->other;
    c->Color_Index = colourFrom ? colourFrom->color_index : 0;
    TGF_Line_Arc* items = nullptr;
    TGF_Line_Arc** itemTail = &items;
    TGF_LCx_Segment* ring = nullptr;
    TGF_LCx_Segment** ringTail = &ring;
    TGF_LCx_Segment* last = nullptr;
    int32_t n = 0;
    if (kind == TGF_KIND_LINE_ARC) {
      appendLineArc(&itemTail, 0, r->x, r->y, 0, zone);
      n = 1;
    }
    double cx = r->x, cy = r->y;
    r->visited = 1;
    TGF_Crossing* p = r->link;
    // Every step either stops or visits a new record: the walk is bounded
    // by the length of the list.
    while (p) {
      const TGF_LCx_Segment* on = p->segment;
      if (on) {
        if (kind == TGF_KIND_LINE_ARC) {
          appendLineArc(&itemTail, on->L_C == LINE ? 0 : 1, p->x, p->y, on->radius, zone);
        } else {
          TGF_LCx_Segment* s = appendLCx(&ringTail, last, on, cx, cy, p->x, p->y, zone);
          if (s) last = s;
        }
        ++n;
      }
      cx = p->x;
      cy = p->y;
      if (p->visited) break;
      p->visited = 1;
      p = p->link;
    }
    const bool closed = p == r;
    if (kind == TGF_KIND_LINE_ARC) {
      c->data = items;
    } else {
      c->data = ring;
      if (closed && ring && last) {
        last->next = ring;
        ring->prev = last;
      }
    }
    c->N = n;
    c->Closed = closed;
    if (closed) TGF_Update_Orientation(c);
    else c->orientation = TGF_UNKNOWN_ORIENTED;
    TGF_Contour_BBox(c);
    *result = insertApart(*result, c);
  }
}

// The uncut contours of a list (cut ones give way to their inner contours),
// copied and inserted into `result`. Works backwards over the list so that
// each copy is inserted with the copies of its later siblings chained to
// it, as the recursive definition does, without one frame per sibling.
template <class Copy>
TGF_Contour* addUncut(TGF_Contour* result, const TGF_Contour* first, VM_Zone zone, Copy copyOne) {
  std::vector<const TGF_Contour*> list;
  for (const TGF_Contour* c = first; c; c = c->next) list.push_back(c);
  // Groups: marked contours before each unmarked one, and a trailing group.
  TGF_Contour* acc = nullptr;
  size_t end = list.size();
  size_t i = end;
  // Trailing marked contours (after the last unmarked one).
  while (i > 0 && list[i - 1]->mark) --i;
  if (i == 0) {
    // Only cut contours: their inner contours go into the result in order.
    for (const TGF_Contour* c : list) result = addUncut(result, c->inner, zone, copyOne);
    return result;
  }
  for (size_t k = i; k < end; ++k) acc = addUncut(acc, list[k]->inner, zone, copyOne);
  end = i;
  while (end > 0) {
    const size_t u = end - 1;  // unmarked
    size_t g = u;
    while (g > 0 && list[g - 1]->mark) --g;
    TGF_Contour* base = g == 0 ? result : nullptr;
    for (size_t k = g; k < u; ++k) base = addUncut(base, list[k]->inner, zone, copyOne);
    TGF_Contour* copy = copyOne(list[u]);
    if (copy) {
      TGF_Update_Orientation(copy);
      copy->inner = addUncut(nullptr, list[u]->inner, zone, copyOne);
      copy->next = acc;
      acc = insertApart(base, copy);
    } else {
      acc = insertApart(base, acc);
    }
    end = g;
  }
  return acc;
}

int32_t dropsAt(int32_t mode, int32_t orientation) {
  if (mode < 0 || mode > 2 || orientation < 0 || orientation > 2) return 0;
  return TGF_Prune_Table[mode][orientation];
}

TGF_Contour* prune(TGF_Contour* first, int32_t mode, VM_Zone zone, bool withInner, size_t* dropped) {
  std::vector<TGF_Contour*> list;
  for (TGF_Contour* c = first; c; c = c->next) list.push_back(c);
  TGF_Contour* acc = nullptr;  // the processed later siblings
  for (size_t i = list.size(); i-- > 0;) {
    TGF_Contour* c = list[i];
    c->next = nullptr;
    if (!dropsAt(mode, c->orientation)) {
      c->inner = prune(c->inner, TGF_Prune_Next_Mode(mode), zone, withInner, dropped);
      c->next = acc;
      acc = c;
    } else if (withInner) {
      ++*dropped;
      TGF_Free_Contour_Tree(&c, zone);
    } else {
      ++*dropped;
      TGF_Contour* inner = prune(c->inner, TGF_Prune_Next_Mode(mode), zone, withInner, dropped);
      c->inner = nullptr;
      TGF_Free_Contour(&c, zone);
      acc = insertApart(acc, inner);
    }
  }
  return acc;
}

TGF_Contour* convert(const TGF_Contour* c, VM_Zone zone) {
  if (!c) return nullptr;
  switch (c->kind) {
    case TGF_KIND_POINT_LIST: return TGF_Point_Contour_To_LCx(c, zone);
    case TGF_KIND_LINE_ARC: return TGF_Line_Arc_To_LCx(c, zone);
    case TGF_KIND_LCX: return TGF_Copy_LCx(c, zone);
    default: return nullptr;
  }
}

// The copy's header from the source, orientation known, box computed.
TGF_Contour* workingCopy(const TGF_Contour* source, VM_Zone zone) {
  TGF_Contour* c = convert(source, zone);  // carries the source's header
  if (!c) return nullptr;
  if (!c->Closed) c->orientation = TGF_UNKNOWN_ORIENTED;
  else if (c->orientation == TGF_UNKNOWN_ORIENTED) TGF_Update_Orientation(c);
  TGF_Contour_BBox(c);
  return c;
}

}  // namespace

int32_t TGF_Prune_Next_Mode(int32_t mode) { return mode == 1 ? 2 : mode == 2 ? 1 : 0; }

void TGF_Add_Vertex_Crossings(TGF_Contour* c) {
  if (!c) return;
  c->mark = 1;
  if (c->kind != TGF_KIND_LCX) return;
  TGF_LCx_Segment* first = TGF_LCx(c);
  eachSegment(first, [](TGF_LCx_Segment* s) { TGF_Add_Crossing(s->prev, 1, s, 0, s->start_x, s->start_y); });
  if (first && !first->prev) {
    TGF_LCx_Segment* last = lastSegment(first);
    TGF_Add_Crossing(last, 1, nullptr, 0, last->end_x, last->end_y);
  }
}

void TGF_Add_Vertex_Crossings_Work() {
  for (TGF_Contour* c = TGF_Work.head; c; c = c->inner)
    if (c->Closed) TGF_Add_Vertex_Crossings(c);
}

void TGF_Link_Crossings() {
  struct Entry {
    double t;
    size_t order;
    TGF_Crossing* record;
  };
  struct Index {
    std::vector<Entry> byT;           // sorted by t, then list order
    std::vector<size_t> suffixFirst;  // smallest list position from here on
  };
  std::unordered_map<const TGF_LCx_Segment*, Index> index;
  size_t order = 0;
  for (TGF_Crossing* s = TGF_Crossings.first; s; s = s->next, ++order)
    if (s->segment) index[s->segment].byT.push_back({s->t, order, s});
  for (auto& [segment, idx] : index) {
    std::stable_sort(idx.byT.begin(), idx.byT.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
    idx.suffixFirst.assign(idx.byT.size() + 1, SIZE_MAX);
    for (size_t i = idx.byT.size(); i-- > 0;)
      idx.suffixFirst[i] = std::min(idx.suffixFirst[i + 1], idx.byT[i].order);
  }
  for (TGF_Crossing* q = TGF_Crossings.first; q; q = q->next) {
    q->link = nullptr;
    if (!q->other) continue;
    auto found = index.find(q->other);
    if (found == index.end()) continue;
    const Index& idx = found->second;
    const auto after = [&idx](double bound) {
      return size_t(std::upper_bound(idx.byT.begin(), idx.byT.end(), bound,
                                     [](double b, const Entry& e) { return b < e.t; }) -
                    idx.byT.begin());
    };
    // First pass: the smallest difference below 2; among equal differences
    // (a run of neighbours in t order) the earliest in the list.
    size_t i = after(q->t_other);
    if (i < idx.byT.size()) {
      const double best = idx.byT[i].t - q->t_other;
      if (best < 2) {
        const Entry* pick = &idx.byT[i];
        for (size_t k = i + 1; k < idx.byT.size() && idx.byT[k].t - q->t_other == best; ++k)
          if (idx.byT[k].order < pick->order) pick = &idx.byT[k];
        q->link = pick->record;
        continue;
      }
    }
    // Second pass: the first record in list order a little short of it.
    i = after(q->t_other - 1e-6);
    if (i < idx.byT.size()) {
      const size_t want = idx.suffixFirst[i];
      for (size_t k = i; k < idx.byT.size(); ++k)
        if (idx.byT[k].order == want) {
          q->link = idx.byT[k].record;
          break;
        }
    }
  }
}

void TGF_Trace_Line_Arc(TGF_Contour** result, VM_Zone zone) { trace(result, zone, TGF_KIND_LINE_ARC); }
void TGF_Trace_LCx(TGF_Contour** result, VM_Zone zone) { trace(result, zone, TGF_KIND_LCX); }

TGF_Contour* TGF_Add_Uncut_Line_Arc(TGF_Contour* result, const TGF_Contour* tree, VM_Zone zone) {
  return addUncut(result, tree, zone, [zone](const TGF_Contour* c) { return TGF_LCx_To_Line_Arc(c, zone); });
}

TGF_Contour* TGF_Add_Uncut_LCx(TGF_Contour* result, const TGF_Contour* tree, VM_Zone zone) {
  return addUncut(result, tree, zone, [zone](const TGF_Contour* c) { return TGF_Copy_LCx(c, zone); });
}

TGF_Contour* TGF_Prune_Subtrees(TGF_Contour* tree, int32_t mode, VM_Zone zone) {
  size_t dropped = 0;
  return prune(tree, mode, zone, true, &dropped);
}

TGF_Contour* TGF_Prune_Contours(TGF_Contour* tree, int32_t mode, VM_Zone zone) {
  // Promoted inner contours were judged at the depth they left; where they
  // land one level up they may have the unwanted sense (a region covered
  // three times inside one covered twice). Passes repeat until one drops
  // nothing, so every contour finally suits its depth; each pass but the
  // last drops at least one contour.
  for (;;) {
    size_t dropped = 0;
    tree = prune(tree, mode, zone, false, &dropped);
    if (dropped == 0) return tree;
  }
}

TGF_Contour* TGF_Contour_To_LCx(const TGF_Contour* contour, VM_Zone zone) {
  TGF_Contour* c = workingCopy(contour, zone);
  if (c) c->mark = 0;
  return c;
}

TGF_Contour* TGF_Tree_To_LCx(const TGF_Contour* first, VM_Zone zone) {
  return tgf_tree::copyLevel(first, [zone](const TGF_Contour* c) { return TGF_Contour_To_LCx(c, zone); });
}

TGF_Contour* TGF_Contour_Inner_To_LCx(const TGF_Contour* contour, VM_Zone zone) {
  return tgf_tree::copyWithInner(contour, [zone](const TGF_Contour* c) { return TGF_Contour_To_LCx(c, zone); });
}

void TGF_Push_Work_Copy(const TGF_Contour* contour) {
  TGF_Contour* c = workingCopy(contour, nullptr);
  if (!c) return;
  c->next = nullptr;
  c->inner = TGF_Work.head;
  if (TGF_Work.head) TGF_Work.head->next = c;
  TGF_Work.head = c;
}

void TGF_Push_Work_Tree(const TGF_Contour* first) {
  // Each contour, then its inner contours, then its later siblings.
  std::vector<const TGF_Contour*> pending;
  if (first) pending.push_back(first);
  while (!pending.empty()) {
    const TGF_Contour* c = pending.back();
    pending.pop_back();
    TGF_Push_Work_Copy(c);
    if (c->next) pending.push_back(c->next);
    if (c->inner) pending.push_back(c->inner);
  }
}

void TGF_Free_Work_List() {
  TGF_Contour* c = TGF_Work.head;
  TGF_Work.head = nullptr;
  while (c) {
    TGF_Contour* older = c->inner;
    c->inner = c->next = nullptr;
    TGF_Free_Contour(&c, nullptr);
    c = older;
  }
}

void TGF_Self_Intersect_Contour(TGF_Contour* c) {
  if (!c || c->kind != TGF_KIND_LCX) return;
  TGF_LCx_Segment* first = TGF_LCx(c);
  TGF_LCx_Segment* last = lastSegment(first);
  if (!first || first == last) return;
  for (TGF_LCx_Segment* a = first; a && a != last; a = a->next)
    for (TGF_LCx_Segment* b = a->next; b; b = b == last ? nullptr : b->next) TGF_Intersect_Segments(a, b);
}

void TGF_Self_Intersect_Tree(TGF_Contour* first) { TGF_For_Each_Contour(first, TGF_Self_Intersect_Contour); }

void TGF_Self_Intersect_Work() {
  for (TGF_Contour* c = TGF_Work.head; c; c = c->inner) TGF_Self_Intersect_Contour(c);
}

void TGF_Separate_Collinear_Contour(TGF_Contour* c) {
  if (!c || c->kind != TGF_KIND_LCX) return;
  TGF_LCx_Segment* first = TGF_LCx(c);
  TGF_LCx_Segment* last = lastSegment(first);
  if (!first || first == last) return;
  for (TGF_LCx_Segment* a = first; a && a != last; a = a->next)
    for (TGF_LCx_Segment* b = a->next; b; b = b == last ? nullptr : b->next) TGF_Separate_Collinear(a, b);
}

void TGF_Intersect_Work_Pairs() {
  for (TGF_Contour* p = TGF_Work.head; p; p = p->inner) {
    if (p->kind != TGF_KIND_LCX) continue;
    const TGF_BBox pBox = boxOf(p);
    for (TGF_Contour* q = p->inner; q; q = q->inner) {
      if (q->kind != TGF_KIND_LCX) continue;
      const TGF_BBox qBox = boxOf(q);
      if (!TGF_BBox_Overlap(&pBox, &qBox)) continue;
      eachSegment(TGF_LCx(p), [&](TGF_LCx_Segment* r) {
        if (!TGF_BBox_D_Overlap_BBox(&r->bounds, &qBox)) return;
        eachSegment(TGF_LCx(q), [r](TGF_LCx_Segment* s) { TGF_Intersect_Segments(r, s); });
      });
    }
  }
}

bool TGF_Intersect_Contours(TGF_Contour* a, TGF_Contour* b) {
  if (!a || !b || !a->Closed || !b->Closed) return false;
  const TGF_BBox aBox = boxOf(a), bBox = boxOf(b);
  if (!TGF_BBox_Overlap(&aBox, &bBox)) return false;
  if (a->kind != TGF_KIND_LCX || b->kind != TGF_KIND_LCX) return true;
  TGF_Contour* outer = a->N >= b->N ? a : b;
  TGF_Contour* other = outer == a ? b : a;
  const TGF_BBox otherBox = boxOf(other);
  bool any = false;
  eachSegment(TGF_LCx(outer), [&](TGF_LCx_Segment* r) {
    if (!TGF_BBox_D_Overlap_BBox(&r->bounds, &otherBox)) return;
    eachSegment(TGF_LCx(other), [&](TGF_LCx_Segment* s) { any |= TGF_Intersect_Segments(r, s); });
  });
  if (any) {
    if (!a->mark) TGF_Add_Vertex_Crossings(a);
    if (!b->mark) TGF_Add_Vertex_Crossings(b);
  }
  return true;
}

void TGF_Intersect_Contour_List(TGF_Contour* c, TGF_Contour* first) {
  for (TGF_Contour* l = first; l; l = l->next)
    if (TGF_Intersect_Contours(c, l)) TGF_Intersect_Contour_List(c, l->inner);
}

void TGF_Intersect_Contour_Tree(TGF_Contour* c, TGF_Contour* d) {
  if (!c || !d || !TGF_Intersect_Contours(c, d)) return;
  TGF_Intersect_Contour_List(c, d->inner);
  for (TGF_Contour* i = c->inner; i; i = i->next) TGF_Intersect_Contour_Tree(i, d);
}

void TGF_Intersect_Siblings(TGF_Contour* first) {
  for (TGF_Contour* c = first; c; c = c->next) {
    TGF_Intersect_Siblings(c->inner);
    for (TGF_Contour* e = c->next; e; e = e->next) TGF_Intersect_Contour_Tree(c, e);
  }
}

void TGF_Intersect_Trees(TGF_Contour* first1, TGF_Contour* first2) {
  for (TGF_Contour* c = first1; c; c = c->next)
    for (TGF_Contour* d = first2; d; d = d->next) TGF_Intersect_Contour_Tree(c, d);
}
