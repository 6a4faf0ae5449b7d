// Text dumps and statistics of contour trees.
#include "geometry/signetdump.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/joints.h"
#include "geometry/orient.h"

namespace {

// One output line: numbers in the stream's default formatting, the first
// item right-aligned in the field width; end() writes it with its newline.
class Out {
 public:
  // The field width holds for the next item only and then falls back to 0, which is why just the
  // first item is aligned.
  explicit Out(int width = 0) { os_ << std::setw(width); }
  template <class T>
  Out& operator<<(const T& value) {
    os_ << value;
    return *this;
  }
  // The line is collected in its own stream and written in one call; without end() nothing comes
  // out.
  void end() {
    os_ << '\n';
    PS_Write_Output(os_.str());
  }

 private:
  std::ostringstream os_;
};

constexpr char SEP = ' ';

// Indexed by point type. The names are padded to nine characters so that the coordinates line up.
const char* const kPointNames[] = {"???????  ", "Start    ", "Corner   ", "Curve    ", "Tangent  ",
                                   "S-Start  ", "S-Corner ", "S-Curve  ", "S-Tangent"};

// Types outside 0 to 8 share the question marks of entry 0.
const char* pointName(int32_t type) { return kPointNames[type >= 0 && type <= 8 ? type : 0]; }

const char* orientationName(int32_t o) {
  switch (o) {
    case TGF_CW_ORIENTED: return "TGF_CW_ORIENTED";
    case TGF_CCW_ORIENTED: return "TGF_CCW_ORIENTED";
    default: return "TGF_UNKNOWN_ORIENTED";
  }
}

// The leading space makes both words five characters wide.
const char* flag(bool value) { return value ? " TRUE" : "FALSE"; }

void emptyLine() { PS_Write_Output("\n"); }

// operator<< returns the Out itself, so end() can be called on the temporary before it is
// destroyed at the end of the statement.
void pointLine(int width, const TGF_Point& p) { (Out(width) << pointName(p.type) << SEP << p.x << SEP << p.y).end(); }

void lineArcLine(const TGF_Line_Arc* item, Out* out) {
  *out << (item->arc ? "Circle " : "Line   ") << item->x << SEP << item->y;
  if (item->arc) *out << SEP << item->radius;
}

void xyLine(int width, const TGF_XY_Arrays* xy, int32_t i) {
  (Out(width) << i + 1 << SEP << xy->x[i] << SEP << xy->y[i]).end();
}

// A circle shows its start, centre and radius but not its end; only a line shows both ends.
void lcxShortLine(int width, const TGF_LCx_Segment* s) {
  Out out(width);
  if (s->L_C == LINE)
    out << " - Line   " << s->start_x << SEP << s->start_y << SEP << s->end_x << SEP << s->end_y;
  else
    out << " - Circle " << s->start_x << SEP << s->start_y << SEP << s->u << SEP << s->v << SEP << s->radius;
  out.end();
}

// A missing array or a negative degree prints an empty line. Otherwise the coefficients share one
// line: label "  X[" with the values 1 and 0.5 gives "  X[0] = 1  X[1] = 0.5".
void coefficientLine(int width, const char* label, const float* values, int32_t degree) {
  if (degree < 0 || !values) {
    emptyLine();
    return;
  }
  Out out(width);
  for (int32_t i = 0; i <= degree; ++i) out << label << i << "] = " << values[i];
  out.end();
}

}  // namespace

void TGF_Dump_Points(const TGF_Contour* c, int32_t w, bool verbose) {
  if (!c) return;
  // Beyond 80 columns the indentation starts again at the left.
  const int width = w > 80 ? 1 : w + 1;
  (Out(width) << (c->line_arc ? "LC_Rpec <> NIL !" : "LC_Rpec == NIL !")).end();
  const TGF_Point* p = TGF_Points(c);
  // Tested after the heading line, which is therefore printed for an empty list too.
  if (c->N <= 0 || !p) return;
  if (verbose) {
    pointLine(width, p[0]);
    for (int32_t i = 1; i < c->N; ++i) {
      // The distance from the previous point, which is why the first point is printed apart. From
      // (0, 0) to (3, 4) it is 5. The conversion to double comes before the subtraction, so the
      // difference is not rounded to float.
      const double d = std::hypot(double(p[i].x) - p[i - 1].x, double(p[i].y) - p[i - 1].y);
      (Out(width) << pointName(p[i].type) << SEP << p[i].x << SEP << p[i].y << SEP << d).end();
    }
    return;
  }
  // The short form shows the first and last point, and a single point only once.
  if (c->N > 1) pointLine(width, p[0]);
  pointLine(width, p[c->N - 1]);
}

