#pragma once
// The cache's small shared types: request modes, body checks, update kinds, the result record
// and the result callback.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace CorvidFramework::Core {

class CacheInfo;
class CachePackage;

enum class CacheRequestType : std::int32_t { ALWAYS = 0, FIRSTPLAY = 1, ONCE = 2, LOCAL = 3 };
enum class CacheValidType { VALID = 0, NO_CACHED = 1, NO_EXIST = 2, OTHER_SIZE = 3 };
enum class CacheUpdateType { NONE = 0, NEW = 1, RESTORE = 2 };

using CacheBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct CacheResult {
  std::shared_ptr<CacheInfo> Info;
  CacheBytes Data;  // null: no data
  bool UpdateData = false;

  bool IsSuccess() const { return Data != nullptr; }
  // The body as UTF-8 text; throws ArgumentNullException on a result without data.
  std::string GetTextData() const;
  std::string Text() const { return GetTextData(); }
  // The UTF-8 body read as JSON into a new T (Util::PlainJson); throws ArgumentNullException on
  // a result without data, and PlainJson's errors for text that does not read.
  template <class T>
  T GetJsonData() const {
    return Util::PlainJson::ToObject<T>(GetTextData());
  }
};

using CacheResultCallback = alder::Delegate<void(const CacheResult&)>;

}  // namespace CorvidFramework::Core
