// Builds small contour trees of point-list, line/arc, x/y-array and
// line/circle contours from the input bytes (coordinates may be NaN or
// infinite) and runs insertion, sorting, inside tests, boxes, start points,
// removal, orientation, conversions, copies, joining and release over them;
// point lists are approximated by lines and arcs, and the segments of the
// resulting rings are intersected pairwise. Trees with finite coordinates
// and at most 64 segments are also merged, united and re-traced; line/arc
// trees are flattened into point lists. Finite trees are also grown and
// shrunk, and their contours stroked under every cap and join code. Copies
// are transformed by matrices from the input, mirrored and cleaned up;
// line/circle rings get their corners rounded; trees are dumped as text
// and counted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/approx.h"
#include "geometry/circle.h"
#include "geometry/combine.h"
#include "geometry/crossing.h"
#include "geometry/close.h"
#include "geometry/convert.h"
#include "geometry/orient.h"
#include "geometry/contourbox.h"
#include "geometry/edit.h"
#include "geometry/flatten.h"
#include "geometry/inside.h"
#include "geometry/lcx.h"
#include "geometry/signetdump.h"
#include "geometry/offset.h"
#include "geometry/round.h"
#include "geometry/simplify.h"
#include "geometry/stroke.h"
#include "geometry/transform.h"
#include "geometry/order.h"

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Mostly small integral coordinates, sometimes special values.
  float coordinate() {
    const uint8_t tag = byte();
    switch (tag % 16) {
      case 0: return std::nanf("");
      case 1: return INFINITY;
      case 2: return -INFINITY;
      case 3: {
        float f;
        uint8_t raw[4] = {byte(), byte(), byte(), byte()};
        std::memcpy(&f, raw, 4);
        return f;
      }
      default: return float(int8_t(byte())) * 0.5f;
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

TGF_Contour* makeContour(Bytes& in, VM_Zone zone) {
  const int kind = (const int[]){TGF_KIND_POINT_LIST, TGF_KIND_LINE_ARC, TGF_KIND_XY_ARRAYS, TGF_KIND_LCX}[in.byte() % 4];
  const int n = 1 + in.byte() % 12;
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, kind, zone);
  if (!c) return nullptr;
  c->Closed = in.byte() & 1;
  std::vector<float> xy(2 * size_t(n));
  for (float& v : xy) v = in.coordinate();
  if (c->Closed) {
    xy.push_back(xy[0]);
    xy.push_back(xy[1]);
  }
  const int count = int(xy.size() / 2);
  Signet owner{};
  owner.zone = zone;
  switch (kind) {
    case TGF_KIND_POINT_LIST:
      TGF_Alloc_Points(&owner, c, count);
      for (int i = 0; i < c->N; ++i) TGF_Points(c)[i] = {1 + in.byte() % 4, xy[2 * i], xy[2 * i + 1]};
      break;
    case TGF_KIND_XY_ARRAYS:
      TGF_Alloc_XY(c, count, zone);
      for (int i = 0; i < c->N; ++i) {
        TGF_XY(c)->x[i] = xy[2 * i];
        TGF_XY(c)->y[i] = xy[2 * i + 1];
      }
      break;
    case TGF_KIND_LINE_ARC: {
      TGF_Line_Arc** tail = reinterpret_cast<TGF_Line_Arc**>(&c->data);
      for (int i = 0; i < count; ++i) {
        TGF_Create_Line_Arc(tail, zone);
        if (!*tail) break;
        (*tail)->x = xy[2 * i];
        (*tail)->y = xy[2 * i + 1];
        (*tail)->arc = i ? in.byte() % 3 : 0;
        (*tail)->radius = in.coordinate();
        tail = &(*tail)->next;
        ++c->N;
      }
      break;
    }
    case TGF_KIND_LCX: {
      TGF_LCx_Segment* first = nullptr;
      TGF_LCx_Segment* last = nullptr;
      for (int i = 0; i + 1 < count; ++i) {
        TGF_LCx_Segment* s = nullptr;
        TGF_Create_LCx_Segment(&s, zone);
        if (!s) break;
        s->start_x = xy[2 * i];
        s->start_y = xy[2 * i + 1];
        s->end_x = xy[2 * i + 2];
        s->end_y = xy[2 * i + 3];
        s->L_C = in.byte() % 2;
        if (s->L_C == CIRCLE) {
          s->radius = in.coordinate();
          TGF_Circle_Center_D(s->start_x, s->start_y, s->end_x, s->end_y, s->radius, &s->u, &s->v);
        }
        TGF_LCx_Update(s);
        if (last) {
          last->next = s;
          s->prev = last;
        } else {
          first = s;
        }
        last = s;
        ++c->N;
      }
      if (first && c->Closed) {
        last->next = first;
        first->prev = last;
      }
      c->data = first;
      break;
    }
  }
  TGF_Contour_BBox(c);
  return c;
}

// Every segment of every ring of a Signet's tree.
std::vector<TGF_LCx_Segment*> segmentsOf(const Signet* s) {
  std::vector<TGF_LCx_Segment*> out;
  if (!s) return out;
  TGF_For_Each_Contour(s->root, [&](const TGF_Contour* c) {
    if (c->kind != TGF_KIND_LCX) return;
    TGF_LCx_Segment* first = TGF_LCx(c);
    for (TGF_LCx_Segment* g = first; g; g = g->next == first ? nullptr : g->next) out.push_back(g);
  });
  return out;
}

// Crossings, tangent meets and collinear separation over segment pairs of
// the rings (a bounded number of pairs).
void intersectAll(const std::vector<TGF_LCx_Segment*>& segments, Bytes& in) {
  size_t pairs = 0;
  for (size_t i = 0; i < segments.size() && pairs < 4096; ++i) {
    for (size_t j = i + 1; j < segments.size() && pairs < 4096; ++j, ++pairs) {
      TGF_Intersect_Segments(segments[i], segments[j]);
      double x, y;
      TGF_Tangent_Meet(segments[i], segments[j], &x, &y);
      if ((in.byte() & 7) == 0) TGF_Separate_Collinear(segments[i], segments[j]);
    }
  }
  TGF_Free_Crossings();
}

// Finite boxes, radii and ends everywhere, and the number of segments.
bool finiteTree(const TGF_Contour* root, size_t* segments) {
  bool ok = true;
  TGF_For_Each_Contour(root, [&](const TGF_Contour* c) {
    ok = ok && std::isfinite(c->XMin) && std::isfinite(c->XMax) && std::isfinite(c->YMin) && std::isfinite(c->YMax);
    if (c->kind == TGF_KIND_LINE_ARC) {
      for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next, ++*segments)
        ok = ok && std::isfinite(i->x) && std::isfinite(i->y) && std::isfinite(i->radius);
    } else if (c->kind == TGF_KIND_LCX) {
      TGF_LCx_Segment* first = TGF_LCx(c);
      for (TGF_LCx_Segment* g = first; g; g = g->next == first ? nullptr : g->next, ++*segments)
        ok = ok && std::isfinite(g->start_x) && std::isfinite(g->start_y) && std::isfinite(g->end_x) &&
             std::isfinite(g->end_y) && std::isfinite(g->radius) && std::isfinite(g->u) && std::isfinite(g->v);
    } else if (c->kind == TGF_KIND_POINT_LIST) {
      for (int32_t i = 0; i < c->N; ++i)
        ok = ok && std::isfinite(TGF_Points(c)[i].x) && std::isfinite(TGF_Points(c)[i].y);
      *segments += size_t(std::max(c->N, 0)) * 2;
    }
  });
  return ok;
}