void TGF_Dump_Line_Arc(const TGF_Contour* c, int32_t w, bool verbose) {
  if (!c) return;
  const int width = w + 1;
  const TGF_Line_Arc* first = TGF_Line_Arcs(c);
  if (!first) return;
  if (verbose) {
    for (const TGF_Line_Arc* i = first; i; i = i->next) {
      Out out(width);
      lineArcLine(i, &out);
      // The whole list goes along with the item, since the turn at an item depends on its
      // neighbours.
      out << "     " << TGF_Line_Arc_Turn_Angle(first, i);
      out.end();
    }
    return;
  }
  const TGF_Line_Arc* last = first;
  while (last->next) last = last->next;
  for (const TGF_Line_Arc* i : {first, last}) {
    Out out(width);
    lineArcLine(i, &out);
    out.end();
  }
}

void TGF_Dump_XY(const TGF_Contour* c, int32_t w, bool verbose) {
  if (!c) return;
  const TGF_XY_Arrays* xy = TGF_XY(c);
  // The arrays must exist and hold at least one entry, as the short form reads index 0 and N - 1.
  if (!xy || !xy->x || !xy->y || c->N < 1) return;
  if (verbose) {
    for (int32_t i = 0; i < c->N; ++i) xyLine(w, xy, i);
    return;
  }
  xyLine(w, xy, 0);
  xyLine(w, xy, c->N - 1);
}

// Prints the same with or without verbose. A piece takes five lines, its range with the four
// degrees and then one line per coordinate, left empty where there are no coefficients.
void TGF_Dump_Poly(const TGF_Contour* c, int32_t w, bool /*verbose*/) {
  if (!c) return;
  for (const TGF_Poly_Piece* p = TGF_Polys(c); p; p = p->next) {
    (Out(w) << "   PA,PE,x,y,z,w " << p->PA << SEP << p->PE << SEP << p->degree_x << SEP << p->degree_y << SEP
            << p->degree_z << SEP << p->degree_w)
        .end();
    coefficientLine(w, "  X[", p->x, p->degree_x);
    coefficientLine(w, "  Y[", p->y, p->degree_y);
    coefficientLine(w, "  Z[", p->z, p->degree_z);
    coefficientLine(w, "  W[", p->w, p->degree_w);
  }
}

void TGF_Dump_BSpline(const TGF_Contour* c, int32_t w, bool verbose) {
  if (!c) return;
  const int width = w + 1;
  if (verbose) emptyLine();
  int number = 1;
  for (const TGF_BSpline_Segment* s = TGF_BSplines(c); s; s = s->next, ++number) {
    (Out(width) << "Segment" << SEP << number).end();
    (Out(width) << "=======").end();
    (Out(width) << "Dimension " << s->Dimension).end();
    (Out(width) << "Order     " << s->Order).end();
    (Out(width) << "[Ta,Te]   " << s->Ta << SEP << s->Te).end();
    (Out(width) << "Periodic  " << flag(s->Periodic)).end();
    emptyLine();
    // A spline has Order + Dimension knots: order 4 with 7 control points gives 11. Without a knot
    // array the count is 0 and the loop is skipped.
    const int32_t knots = s->knots && s->Order + s->Dimension > 0 ? s->Order + s->Dimension : 0;
    for (int32_t j = 0; j < knots; ++j) (Out(width) << j + 1 << SEP << s->knots[j]).end();
    (Out(width) << "de Boor points").end();
    for (int32_t j = 0; j < s->Dimension; ++j) {
      Out out(width);
      out << j + 1;
      // A coordinate without an array gets no column, so the number of columns shows which ones
      // exist.
      for (const float* a : {s->x, s->y, s->z, s->w})
        if (a) out << SEP << a[j];
      out.end();
    }
  }
}

