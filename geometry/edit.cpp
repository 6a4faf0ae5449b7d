// Tree editing, parent search, removal and chains.
#include "geometry/edit.h"

#include <vector>

#include "geometry/contourbox.h"
#include "geometry/order.h"

// The index tells which link of the parent holds the contour, 0 for inner and 1 for next, so the
// parent may be the sibling before it. The root is reported with a null parent and index 1; when
// nothing is found the outputs are null and 0.
bool TGF_Find_Parent_In_Tree(TGF_Contour* root, const TGF_Contour* contour, TGF_Contour** parent, int32_t* index) {
  if (parent) *parent = nullptr;
  if (index) *index = 0;
  if (!root || !contour) return false;
  // Depth first: a contour, then its inner list, then its next sibling.
  struct Link {
    TGF_Contour* contour;
    TGF_Contour* parent;
    int32_t index;
  };
  std::vector<Link> pending{{root, nullptr, 1}};
  while (!pending.empty()) {
    const Link at = pending.back();
    pending.pop_back();
    if (at.contour == contour) {
      if (parent) *parent = at.parent;
      if (index) *index = at.index;
      return true;
    }
    if (at.contour->next) pending.push_back({at.contour->next, at.contour, 1});
    if (at.contour->inner) pending.push_back({at.contour->inner, at.contour, 0});
  }
  return false;
}

bool TGF_Find_Parent(const Signet* signet, const TGF_Contour* contour, TGF_Contour** parent, int32_t* index) {
  return TGF_Find_Parent_In_Tree(signet ? signet->root : nullptr, contour, parent, index);
}

namespace {

// Returns the link itself by reference, so that assigning to the result replaces the contour in
// the tree.
TGF_Contour*& linkOf(TGF_Contour*& root, TGF_Contour* parent, int32_t index) {
  if (!parent) return root;
  return index == 0 ? parent->inner : parent->next;
}

// Takes a found contour out of a Signet's tree: its inner list takes its
// place and its following siblings go to the end of the root's inner chain.
bool takeOut(Signet* signet, TGF_Contour* contour) {
  TGF_Contour* parent;
  int32_t index;
  if (!TGF_Find_Parent(signet, contour, &parent, &index)) return false;
  TGF_Contour* inner = contour->inner;
  TGF_Contour* rest = contour->next;
  // Taking out a root A that has inner B and next C makes B the root and hangs C on the end of B's
  // inner chain.
  linkOf(signet->root, parent, index) = inner;
  contour->inner = contour->next = nullptr;
  if (!signet->root) {
    // The contour was the root and had no inner list, so its siblings become the whole tree.
    signet->root = rest;
  } else {
    TGF_Contour* last = signet->root;
    while (last->inner) last = last->inner;
    last->inner = rest;
  }
  return true;
}

// Takes a found contour out of a bare tree: its following siblings take
// its place and its inner contours are inserted by containment.
TGF_Contour* unlinkFromTree(TGF_Contour* root, TGF_Contour* contour, bool* found) {
  TGF_Contour* parent;
  int32_t index;
  *found = TGF_Find_Parent_In_Tree(root, contour, &parent, &index);
  if (!*found) return root;
  TGF_Contour* inner = contour->inner;
  TGF_Contour* rest = contour->next;
  contour->inner = contour->next = nullptr;
  if (parent) {
    linkOf(root, parent, index) = rest;
    // The insertion may yield another root, so callers have to go on with the one returned.
    return TGF_Insert_Contour(root, inner);
  }
  return TGF_Insert_Contour(rest, inner);
}

}  // namespace

// Unlike TGF_Remove_Contour, this leaves the Signet's box and order as they were. The caller's
// pointer is cleared just when the contour was found and freed.
void TGF_Remove_Contour_At(Signet* signet, TGF_Contour** contour) {
  if (!signet || !contour || !*contour) return;
  TGF_Contour* c = *contour;
  if (!takeOut(signet, c)) return;
  TGF_Free_Contour(&c, signet->zone);
  *contour = nullptr;
}

void TGF_Remove_Contour(Signet* signet, TGF_Contour* contour) {
  if (!signet || !contour) return;
  if (!takeOut(signet, contour)) return;
  TGF_Free_Contour(&contour, signet->zone);
  TGF_Signet_BBox(signet, signet->root);
  TGF_Sort_Signet(signet);
}

TGF_Contour* TGF_Remove_Contour_From_Tree(TGF_Contour* root, TGF_Contour* contour, VM_Zone zone) {
  if (!root || !contour) return root;
  bool found;
  root = unlinkFromTree(root, contour, &found);
  if (found) TGF_Free_Contour(&contour, zone);
  return root;
}

void TGF_Delete_Contour(Signet* signet, TGF_Contour* contour) {
  // Membership is checked before the inner list is freed, so a contour that is not in this Signet
  // keeps its inner contours.
  if (!signet || !contour || !TGF_Find_Parent(signet, contour, nullptr, nullptr)) return;
  TGF_Free_Contour_List(&contour->inner, signet->zone);
  TGF_Remove_Contour(signet, contour);
}

TGF_Contour* TGF_Delete_Contour_From_Tree(TGF_Contour* root, TGF_Contour* contour, VM_Zone zone) {
  if (!root || !contour || !TGF_Find_Parent_In_Tree(root, contour, nullptr, nullptr)) return root;
  TGF_Free_Contour_List(&contour->inner, zone);
  return TGF_Remove_Contour_From_Tree(root, contour, zone);
}

TGF_Contour* TGF_Unlink_Contour(TGF_Contour* root, TGF_Contour* contour) {
  if (!root || !contour) return root;
  bool found;
  return unlinkFromTree(root, contour, &found);
}

TGF_Contour* TGF_Unlink_Contour_With_Inner(TGF_Contour* root, TGF_Contour* contour) {
  if (!root || !contour) return root;
  TGF_Contour* inner = contour->inner;
  // With its inner list hidden, the contour is unlinked without those contours being inserted
  // elsewhere; they are put back afterwards, whether it was found or not.
  contour->inner = nullptr;
  bool found;
  root = unlinkFromTree(root, contour, &found);
  contour->inner = inner;
  return root;
}

void TGF_Tree_To_Chain(TGF_Contour** root) {
  if (!root || !*root) return;
  std::vector<TGF_Contour*> order;
  std::vector<TGF_Contour*> pending{*root};
  while (!pending.empty()) {
    TGF_Contour* c = pending.back();
    pending.pop_back();
    order.push_back(c);
    if (c->next) pending.push_back(c->next);
    if (c->inner) pending.push_back(c->inner);
  }
  // The links are rewritten after the whole order is known, as the walk reads the same fields. A
  // with inner B and next C gives the inner chain A, B, C, while next now points back from C to B
  // and from B to A.
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->inner = i + 1 < order.size() ? order[i + 1] : nullptr;
    order[i]->next = i > 0 ? order[i - 1] : nullptr;
  }
  *root = order.front();
}

void TGF_Chain_Clear_Back_Links(TGF_Contour* first) {
  // While next points backwards, a walk such as TGF_For_Each_Contour would go round without end,
  // so the back links have to go before the chain is used as a tree.
  for (TGF_Contour* c = first; c; c = c->inner) c->next = nullptr;
}
