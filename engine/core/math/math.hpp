#pragma once
// Every math type of the engine in one include.
#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/color_utility.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
