// Contour trees: creation, growth and release of Signets, contours and their
// element data.
#include "geometry/contour.h"

#include <new>

// Builds, grows, copies and frees the records through VM_Get_Mem, VM_Realloc_Mem and VM_Free_Mem,
// which take a byte size and, where one applies, a zone. The free functions recompute each size
// from N, the degrees, Order and Dimension, so these must still describe the blocks, and the zone
// must be the one used at creation. Release runs downwards from the Signet to its contour list, to
// the single contour, to the element data chosen by kind.
void TGF_Init_BBox(TGF_BBox* box) {
  if (!box) return;
  box->XMin = TGF_EMPTY_LOW;
  box->XMax = TGF_EMPTY_HIGH;
  box->YMin = TGF_EMPTY_LOW;
  box->YMax = TGF_EMPTY_HIGH;
}

void TGF_Init_BBox_D(TGF_BBox_D* box) {
  if (!box) return;
  box->XMin = TGF_EMPTY_LOW;
  box->XMax = TGF_EMPTY_HIGH;
  box->YMin = TGF_EMPTY_LOW;
  box->YMax = TGF_EMPTY_HIGH;
}

// The record starts with one reference, which the caller gives back through TGF_Release_Signet. A
// refused block shows as a null *out.
void TGF_Create_Signet(Signet** out, const PS_String& name) {
  if (!out) return;
  Signet* s = nullptr;
  VM_Get_Mem(sizeof(Signet), &s);
  *out = s;
  if (!s) return;
  // The block is raw memory, so the string is constructed in place; TGF_Release_Signet runs its
  // destructor by hand to match.
  new (&s->name) PS_String(name, nullptr);
  s->zone = nullptr;
  s->copy_on_ref = 1;
  s->ref_count = 1;
  s->root = nullptr;
  TGF_Init_BBox(&s->EE);
  TGF_Init_BBox(&s->BB);
  s->Color_Index = -1;
  s->LSB = TGF_EMPTY_LOW;
  s->RSB = TGF_EMPTY_HIGH;
}

// Fields not set here, such as inner, next, data and N, rely on the allocator's zeroed block,
// which makes the new contour a leaf without elements.
void TGF_Create_Contour(TGF_Contour** out, int32_t kind, VM_Zone zone) {
  if (!out) return;
  TGF_Contour* c = nullptr;
  VM_Get_Mem(sizeof(TGF_Contour), &c, zone);
  *out = c;
  if (!c) return;
  c->XMin = TGF_EMPTY_LOW;
  c->XMax = TGF_EMPTY_HIGH;
  c->YMin = TGF_EMPTY_LOW;
  c->YMax = TGF_EMPTY_HIGH;
  c->Color_Index = -1;
  c->kind = kind;
}

// An earlier data pointer is overwritten without being freed, so the contour must not own points
// yet. N stays 0 unless the block was granted.
void TGF_Alloc_Points(Signet* owner, TGF_Contour* contour, int32_t count) {
  if (!contour) return;
  contour->data = nullptr;
  contour->N = 0;
  if (count <= 0) return;
  TGF_Point* points = nullptr;
  VM_Get_Mem(int64_t{count} * int64_t{sizeof(TGF_Point)}, &points, TGF_Zone_Of(owner));
  if (!points) return;
  contour->data = points;
  contour->N = count;
}

void TGF_Resize_Points(Signet* owner, TGF_Contour* contour, int32_t count) {
  if (!contour) return;
  if (count < 0) count = 0;
  TGF_Point* points = TGF_Points(contour);
  // The old size must be worked out before N changes. Growing from 10 to 15 points passes 120 and
  // 180 bytes; without data the old size is 0 whatever N says.
  int64_t old = contour->data ? int64_t{contour->N} * int64_t{sizeof(TGF_Point)} : 0;
  VM_Realloc_Mem(old, int64_t{count} * int64_t{sizeof(TGF_Point)}, &points, TGF_Zone_Of(owner));
  contour->data = points;
  // A refused block leaves an empty list rather than a count without points.
  contour->N = points ? count : 0;
}

// x and y are parallel arrays under one small header block. With count <= 0 the header alone is
// attached, which TGF_Resize_XY needs in order to grow the contour later.
void TGF_Alloc_XY(TGF_Contour* contour, int32_t count, VM_Zone zone) {
  if (!contour) return;
  TGF_XY_Arrays* xy = nullptr;
  VM_Get_Mem(sizeof(TGF_XY_Arrays), &xy, zone);
  contour->data = xy;
  if (!xy || count <= 0) return;
  VM_Get_Mem(int64_t{count} * 4, &xy->x, zone);
  VM_Get_Mem(int64_t{count} * 4, &xy->y, zone);
  // N describes both arrays at once, so if either is refused the other is given back and the
  // header stays with N = 0.
  if (!xy->x || !xy->y) {
    VM_Free_Mem(int64_t{count} * 4, &xy->x, zone);
    VM_Free_Mem(int64_t{count} * 4, &xy->y, zone);
    contour->N = 0;
    return;
  }
  contour->N = count;
}