// Merge, union and re-trace of two trees; every result is released.
void combineAll(const Signet* a, const Signet* b, Bytes& in) {
  size_t segments = 0;
  if (!a || !b || !finiteTree(a->root, &segments) || !finiteTree(b->root, &segments) || segments > 64) return;
  TGF_Contour* merged = nullptr;
  TGF_Merge_Contour_Trees(a->root, b->root, &merged, nullptr);
  TGF_Free_Contour_List(&merged, nullptr);
  Signet* out = nullptr;
  TGF_Combine_Signets(a, b, in.byte() % 3, &out);
  TGF_Release_Signet(&out);
  TGF_Retrace_Signets(a, b, &out);
  TGF_Release_Signet(&out);
  TGF_Union_Signet(a, &out);
  TGF_Release_Signet(&out);
  TGF_Normalize_Signet(b, &out);
  TGF_Release_Signet(&out);
  TGF_Union_Signet_Subtrees(a, &out);
  TGF_Release_Signet(&out);
}

// Area offsets of a finite tree and stroke outlines of its contours, with
// cap and join codes 0 to 3 (3 is no code: the outline stays open there).
void offsetAll(const Signet* a, Bytes& in) {
  size_t segments = 0;
  if (!a || !finiteTree(a->root, &segments) || segments > 64) return;
  const float d = float(int8_t(in.byte())) * 0.25f;
  Signet* grown = nullptr;
  TGF_Grow_Signet(a, &grown, d);
  TGF_Release_Signet(&grown);
  TGF_Contour* result = nullptr;
  TGF_Grow_Single_Contour(a, a->root, &result, -d);
  TGF_Free_Contour_List(&result, a->zone);
  TGF_Grow_Contour(a->root, &result, d, nullptr);
  TGF_Free_Contour_List(&result, nullptr);
  TGF_For_Each_Contour(a->root, [&](const TGF_Contour* c) {
    const float w = float(in.byte() % 64) * 0.125f;
    const int32_t cap = in.byte() % 4, join = in.byte() % 4;
    const float limit = float(in.byte() % 16) * 0.25f;
    TGF_Contour* outline = TGF_Offset_Contour_Tree(c, w, cap, join, limit, nullptr);
    TGF_Free_Contour_List(&outline, nullptr);
  });
}

