// Tree combinations over the crossing engine.
#include "geometry/combine.h"

#include "geometry/close.h"
#include "geometry/contourbox.h"
#include "geometry/crossing.h"
#include "geometry/edit.h"
#include "geometry/order.h"
#include "geometry/orient.h"
#include "geometry/trace.h"

namespace {

// Lines of B lying on a line of A move off it by about 0.001 (the copies
// only), so that shared stretches of boundary cross properly at their
// ends; a tree combination would otherwise find no crossing there and
// keep both contours whole.
// Moves the lines of contour B off the lines of A; true when any moved.
bool separatePair(TGF_Contour* cb, const TGF_Contour* ca) {
  if (cb->kind != TGF_KIND_LCX || ca->kind != TGF_KIND_LCX) return false;
  const TGF_BBox boxA{ca->XMin, ca->XMax, ca->YMin, ca->YMax};
  const TGF_BBox boxB{cb->XMin, cb->XMax, cb->YMin, cb->YMax};
  if (!TGF_BBox_Overlap(&boxA, &boxB)) return false;
  bool moved = false;
  TGF_LCx_Segment* firstB = TGF_LCx(cb);
  for (TGF_LCx_Segment* s = firstB; s; s = s->next == firstB ? nullptr : s->next) {
    if (s->L_C != LINE || !TGF_BBox_D_Overlap_BBox(&s->bounds, &boxA)) continue;
    TGF_LCx_Segment* firstA = TGF_LCx(ca);
    for (TGF_LCx_Segment* t = firstA; t; t = t->next == firstA ? nullptr : t->next)
      moved |= TGF_Separate_Collinear(s, t);
  }
  return moved;
}

void separateTrees(TGF_Contour* a, TGF_Contour* b) {
  TGF_For_Each_Contour(b, [a](TGF_Contour* cb) {
    bool moved = false;
    TGF_For_Each_Contour(a, [cb, &moved](TGF_Contour* ca) { moved |= separatePair(cb, ca); });
    if (moved) TGF_Contour_BBox(cb);
  });
}

// The same between every newer and older contour of the work list.
void separateWork() {
  for (TGF_Contour* p = TGF_Work.head; p; p = p->inner) {
    bool moved = false;
    for (TGF_Contour* q = p->inner; q; q = q->inner) moved |= separatePair(p, q);
    if (moved) TGF_Contour_BBox(p);
  }
}

void startFresh() {
  TGF_Free_Crossings();
  TGF_Free_Work_List();
}

// A and B copied, optionally oriented, crossed with each other, traced into
// *result in the zone, the uncut copies added and the result pruned.
void combineTrees(const TGF_Contour* a, const TGF_Contour* b, bool orient, int32_t mode, TGF_Contour** result,
                  VM_Zone zone) {
  startFresh();
  TGF_Contour* copyA = TGF_Tree_To_LCx(a, nullptr);
  TGF_Contour* copyB = TGF_Tree_To_LCx(b, nullptr);
  if (orient) {
    TGF_Orient_Contour_Tree(copyA, 2, 1);
    TGF_Orient_Contour_Tree(copyB, 2, 1);
  }
  separateTrees(copyA, copyB);
  TGF_Intersect_Trees(copyA, copyB);
  TGF_Link_Crossings();
  TGF_Contour* traced = nullptr;
  TGF_Trace_Line_Arc(&traced, zone);
  TGF_Free_Crossings();
  traced = TGF_Add_Uncut_Line_Arc(traced, copyA, zone);
  TGF_Free_Contour_List(&copyA, nullptr);
  traced = TGF_Add_Uncut_Line_Arc(traced, copyB, zone);
  TGF_Free_Contour_List(&copyB, nullptr);
  *result = TGF_Prune_Contours(traced, mode, zone);
}

Signet* newSignetLike(const Signet* source) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  return s;
}

enum class UnionKind { Union, Normalize, Subtrees };

void unionSignet(const Signet* source, Signet** out, UnionKind kind) {
  if (!out) return;
  *out = nullptr;
  if (!source) return;
  startFresh();
  TGF_Push_Work_Tree(source->root);
  // Containment order and orientation, then back into one chain.
  TGF_Chain_Clear_Back_Links(TGF_Work.head);
  TGF_Contour* tree = TGF_Sort_Contours(nullptr, TGF_Work.head);
  TGF_Orient_Contour_Tree(tree, 2, kind == UnionKind::Normalize ? 1 : 2);
  TGF_Tree_To_Chain(&tree);
  TGF_Work.head = tree;
  separateWork();
  TGF_Add_Vertex_Crossings_Work();
  TGF_Self_Intersect_Work();
  TGF_Intersect_Work_Pairs();
  TGF_Link_Crossings();
  Signet* s = newSignetLike(source);
  TGF_Contour* traced = nullptr;
  TGF_Trace_Line_Arc(&traced, s ? s->zone : nullptr);
  TGF_Free_Crossings();
  TGF_Free_Work_List();
  if (!s) {
    TGF_Free_Contour_List(&traced, nullptr);
    return;
  }
  s->root = kind == UnionKind::Subtrees ? TGF_Prune_Subtrees(traced, 2, s->zone)
                                        : TGF_Prune_Contours(traced, 2, s->zone);
  TGF_Close_Signet(s);
  TGF_Signet_BBox(s, s->root);
  *out = s;
}

}  // namespace

void TGF_Merge_Contour_Trees(const TGF_Contour* a, const TGF_Contour* b, TGF_Contour** result, VM_Zone zone) {
  if (!result) return;
  *result = nullptr;
  combineTrees(a, b, true, 2, result, zone);
}

void TGF_Combine_Signets(const Signet* a, const Signet* b, int32_t mode, Signet** out) {
  if (!out) return;
  *out = nullptr;
  if (!a || !b) return;
  Signet* s = newSignetLike(a);
  if (!s) return;
  combineTrees(a->root, b->root, false, mode, &s->root, s->zone);
  TGF_Signet_BBox(s, s->root);
  TGF_Close_Signet(s);
  *out = s;
}

void TGF_Retrace_Signets(const Signet* a, const Signet* b, Signet** out) {
  if (!out) return;
  *out = nullptr;
  if (!a || !b) return;
  startFresh();
  TGF_Push_Work_Tree(a->root);
  TGF_Push_Work_Tree(b->root);
  TGF_Add_Vertex_Crossings_Work();
  TGF_Intersect_Work_Pairs();
  TGF_Link_Crossings();
  Signet* s = newSignetLike(a);
  TGF_Contour* traced = nullptr;
  TGF_Trace_Line_Arc(&traced, s ? s->zone : nullptr);
  TGF_Free_Crossings();
  TGF_Free_Work_List();
  if (!s) {
    TGF_Free_Contour_List(&traced, nullptr);
    return;
  }
  s->root = traced;
  TGF_Signet_BBox(s, s->root);
  TGF_Close_Signet(s);
  *out = s;
}

void TGF_Union_Signet(const Signet* s, Signet** out) { unionSignet(s, out, UnionKind::Union); }
void TGF_Normalize_Signet(const Signet* s, Signet** out) { unionSignet(s, out, UnionKind::Normalize); }
void TGF_Union_Signet_Subtrees(const Signet* s, Signet** out) { unionSignet(s, out, UnionKind::Subtrees); }