void TGF_Dump_LCx(const TGF_Contour* c, int32_t w, bool verbose) {
  if (!c) return;
  TGF_LCx_Segment* first = TGF_LCx(c);
  if (!first) return;
  if (verbose) {
    // Ends at a null link for an open chain and on returning to the first segment for a ring.
    for (const TGF_LCx_Segment* s = first; s; s = s->next == first ? nullptr : s->next) {
      Out out(w);
      out << (s->L_C == LINE ? "- Line    " : "- Circle  ") << s->start_x << SEP << s->start_y << SEP << s->end_x
          << SEP << s->end_y;
      if (s->L_C != LINE) out << SEP << s->u << SEP << s->v << SEP << s->radius;
      out << "Farbe  " << s->color_index;
      out.end();
      (Out(w) << "Cusps  " << flag(s->cusp)).end();
      (Out(w) << "Bounds " << s->bounds.XMin << SEP << s->bounds.YMin << SEP << s->bounds.XMax << SEP
              << s->bounds.YMax << "Te     " << s->Te)
          .end();
    }
    return;
  }
  const TGF_LCx_Segment* last = first;
  while (last->next && last->next != first) last = last->next;
  lcxShortLine(w, first);
  lcxShortLine(w, last);
}

// Prints the values common to all kinds, then hands over to the dump of the contour's kind. The
// orientation is measured here and not taken from the cache, so the two can differ.
void TGF_Dump_Contour(const TGF_Contour* c, bool outer, int32_t w, bool verbose) {
  if (!c) {
    (Out() << "!! Ptr_to_TGF_Contour = Nil !!").end();
    return;
  }
  emptyLine();
  // Only this contour's own indentation is reset. The inner levels go on counting from the
  // caller's value, so once past 80 they all start at the left.
  if (w > 80) w = 0;
  (Out(w) << (outer ? "Outer Contour" : "Inner Contour")).end();
  (Out(w) << "Color_Index  : " << c->Color_Index).end();
  (Out(w) << "XMin,XMax    : " << c->XMin << SEP << c->XMax).end();
  (Out(w) << "YMin,YMax    : " << c->YMin << SEP << c->YMax).end();
  (Out(w) << "Orientierung : " << orientationName(TGF_Contour_Orientation(c))).end();
  (Out(w) << "Closed       : " << (c->Closed ? "TRUE" : "FALSE")).end();
  (Out(w) << "N            : " << c->N).end();
  switch (c->kind) {
    case TGF_KIND_POINT_LIST: TGF_Dump_Points(c, w, verbose); break;
    case TGF_KIND_LINE_ARC: TGF_Dump_Line_Arc(c, w, verbose); break;
    case TGF_KIND_XY_ARRAYS: TGF_Dump_XY(c, w, verbose); break;
    case TGF_KIND_POLYNOMIAL: TGF_Dump_Poly(c, w, verbose); break;
    case TGF_KIND_BSPLINE: TGF_Dump_BSpline(c, w, verbose); break;
    case TGF_KIND_LCX: TGF_Dump_LCx(c, w, verbose); break;
    // Other kinds end after the common values.
    default: break;
  }
}

// Calls TGF_Dump_Contour_Tree for the inner list, which calls back here for each sibling. Outer
// and inner alternate with depth, so an island in a hole is called outer again.
void TGF_Dump_Contour_With_Inner(const TGF_Contour* c, bool outer, int32_t w, bool verbose) {
  if (!c) return;
  TGF_Dump_Contour(c, outer, w, verbose);
  TGF_Dump_Contour_Tree(c->inner, !outer, w + 4, verbose);
}

void TGF_Dump_Contour_Tree(const TGF_Contour* first, bool outer, int32_t w, bool verbose) {
  // Siblings by iteration; each level one frame deeper.
  for (const TGF_Contour* c = first; c; c = c->next) TGF_Dump_Contour_With_Inner(c, outer, w, verbose);
}