// Transforms, mirrors and clean-ups of a copy of the Signet.
void transformAll(const Signet* s, Bytes& in) {
  Signet* copy = TGF_Copy_Signet(s);
  if (!copy) return;
  float m[9];
  for (float& v : m) v = in.coordinate();
  TGF_Transform_Signet(copy, m);
  TGF_Rotate_Signet(copy, in.coordinate());
  TGF_Shear_Signet(copy, in.coordinate());
  if (copy->root) TGF_Scale_Contour(copy, copy->root, in.coordinate(), in.coordinate());
  TGF_Signet_List cell{copy, nullptr};
  TGF_Mirror_Signet_List_X(&cell);
  TGF_Mirror_Signet_Y(copy);
  const float tol = (in.byte() & 1) ? 1e-6f : in.coordinate();
  TGF_Simplify_Signet(copy, tol);
  TGF_Simplify_Contour_Tree(&copy->root, tol, copy->zone);
  TGF_Remove_Outer_Contours(copy);
  if (copy->root) {
    TGF_Contour* one = TGF_Copy_Contour_Into(copy, copy->root);
    if (one) one->inner = one->next = nullptr;
    TGF_Simplify_Contour(&one, tol, copy->zone);
    TGF_Free_Contour(&one, copy->zone);
  }
  copy->ref_count = 1;
  TGF_Release_Signet(&copy);
}

