// Kind conversions and copies of contours, trees and Signets.
#include "geometry/convert.h"

#include <algorithm>
#include <cmath>

#include "geometry/bbox.h"
#include "geometry/circle.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/order.h"
#include "geometry/treecopy.h"

namespace {

using tgf_tree::copyLevel;
using tgf_tree::copyWithInner;

// A new Signet on the general heap with the source's name and header.
Signet* signetLike(const Signet* source, const char* name) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, name ? PS_String(name) : source->name);
  if (s) TGF_Copy_Signet_Header(source, s);
  return s;
}

// The tolerance grows with the reference and has a floor of 1e-6 near zero: a reference of 0
// accepts 0.000001 either way, one of 999 accepts 0.001. The first argument alone sets the scale.
bool sameValue(double reference, double value) { return std::fabs(reference - value) <= (std::fabs(reference) + 1) * 1e-6; }

TGF_Contour* newLike(const TGF_Contour* source, int32_t kind, VM_Zone zone) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, kind, zone);
  return c;
}

}  // namespace

// A list holds points where a ring holds segments, so the result has one item more than the ring
// has segments: the start point, then the end of each segment in turn. Three lines forming a
// triangle give four items, the last repeating the first point.
TGF_Line_Arc* TGF_LCx_To_Line_Arc_List(const TGF_LCx_Segment* ring, VM_Zone zone) {
  if (!ring) return nullptr;
  TGF_Line_Arc* first = nullptr;
  TGF_Create_Line_Arc(&first, zone);
  if (!first) return nullptr;
  first->x = static_cast<float>(ring->start_x);
  first->y = static_cast<float>(ring->start_y);
  TGF_Line_Arc* last = first;
  const TGF_LCx_Segment* s = ring;
  do {
    TGF_Line_Arc* item = nullptr;
    TGF_Create_Line_Arc(&item, zone);
    if (!item) break;
    item->x = static_cast<float>(s->end_x);
    item->y = static_cast<float>(s->end_y);
    // An item's arc flag and radius describe the way that leads to it, so they sit on the item
    // holding the segment's end. The radius keeps its sign, which carries the turning direction.
    if (s->L_C == CIRCLE) {
      item->arc = 1;
      item->radius = static_cast<float>(s->radius);
    }
    last->next = item;
    last = item;
    // A closed ring ends on coming back to its first segment, an open chain on a null link. The
    // test follows the step because the walk begins at the head itself.
    s = s->next;
  } while (s && s != ring);
  return first;
}

TGF_Contour* TGF_LCx_To_Line_Arc(const TGF_Contour* source, VM_Zone zone) {
  if (!source || source->kind != TGF_KIND_LCX) return nullptr;
  TGF_Contour* c = newLike(source, TGF_KIND_LINE_ARC, zone);
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  c->data = TGF_LCx_To_Line_Arc_List(TGF_LCx(source), zone);
  int32_t n = 0;
  for (const TGF_Line_Arc* item = TGF_Line_Arcs(c); item; item = item->next) ++n;
  c->N = n;
  return c;
}

TGF_Contour* TGF_LCx_To_Line_Arc_Tree(const TGF_Contour* contour, VM_Zone zone) {
  return copyLevel(contour, [zone](const TGF_Contour* c) { return TGF_LCx_To_Line_Arc(c, zone); });
}

Signet* TGF_LCx_To_Line_Arc_Signet(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = signetLike(source, nullptr);
  if (s) s->root = TGF_LCx_To_Line_Arc_Tree(source->root, s->zone);
  return s;
}

