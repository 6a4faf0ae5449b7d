// Contour trees: the records of the contour geometry library (Signets,
// contour elements of six kinds, their element data, character image sets
// and Signet lists) with creation, growth and release. Every record is a
// block of the engine's allocator, in a memory zone or on the general heap.
#pragma once

#include <cstdint>

#include "psbase/psstring.h"
#include "psbase/vm.h"

// Lays out the contour geometry as plain records linked by raw pointers. A Signet is reference
// counted and holds one contour list at root; each contour reaches its inner contours through
// inner and its siblings through next, and its kind decides what data points to. N, the degrees,
// Order and Dimension serve both as element counts and as the sizes used when blocks are freed, so
// they may change only together with the arrays. A null zone stands for the general heap.
struct TGF_BBox {
  float XMin, XMax, YMin, YMax;
};

struct TGF_BBox_D {
  double XMin, XMax, YMin, YMax;
};

// The low bound starts high and the high bound low, so the first point settles both: x = 5 gives
// min(1e35, 5) = 5 and max(-1e35, 5) = 5.
constexpr float TGF_EMPTY_LOW = 1e35f;
constexpr float TGF_EMPTY_HIGH = -1e35f;

// Sets a box to the empty box (1e35, -1e35, 1e35, -1e35).
void TGF_Init_BBox(TGF_BBox* box);
void TGF_Init_BBox_D(TGF_BBox_D* box);

// The kind is what tells the type behind data, so a new kind also needs a case in TGF_Free_Contour
// and TGF_Contour_BBox.
enum : int32_t {
  TGF_KIND_POINT_LIST = 0,
  TGF_KIND_LINE_ARC = 1,
  TGF_KIND_XY_ARRAYS = 2,
  TGF_KIND_POLYNOMIAL = 3,
  TGF_KIND_BSPLINE = 4,
  TGF_KIND_LCX = 5,
};

enum : int32_t {
  TGF_POINT_START = 1,
  TGF_POINT_CORNER = 2,
  TGF_POINT_CURVE = 3,
  TGF_POINT_TANGENT = 4,
};

enum : int32_t {
  TGF_UNKNOWN_ORIENTED = 0,
  TGF_CW_ORIENTED = 1,
  TGF_CCW_ORIENTED = 2,
};

struct TGF_Point {
  int32_t type;
  float x, y;
};
static_assert(sizeof(TGF_Point) == 12, "a point is 12 bytes");

// An item stores just its end point; it starts where the previous item ended, and the first item
// gives the starting point of the whole path.
struct TGF_Line_Arc {
  TGF_Line_Arc* next;
  int32_t arc;  // 0 line, 1 arc
  float x, y;
  float radius;  // > 0 counter-clockwise, < 0 clockwise
};

struct TGF_XY_Arrays {
  float* x;
  float* y;
};

// Each coordinate present has degree + 1 coefficients; a negative degree means it has none.
struct TGF_Poly_Piece {
  TGF_Poly_Piece* next;
  float PA, PE;
  int32_t degree_x, degree_y, degree_z, degree_w;
  float* x;
  float* y;
  float* z;
  float* w;
};

struct TGF_BSpline_Segment {
  TGF_BSpline_Segment* next;
  int32_t Order;
  int32_t Dimension;
  uint8_t Periodic;
  float Ta, Te;
  // Holds Order + Dimension floats, while x, y, z and w have Dimension floats each.
  float* knots;
  float* x;
  float* y;
  float* z;
  float* w;
};

enum : int32_t { LINE = 0, CIRCLE = 1 };

struct TGF_LCx_Segment {
  TGF_LCx_Segment* next;
  TGF_LCx_Segment* prev;
  int32_t color_index;
  uint8_t cusp;
  uint8_t round_mark;
  // Derived from the segment's geometry by TGF_LCx_BBox, so it is out of date once an end moves.
  TGF_BBox_D bounds;
  double Te;
  double start_x, start_y;
  double end_x, end_y;
  int32_t L_C;
  double u, v;
  double radius;
};

struct TGF_Contour {
  TGF_Contour* inner;
  TGF_Contour* next;
  float XMin, XMax, YMin, YMax;
  int32_t Color_Index;
  int32_t mark;
  uint8_t Closed;
  int32_t N;
  float weight;
  int32_t orientation;
  int32_t kind;
  void* data;
  // Used with point lists: when set, the box is taken from it instead of from the points, and it
  // is freed together with them.
  TGF_Line_Arc* line_arc;
  uint8_t flag;
};

