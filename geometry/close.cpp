// Closing, open-contour extraction and joining.
#include "geometry/close.h"

#include <cmath>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/convert.h"
#include "geometry/edit.h"
#include "geometry/order.h"
#include "geometry/orient.h"

// Decides whether contours are closed, snaps nearly meeting ends together, moves open contours to
// a separate Signet and joins open line/arc contours end to end. The closing functions share the
// tolerance held here and record their verdict in each contour's Closed flag. Extraction and
// joining only read that flag to pick their contours, so it has to be set before either runs.
// Joining takes its own tolerance as an argument and does not use the shared one.
TGF_Close_State TGF_Close;

// The sign of the argument is dropped; the value returned is the one stored.
float TGF_Set_Close_Tolerance(float tolerance) {
  TGF_Close.tolerance = std::fabs(tolerance);
  return TGF_Close.tolerance;
}

void TGF_Reset_Close_Tolerance() { TGF_Close = TGF_Close_State{}; }

namespace {

// The limit grows with the size of the last point's coordinate: with tolerance 0.01 and a last x
// of 99 the x values may differ by just under 1. The comparison is strict, so with tolerance 0
// even identical ends do not meet.
bool endsMeet(float fx, float fy, float lx, float ly) {
  const float t = TGF_Close.tolerance;
  return std::fabs(fx - lx) < t * (std::fabs(lx) + 1) && std::fabs(fy - ly) < t * (std::fabs(ly) + 1);
}

// Every contour of a tree: a contour, its following siblings, then its
// inner contours (the order of the joining pass).
template <class Visit>
void siblingsFirst(TGF_Contour* first, Visit visit) {
  std::vector<TGF_Contour*> pending;
  if (first) pending.push_back(first);
  while (!pending.empty()) {
    TGF_Contour* c = pending.back();
    pending.pop_back();
    visit(c);
    // The stack is last in, first out, so inner goes on before next to let siblings come first.
    // Both links are read after the visit, so the visitor must not free the contour.
    if (c->inner) pending.push_back(c->inner);
    if (c->next) pending.push_back(c->next);
  }
}

}  // namespace

int TGF_Close_Points(TGF_Point* points, int32_t n) {
  if (!points || n <= 2) return 0;
  TGF_Point& f = points[0];
  TGF_Point& l = points[n - 1];
  if (!endsMeet(f.x, f.y, l.x, l.y)) return 0;
  // Both ends move to their midpoint, so the closed contour starts and ends at exactly equal
  // coordinates.
  const float mx = (l.x + f.x) * 0.5f, my = (l.y + f.y) * 0.5f;
  f.x = l.x = mx;
  f.y = l.y = my;
  return 1;
}

int TGF_Close_Line_Arc(TGF_Line_Arc* first) {
  if (!first) return 0;
  TGF_Line_Arc* last = first;
  while (last->next) last = last->next;
  if (!endsMeet(first->x, first->y, last->x, last->y)) return 0;
  const float mx = (last->x + first->x) * 0.5f, my = (last->y + first->y) * 0.5f;
  first->x = last->x = mx;
  first->y = last->y = my;
  return 1;
}

int TGF_Close_Contour(TGF_Contour* c) {
  if (!c) return 0;
  if (c->kind == TGF_KIND_POINT_LIST) return TGF_Close_Points(TGF_Points(c), c->N);
  if (c->kind == TGF_KIND_LINE_ARC) return TGF_Close_Line_Arc(TGF_Line_Arcs(c));
  return 0;
}

void TGF_Close_Tree(TGF_Contour* first) {
  // The flag is overwritten for each contour visited, so kinds that TGF_Close_Contour does not
  // handle end up marked open.
  TGF_For_Each_Contour(first, [](TGF_Contour* c) { c->Closed = uint8_t(TGF_Close_Contour(c)); });
}

void TGF_Close_Signet(Signet* s) {
  if (s) TGF_Close_Tree(s->root);
}

