#pragma once
// The directives of a "cache-control" header. Decisions read maxAge and noCache; the other two
// are recorded and written to the index.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/Runtime/CacheStorage/Scripts/StringToValue.hpp"

namespace CorvidFramework::Core {

class CacheControl {
 public:
  static constexpr char kDirectiveSeparator = ',';
  static constexpr char kValueSeparator = '=';
  using Elements = std::map<std::string, std::string, std::less<>>;

  // Keys lower-cased, neither keys nor values trimmed after the split at '=': "max-age = 5"
  // gives the key "max-age " and no max-age. A directive named twice keeps its first value.
  static Elements GetElements(std::string_view text);

  CacheControl() = default;
  explicit CacheControl(const Elements& elements);

  std::shared_ptr<StringToValueInt> maxAge;
  bool noCache = false;
  bool noStore = false;
  bool mustRevalidate = false;
};

}  // namespace CorvidFramework::Core
