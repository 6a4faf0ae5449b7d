// 3x3 and 4x4 matrices and 3- and 4-vectors in float and double: row-major
// arrays, column vectors (v' = M v), products composing right to left. The
// interpreter keeps its current transformation and font matrices as 3x3
// float matrices of this library.
#pragma once

#include <cstdint>

// 3x3 float
void TGF_Mat3_Identity(float* m);
bool TGF_Mat3_Equal(const float* a, const float* b);
void TGF_Mat3_Print(const float* m);
void TGF_Vec3_Print(const float* v);
// With row-major storage and column vectors, row r starts at m[3 * r], so the first component of
// the product is m[0] * v[0] + m[1] * v[1] + m[2] * v[2].
void TGF_Mat3_Apply(const float* m, const float* v, float* out);
// The product weights the third column by z, so a planar point needs z = 1 for a translation to
// reach it, while a direction with z = 0 is left unshifted.
void TGF_Mat3_Transform(const float* m, float x, float y, float z, float* ox, float* oy, float* oz);
// Matrix products do not commute, and with column vectors the right factor acts first. Scaling by
// 2 and then shifting by 5 takes x = 1 to 7; shifting first takes it to 12.
void TGF_Mat3_Mult(const float* a, const float* b, float* c);
void TGF_Mat3_Concat(const float* a, const float* b, float* c);
// The single parameter is both input and output, so a caller that still needs the old matrix has
// to copy it first.
void TGF_Mat3_Transpose(float* m);
void TGF_Mat3_Translation_X(float* m, float a);
// In this layout a planar shift belongs in the third column, elements m[2] and m[5], which are the
// weights of z in the resulting x and y.
void TGF_Mat3_Translation(float* m, float a, float b);
void TGF_Mat3_Translation_XYZ(float* m, float a, float b, float c);
void TGF_Mat3_Scaling_X(float* m, float a);
void TGF_Mat3_Scaling(float* m, float a, float b);
void TGF_Mat3_Scaling_XYZ(float* m, float a, float b, float c);
void TGF_Mat3_Rotation(float* m, float a);
void TGF_Mat3_Shear(float* m, float a);
// A factor on all nine elements scales the resulting z together with x and y, so for a nonzero s
// the ratios x / z and y / z stay the same.
void TGF_Mat3_Mult_Scalar(const float* src, float s, float* dst);
// An inverse exists only for a nonzero determinant. The void return carries no status, so a caller
// that may hold a singular matrix has to test for that itself.
void TGF_Mat3_Inverse(const float* src, float* dst);

// 4x4 float
void TGF_Mat4_Identity(float* m);
bool TGF_Mat4_Equal(const float* a, const float* b);
void TGF_Mat4_Print(const float* m);
void TGF_Vec4_Print(const float* v);
// Rows are four elements long here, so row r starts at m[4 * r] and a spatial shift belongs in
// m[3], m[7] and m[11], weighted by the fourth component.
void TGF_Mat4_Apply(const float* m, const float* v, float* out);
void TGF_Mat4_Transform(const float* m, float x, float y, float z, float w, float* ox, float* oy, float* oz,
                        float* ow);
void TGF_Mat4_Mult(const float* a, const float* b, float* c);
void TGF_Mat4_Transpose(float* m);
void TGF_Mat4_Translation_X(float* m, float a);
void TGF_Mat4_Translation(float* m, float a, float b);
void TGF_Mat4_Translation_XYZ(float* m, float a, float b, float c);
void TGF_Mat4_Translation_XYZW(float* m, float a, float b, float c, float d);
void TGF_Mat4_Scaling_X(float* m, float a);
void TGF_Mat4_Scaling(float* m, float a, float b);
void TGF_Mat4_Scaling_XYZ(float* m, float a, float b, float c);
void TGF_Mat4_Scaling_XYZW(float* m, float a, float b, float c, float d);
void TGF_Mat4_Rotation(float* m, float a);
void TGF_Mat4_Shear(float* m, float a);
void TGF_Mat4_Mult_Scalar(const float* src, float s, float* dst);
void TGF_Mat4_Inverse(const float* src, float* dst);

// 3x3 double
void TGF_Mat3_Identity_D(double* m);
bool TGF_Mat3_Equal_D(const double* a, const double* b);
void TGF_Mat3_Print_D(const double* m);
void TGF_Vec3_Print_D(const double* v);
// Float and double arrays cannot stand in for each other through these pointers; a float matrix
// has to be converted element by element first.
void TGF_Mat3_Apply_D(const double* m, const double* v, double* out);
void TGF_Mat3_Transform_D(const double* m, double x, double y, double z, double* ox, double* oy, double* oz);
void TGF_Mat3_Mult_D(const double* a, const double* b, double* c);
void TGF_Mat3_Transpose_D(double* m);
void TGF_Mat3_Translation_X_D(double* m, double a);
void TGF_Mat3_Translation_D(double* m, double a, double b);
void TGF_Mat3_Translation_XYZ_D(double* m, double a, double b, double c);
void TGF_Mat3_Scaling_X_D(double* m, double a);
void TGF_Mat3_Scaling_D(double* m, double a, double b);
void TGF_Mat3_Scaling_XYZ_D(double* m, double a, double b, double c);
void TGF_Mat3_Rotation_D(double* m, double a);
void TGF_Mat3_Shear_D(double* m, double a);
void TGF_Mat3_Mult_Scalar_D(const double* src, double s, double* dst);
void TGF_Mat3_Inverse_D(const double* src, double* dst);

// 4x4 double
void TGF_Mat4_Identity_D(double* m);
bool TGF_Mat4_Equal_D(const double* a, const double* b);
void TGF_Mat4_Print_D(const double* m);
void TGF_Vec4_Print_D(const double* v);
void TGF_Mat4_Apply_D(const double* m, const double* v, double* out);
void TGF_Mat4_Transform_D(const double* m, double x, double y, double z, double w, double* ox, double* oy,
                          double* oz, double* ow);
void TGF_Mat4_Mult_D(const double* a, const double* b, double* c);
void TGF_Mat4_Transpose_D(double* m);
void TGF_Mat4_Translation_X_D(double* m, double a);
void TGF_Mat4_Translation_D(double* m, double a, double b);
void TGF_Mat4_Translation_XYZ_D(double* m, double a, double b, double c);
void TGF_Mat4_Translation_XYZW_D(double* m, double a, double b, double c, double d);
void TGF_Mat4_Scaling_X_D(double* m, double a);
void TGF_Mat4_Scaling_D(double* m, double a, double b);
void TGF_Mat4_Scaling_XYZ_D(double* m, double a, double b, double c);
void TGF_Mat4_Scaling_XYZW_D(double* m, double a, double b, double c, double d);
void TGF_Mat4_Rotation_D(double* m, double a);
void TGF_Mat4_Shear_D(double* m, double a);
void TGF_Mat4_Mult_Scalar_D(const double* src, double s, double* dst);
void TGF_Mat4_Inverse_D(const double* src, double* dst);
