// Outline kind conversion drivers.
#include "outline/kxbconvert.h"

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/ikextrema.h"
#include "outline/ikgeometry.h"
#include "outline/splines.h"

int ik_prepare_runs_(IkArray<float> x, IkArray<float> y, IkArray<int16_t> labels, const IkWork& w, float* header,
                     IkArray<int16_t> dir, const int& capacity, const int& mode, int& n, const float& tolerance) {
  const float xMin = header[12], xMax = header[13];
  int contours = 0;
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, status);
    if (status || last > n) break;
    contours = k;
    int i = first;
    while (i < last) {
      int j = i + 1;
      while (j < last && labels[j] == 14) ++j;
      if (labels[j - 1] != 14) {
        i = j;
        continue;
      }
      int e = j;
      spline_tangents_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l);
      split_wide_segments_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, n, capacity);
      build_contour_dir_(labels, n, dir, int(dir.size()), status);
      insert_extrema_(i, e, first, last, labels, x, y, w.tx, w.ty, w.c, w.dx, w.dy, w.l, k, dir, n, capacity,
                      tolerance, mode);
      i = e;
    }
  }
  for (int k = 1; k <= contours; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, status = 0;
    ik_contour_range_(dir, k, direction, depth, first, last, status);
    if (status) break;
    contour_start_(first, last, labels, x, y);
  }
  coord_minmax_(labels, x, n, header[12], header[13]);
  coord_minmax_(labels, y, n, header[14], header[15]);
  header[9] += header[12] - xMin;
  header[11] += xMax - header[13];
  header[10] = header[13] - header[12];
  header[8] = header[9] + header[10] + header[11];
  header[7] = float(n);
  return 0;
}
