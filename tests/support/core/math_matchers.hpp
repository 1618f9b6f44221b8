#pragma once
// Matchers shared by the math tests: closeness with a stated tolerance, and rotation identity
// (q and -q are the same rotation).
#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder::testing {

MATCHER_P2(Vector3Near, expected, tolerance, ::testing::PrintToString(expected)) {
  const Vector3 e = expected;
  *result_listener << "(" << arg.x << ", " << arg.y << ", " << arg.z << ")";
  return std::fabs(arg.x - e.x) <= tolerance && std::fabs(arg.y - e.y) <= tolerance &&
         std::fabs(arg.z - e.z) <= tolerance;
}

// Same rotation within about 0.005 degrees, whichever sign the quaternions have: components
// agree to 4e-5 once the signs are aligned.
MATCHER_P(SameRotation, expected, "") {
  const Quaternion e = expected;
  const float sign = Quaternion::Dot(arg, e) < 0.0f ? -1.0f : 1.0f;
  return std::fabs(arg.x - sign * e.x) <= 4e-5f && std::fabs(arg.y - sign * e.y) <= 4e-5f &&
         std::fabs(arg.z - sign * e.z) <= 4e-5f && std::fabs(arg.w - sign * e.w) <= 4e-5f;
}

}  // namespace alder::testing

namespace alder {
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
}  // namespace alder