void TGF_Dump_Signet(const Signet* s, bool verbose) {
  if (!s) {
    (Out() << "!? Signet is nich !?").end();
    return;
  }
  // A null pointer must not reach the stream, so a missing name prints as empty text.
  const char* name = s->name.Text();
  (Out() << "Signet : " << (name ? name : "")).end();
  const auto range = [](const char* label, float lo, float hi) {
    Out out;
    out << label;
    // A range counts as set only if its upper end is greater; 0 to 0 or a reversed one prints the
    // text for an unset range.
    if (hi > lo) out << lo << SEP << hi;
    else out << "*** nicht gesetzt ***";
    out.end();
  };
  range(" EE XMin,XMax : ", s->EE.XMin, s->EE.XMax);
  range(" EE YMin,YMax : ", s->EE.YMin, s->EE.YMax);
  range(" BB XMin,XMax : ", s->BB.XMin, s->BB.XMax);
  range(" BB YMin,YMax : ", s->BB.YMin, s->BB.YMax);
  range(" LSB, RSB     : ", s->LSB, s->RSB);
  (Out() << " LMin,RMax    : " << s->LMin << SEP << s->RMax).end();
  (Out() << " REF Count    : " << s->ref_count).end();
  (Out() << " Copy on REF  : " << flag(s->copy_on_ref)).end();
  // The root level is outer and starts at column 2, with 4 more for each level, so the 21st level
  // would reach 82 and is printed at the left.
  TGF_Dump_Contour_Tree(s->root, true, 2, verbose);
  (Out() << "        --<< Ende >>--").end();
}

// Fills local counters and stores them at the end, so a result that is not wanted may be passed as
// null. The kinds not handled here give zeros.
void TGF_Contour_Counts(const TGF_Contour* c, int32_t* points, int32_t* corners, int32_t* curves,
                        int32_t* tangents) {
  int32_t n = 0, corner = 0, curve = 0, tangent = 0;
  if (c) {
    if (c->kind == TGF_KIND_POINT_LIST && c->data) {
      n = c->N;
      for (int32_t i = 0; i < c->N; ++i) {
        const int32_t type = TGF_Points(c)[i].type;
        // A comparison adds 0 or 1. Points of other types count in n alone.
        corner += type == TGF_POINT_CORNER;
        curve += type == TGF_POINT_CURVE;
        tangent += type == TGF_POINT_TANGENT;
      }
    } else if (c->kind == TGF_KIND_XY_ARRAYS) {
      // Without point types, each vertex counts as a corner.
      n = corner = c->N;
    } else if (c->kind == TGF_KIND_BSPLINE) {
      for (const TGF_BSpline_Segment* s = TGF_BSplines(c); s; s = s->next) {
        n += s->Dimension;
        if (!s->knots) continue;
        // Counts the places where the knot value changes between index Order - 1 and Dimension.
        // With order 4, dimension 5 and knots 0 0 0 0 1 2 2 2 2, i runs over 4 and 5, and both
        // steps count. The bounds also keep i - 1 from going below 0 and i within the knots.
        const int32_t top = std::min(s->Dimension, s->Order + s->Dimension - 1);
        for (int32_t i = std::max(s->Order, 1); i <= top; ++i) corner += s->knots[i] != s->knots[i - 1];
      }
    }
  }
  if (points) *points = n;
  if (corners) *corners = corner;
  if (curves) *curves = curve;
  if (tangents) *tangents = tangent;
}

void TGF_Signet_Statistics(const Signet* s, int32_t* contours, int32_t* inner, int32_t* outer, int32_t* points,
                           int32_t* corners, int32_t* curves, int32_t* tangents) {
  // The order is that of the parameters and of out[] below: contours, inner, outer, then the four
  // point counts. The three must stay in step.
  int32_t total[7] = {0, 0, 0, 0, 0, 0, 0};
  if (s) {
    struct Level {
      const TGF_Contour* first;
      bool outer;
    };
    // Sums do not depend on the order of the visits, so a stack of pending levels can stand in for
    // recursion.
    std::vector<Level> pending;
    if (s->root) pending.push_back({s->root, true});
    while (!pending.empty()) {
      const Level level = pending.back();
      pending.pop_back();
      for (const TGF_Contour* c = level.first; c; c = c->next) {
        ++total[0];
        ++total[level.outer ? 2 : 1];
        int32_t n[4];
        TGF_Contour_Counts(c, &n[0], &n[1], &n[2], &n[3]);
        for (int k = 0; k < 4; ++k) total[3 + k] += n[k];
        // The flag flips with each level, so a contour at an even depth below the root counts as
        // outer.
        if (c->inner) pending.push_back({c->inner, !level.outer});
      }
    }
  }
  int32_t* out[7] = {contours, inner, outer, points, corners, curves, tangents};
  for (int k = 0; k < 7; ++k)
    if (out[k]) *out[k] = total[k];
}
