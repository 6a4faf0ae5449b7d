// Bounding boxes of contour elements by kind, of contour trees, of Signet
// lists and of character image sets.
#pragma once

#include "geometry/contour.h"

void TGF_Contour_BBox(TGF_Contour* contour);
void TGF_Points_BBox(TGF_BBox* box, const TGF_Point* points, int32_t n);
void TGF_XY_BBox(TGF_BBox* box, const TGF_XY_Arrays* xy, int32_t n);
void TGF_Line_Arc_BBox(TGF_BBox* box, const TGF_Line_Arc* first);
void TGF_Poly_BBox(TGF_BBox* box, const TGF_Poly_Piece* first);
void TGF_BSpline_BBox(TGF_BBox* box, const TGF_BSpline_Segment* first);
void TGF_LCx_BBox(TGF_BBox* box, TGF_LCx_Segment* first);
void TGF_Poly_Point(float t, const TGF_Poly_Piece* piece, float* x, float* y);
void TGF_BSpline_Point(float t, const TGF_BSpline_Segment* segment, float* x, float* y);
void TGF_Signet_BBox(Signet* signet, const TGF_Contour* root);
void TGF_Tree_BBoxes(TGF_Contour* root);
void TGF_Signet_Update_BBoxes(Signet* signet);
void TGF_Signet_List_BBox(const TGF_Signet_List* list, TGF_BBox* box);
void TGF_Char_Image_Set_BBox(PS_Char_Image_Set* set);

// Visits every contour of a tree (siblings by iteration, inner levels
// through an explicit stack), parents before their inner contours.
template <class Contour, class Visit>
void TGF_For_Each_Contour(Contour* root, Visit visit);

#include <vector>

template <class Contour, class Visit>
void TGF_For_Each_Contour(Contour* root, Visit visit) {
  std::vector<Contour*> chains;
  if (root) chains.push_back(root);
  while (!chains.empty()) {
    Contour* c = chains.back();
    chains.pop_back();
    for (; c; c = c->next) {
      visit(c);
      if (c->inner) chains.push_back(c->inner);
    }
  }
}
