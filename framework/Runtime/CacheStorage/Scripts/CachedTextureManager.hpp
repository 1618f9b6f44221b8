#pragma once
// Textures made from cached image bodies, one per cache entry object, shared by every caller.
#include <memory>
#include <unordered_map>

namespace CorvidFramework::Core {

class CacheInfo;

class CachedTextureManager {
 public:
  static void Clear();
};

}  // namespace CorvidFramework::Core
