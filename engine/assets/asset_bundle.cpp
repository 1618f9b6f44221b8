/*
 * Turns bundle bytes into a live AssetBundle and serves assets from it. Loads from a file, from
 * memory or from bytes with a named source all end in Create, which checks the bytes and adds the
 * bundle to the process-wide list that owns it. Assets are decoded from the kept bytes on request
 * and cached by path, while a scene bundle also registers a provider so that SceneManager can
 * build its scenes by name. Unload takes the bundle off the list and deletes it, so the provider
 * and the asynchronous asset loads hold a Ref and test it before use.
 */
#include "engine/assets/asset_bundle.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_bundle_access.hpp"
#include "engine/assets/asset_decoder.hpp"
#include "engine/assets/asset_messages.hpp"
#include "engine/assets/asset_names.hpp"
#include "engine/assets/asset_resolver.hpp"
#include "engine/assets/async_state.hpp"
#include "engine/assets/loose_assets.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_manager.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace alder {

namespace {

std::vector<std::unique_ptr<AssetBundle>>& Loaded() {
  static std::vector<std::unique_ptr<AssetBundle>> bundles;
  return bundles;
}

// Gives different spellings of one existing file the same key by resolving links and dot segments.
// If that fails, the path as given is the key.
std::string FileKey(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

// True only when the whole file was read: the count read must equal the size taken beforehand, so
// a file that shrinks in between fails. On that failure `out` has already been resized, so callers
// must ignore it.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.resize(size);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

// Scenes of one loaded scene bundle, for SceneManager::LoadScene by name.
class BundleSceneProvider final : public SceneProvider {
 public:
  explicit BundleSceneProvider(AssetBundle* bundle) : _bundle(bundle) {}
  bool HasScene(std::string_view name) const override {
    auto* bundle = static_cast<AssetBundle*>(_bundle.get());
    return bundle && bundle->HasScene(name);
  }
  void BuildScene(std::string_view name) override {
    auto* bundle = static_cast<AssetBundle*>(_bundle.get());
    if (!bundle) return;
    const std::string text = bundle->SceneText(name);
    if (!text.empty()) SceneFiles::LoadTextInto(text, name);
  }

 private:
  // A Ref, because SceneManager shares the provider and may hold it longer than the bundle lives.
  // Once the bundle is gone, no scene is reported or built.
  Ref<Object> _bundle;
};

}  // namespace

AssetBundle::AssetBundle() = default;
AssetBundle::~AssetBundle() = default;

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, std::uint32_t crc) {
  const std::string key = FileKey(path);
  // Bundles made from memory or from a named source keep an empty key, so they never block a file
  // load.
  for (const auto& b : Loaded())
    if (!b->_key.empty() && b->_key == key) {
      Debug::LogError(assetmsg::AlreadyLoaded(path));
      return nullptr;
    }
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Debug::LogError(assetmsg::CannotOpen(path));
    return nullptr;
  }
  AssetBundle* bundle = Create(std::move(bytes), path, crc);
  if (bundle) bundle->_key = key;
  return bundle;
}

AssetBundleCreateRequest AssetBundle::LoadFromFileAsync(const std::string& path,
                                                        std::uint32_t crc) {
  return AssetBundleCreateRequest(detail::StartAsync(
      [path, crc](detail::AsyncState& s) { s.asset = LoadFromFile(path, crc); }));
}

AssetBundle* AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::uint32_t crc) {
  return Create(std::move(bytes), "", crc);
}

// The order of the checks matters: the stored CRC is known only after the header information
// parses, then the bytes are compared with it, and last the caller's expected value, where 0 means
// no expectation. Each failure logs and returns before anything is registered.
AssetBundle* AssetBundle::Create(std::vector<std::uint8_t> bytes, std::string path,
                                 std::uint32_t crc) {
  const std::string_view label = path.empty() ? assetmsg::kMemoryBundle : std::string_view(path);
  bundlefile::BundleInfo info;
  try {
    info = bundlefile::ReadBundleInfo(bytes);
  } catch (const FormatException& e) {
    Debug::LogError(assetmsg::Damaged(label, e.what()));
    return nullptr;
  }
  if (bundlefile::ComputeCrc(bytes) != info.crc) {
    Debug::LogError(assetmsg::Damaged(label, "CRC mismatch"));
    return nullptr;
  }
  if (crc != 0 && crc != info.crc) {
    Debug::LogError(assetmsg::CrcMismatch(label, crc, info.crc));
    return nullptr;
  }
  InstallAssetResolver();
  auto bundle = std::make_unique<AssetBundle>();
  // The name must be taken before `path` is moved from below. For example, "data/level.bundle" is
  // named "level.bundle".
  bundle->set_name(path.empty() ? std::string() : std::filesystem::path(path).filename().string());
  bundle->_path = std::move(path);
  bundle->_bytes = std::move(bytes);
  bundle->_info = std::move(info);
  bundle->_sceneBundle = (bundle->_info.flags & bundlefile::kFlagSceneBundle) != 0;
  if (bundle->_sceneBundle) {
    // Moving the unique_ptr into the list later does not move the bundle itself, so the pointer
    // given to the provider stays valid.
    bundle->_sceneProvider = std::make_shared<BundleSceneProvider>(bundle.get());
    SceneManager::AddProvider(bundle->_sceneProvider);
  }
  Loaded().push_back(std::move(bundle));
  return Loaded().back().get();
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<AssetBundle*> out;
  for (const auto& b : Loaded()) out.push_back(b.get());
  return out;
}
ALDER_REGISTER_RESET(reset_order::kContent, [] {
  // Iterates over a copy of the list, because each Unload erases an entry from Loaded().
  for (AssetBundle* bundle : AssetBundle::GetAllLoadedAssetBundles()) bundle->Unload(true);
});