void TGF_Add_To_Color_Signet(Signet** color, const TGF_Contour* contour) {
  if (!color) return;
  if (!*color) TGF_Create_Signet(color, PS_String("Color"));
  if (!*color) return;
  TGF_Contour* copy = TGF_Copy_Contour_Into(*color, contour);
  // Insertion can return a different first contour, so root must be taken from its result.
  if (copy) (*color)->root = TGF_Insert_Contour((*color)->root, copy);
}

namespace {

// Open contours of the sibling list held by *link (and inside it) go to
// the "Color" Signet; each one's inner contours join the end of its level.
// Inner levels first, then later siblings, as a depth-first walk would.
void extractLevel(Signet* source, TGF_Contour** link, Signet** color) {
  std::vector<TGF_Contour*> chain;
  for (TGF_Contour* c = *link; c; c = c->next) chain.push_back(c);
  // Walking backwards keeps chain[k - 1] linked in place while later contours are removed. Inner
  // contours lifted to this level are not in chain, and the recursion has already dealt with them.
  // A level of closed A, open B holding closed D, and closed C becomes A, C, D.
  for (size_t k = chain.size(); k-- > 0;) {
    TGF_Contour* c = chain[k];
    extractLevel(source, &c->inner, color);
    if (c->Closed) continue;
    TGF_Add_To_Color_Signet(color, c);
    TGF_Contour* inner = c->inner;
    c->inner = nullptr;
    if (inner) {
      TGF_Contour* last = c;
      while (last->next) last = last->next;
      last->next = inner;
    }
    // The link is rewritten after the inner contours were appended: if c was the last of its
    // level, c->next is now the first of them.
    TGF_Contour** holder = k == 0 ? link : &chain[k - 1]->next;
    *holder = c->next;
    c->next = nullptr;
    TGF_Free_Contour(&c, source->zone);
  }
}

}  // namespace

Signet* TGF_Extract_Open_Contours(Signet* s) {
  if (!s) return nullptr;
  // Stays null when there is no open contour, so the caller must expect a null result.
  Signet* color = nullptr;
  extractLevel(s, &s->root, &color);
  return color;
}

// For any other kind the outputs are left untouched, so callers set them to null first.
void TGF_Line_Arc_Ends(const TGF_Contour* c, TGF_Line_Arc** first, TGF_Line_Arc** last) {
  if (!c || c->kind != TGF_KIND_LINE_ARC) return;
  TGF_Line_Arc* f = TGF_Line_Arcs(c);
  TGF_Line_Arc* l = f;
  while (l && l->next) l = l->next;
  if (first) *first = f;
  if (last) *last = l;
}

void TGF_Close_Open_Line_Arcs(TGF_Contour* first, float tolerance) {
  // The limit is absolute here, and its small constant part lets identical ends meet even with
  // tolerance 0.
  const double e = double(tolerance) + 1e-6 + double(tolerance) * 1e-6;
  siblingsFirst(first, [e](TGF_Contour* c) {
    if (c->Closed || c->kind != TGF_KIND_LINE_ARC || !c->data) return;
    TGF_Line_Arc *f = nullptr, *l = nullptr;
    TGF_Line_Arc_Ends(c, &f, &l);
    c->Closed = std::fabs(double(f->x) - l->x) < e && std::fabs(double(f->y) - l->y) < e;
    if (!c->Closed) return;
    // The start is moved onto the last point, not to the midpoint, and an arc mark of 1 on either
    // of the two items is given to both.
    f->x = l->x;
    f->y = l->y;
    if (f->arc == 1 || l->arc == 1) f->arc = l->arc = 1;
  });
}

