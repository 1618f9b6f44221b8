#pragma once
// The comparison rules of the managed text searches, with the managed values.
//
// The engine has one invariant-like culture and no collation tables, so the culture-aware
// rules compare code points as the ordinal ones do; the ignore-case rules of both kinds fold
// letters by Unicode's simple case folding.

namespace CorvidFramework {

enum class StringComparison {
  CurrentCulture = 0,
  CurrentCultureIgnoreCase = 1,
  InvariantCulture = 2,
  InvariantCultureIgnoreCase = 3,
  Ordinal = 4,
  OrdinalIgnoreCase = 5,
};

}  // namespace CorvidFramework