// Binary search, so the index entries must be sorted by path. The match is exact and
// case-sensitive.
const bundlefile::IndexEntry* AssetBundle::Find(std::string_view name) const {
  const auto& entries = _info.entries;
  auto it = std::lower_bound(
      entries.begin(), entries.end(), name,
      [](const bundlefile::IndexEntry& e, std::string_view n) { return e.path < n; });
  return it != entries.end() && it->path == name ? &*it : nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  for (const auto& e : _info.entries)
    if (e.kind != bundlefile::AssetKind::Scene) out.push_back(e.path);
  return out;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> out;
  for (const auto& e : _info.entries)
    if (e.kind == bundlefile::AssetKind::Scene) out.push_back(e.path);
  return out;
}

bool AssetBundle::Contains(std::string_view name) const { return Find(name) != nullptr; }

// Scans every entry, since the index is ordered by full path and a stem such as "Level1" cannot be
// searched for in that order.
bool AssetBundle::HasScene(std::string_view sceneName) const {
  for (const auto& e : _info.entries)
    if (e.kind == bundlefile::AssetKind::Scene &&
        (e.path == sceneName || assetnames::Stem(e.path) == sceneName))
      return true;
  return false;
}

// Matches names as HasScene does. When two scenes share a stem, the first in index order wins. An
// empty string means either an unknown scene or a payload that could not be read, and BuildScene
// then builds nothing.
std::string AssetBundle::SceneText(std::string_view sceneName) const {
  for (const auto& e : _info.entries) {
    if (e.kind != bundlefile::AssetKind::Scene ||
        (e.path != sceneName && assetnames::Stem(e.path) != sceneName))
      continue;
    try {
      std::vector<std::uint8_t> bytes = bundlefile::ReadPayload(_bytes, e);
      return std::string(bytes.begin(), bytes.end());
    } catch (const FormatException& error) {
      Debug::LogError(assetmsg::AssetFailed(e.path, _path.empty() ? assetmsg::kMemoryBundle : _path,
                                            error.what()));
      return {};
    }
  }
  return {};
}

Object* AssetBundle::LoadAsset(std::string_view name) {
  const bundlefile::IndexEntry* entry = Find(name);
  if (!entry || entry->kind == bundlefile::AssetKind::Scene) return nullptr;
  if (auto it = _owned.find(name); it != _owned.end()) return it->second.get();
  // A template root can be destroyed in the world while the bundle stays loaded. Its Ref then
  // tests false and the asset is decoded again.
  if (auto it = _templates.find(name); it != _templates.end() && it->second)
    return it->second.get();
  if (_decoding.contains(name)) return nullptr;

  _decoding.insert(entry->path);
  // Clears the mark on every way out, exceptions included. A mark left behind would make later
  // requests for an asset that failed to decode return nullptr without trying.
  struct Done {
    std::set<std::string, std::less<>>& set;
    const std::string& path;
    ~Done() { set.erase(path); }
  } done{_decoding, entry->path};
  try {
    // Lets the decoder fetch textures that an asset names. Going back through LoadAsset means a
    // texture shared by several assets is decoded once and owned by this bundle. The entry's kind
    // is checked first because the static_cast would not notice another type.
    auto textures = [this](std::string_view texture) -> Texture2D* {
      const bundlefile::IndexEntry* t = Find(texture);
      return t && t->kind == bundlefile::AssetKind::Texture
                 ? static_cast<Texture2D*>(LoadAsset(texture))
                 : nullptr;
    };
    std::vector<std::uint8_t> scratch;
    detail::DecodedAsset decoded =
        detail::DecodeAsset(entry->kind, assetnames::Stem(entry->path),
                            bundlefile::PayloadView(_bytes, *entry, scratch), textures);
    if (decoded.owned) {
      // The raw pointer is read first, as the move below empties `decoded.owned`.
      Object* asset = decoded.owned.get();
      _owned[entry->path] = std::move(decoded.owned);
      return asset;
    }
    if (decoded.templateRoot) {
      _templates[entry->path] = Ref<SceneObject>(decoded.templateRoot);
      return decoded.templateRoot;
    }
  } catch (const Exception& e) {
    Debug::LogError(assetmsg::AssetFailed(
        entry->path, _path.empty() ? assetmsg::kMemoryBundle : _path, e.what()));
  }
  return nullptr;
}

