// Classifying affine transforms for the cheaper exact outline operations
// (shift, scale about a point, rotate about a centre), and the orientation
// of an integer polygon.
#pragma once

#include <QPolygon>
#include <QTransform>

// m12 and m21 exactly 0: the scale factors and the translation; otherwise 1, 1, 0, 0.
bool isScaleTranslation(const QTransform& m, double* sx, double* sy, double* dx, double* dy);
// A scale-translation with both factors within 1e-08 of 1; otherwise dx = dy = 0.
bool isTranslation(const QTransform& m, double* dx, double* dy);
// A rotation (within 1e-05): the angle in radians and the fixed centre
// (0, 0 for angles near 0); all three 0 when false.
bool isRotation(const QTransform& m, double* angle, double* cx, double* cy);
// 1 when the signed area sum of the polygon is negative (clockwise in y-up
// glyph coordinates), else 0.
int isClockwise(const QPolygon& polygon);