void TGF_Resize_XY(TGF_Contour* contour, int32_t count, VM_Zone zone) {
  if (!contour || !contour->data) return;
  if (count < 0) count = 0;
  TGF_XY_Arrays* xy = TGF_XY(contour);
  int64_t oldX = xy->x ? int64_t{contour->N} * 4 : 0;
  int64_t oldY = xy->y ? int64_t{contour->N} * 4 : 0;
  VM_Realloc_Mem(oldX, int64_t{count} * 4, &xy->x, zone);
  VM_Realloc_Mem(oldY, int64_t{count} * 4, &xy->y, zone);
  if (count > 0 && (!xy->x || !xy->y)) {
    VM_Free_Mem(int64_t{count} * 4, &xy->x, zone);
    VM_Free_Mem(int64_t{count} * 4, &xy->y, zone);
    count = 0;
  }
  contour->N = count;
}

// A refused array leaves its pointer null in a segment that is still returned, so readers must
// check the arrays, as TGF_BSpline_BBox does.
void TGF_Create_BSpline(Signet* owner, TGF_BSpline_Segment** out, int32_t dimension, int32_t order) {
  if (!out) return;
  VM_Zone zone = TGF_Zone_Of(owner);
  TGF_BSpline_Segment* s = nullptr;
  VM_Get_Mem(sizeof(TGF_BSpline_Segment), &s, zone);
  *out = s;
  if (!s) return;
  s->Order = order;
  s->Dimension = dimension;
  if (dimension > 0 && order >= 0) {
    // Dimension 4 with order 3 takes 7 knots (28 bytes) and 16 bytes for each of x, y, z and w.
    // TGF_Free_BSpline_List repeats this sum.
    VM_Get_Mem((int64_t{order} + dimension) * 4, &s->knots, zone);
    VM_Get_Mem(int64_t{dimension} * 4, &s->x, zone);
    VM_Get_Mem(int64_t{dimension} * 4, &s->y, zone);
    VM_Get_Mem(int64_t{dimension} * 4, &s->z, zone);
    VM_Get_Mem(int64_t{dimension} * 4, &s->w, zone);
  }
}

void TGF_Alloc_BSpline(Signet* owner, TGF_Contour* contour, int32_t dimension, int32_t order) {
  if (!contour) return;
  TGF_BSpline_Segment* s = nullptr;
  TGF_Create_BSpline(owner, &s, dimension, order);
  contour->data = s;
}

// A negative degree marks a coordinate that is absent: it gets no array, and TGF_Free_Poly_List
// skips it by the same test.
void TGF_Create_Poly(Signet* owner, TGF_Poly_Piece** out, int32_t degreeX, int32_t degreeY, int32_t degreeZ,
                     int32_t degreeW) {
  if (!out) return;
  VM_Zone zone = TGF_Zone_Of(owner);
  TGF_Poly_Piece* p = nullptr;
  VM_Get_Mem(sizeof(TGF_Poly_Piece), &p, zone);
  *out = p;
  if (!p) return;
  p->degree_x = degreeX;
  p->degree_y = degreeY;
  p->degree_z = degreeZ;
  p->degree_w = degreeW;
  // Degree n needs n + 1 coefficients, so degree 3 takes 16 bytes and degree 0 holds a single
  // constant.
  if (degreeX >= 0) VM_Get_Mem((int64_t{degreeX} + 1) * 4, &p->x, zone);
  if (degreeY >= 0) VM_Get_Mem((int64_t{degreeY} + 1) * 4, &p->y, zone);
  if (degreeZ >= 0) VM_Get_Mem((int64_t{degreeZ} + 1) * 4, &p->z, zone);
  if (degreeW >= 0) VM_Get_Mem((int64_t{degreeW} + 1) * 4, &p->w, zone);
}

void TGF_Create_Char_Image_Set(PS_Char_Image_Set** out) {
  if (!out) return;
  PS_Char_Image_Set* set = nullptr;
  VM_Get_Mem(sizeof(PS_Char_Image_Set), &set);
  *out = set;
}