// The type is tested after loading, so a request with the wrong type still decodes the asset and
// leaves it cached.
Object* AssetBundle::LoadAsset(std::string_view name, const TypeInfo& type) {
  Object* asset = LoadAsset(name);
  return asset && type.IsAssignableFrom(asset->GetType()) ? asset : nullptr;
}

AssetBundleRequest AssetBundle::LoadAssetAsync(std::string_view name) {
  // The name is copied because the caller's view may have ended when the work runs. If the bundle
  // was unloaded meanwhile, the request finishes with no asset.
  return AssetBundleRequest(detail::StartAsync(
      [self = Ref<Object>(this), name = std::string(name)](detail::AsyncState& s) {
        auto* bundle = static_cast<AssetBundle*>(self.get());
        if (!bundle) return;
        if (Object* asset = bundle->LoadAsset(name)) {
          s.asset = asset;
          s.allAssets.emplace_back(asset);
        }
      }));
}

AssetBundleRequest AssetBundle::LoadAssetAsync(std::string_view name, const TypeInfo& type) {
  // Only the address of the TypeInfo is captured, so it must outlive the request.
  return AssetBundleRequest(detail::StartAsync(
      [self = Ref<Object>(this), name = std::string(name), type = &type](detail::AsyncState& s) {
        auto* bundle = static_cast<AssetBundle*>(self.get());
        if (!bundle) return;
        if (Object* asset = bundle->LoadAsset(name, *type)) {
          s.asset = asset;
          s.allAssets.emplace_back(asset);
        }
      }));
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // The provider goes first, so that SceneManager stops offering scenes of a bundle about to be
  // deleted.
  if (_sceneProvider) SceneManager::RemoveProvider(_sceneProvider);
  _sceneProvider.reset();
  // Taking our own ownership out of the list: `this` is deleted when `self` goes, at the end.
  std::unique_ptr<AssetBundle> self;
  auto& loaded = Loaded();
  auto it =
      std::find_if(loaded.begin(), loaded.end(), [this](const auto& b) { return b.get() == this; });
  if (it != loaded.end()) {
    self = std::move(*it);
    loaded.erase(it);
  }
  if (unloadAllLoadedObjects) {
    // Templates are destroyed while the owned assets still exist, since a template may use
    // textures held in `_owned`.
    for (auto& [path, root] : _templates)
      if (root) DestroyImmediate(root.get());
    _owned.clear();
  } else {
    // Only owned assets need a new owner. Templates live in the world and stay there when their
    // Refs are dropped below.
    for (auto& [path, asset] : _owned) detail::AdoptLooseAsset(std::move(asset));
  }
  _owned.clear();
  _templates.clear();
}

AsyncOperation AssetBundle::UnloadAsync(bool unloadAllLoadedObjects) {
  return AsyncOperation(
      detail::StartAsync([self = Ref<Object>(this), unloadAllLoadedObjects](detail::AsyncState&) {
        if (auto* bundle = static_cast<AssetBundle*>(self.get()))
          bundle->Unload(unloadAllLoadedObjects);
      }));
}

AssetBundle* AssetBundleBuild::FromBytes(std::vector<std::uint8_t> bytes, std::string source,
                                         std::uint32_t crc) {
  return AssetBundle::Create(std::move(bytes), std::move(source), crc);
}

// Searches by pointer through the owned assets of every loaded bundle. Template roots are not
// among them, so passing one returns false.
bool AssetBundleAccess::DestroyAsset(const Object* asset) {
  for (const auto& bundle : Loaded())
    for (auto it = bundle->_owned.begin(); it != bundle->_owned.end(); ++it)
      if (it->second.get() == asset) {
        // Taken out of the map before it dies: the asset is deleted on return, when the bundle no
        // longer lists it.
        std::unique_ptr<Object> doomed = std::move(it->second);
        bundle->_owned.erase(it);
        return true;
      }
  return false;
}

}  // namespace alder

ALDER_TYPE(alder::AssetBundle, alder::Object, "Alder.AssetBundle");
