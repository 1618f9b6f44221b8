#pragma once
// How a 3D sound fades between its minimum and maximum distance.
namespace alder {

enum class AudioRolloffMode {
  Logarithmic = 0,  // minDistance / distance, held from maxDistance on
  Linear = 1,       // full at minDistance, silent at maxDistance, a straight line between
  Custom = 2,       // no curve is kept: fades as Linear
};

}  // namespace alder