void TGF_Create_LCx_Segment(TGF_LCx_Segment** out, VM_Zone zone) {
  if (out) VM_Get_Mem(sizeof(TGF_LCx_Segment), out, zone);
}

void TGF_Create_Line_Arc(TGF_Line_Arc** out, VM_Zone zone) {
  if (out) VM_Get_Mem(sizeof(TGF_Line_Arc), out, zone);
}

// zone, name, ref_count and root are left alone, because they tie the target to its own memory and
// holders.
void TGF_Copy_Signet_Header(const Signet* source, Signet* target) {
  if (!source || !target) return;
  target->copy_on_ref = source->copy_on_ref;
  target->EE = source->EE;
  target->BB = source->BB;
  target->Color_Index = source->Color_Index;
  target->LSB = source->LSB;
  target->RSB = source->RSB;
  target->LMin = source->LMin;
  target->RMax = source->RMax;
  target->extra1 = source->extra1;
  target->extra2 = source->extra2;
}

// Links, kind, N, data, line_arc and flag are not copied, so the target keeps its place in the
// tree and its own elements.
void TGF_Copy_Contour_Header(const TGF_Contour* source, TGF_Contour* target) {
  if (!source || !target) return;
  target->Closed = source->Closed;
  target->XMin = source->XMin;
  target->XMax = source->XMax;
  target->YMin = source->YMin;
  target->YMax = source->YMax;
  target->Color_Index = source->Color_Index;
  target->mark = source->mark;
  target->weight = source->weight;
  target->orientation = source->orientation;
}

void TGF_Free_Points(TGF_Point** points, int32_t count, VM_Zone zone) {
  if (!points) return;
  VM_Free_Mem(int64_t{count} * int64_t{sizeof(TGF_Point)}, points, zone);
}

void TGF_Free_Line_Arc_List(TGF_Line_Arc** list, VM_Zone zone) {
  if (!list) return;
  TGF_Line_Arc* item = *list;
  while (item) {
    TGF_Line_Arc* next = item->next;
    VM_Free_Mem(sizeof(TGF_Line_Arc), &item, zone);
    item = next;
  }
  *list = nullptr;
}

void TGF_Free_XY_Arrays(TGF_XY_Arrays** arrays, int32_t count, VM_Zone zone) {
  if (!arrays || !*arrays) return;
  VM_Free_Mem(int64_t{count} * 4, &(*arrays)->x, zone);
  VM_Free_Mem(int64_t{count} * 4, &(*arrays)->y, zone);
  VM_Free_Mem(sizeof(TGF_XY_Arrays), arrays, zone);
}

void TGF_Free_Poly_List(TGF_Poly_Piece** list, VM_Zone zone) {
  if (!list) return;
  TGF_Poly_Piece* p = *list;
  while (p) {
    TGF_Poly_Piece* next = p->next;
    if (p->degree_x >= 0) VM_Free_Mem((int64_t{p->degree_x} + 1) * 4, &p->x, zone);
    if (p->degree_y >= 0) VM_Free_Mem((int64_t{p->degree_y} + 1) * 4, &p->y, zone);
    if (p->degree_z >= 0) VM_Free_Mem((int64_t{p->degree_z} + 1) * 4, &p->z, zone);
    if (p->degree_w >= 0) VM_Free_Mem((int64_t{p->degree_w} + 1) * 4, &p->w, zone);
    VM_Free_Mem(sizeof(TGF_Poly_Piece), &p, zone);
    p = next;
  }
  *list = nullptr;
}

void TGF_Free_BSpline_List(TGF_BSpline_Segment** list, VM_Zone zone) {
  if (!list) return;
  TGF_BSpline_Segment* s = *list;
  while (s) {
    TGF_BSpline_Segment* next = s->next;
    int64_t n = s->Dimension;
    VM_Free_Mem((int64_t{s->Order} + n) * 4, &s->knots, zone);
    VM_Free_Mem(n * 4, &s->x, zone);
    VM_Free_Mem(n * 4, &s->y, zone);
    VM_Free_Mem(n * 4, &s->z, zone);
    VM_Free_Mem(n * 4, &s->w, zone);
    VM_Free_Mem(sizeof(TGF_BSpline_Segment), &s, zone);
    s = next;
  }
  *list = nullptr;
}

// Works on a closed ring and on a chain ending in null. The test comes last because s equals first
// at the start and would stop the loop at once.
void TGF_Free_LCx_Ring(TGF_LCx_Segment** ring, VM_Zone zone) {
  if (!ring || !*ring) return;
  TGF_LCx_Segment* first = *ring;
  TGF_LCx_Segment* s = first;
  do {
    TGF_LCx_Segment* next = s->next;
    VM_Free_Mem(sizeof(TGF_LCx_Segment), &s, zone);
    s = next;
  } while (s && s != first);
  *ring = nullptr;
}

