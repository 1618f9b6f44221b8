#pragma once
// How a value exactly halfway between two rounding results is rounded, with the managed
// values so that a stored or logged number means the same.

namespace CorvidFramework {

enum class MidpointRounding {
  ToEven = 0,        // to the neighbour whose last digit is even ("banker's rounding")
  AwayFromZero = 1,  // to the neighbour further from zero
};

}  // namespace CorvidFramework
