// The point arrays of a contouring pass and the point operations every part
// of the offset geometry shares: moving a point by the offset, the tangents
// of control-point runs, inserting and removing runs of points, and walking
// the contours. Positions from 1; status through the last argument.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/ikarray.h"
#include "outline/kxb.h"

struct ContourState;

// Views of the pass's arrays; every view holds at least `capacity` entries.
// aux: for an anchor i ending a run of control points, (aux[i-2], aux[i-1])
// is the tangent the curve arrives with; elsewhere scratch of the tangents.
struct OffsetArrays {
  IkArray<int16_t> labels;
  IkArray<float> x, y;
  IkArray<float> tx, ty;  // unit tangent in the direction of travel
  IkArray<float> aux;
  IkArray<float> chord_len, chord_x, chord_y;
  int count = 0;     // points of the pass
  int capacity = 0;  // at most capacity - 1 points are ever held
  ContourState* state = nullptr;  // the call's state, set by whoever runs the pass
};

// Owner of a set of pass arrays.
class OffsetStorage {
 public:
  explicit OffsetStorage(int capacity);
  OffsetArrays& arrays() { return arrays_; }
  // Appends one point (no capacity check beyond the storage's own size).
  void push(int16_t label, float x, float y);

 private:
  std::vector<int16_t> labels_;
  std::vector<float> x_, y_, tx_, ty_, aux_, len_, cx_, cy_;
  OffsetArrays arrays_;
};

// One point of a run to insert.
struct OffsetPoint {
  float x = 0, y = 0, tx = 0, ty = 0, aux = 0;
  int16_t label = KXB_ANCHOR;
};

// Moves (x, y) by the pass's distances along the normal of tangent (tx, ty)
// on the side s: equal distances move by the distance; unequal ones by
// dx sqrt|ty| across and dy sqrt|tx| along, so a horizontal piece moves by
// dy and a vertical one by dx.
void offsetpoint_(float& x, float& y, const float& tx, const float& ty, const float& dx, const float& dy,
                  const float& s);

// The side a contour of orientation o (+1/-1) and nesting depth d moves to:
// a positive pass offset moves every contour away from the filled area.
float sidefactor_(const float& orientation, const int& depth, const float& pass_sign);

// Tangents of every run of control points in positions 1..count.
void runtangents_(const int& count, IkArray<const int16_t> labels, IkArray<const float> x, IkArray<const float> y,
                  IkArray<float> tx, IkArray<float> ty, IkArray<float> aux, IkArray<float> chord_len,
                  IkArray<float> chord_x, IkArray<float> chord_y);

// Every retracted control point (10014) becomes an ordinary one (14).
void unretract_(const int& count, IkArray<int16_t> labels);

// Inserts n points after `position`; status 1 and nothing changed when the
// count would reach the capacity.
void insertrun_(const int& position, const int& n, OffsetArrays& a, IkArray<const OffsetPoint> points, int& status);

// Removes the n points after `position` from labels, x, y, tangents and aux.
void removerun_(const int& position, const int& n, OffsetArrays& a);

// Removes points p+1 .. p+q from x, y and labels; count drops by q.
void removepoints_(const int& p, const int& q, IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels,
                   int& count);

// The contour after position `after`: first = next start label (unchanged
// when there is none), last = the point before the following start or count.
void nextcontour_(const int& after, const int& count, IkArray<const int16_t> labels, int& first, int& last);