void TGF_Join_Open_Contours(Signet* s, float tolerance) {
  if (!s) return;
  const double e = double(tolerance) + 1e-6 + double(tolerance) * 1e-6;
  auto meet = [e](const TGF_Line_Arc* p, const TGF_Line_Arc* q) {
    return std::fabs(double(p->x) - q->x) < e && std::fabs(double(p->y) - q->y) < e;
  };
  struct Cell {
    TGF_Contour* contour;
    bool joined;
  };
  std::vector<Cell> cells;
  siblingsFirst(s->root, [&](TGF_Contour* c) {
    if (!c->Closed && c->kind == TGF_KIND_LINE_ARC && c->data) cells.push_back({c, false});
  });
  bool anyJoined = false;
  for (size_t a = 0; a < cells.size(); ++a) {
    if (cells[a].joined) continue;
    TGF_Contour* A = cells[a].contour;
    size_t b = a + 1;
    while (!A->Closed && b < cells.size()) {
      if (cells[b].joined) {
        ++b;
        continue;
      }
      TGF_Contour* B = cells[b].contour;
      TGF_Line_Arc *af = nullptr, *al = nullptr, *bf = nullptr, *bl = nullptr;
      TGF_Line_Arc_Ends(A, &af, &al);
      TGF_Line_Arc_Ends(B, &bf, &bl);
      // The reversals arrange that A's end meets B's start. If A runs from P to Q and B from R to
      // P, both are reversed, giving Q to P and P to R, so the joined contour runs from Q to R.
      bool reverseA = false, reverseB = false;
      if (meet(af, bf)) reverseA = true;
      else if (meet(al, bf)) {
      } else if (meet(al, bl)) reverseB = true;
      else if (meet(af, bl)) reverseA = reverseB = true;
      else {
        ++b;
        continue;
      }
      if (reverseA) {
        TGF_Line_Arc* list = TGF_Line_Arcs(A);
        TGF_Reverse_Line_Arc(&list);
        // Reversal changes which item comes first, so the contour must be given the new head.
        A->data = list;
      }
      if (reverseB) {
        TGF_Line_Arc* list = TGF_Line_Arcs(B);
        TGF_Reverse_Line_Arc(&list);
        B->data = list;
      }
      TGF_Line_Arc_Ends(A, &af, &al);
      TGF_Line_Arc* bFirst = TGF_Line_Arcs(B);
      al->next = bFirst->next;  // B keeps only its start item
      bFirst->next = nullptr;
      // B's start item repeats the meeting point and is not taken over: 4 and 3 items join to 6. B
      // is cut to that one item, so the items that now belong to A are no longer reachable from
      // it.
      A->N = A->N + B->N - 1;
      B->N = 1;
      TGF_Line_Arc_Ends(A, &af, &al);
      A->Closed = std::fabs(af->x - al->x) < (std::fabs(al->x) + 1) * 1e-6 &&
                  std::fabs(af->y - al->y) < (std::fabs(al->y) + 1) * 1e-6;
      cells[b].joined = true;
      anyJoined = true;
      // A has a new end, so contours rejected earlier may fit now and the scan starts again. It
      // terminates because each join uses up one cell.
      b = a + 1;
    }
  }
  // Removal waits until all joining is done, because cells holds plain pointers to the contours.
  for (Cell& cell : cells)
    if (cell.joined) TGF_Remove_Contour_At(s, &cell.contour);
  TGF_Close_Open_Line_Arcs(s->root, tolerance);
  // Without a join no contour was merged or removed, so sorting and box updates are skipped.
  if (anyJoined) {
    TGF_Sort_Signet(s);
    TGF_Signet_Update_BBoxes(s);
  }
}

void TGF_Set_Closed(TGF_Contour* c, uint8_t flag) {
  if (c) c->Closed = flag;
}

// Sets the flag without comparing or moving any end points, unlike TGF_Close_Tree.
void TGF_Tree_Set_Closed(TGF_Contour* first, uint8_t flag) {
  TGF_For_Each_Contour(first, [flag](TGF_Contour* c) { c->Closed = flag; });
}

void TGF_Signet_Set_Closed(Signet* s, uint8_t flag) {
  if (s) TGF_Tree_Set_Closed(s->root, flag);
}
