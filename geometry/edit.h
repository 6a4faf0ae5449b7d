// Editing contour trees in place: finding the link that holds a contour,
// removing (freeing) or unlinking (keeping) one contour while its inner
// contours and following siblings stay in the tree, and flattening a tree
// into one chain.
#pragma once

#include "geometry/contour.h"

// A link is (parent, index): index 0 the parent's inner link, 1 its next
// link; a null parent with index 1 is the root link.
bool TGF_Find_Parent(const Signet* signet, const TGF_Contour* contour, TGF_Contour** parent, int32_t* index);
bool TGF_Find_Parent_In_Tree(TGF_Contour* root, const TGF_Contour* contour, TGF_Contour** parent, int32_t* index);
void TGF_Remove_Contour(Signet* signet, TGF_Contour* contour);
void TGF_Remove_Contour_At(Signet* signet, TGF_Contour** contour);
TGF_Contour* TGF_Remove_Contour_From_Tree(TGF_Contour* root, TGF_Contour* contour, VM_Zone zone);
void TGF_Delete_Contour(Signet* signet, TGF_Contour* contour);
TGF_Contour* TGF_Delete_Contour_From_Tree(TGF_Contour* root, TGF_Contour* contour, VM_Zone zone);
TGF_Contour* TGF_Unlink_Contour(TGF_Contour* root, TGF_Contour* contour);
TGF_Contour* TGF_Unlink_Contour_With_Inner(TGF_Contour* root, TGF_Contour* contour);
void TGF_Tree_To_Chain(TGF_Contour** root);
void TGF_Chain_Clear_Back_Links(TGF_Contour* first);
