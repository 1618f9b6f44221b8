#pragma once
// Rounding a double to a number of decimal places the way the managed Math.Round(value, digits)
// does, halves to the even neighbour: the byte-size texts and the vector rounding share it.
namespace CorvidFramework::Util::Internal {

// Digits outside 0..15 throw alder::ArgumentOutOfRangeException "Rounding digits must be between
// 0 and 15, inclusive."; a value of 1e16 or more has no fraction left and comes back as it is.
double RoundHalfToEven(double value, int decimals);

}  // namespace CorvidFramework::Util::Internal
