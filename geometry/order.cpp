// Containment order and start points.
//
// The insertion keeps the order in which contours are compared and the tie
// rules of its recursive definition (a contour inside a member descends into
// it, tested before the reverse; a member inside the new contour moves into
// it; a contour beside every member goes last), but walks a level with a
// loop instead of one call per sibling.
#include "geometry/order.h"

#include <numeric>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/inside.h"

namespace {

// B inside A. The box test is the first step of the full test and draws no
// random numbers, so doing it here first changes no outcome.
bool inside(const TGF_Contour* a, const TGF_Contour* b) {
  if (!a->Closed || !(b->XMin >= a->XMin && a->XMax >= b->XMax && b->YMin >= a->YMin && a->YMax >= b->YMax))
    return false;
  return TGF_Contour_Inside(a, b);
}

using InsideFn = bool (*)(const TGF_Contour*, const TGF_Contour*);

TGF_Contour* insertLevel(TGF_Contour* level, TGF_Contour* chain, InsideFn in);

// One contour c (no siblings) into the level held by *link.
void insertSingle(TGF_Contour** link, TGF_Contour* c, InsideFn in) {
  for (;;) {
    TGF_Contour* m = *link;
    if (!m) {
      *link = c;
      return;
    }
    // Boxes apart: neither contour can hold the other.
    if (m->XMax < c->XMin || c->XMax < m->XMin || m->YMax < c->YMin || c->YMax < m->YMin) {
      link = &m->next;
      continue;
    }
    if (in(m, c)) {
      m->inner = insertLevel(m->inner, c, in);
      return;
    }
    if (in(c, m)) {
      // m moves into c; c goes on against the members after m.
      *link = m->next;
      m->next = nullptr;
      c->inner = insertLevel(m, c->inner, in);
      continue;
    }
    link = &m->next;
  }
}

TGF_Contour* insertLevel(TGF_Contour* level, TGF_Contour* chain, InsideFn in) {
  TGF_Contour* head = level;
  while (chain) {
    if (!head) return chain;  // what found no place goes on as it is
    TGF_Contour* c = chain;
    if (in(head, c)) {
      chain = c->next;
      c->next = nullptr;
      head->inner = insertLevel(head->inner, c, in);
    } else if (in(c, head)) {
      TGF_Contour* rest = head->next;
      head->next = nullptr;
      c->inner = insertLevel(head, c->inner, in);
      head = rest;
    } else {
      chain = c->next;
      c->next = nullptr;
      insertSingle(&head->next, c, in);
    }
  }
  return head;
}

// Places one contour (links cleared) into a level.
TGF_Contour* sortOne(TGF_Contour* level, TGF_Contour* c, InsideFn in = inside) {
  if (!level) return c;
  if (in(level, c)) {
    level->inner = insertLevel(level->inner, c, in);
    return level;
  }
  if (in(c, level)) {
    TGF_Contour* rest = level->next;
    level->next = nullptr;
    c->inner = level;
    return insertLevel(c, rest, in);
  }
  insertSingle(&level->next, c, in);
  return level;
}

}  // namespace

TGF_Contour* TGF_Insert_Contour(TGF_Contour* level, TGF_Contour* chain) {
  if (!chain) return level;
  if (!level) return chain;
  return insertLevel(level, chain, inside);
}

TGF_Contour* TGF_Insert_Contour_By(TGF_Contour* level, TGF_Contour* chain,
                                   bool (*inside)(const TGF_Contour* a, const TGF_Contour* b)) {
  if (!chain) return level;
  if (!level) return chain;
  return insertLevel(level, chain, inside);
}

TGF_Contour* TGF_Sort_Contours(TGF_Contour* level, TGF_Contour* tree) {
  // Each contour in turn: itself, then its former inner contours, then its
  // former next siblings; links are read before anything moves.
  std::vector<TGF_Contour*> order;
  std::vector<TGF_Contour*> pending;
  if (tree) pending.push_back(tree);
  while (!pending.empty()) {
    TGF_Contour* c = pending.back();
    pending.pop_back();
    order.push_back(c);
    if (c->next) pending.push_back(c->next);
    if (c->inner) pending.push_back(c->inner);
  }
  for (TGF_Contour* c : order) {
    c->inner = nullptr;
    c->next = nullptr;
  }
  for (TGF_Contour* c : order) level = sortOne(level, c);
  return level;
}

void TGF_Sort_Signet(Signet* signet) {
  if (signet) signet->root = TGF_Sort_Contours(nullptr, signet->root);
}

void TGF_Set_Start_Point(TGF_Contour* contour) {
  if (!contour || contour->kind != TGF_KIND_POINT_LIST || !contour->Closed || contour->N <= 2 || !contour->data)
    return;
  TGF_Point* pts = TGF_Points(contour);
  const int32_t n = contour->N;
  if (pts[n - 1].type != TGF_POINT_CURVE) return;
  int32_t chosen = 0;
  float minX = 1e35f;
  bool tangent = false;
  for (int32_t i = 0; i <= n - 2; ++i) {
    if (pts[i].type == TGF_POINT_CORNER) {
      chosen = i;
      break;
    }
    if (pts[i].type == TGF_POINT_TANGENT) {
      if (!tangent) {
        chosen = i;
        tangent = true;
      }
    } else if (!tangent && pts[i].x < minX) {
      chosen = i;
      minX = pts[i].x;
    }
  }
  if (chosen == 0) return;
  // Drop the old start, close with the chosen point, then rotate left by
  // `chosen` in place, one cycle per greatest common divisor.
  const TGF_Point keep = pts[chosen];
  for (int32_t i = 0; i < chosen; ++i) pts[i] = pts[i + 1];
  pts[chosen] = keep;
  pts[chosen].type = TGF_POINT_START;
  const int32_t k = chosen, cycles = std::gcd(n, k);
  for (int32_t start = 0; start < cycles; ++start) {
    const TGF_Point first = pts[start];
    int32_t i = start;
    for (;;) {
      int32_t from = i + k;
      if (from >= n) from -= n;
      if (from == start) break;
      pts[i] = pts[from];
      i = from;
    }
    pts[i] = first;
  }
}

void TGF_Tree_Set_Start_Points(TGF_Contour* root) {
  TGF_For_Each_Contour(root, [](TGF_Contour* c) { TGF_Set_Start_Point(c); });
}

void TGF_Signet_Set_Start_Points(Signet* signet) {
  if (signet) TGF_Tree_Set_Start_Points(signet->root);
}
