#pragma once
// Textures made from cached image bodies, one per cache entry object, shared by every caller and
// owned by the cache (callers must not destroy them). A new image refills the same texture, so a
// widget showing it sees the new picture without being told.
#include <memory>
#include <unordered_map>

#include "engine/assets/texture2d.hpp"
#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheTypes.hpp"

namespace CorvidFramework::Core {

class CachedTexture {
 public:
  // Destroys the texture at once, then ReleaseCache().
  void DestroyTexture();
  // Clears both flags and takes the record out of the table.
  void ReleaseCache();
  bool HasLiveTexture() const { return texture && texture->IsAlive(); }

  std::shared_ptr<CacheInfo> info;
  std::shared_ptr<alder::Texture2D> texture;
  bool requested = false;
  bool updateData = false;
};

using CachedTextureCallback = alder::Delegate<void(const std::shared_ptr<CachedTexture>&)>;

class CachedTextureManager {
 public:
  static std::shared_ptr<CachedTexture> Get(const CacheInfo* info);
  static std::shared_ptr<CachedTexture> Cache(const std::shared_ptr<CacheInfo>& info,
                                              bool requested, bool updateData,
                                              const CacheBytes& data);
  static void Release(const CacheInfo* info);
  static void Clear();
  static void DestoryTextureAll();

  // Fills `texture` from PNG bytes. An image whose header claims a side beyond the configured
  // largest is refused before decoding (a warning; the texture stays as it was), as are bytes
  // that do not decode.
  static bool Decode(alder::Texture2D& texture, const CacheBytes& data);

 private:
  static std::unordered_map<const CacheInfo*, std::shared_ptr<CachedTexture>>& Table();
};

}  // namespace CorvidFramework::Core
