#pragma once
// 4x4 float matrix, column-major as the engine stores it: field mRC is row R, column C, and the
// fields lie in memory column by column (m00, m10, m20, m30, m01, ...). Points are column vectors:
// M * v, so A * B applies B first.
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"

namespace alder {

struct Matrix4x4 {
  float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

  // All zero, as the engine's default matrix is.
  constexpr Matrix4x4() = default;
  constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
      : m00(column0.x),
        m10(column0.y),
        m20(column0.z),
        m30(column0.w),
        m01(column1.x),
        m11(column1.y),
        m21(column1.z),
        m31(column1.w),
        m02(column2.x),
        m12(column2.y),
        m22(column2.z),
        m32(column2.w),
        m03(column3.x),
        m13(column3.y),
        m23(column3.z),
        m33(column3.w) {}

  static constexpr Matrix4x4 zero() { return {}; }
  static constexpr Matrix4x4 identity() {
    return {{1.0f, 0.0f, 0.0f, 0.0f},
            {0.0f, 1.0f, 0.0f, 0.0f},
            {0.0f, 0.0f, 1.0f, 0.0f},
            {0.0f, 0.0f, 0.0f, 1.0f}};
  }

  // Element by column-major index (row + column * 4), 0..15; throws
  // IndexOutOfRangeException("Invalid matrix index!") outside.
  float& operator[](int index);
  float operator[](int index) const;
  // Element at (row, column), each 0..3; throws IndexOutOfRangeException("Invalid matrix index!")
  // outside.
  float& operator()(int row, int column);
  float operator()(int row, int column) const;

  // Throw IndexOutOfRangeException("Invalid column index!") / ("Invalid row index!") outside 0..3.
  Vector4 GetColumn(int index) const;
  Vector4 GetRow(int index) const;
  void SetColumn(int index, Vector4 column);

  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
  static Matrix4x4 Translate(Vector3 vector);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 vector);
  // Right-handed clip space with depth in [-1, 1] (OpenGL style), as the engine builds them.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // fov is the vertical field of view in degrees.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;

  // Full projective transform (divides by w).
  Vector3 MultiplyPoint(Vector3 point) const;
  // Affine transform (rotation, scale and translation; the bottom row is ignored).
  Vector3 MultiplyPoint3x4(Vector3 point) const;
  // Direction transform (upper 3x3 only, no translation).
  Vector3 MultiplyVector(Vector3 vector) const;

  friend Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs);
  friend Vector4 operator*(const Matrix4x4& lhs, Vector4 vector);
  // Approximate, column by column with Vector4's ==.
  friend bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs);
};

}  // namespace alder
