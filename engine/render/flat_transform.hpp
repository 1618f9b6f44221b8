#pragma once
// The part of a transform's local-to-world matrix that moves points of its local x-y plane:
// world x-y = origin + x * xAxis + y * yAxis, and the world z of its origin (the sort depth).
// Renderers of flat things read it once per frame; for a root transform it is worked out from
// the local values without building the whole 4x4 matrix.
#include "engine/core/math/vector2.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder {

struct FlatTransform {
  Vector2 origin;
  Vector2 xAxis;
  Vector2 yAxis;
  float depth = 0.0f;

  Vector2 operator()(float x, float y) const {
    return {origin.x + xAxis.x * x + yAxis.x * y, origin.y + xAxis.y * x + yAxis.y * y};
  }

  static FlatTransform Of(const Transform& t) {
    FlatTransform f;
    if (t.parent()) {
      const Matrix4x4 m = t.localToWorldMatrix();
      f.origin = {m.m03, m.m13};
      f.xAxis = {m.m00, m.m10};
      f.yAxis = {m.m01, m.m11};
      f.depth = m.m23;
      return f;
    }
    // The first two columns of Matrix4x4::TRS, as Matrix4x4::Rotate builds them.
    const Quaternion& q = t.localRotation();
    const Vector3& s = t.localScale();
    const Vector3& p = t.localPosition();
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, wz = q.w * z2;
    f.origin = {p.x, p.y};
    f.xAxis = {(1.0f - (yy + zz)) * s.x, (xy + wz) * s.x};
    f.yAxis = {(xy - wz) * s.y, (1.0f - (xx + zz)) * s.y};
    f.depth = p.z;
    return f;
  }
};

}  // namespace alder
