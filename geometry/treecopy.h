// Shared walkers of the contour conversions: a sibling list or one contour
// with its inner contours, converted contour by contour into a tree of the
// same shape. A contour that gives no copy (a kind the conversion cannot
// take) gives way to the copies of its inner contours.
#pragma once

#include "geometry/contour.h"

namespace tgf_tree {

// Siblings by iteration; inner levels by recursion (one frame per level).
template <class CopyOne>
TGF_Contour* copyLevel(const TGF_Contour* source, CopyOne copyOne) {
  TGF_Contour* head = nullptr;
  TGF_Contour** tail = &head;
  for (const TGF_Contour* c = source; c; c = c->next) {
    TGF_Contour* copy = copyOne(c);
    TGF_Contour* inner = copyLevel(c->inner, copyOne);
    if (copy) {
      copy->inner = inner;
      *tail = copy;
      tail = &copy->next;
    } else {
      *tail = inner;
    }
    while (*tail) tail = &(*tail)->next;
  }
  return head;
}

template <class CopyOne>
TGF_Contour* copyWithInner(const TGF_Contour* source, CopyOne copyOne) {
  if (!source) return nullptr;
  TGF_Contour* copy = copyOne(source);
  if (copy) copy->inner = copyLevel(source->inner, copyOne);
  return copy;
}

// A new Signet for a copy of `source`: its name, copy-on-reference flag, EE
// box, side bearings, limits and the two further words; the BB box, the
// colour key and the reference count stay those of a fresh Signet.
inline Signet* signetForCopy(const Signet* source) {
  Signet* s = nullptr;
  TGF_Create_Signet(&s, source->name);
  if (!s) return nullptr;
  s->copy_on_ref = source->copy_on_ref;
  s->EE = source->EE;
  s->LSB = source->LSB;
  s->RSB = source->RSB;
  s->LMin = source->LMin;
  s->RMax = source->RMax;
  s->extra1 = source->extra1;
  s->extra2 = source->extra2;
  return s;
}

}  // namespace tgf_tree
