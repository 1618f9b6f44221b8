#include "framework/Runtime/CacheStorage/Scripts/CachedTextureManager.hpp"

namespace CorvidFramework::Core {

void CachedTextureManager::Clear() {}

}  // namespace CorvidFramework::Core