TGF_LCx_Segment* TGF_Line_Arc_To_LCx_Ring(const TGF_Line_Arc* first, VM_Zone zone) {
  if (!first) return nullptr;
  double cx = first->x, cy = first->y;
  TGF_LCx_Segment* head = nullptr;
  TGF_LCx_Segment* last = nullptr;
  for (const TGF_Line_Arc* item = first->next; item; item = item->next) {
    // An item that coincides with the current point makes no segment, and the current point stays
    // where it was. Tiny steps therefore add up: with y unchanged, from x = 0 the points at
    // 0.0000004 and 0.0000008 are dropped, while one at 0.0000012 gets a segment from 0. An arc
    // ending where it starts is dropped too.
    if (sameValue(cx, item->x) && sameValue(cy, item->y)) continue;
    TGF_LCx_Segment* s = nullptr;
    TGF_Create_LCx_Segment(&s, zone);
    if (!s) break;
    s->color_index = -1;
    s->start_x = cx;
    s->start_y = cy;
    s->end_x = item->x;
    s->end_y = item->y;
    s->L_C = LINE;
    // A circle needs a centre. When none can be found for these ends and this radius, the segment
    // stays a line between the same points, so the outline gets no gap.
    if (item->arc == 1 && TGF_Circle_Center_D(s->start_x, s->start_y, s->end_x, s->end_y, item->radius, &s->u, &s->v)) {
      s->L_C = CIRCLE;
      s->radius = item->radius;
    }
    TGF_LCx_Update(s);
    if (last) {
      last->next = s;
      s->prev = last;
    } else {
      head = s;
    }
    last = s;
    cx = item->x;
    cy = item->y;
  }
  // A single segment cannot close on itself here, since the same comparison already dropped items
  // equal to their start; a closed ring thus has at least two segments. An outline whose ends lie
  // apart gets no link between tail and head.
  if (head && sameValue(head->start_x, last->end_x) && sameValue(head->start_y, last->end_y)) {
    last->next = head;
    head->prev = last;
    last->end_x = head->start_x;
    last->end_y = head->start_y;
  }
  return head;
}

TGF_Contour* TGF_Line_Arc_To_LCx(const TGF_Contour* source, VM_Zone zone) {
  if (!source || source->kind != TGF_KIND_LINE_ARC) return nullptr;
  TGF_Contour* c = newLike(source, TGF_KIND_LCX, zone);
  if (!c) return nullptr;
  TGF_LCx_Segment* ring = TGF_Line_Arc_To_LCx_Ring(TGF_Line_Arcs(source), zone);
  c->data = ring;
  TGF_Copy_Contour_Header(source, c);
  // The count is that of the segments made: repeated points make none.
  int32_t n = 0;
  for (const TGF_LCx_Segment* s = ring; s; s = s->next == ring ? nullptr : s->next) ++n;
  c->N = n;
  // A single point, or repeats of one, yields no segment; the contour is still returned, empty and
  // open.
  if (!ring) {
    c->Closed = 0;
    return c;
  }
  TGF_BBox box;
  TGF_LCx_BBox(&box, ring);
  c->XMin = box.XMin;
  c->XMax = box.XMax;
  c->YMin = box.YMin;
  c->YMax = box.YMax;
  // The head has a prev only if the ring was really joined, so a source marked closed whose ends
  // lie apart turns into an open contour.
  c->Closed = source->Closed && ring->prev != nullptr;
  return c;
}

TGF_Contour* TGF_Line_Arc_To_LCx_Tree(const TGF_Contour* contour, VM_Zone zone) {
  return copyLevel(contour, [zone](const TGF_Contour* c) { return TGF_Line_Arc_To_LCx(c, zone); });
}

Signet* TGF_Line_Arc_To_LCx_Signet(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = signetLike(source, nullptr);
  if (s) s->root = TGF_Line_Arc_To_LCx_Tree(source->root, s->zone);
  return s;
}

TGF_LCx_Segment* TGF_Copy_LCx_Ring(const TGF_LCx_Segment* first, VM_Zone zone) {
  if (!first) return nullptr;
  TGF_LCx_Segment* head = nullptr;
  TGF_LCx_Segment* last = nullptr;
  const TGF_LCx_Segment* s = first;
  do {
    TGF_LCx_Segment* copy = nullptr;
    TGF_Create_LCx_Segment(&copy, zone);
    if (!copy) break;
    *copy = *s;
    // The assignment above also copied the source's links. They are replaced at once so that the
    // copy points into its own ring and, until the next one is linked, ends in null.
    copy->next = nullptr;
    copy->prev = last;
    if (last) last->next = copy;
    else head = copy;
    last = copy;
    s = s->next;
  } while (s && s != first);
  // A prev on the first segment is taken as the sign of a ring. An open chain must therefore be
  // passed by its head: handed in from the middle, it would be copied to its end and then closed.
  if (head && first->prev) {
    last->next = head;
    head->prev = last;
  }
  return head;
}