// Frees one contour with its elements but follows neither inner nor next; the caller must have
// unlinked it and dealt with its inner contours.
void TGF_Free_Contour(TGF_Contour** contour, VM_Zone zone) {
  if (!contour || !*contour) return;
  TGF_Contour* c = *contour;
  switch (c->kind) {
    case TGF_KIND_POINT_LIST: {
      TGF_Point* points = TGF_Points(c);
      TGF_Free_Points(&points, c->N, zone);
      TGF_Free_Line_Arc_List(&c->line_arc, zone);
      break;
    }
    case TGF_KIND_LINE_ARC: {
      TGF_Line_Arc* list = TGF_Line_Arcs(c);
      TGF_Free_Line_Arc_List(&list, zone);
      break;
    }
    case TGF_KIND_XY_ARRAYS: {
      TGF_XY_Arrays* xy = TGF_XY(c);
      TGF_Free_XY_Arrays(&xy, c->N, zone);
      break;
    }
    case TGF_KIND_POLYNOMIAL: {
      TGF_Poly_Piece* list = TGF_Polys(c);
      TGF_Free_Poly_List(&list, zone);
      break;
    }
    case TGF_KIND_BSPLINE: {
      TGF_BSpline_Segment* list = TGF_BSplines(c);
      TGF_Free_BSpline_List(&list, zone);
      break;
    }
    case TGF_KIND_LCX: {
      TGF_LCx_Segment* ring = TGF_LCx(c);
      TGF_Free_LCx_Ring(&ring, zone);
      break;
    }
    default:
      break;
  }
  c->data = nullptr;
  VM_Free_Mem(sizeof(TGF_Contour), contour, zone);
}

void TGF_Free_Contour_List(TGF_Contour** first, VM_Zone zone) {
  if (!first) return;
  // Without recursion: a contour with inner contours puts its inner list in
  // front of itself, so every inner contour goes before its parent.
  TGF_Contour* pending = *first;
  *first = nullptr;
  // For A with inner contours B and C and sibling D, the first pass turns the list A, D into B, C,
  // A, D, and the contours are freed in that order.
  while (pending) {
    TGF_Contour* c = pending;
    if (c->inner) {
      TGF_Contour* inner = c->inner;
      // Clearing inner makes c a leaf when it comes round again; otherwise its inner list would be
      // put in front a second time after being freed.
      c->inner = nullptr;
      TGF_Contour* last = inner;
      while (last->next) last = last->next;
      last->next = c;
      pending = inner;
      continue;
    }
    pending = c->next;
    TGF_Free_Contour(&c, zone);
  }
}

// Siblings on next are not freed, so a contour still in a list must be unlinked by the caller
// beforehand.
void TGF_Free_Contour_Tree(TGF_Contour** contour, VM_Zone zone) {
  if (!contour || !*contour) return;
  TGF_Free_Contour_List(&(*contour)->inner, zone);
  TGF_Free_Contour(contour, zone);
}

void TGF_Release_Signet(Signet** signet) {
  if (!signet || !*signet) return;
  Signet* s = *signet;
  // With two holders the first call only lowers the count to 1 and leaves *signet pointing at the
  // living record; the second call frees it.
  if (--s->ref_count > 0) return;
  // The record and its name live on the general heap; a Signet with a zone
  // leaves its tree to the zone's owner.
  if (!s->zone) TGF_Free_Contour_List(&s->root, nullptr);
  s->root = nullptr;
  s->name.~PS_String();
  VM_Free_Mem(sizeof(Signet), signet);
}

// Each cell stands for one reference, so a Signet held elsewhere survives the list. The zone
// applies to the cells alone.
void TGF_Release_Signet_List(TGF_Signet_List** list, VM_Zone zone) {
  if (!list) return;
  TGF_Signet_List* cell = *list;
  while (cell) {
    TGF_Signet_List* next = cell->next;
    TGF_Release_Signet(&cell->signet);
    VM_Free_Mem(sizeof(TGF_Signet_List), &cell, zone);
    cell = next;
  }
  *list = nullptr;
}

void TGF_Free_Char_Image_Set(PS_Char_Image_Set** set) {
  if (!set || !*set) return;
  for (Signet*& image : (*set)->images) TGF_Release_Signet(&image);
  TGF_Release_Signet_List(&(*set)->further, nullptr);
  VM_Free_Mem(sizeof(PS_Char_Image_Set), set);
}
