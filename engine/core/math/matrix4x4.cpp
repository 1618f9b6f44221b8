/*
 * Builds, combines, inverts and applies 4x4 matrices that act on column vectors, with translation
 * in the last column. Element access by index or by row and column goes through a bounds check and
 * then a table of member pointers, while the builders and point transforms use the named fields
 * directly. The determinant and inverse share one path: the elements are widened to double,
 * reduced to 2x2 minors, and narrowed to float only at the end. In a product the right-hand matrix
 * is applied first.
 */
#include "engine/core/math/matrix4x4.hpp"

#include <cmath>

#include "engine/core/base/exceptions.hpp"

namespace alder {

namespace {

// Fields in column-major order, so that an index maps onto a named field without pointer
// arithmetic across members.
constexpr float Matrix4x4::*kFields[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30,
    &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33};

int CheckedIndex(int index) {
  if (index < 0 || index >= 16) throw IndexOutOfRangeException("Invalid matrix index!");
  return index;
}

// Row and column are checked separately, because a bad pair can still give a valid flat index: (5,
// 0) would reach element 5, which is m11. A valid pair such as (1, 3) gives 1 + 3 * 4 = 13, the
// slot of m13.
int CheckedIndex(int row, int column) {
  if (row < 0 || row >= 4 || column < 0 || column >= 4)
    throw IndexOutOfRangeException("Invalid matrix index!");
  return row + column * 4;
}

// Elements as doubles, a[row][column], for the inverse and determinant.
struct Wide {
  // A product of two floats is exact in double, so the subtractions in the minors lose far less to
  // cancellation.
  double a[4][4];
  explicit Wide(const Matrix4x4& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) a[r][c] = m(r, c);
  }
};

}  // namespace

float& Matrix4x4::operator[](int index) { return this->*kFields[CheckedIndex(index)]; }
float Matrix4x4::operator[](int index) const { return this->*kFields[CheckedIndex(index)]; }
float& Matrix4x4::operator()(int row, int column) {
  return this->*kFields[CheckedIndex(row, column)];
}
float Matrix4x4::operator()(int row, int column) const {
  return this->*kFields[CheckedIndex(row, column)];
}

Vector4 Matrix4x4::GetColumn(int index) const {
  // Checked here so that the exception names the column; operator() would report a matrix index.
  if (index < 0 || index >= 4) throw IndexOutOfRangeException("Invalid column index!");
  const Matrix4x4& m = *this;
  return {m(0, index), m(1, index), m(2, index), m(3, index)};
}

Vector4 Matrix4x4::GetRow(int index) const {
  if (index < 0 || index >= 4) throw IndexOutOfRangeException("Invalid row index!");
  const Matrix4x4& m = *this;
  return {m(index, 0), m(index, 1), m(index, 2), m(index, 3)};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
  Matrix4x4& m = *this;
  // A bad index throws from this first access, before any element has changed.
  m(0, index) = column.x;
  m(1, index) = column.y;
  m(2, index) = column.z;
  m(3, index) = column.w;
}

// Expects a unit quaternion, since nothing is normalised here; another length would distort the
// result. For a quarter turn about z, z = w = 0.7071, so zz and wz are both 1: m00 = 0, m10 = 1
// and m01 = -1, which takes +x to +y. The elements not assigned must be zero by default for this
// to be a pure rotation.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  Matrix4x4 m;
  m.m00 = 1.0f - (yy + zz);
  m.m10 = xy + wz;
  m.m20 = xz - wy;
  m.m01 = xy - wz;
  m.m11 = 1.0f - (xx + zz);
  m.m21 = yz + wx;
  m.m02 = xz + wy;
  m.m12 = yz - wx;
  m.m22 = 1.0f - (xx + yy);
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 vector) {
  Matrix4x4 m = identity();
  m.m03 = vector.x;
  m.m13 = vector.y;
  m.m23 = vector.z;
  return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 vector) {
  Matrix4x4 m;
  m.m00 = vector.x;
  m.m11 = vector.y;
  m.m22 = vector.z;
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion q, Vector3 s) {
  // Same result as Translate * Rotate * Scale without the full products: scaling on the right
  // multiplies each rotation column by one factor. Points are therefore scaled first, then
  // rotated, then moved.
  Matrix4x4 m = Rotate(q);
  m.m00 *= s.x;
  m.m10 *= s.x;
  m.m20 *= s.x;
  m.m01 *= s.y;
  m.m11 *= s.y;
  m.m21 *= s.y;
  m.m02 *= s.z;
  m.m12 *= s.z;
  m.m22 *= s.z;
  m.m03 = pos.x;
  m.m13 = pos.y;
  m.m23 = pos.z;
  return m;
}

// Maps the box to -1..1 on each axis, looking down negative z: z = -zNear goes to -1 and z = -zFar
// to 1. With left 0 and right 800, m00 = 0.0025 and m03 = -1, so x = 800 lands on 1. Opposite
// sides must differ, or the divisions are by zero.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
  Matrix4x4 m = identity();
  m.m00 = 2.0f / (right - left);
  m.m11 = 2.0f / (top - bottom);
  m.m22 = -2.0f / (zFar - zNear);
  m.m03 = -(right + left) / (right - left);
  m.m13 = -(top + bottom) / (top - bottom);
  m.m23 = -(zFar + zNear) / (zFar - zNear);
  return m;
}