// Rounded copies of every line/circle ring (all corners, then marked ones
// into a copy), and the Signet rounded whole.
void roundAll(const Signet* rings, Bytes& in) {
  if (!rings) return;
  const float right = in.coordinate(), left = in.coordinate();
  Signet* rounded = TGF_Round_Signet(rings, right, left);
  if (rounded) rounded->ref_count = 1;
  TGF_Release_Signet(&rounded);
  TGF_For_Each_Contour(rings->root, [&](TGF_Contour* c) {
    if (c->kind != TGF_KIND_LCX) return;
    TGF_LCx_Segment* first = TGF_LCx(c);
    for (TGF_LCx_Segment* g = first; g; g = g->next == first ? nullptr : g->next) g->round_mark = in.byte() & 1;
    TGF_Contour* target = TGF_Copy_LCx(c, nullptr);
    if (target) target->inner = target->next = nullptr;
    TGF_LCx_Round_Marked(nullptr, target, c, right, left);
    TGF_Free_Contour(&target, nullptr);
    TGF_LCx_Segment *a = nullptr, *b = nullptr;
    if (TGF_LCx_Find_Corner(c, in.coordinate(), in.coordinate(), &a, &b)) {
      double v[6];
      TGF_LCx_Fillet(c, a, b, left, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
  });
}

void dumpAll(const Signet* s, Bytes& in) {
  TGF_Dump_Signet(s, in.byte() & 1);
  int32_t n[7];
  TGF_Signet_Statistics(s, &n[0], &n[1], &n[2], &n[3], &n[4], &n[5], &n[6]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Diagnostic lines are expected here; keep them out of the fuzzer's log.
  PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
  Bytes in(data, size);
  TGF_Reset_Ray_Seed(in.byte());
  // Half the inputs build in a small zone, the rest on the general heap.
  VM_Zone zone = (in.byte() & 1) ? VM_Create_Zone(64 * 1024) : nullptr;
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Color"));
  s->zone = zone;
  std::vector<TGF_Contour*> all;
  for (int i = 0; i < 24 && !in.empty(); ++i) {
    TGF_Contour* c = makeContour(in, zone);
    if (!c) break;
    all.push_back(c);
    s->root = TGF_Insert_Contour(s->root, c);
  }
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    TGF_Contour_Inside(all[i], all[i + 1]);
    TGF_Point_Inside(in.coordinate(), in.coordinate(), all[i]);
    TGF_Point_Inside_LCx(in.coordinate(), in.coordinate(), all[i]);
  }
  TGF_Signet_Set_Start_Points(s);
  TGF_Sort_Signet(s);
  TGF_Signet_Update_BBoxes(s);
  TGF_Is_Outer_Contour(s, all.empty() ? nullptr : all.back());
  if (!all.empty()) {
    const size_t pick = in.byte() % all.size();
    switch (in.byte() % 3) {
      case 0: TGF_Remove_Contour(s, all[pick]); break;
      case 1: TGF_Delete_Contour(s, all[pick]); break;
      default: {
        s->root = TGF_Unlink_Contour_With_Inner(s->root, all[pick]);
        s->root = TGF_Insert_Contour(s->root, all[pick]);
      }
    }
  }
  // Orientation, conversions, copies, closing and joining.
  TGF_Update_Orientation_Signet(s);
  TGF_Orient_Signet(s, TGF_CCW_ORIENTED, TGF_CW_ORIENTED);
  Signet* rings = TGF_Line_Arc_To_LCx_Signet(s);
  // Point lists as lines and arcs; a part of each list fitted as a whole.
  Signet* approxRings = TGF_Point_Signet_To_LCx(s);
  Signet* approxLists = TGF_Point_Signet_To_Line_Arc(s);
  combineAll(s, rings, in);
  offsetAll(s, in);
  transformAll(s, in);
  roundAll(rings, in);
  roundAll(approxRings, in);
  dumpAll(s, in);
  dumpAll(rings, in);
  TGF_For_Each_Contour(s->root, [&](const TGF_Contour* c) {
    if (c->kind != TGF_KIND_POINT_LIST) return;
    int32_t n = 0;
    const int32_t from = in.byte() % 16, to = in.byte() % 16;
    TGF_Line_Arc* part = TGF_Approx_Line_Arc_Range(zone, TGF_Points(c), c->N, from, to, &n);
    TGF_Free_Line_Arc_List(&part, zone);
  });
  std::vector<TGF_LCx_Segment*> segments = segmentsOf(approxRings);
  const std::vector<TGF_LCx_Segment*> more = segmentsOf(rings);
  segments.insert(segments.end(), more.begin(), more.end());
  intersectAll(segments, in);
  Signet* lists = TGF_LCx_To_Line_Arc_Signet(rings);
  Signet* copy = TGF_Copy_Signet(s);
  TGF_Merge_Signet_Copy(&lists, copy);
  TGF_Append_Signet_Copy(&lists, rings);
  TGF_Orient_Signet(lists, TGF_CW_ORIENTED, TGF_CCW_ORIENTED);
  // Flattening in both modes, with the import's step and tolerance.
  for (char mode : {'A', 'B'}) {
    Signet* flat = TGF_Flatten_Signet(lists, 0.1f, 0.01f, mode);
    TGF_Release_Signet(&flat);
  }
  TGF_Set_Close_Tolerance(in.coordinate());
  TGF_Close_Signet(lists);
  TGF_Join_Open_Contours(lists, in.coordinate());
  Signet* open = TGF_Extract_Open_Contours(lists);
  TGF_Join_Open_Contours(s, in.coordinate());
  TGF_Reset_Close_Tolerance();
  for (Signet* x : {rings, lists, copy, open, approxRings, approxLists}) {
    if (!x) continue;
    x->ref_count = 1;
    TGF_Release_Signet(&x);
  }
  // The source itself (all kinds, coordinate arrays too) transformed and
  // cleaned at the end.
  {
    float m[9];
    for (float& v : m) v = in.coordinate();
    TGF_Transform_Signet(s, m);
    TGF_Simplify_Signet(s, 1e-6f);
  }
  if (!zone) {
    TGF_Tree_To_Chain(&s->root);
    TGF_Chain_Clear_Back_Links(s->root);
    TGF_Sort_Signet(s);
  }
  TGF_Release_Signet(&s);
  VM_Destroy_Zone(&zone);
  return 0;
}