TGF_Contour* TGF_Copy_LCx(const TGF_Contour* source, VM_Zone zone) {
  if (!source || source->kind != TGF_KIND_LCX) return nullptr;
  TGF_Contour* c = newLike(source, TGF_KIND_LCX, zone);
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  c->data = TGF_Copy_LCx_Ring(TGF_LCx(source), zone);
  c->N = source->N;
  return c;
}

TGF_Contour* TGF_Copy_LCx_Tree(const TGF_Contour* contour, VM_Zone zone) {
  return copyLevel(contour, [zone](const TGF_Contour* c) { return TGF_Copy_LCx(c, zone); });
}

TGF_Contour* TGF_Copy_LCx_With_Inner(const TGF_Contour* contour, VM_Zone zone) {
  return copyWithInner(contour, [zone](const TGF_Contour* c) { return TGF_Copy_LCx(c, zone); });
}

Signet* TGF_Copy_LCx_Signet(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = signetLike(source, nullptr);
  if (s) s->root = TGF_Copy_LCx_Tree(source->root, s->zone);
  return s;
}

void TGF_Copy_Line_Arc_List(const Signet* target, const TGF_Line_Arc* first, TGF_Line_Arc** out) {
  if (!out) return;
  *out = nullptr;
  // The tail points at the link to be filled next, first the caller's own pointer, then the next
  // field of the newest item. The first item so needs no case of its own, and a failed allocation
  // leaves a shorter list that still ends in null.
  TGF_Line_Arc** tail = out;
  for (const TGF_Line_Arc* item = first; item; item = item->next) {
    TGF_Create_Line_Arc(tail, TGF_Zone_Of(target));
    if (!*tail) return;
    (*tail)->arc = item->arc;
    (*tail)->x = item->x;
    (*tail)->y = item->y;
    if (item->arc) (*tail)->radius = item->radius;
    tail = &(*tail)->next;
  }
}

TGF_Contour* TGF_Copy_Line_Arc(const Signet* target, const TGF_Contour* source) {
  if (!source || source->kind != TGF_KIND_LINE_ARC) return nullptr;
  TGF_Contour* c = newLike(source, TGF_KIND_LINE_ARC, TGF_Zone_Of(target));
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  TGF_Line_Arc* list = nullptr;
  TGF_Copy_Line_Arc_List(target, TGF_Line_Arcs(source), &list);
  c->data = list;
  c->N = source->N;
  return c;
}

void TGF_Copy_Line_Arc_Tree(const Signet* target, const TGF_Contour* contour, TGF_Contour** out) {
  if (out) *out = copyLevel(contour, [target](const TGF_Contour* c) { return TGF_Copy_Line_Arc(target, c); });
}

void TGF_Copy_Line_Arc_Signet(const Signet* source, Signet** out) {
  if (!out) return;
  *out = nullptr;
  if (!source) return;
  Signet* s = signetLike(source, "Temporaer");
  if (s) TGF_Copy_Line_Arc_Tree(s, source->root, &s->root);
  *out = s;
}

TGF_Contour* TGF_Copy_Points(const Signet* target, const TGF_Contour* source) {
  if (!source || source->kind != TGF_KIND_POINT_LIST) return nullptr;
  TGF_Contour* c = newLike(source, TGF_KIND_POINT_LIST, TGF_Zone_Of(target));
  if (!c) return nullptr;
  TGF_Copy_Contour_Header(source, c);
  if (source->data && source->N > 0) {
    // TGF_Alloc_Points takes a Signet and the target is const, so a local one holding nothing but
    // the target's zone is passed instead.
    Signet owner{};
    owner.zone = TGF_Zone_Of(target);
    TGF_Alloc_Points(&owner, c, source->N);
    if (c->data) std::copy(TGF_Points(source), TGF_Points(source) + c->N, TGF_Points(c));
  }
  return c;
}

