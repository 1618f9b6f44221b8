#pragma once
// Util::Algorithm: random numbers and distributions (UtilAlgorithmRandom.hpp) and the list
// functions for searching, filtering, sorting and shuffling (UtilAlgorithmList.hpp), as one
// family of static functions.
//
//   const int damage = Util::Algorithm::RandomRange(10, 20);       // 10 to 19
//   Util::Algorithm::SortByAscend(comps, [](const Comp* c) { return c->order; });
//   Util::Algorithm::Shuffle(deck, seed);
#include "framework/Runtime/Utility/UtilAlgorithmList.hpp"
#include "framework/Runtime/Utility/UtilAlgorithmRandom.hpp"

namespace CorvidFramework::Util {

class Algorithm : public detail::AlgorithmRandom, public detail::AlgorithmList {
 public:
  Algorithm() = delete;
};

}  // namespace CorvidFramework::Util