struct Signet {
  // Null means the tree lives on the general heap and is freed with the last reference.
  VM_Zone zone;
  PS_String name;
  uint8_t copy_on_ref;
  int32_t ref_count;
  TGF_Contour* root;
  TGF_BBox EE;
  TGF_BBox BB;
  int32_t Color_Index;
  float LSB, RSB;
  float LMin, RMax;
  float extra1, extra2;
};

// A cell of a Signet list.
struct TGF_Signet_List {
  Signet* signet;
  TGF_Signet_List* next;
};

constexpr int TGF_CHAR_IMAGE_FIRST = 32;
constexpr int TGF_CHAR_IMAGE_COUNT = 223;  // codes 32..254

struct PS_Char_Image_Set {
  TGF_BBox box;
  // Code 65 sits at index 65 - 32 = 33; a null slot means there is no image for that code.
  Signet* images[TGF_CHAR_IMAGE_COUNT];
  TGF_Signet_List* further;
};

// Typed element access.
inline TGF_Point* TGF_Points(const TGF_Contour* c) { return static_cast<TGF_Point*>(c->data); }
// Like the other accessors this cast is unchecked, so the caller must test kind first.
inline TGF_Line_Arc* TGF_Line_Arcs(const TGF_Contour* c) { return static_cast<TGF_Line_Arc*>(c->data); }
inline TGF_XY_Arrays* TGF_XY(const TGF_Contour* c) { return static_cast<TGF_XY_Arrays*>(c->data); }
inline TGF_Poly_Piece* TGF_Polys(const TGF_Contour* c) { return static_cast<TGF_Poly_Piece*>(c->data); }
inline TGF_BSpline_Segment* TGF_BSplines(const TGF_Contour* c) { return static_cast<TGF_BSpline_Segment*>(c->data); }
inline TGF_LCx_Segment* TGF_LCx(const TGF_Contour* c) { return static_cast<TGF_LCx_Segment*>(c->data); }
inline VM_Zone TGF_Zone_Of(const Signet* s) { return s ? s->zone : nullptr; }

// Creation and growth.
void TGF_Create_Signet(Signet** out, const PS_String& name);
void TGF_Create_Contour(TGF_Contour** out, int32_t kind, VM_Zone zone);
void TGF_Alloc_Points(Signet* owner, TGF_Contour* contour, int32_t count);
void TGF_Resize_Points(Signet* owner, TGF_Contour* contour, int32_t count);
void TGF_Alloc_XY(TGF_Contour* contour, int32_t count, VM_Zone zone);
void TGF_Resize_XY(TGF_Contour* contour, int32_t count, VM_Zone zone);
void TGF_Create_BSpline(Signet* owner, TGF_BSpline_Segment** out, int32_t dimension, int32_t order);
void TGF_Alloc_BSpline(Signet* owner, TGF_Contour* contour, int32_t dimension, int32_t order);
void TGF_Create_Poly(Signet* owner, TGF_Poly_Piece** out, int32_t degreeX, int32_t degreeY, int32_t degreeZ,
                     int32_t degreeW);
void TGF_Create_Char_Image_Set(PS_Char_Image_Set** out);
// A new segment (zeroed) and a new Line/Arc item in a zone.
void TGF_Create_LCx_Segment(TGF_LCx_Segment** out, VM_Zone zone);
void TGF_Create_Line_Arc(TGF_Line_Arc** out, VM_Zone zone);

// Record headers.
void TGF_Copy_Signet_Header(const Signet* source, Signet* target);
void TGF_Copy_Contour_Header(const TGF_Contour* source, TGF_Contour* target);

// Element data.
void TGF_Free_Points(TGF_Point** points, int32_t count, VM_Zone zone);
void TGF_Free_Line_Arc_List(TGF_Line_Arc** list, VM_Zone zone);
void TGF_Free_XY_Arrays(TGF_XY_Arrays** arrays, int32_t count, VM_Zone zone);
void TGF_Free_Poly_List(TGF_Poly_Piece** list, VM_Zone zone);
void TGF_Free_BSpline_List(TGF_BSpline_Segment** list, VM_Zone zone);
void TGF_Free_LCx_Ring(TGF_LCx_Segment** ring, VM_Zone zone);

// Release.
void TGF_Free_Contour(TGF_Contour** contour, VM_Zone zone);
void TGF_Free_Contour_List(TGF_Contour** first, VM_Zone zone);
void TGF_Free_Contour_Tree(TGF_Contour** contour, VM_Zone zone);
void TGF_Release_Signet(Signet** signet);
void TGF_Release_Signet_List(TGF_Signet_List** list, VM_Zone zone);
void TGF_Free_Char_Image_Set(PS_Char_Image_Set** set);