TGF_Contour* TGF_Copy_Points_Tree(const Signet* target, const TGF_Contour* contour) {
  return copyLevel(contour, [target](const TGF_Contour* c) { return TGF_Copy_Points(target, c); });
}

TGF_Contour* TGF_Copy_Points_With_Inner(const Signet* target, const TGF_Contour* contour) {
  return copyWithInner(contour, [target](const TGF_Contour* c) { return TGF_Copy_Points(target, c); });
}

Signet* TGF_Copy_Points_Signet(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = signetLike(source, nullptr);
  if (s) s->root = TGF_Copy_Points_Tree(s, source->root);
  return s;
}

TGF_Contour* TGF_Copy_Contour_Into(const Signet* target, const TGF_Contour* contour) {
  if (!contour) return nullptr;
  // The null for any other kind is what lets the tree copies below pass over such a contour while
  // still taking its inner ones.
  switch (contour->kind) {
    case TGF_KIND_POINT_LIST: return TGF_Copy_Points(target, contour);
    case TGF_KIND_LINE_ARC: return TGF_Copy_Line_Arc(target, contour);
    case TGF_KIND_LCX: return TGF_Copy_LCx(contour, TGF_Zone_Of(target));
    default: return nullptr;
  }
}

TGF_Contour* TGF_Copy_Contour_List(const Signet* target, const TGF_Contour* contour) {
  return copyLevel(contour, [target](const TGF_Contour* c) { return TGF_Copy_Contour_Into(target, c); });
}

TGF_Contour* TGF_Copy_Contour_With_Inner(const Signet* target, const TGF_Contour* contour) {
  return copyWithInner(contour, [target](const TGF_Contour* c) { return TGF_Copy_Contour_Into(target, c); });
}

Signet* TGF_Copy_Signet(const Signet* source) {
  if (!source) return nullptr;
  Signet* s = tgf_tree::signetForCopy(source);
  if (!s) return nullptr;
  s->ref_count = 0;
  s->root = TGF_Copy_Contour_List(s, source->root);
  return s;
}

namespace {

void mergeCopy(Signet** target, const Signet* source, bool append) {
  if (!target || !source) return;
  if (!*target) {
    TGF_Create_Signet(target, source->name);
    if (!*target) return;
  }
  Signet* t = *target;
  // The copy is complete before any link of the target changes, so a Signet can be merged with
  // itself without the walk running into its own copies.
  TGF_Contour* copies = TGF_Copy_Contour_List(t, source->root);
  if (!append) {
    t->root = TGF_Insert_Contour(t->root, copies);
  } else if (!t->root) {
    t->root = copies;
  } else {
    // Appending looks at no geometry: the copies are hung on the far end of the root's inner
    // chain, whereas the insertion above places them by containment.
    TGF_Contour* innermost = t->root;
    while (innermost->inner) innermost = innermost->inner;
    innermost->inner = copies;
  }
  // The box is measured over the whole merged tree, old contours included. The four values below
  // can only widen: an LSB of 50 merged with one of 30 becomes 30, an RSB of 500 merged with 480
  // stays 500.
  TGF_Signet_BBox(t, t->root);
  t->LSB = std::min(t->LSB, source->LSB);
  t->RSB = std::max(t->RSB, source->RSB);
  t->LMin = std::min(t->LMin, source->LMin);
  t->RMax = std::max(t->RMax, source->RMax);
}

}  // namespace

void TGF_Merge_Signet_Copy(Signet** target, const Signet* source) { mergeCopy(target, source, false); }

void TGF_Append_Signet_Copy(Signet** target, const Signet* source) { mergeCopy(target, source, true); }
