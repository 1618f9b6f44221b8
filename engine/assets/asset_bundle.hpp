#pragma once
// A loaded asset-bundle file (format in docs/asset-bundles.md). The bundle owns the assets
// loaded from it until it is unloaded; see Unload.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/async_operation.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

class SceneObject;
class SceneProvider;

class AssetBundle : public Object {
 public:
  AssetBundle();
  ~AssetBundle() override;
  AssetBundle(const AssetBundle&) = delete;

  // nullptr and one logged error on failure (missing or damaged file, CRC mismatch, the same
  // file already loaded). A non-zero crc must equal the CRC in the file's header.
  static AssetBundle* LoadFromFile(const std::string& path, std::uint32_t crc = 0);
  // Reads and builds the bundle at the next Engine::Step.
  static AssetBundleCreateRequest LoadFromFileAsync(const std::string& path, std::uint32_t crc = 0);
  static AssetBundle* LoadFromMemory(std::vector<std::uint8_t> bytes, std::uint32_t crc = 0);
  // Bundles loaded now, in load order.
  static std::vector<AssetBundle*> GetAllLoadedAssetBundles();

  // Asset paths as the bundle lists them (scenes excluded: see GetAllScenePaths).
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(std::string_view name) const;
  bool isStreamedSceneAssetBundle() const { return _sceneBundle; }
  // The file or URL it was loaded from; "" for a bundle loaded from memory.
  const std::string& path() const { return _path; }
  Hash128 contentHash() const { return _info.contentHash; }

  // Loads (once) and returns the asset; the same object for the same name while the bundle is
  // loaded. nullptr for an unknown name, a scene, or an asset that cannot be decoded (logged).
  Object* LoadAsset(std::string_view name);
  // nullptr when the asset is not of that type (or a subclass).
  Object* LoadAsset(std::string_view name, const TypeInfo& type);
  template <class T>
  T* LoadAsset(std::string_view name) {
    return static_cast<T*>(LoadAsset(name, TypeRegistry::Get<T>()));
  }
  AssetBundleRequest LoadAssetAsync(std::string_view name);
  AssetBundleRequest LoadAssetAsync(std::string_view name, const TypeInfo& type);

  // false: the assets loaded so far stay alive (they become loose assets, see
  // Resources::UnloadAsset); true: they are destroyed and their Refs test false. Either way the
  // bundle object itself is destroyed: do not use the pointer afterwards.
  void Unload(bool unloadAllLoadedObjects);
  // Unloads at the next Engine::Step.
  AsyncOperation UnloadAsync(bool unloadAllLoadedObjects);

  // Scene name ("Level1" for "scenes/Level1.scene.json") -> whether this bundle has it, and
  // its JSON text (read from the file each time the scene is built).
  bool HasScene(std::string_view sceneName) const;
  std::string SceneText(std::string_view sceneName) const;

 private:
  friend struct AssetBundleAccess;
  friend struct AssetBundleBuild;
  static AssetBundle* Create(std::vector<std::uint8_t> bytes, std::string path, std::uint32_t crc);
  const bundlefile::IndexEntry* Find(std::string_view name) const;

  std::string _path;
  std::string _key;  // canonical path, for the already-loaded check
  std::vector<std::uint8_t> _bytes;
  bundlefile::BundleInfo _info;
  bool _sceneBundle = false;
  // Assets decoded so far. Plain assets are owned here; templates live in the world and are
  // held by handle.
  std::map<std::string, std::unique_ptr<Object>, std::less<>> _owned;
  std::map<std::string, Ref<SceneObject>, std::less<>> _templates;
  // Assets being decoded now: a template that names itself (directly or through others) gets
  // nullptr instead of recursing.
  std::set<std::string, std::less<>> _decoding;
  std::shared_ptr<SceneProvider> _sceneProvider;  // while loaded, for scene bundles
};

}  // namespace alder