// fov is the full vertical angle in degrees; aspect is width over height and narrows only x.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  const float halfFov = fov * Mathf::Deg2Rad * 0.5f;
  const float cotangent = std::cos(halfFov) / std::sin(halfFov);
  const float deltaZ = zNear - zFar;
  Matrix4x4 m;
  m.m00 = cotangent / aspect;
  m.m11 = cotangent;
  // Depth also ends in -1..1 after the divide by w. With zNear 1 and zFar 3, m22 = -2 and m23 =
  // -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
  m.m22 = (zFar + zNear) / deltaZ;
  m.m23 = 2.0f * zNear * zFar / deltaZ;
  // Makes w equal to -z, so that dividing by it shrinks distant points.
  m.m32 = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t(c, r) = (*this)(r, c);
  return t;
}

namespace {
// The 2x2 minors of the top (s) and bottom (c) row pairs; the determinant and the inverse are
// both built from them (Laplace expansion).
struct Minors {
  // Numbered by column pair: 01, 02, 03, 12, 13, 23. The inverse unpacks these members by
  // position, so changing the declaration order would silently swap minors there.
  double s0, s1, s2, s3, s4, s5;
  double c0, c1, c2, c3, c4, c5;
  explicit Minors(const double (&a)[4][4])
      : s0(a[0][0] * a[1][1] - a[1][0] * a[0][1]),
        s1(a[0][0] * a[1][2] - a[1][0] * a[0][2]),
        s2(a[0][0] * a[1][3] - a[1][0] * a[0][3]),
        s3(a[0][1] * a[1][2] - a[1][1] * a[0][2]),
        s4(a[0][1] * a[1][3] - a[1][1] * a[0][3]),
        s5(a[0][2] * a[1][3] - a[1][2] * a[0][3]),
        c0(a[2][0] * a[3][1] - a[3][0] * a[2][1]),
        c1(a[2][0] * a[3][2] - a[3][0] * a[2][2]),
        c2(a[2][0] * a[3][3] - a[3][0] * a[2][3]),
        c3(a[2][1] * a[3][2] - a[3][1] * a[2][2]),
        c4(a[2][1] * a[3][3] - a[3][1] * a[2][3]),
        c5(a[2][2] * a[3][3] - a[3][2] * a[2][3]) {}
  // Pairs each top minor with the bottom minor of the other two columns, such as s0 (columns 0, 1)
  // with c5 (columns 2, 3).
  double Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};
}  // namespace

float Matrix4x4::determinant() const {
  return static_cast<float>(Minors(Wide(*this).a).Determinant());
}

Matrix4x4 Matrix4x4::inverse() const {
  const Wide wide(*this);
  const auto& a = wide.a;
  const Minors m(a);
  const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = m;
  const double det = m.Determinant();
  // Only an exactly zero or non-finite determinant yields the zero matrix; a nearly singular
  // matrix is still inverted and may give very large elements.
  if (det == 0.0 || !std::isfinite(det)) return zero();
  const double inv = 1.0 / det;

  double b[4][4];
  // Transposed cofactors over the determinant: the first two columns of b use the bottom minors,
  // the last two the top ones. For a diagonal of 2, 4, 5, 1, c5 = 5 and det = 40, so b[0][0] = 4 *
  // 5 / 40 = 0.5.
  b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
  b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
  b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
  b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
  b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
  b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
  b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
  b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
  b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
  b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
  b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
  b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
  b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
  b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
  b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
  b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;

  Matrix4x4 result;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) result(r, c) = static_cast<float>(b[r][c]);
  return result;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
  const float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
  const float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
  // w holds the reciprocal. Needed for projections; a point whose fourth component is 0 gives
  // non-finite coordinates.
  const float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
  return {x * w, y * w, z * w};
}

// Ignores the bottom row and skips the divide, so it agrees with MultiplyPoint only when that row
// is 0, 0, 0, 1, as TRS is meant to produce.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// Leaves out the translation column, as suits directions and offsets; scale still applies.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
          m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  // Filled separately from the operands, so m = m * m reads unmodified elements.
  Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m(r, c) = lhs(r, 0) * rhs(0, c) + lhs(r, 1) * rhs(1, c) + lhs(r, 2) * rhs(2, c) +
                lhs(r, 3) * rhs(3, c);
  return m;
}

// Does no divide by w; a caller projecting a point must do that itself.
Vector4 operator*(const Matrix4x4& lhs, Vector4 v) {
  return {lhs.m00 * v.x + lhs.m01 * v.y + lhs.m02 * v.z + lhs.m03 * v.w,
          lhs.m10 * v.x + lhs.m11 * v.y + lhs.m12 * v.z + lhs.m13 * v.w,
          lhs.m20 * v.x + lhs.m21 * v.y + lhs.m22 * v.z + lhs.m23 * v.w,
          lhs.m30 * v.x + lhs.m31 * v.y + lhs.m32 * v.z + lhs.m33 * v.w};
}

bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs) {
  // Uses Vector4's == on each column, so any tolerance applies per column and not to the matrix as
  // a whole.
  for (int c = 0; c < 4; ++c)
    if (!(lhs.GetColumn(c) == rhs.GetColumn(c))) return false;
  return true;
}

}  // namespace alder
