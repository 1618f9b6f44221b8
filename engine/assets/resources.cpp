/*
 * Loads assets from files below a root folder and keeps one object per file in a process-wide
 * store. Lookups by path try the known suffixes, folder lookups list the directory, and both end
 * in LoadFile, which answers from the store or reads and decodes the file. Decoding a sprite can
 * come back through Resources::Load for its texture, so LoadFile must cope with being entered
 * again. Files that fail are logged and not stored, so a later call tries them again.
 */
#include "engine/assets/resources.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/asset_bundle_access.hpp"
#include "engine/assets/asset_decoder.hpp"
#include "engine/assets/asset_messages.hpp"
#include "engine/assets/asset_names.hpp"
#include "engine/assets/asset_resolver.hpp"
#include "engine/assets/async_state.hpp"
#include "engine/assets/loose_assets.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {

namespace {

namespace fs = std::filesystem;
using bundlefile::AssetKind;

// A decoded asset is either owned here or, for a template, referred to through templateRoot. get()
// can therefore become null for a stored entry once the template is gone.
struct Loaded {
  std::unique_ptr<Object> owned;
  Ref<SceneObject> templateRoot;
  Object* get() const { return owned ? owned.get() : templateRoot.get(); }
};

struct Store {
  // Empty means the default folder, which root() derives from the application's data path on each
  // call.
  std::string root;
  // By file path relative to the root ("UI/Icon.png"): one object per file.
  std::map<std::string, Loaded, std::less<>> loaded;
  std::vector<std::string> loading;  // files being decoded now (a sprite naming itself)
};

Store& S() {
  static Store store;
  return store;
}

fs::path Root() { return fs::path(Resources::root()); }

// A store path is relative and made of plain segments; anything that could climb out of the
// root or name another drive is refused, not interpreted.
bool IsInsideRoot(std::string_view path) {
  // Backslashes and colons are refused on every platform, so the same path is judged alike
  // everywhere.
  if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos)
    return false;
  if (!path.empty() && path.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes path.size(), so the last segment is tested too. Only a segment that is
  // exactly ".." is refused: "UI/../Icon" fails, "UI/a..b" passes. An empty path passes and stands
  // for the root itself, which LoadFolder accepts.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool CheckPath(std::string_view path) {
  if (IsInsideRoot(path)) return true;
  Debug::LogError(assetmsg::ResourcePathRejected(path));
  return false;
}

// "UI" and "UI/" both give "UI/Icon.png", so either spelling reaches the same store key.
std::string Join(std::string_view folder, std::string_view file) {
  if (folder.empty()) return std::string(file);
  std::string out(folder);
  if (out.back() != '/') out += '/';
  return out + std::string(file);
}

Object* LoadFile(const std::string& relative, AssetKind kind, const std::string& stem);

Texture2D* SpriteTexture(std::string_view texture) {
  // The cast relies on Load with a type returning either null or an object assignable to that
  // type.
  return static_cast<Texture2D*>(Resources::Load(texture, TypeRegistry::Get<Texture2D>()));
}

Object* LoadFile(const std::string& relative, AssetKind kind, const std::string& stem) {
  Store& store = S();
  if (auto it = store.loaded.find(relative); it != store.loaded.end()) {
    if (Object* asset = it->second.get()) return asset;
    store.loaded.erase(it);  // a template destroyed by an engine reset
  }
  // Reached when decoding this file asks for the file itself, directly or through others. Null
  // ends the recursion, which would otherwise not stop.
  if (std::find(store.loading.begin(), store.loading.end(), relative) != store.loading.end())
    return nullptr;

  std::vector<std::uint8_t> bytes;
  {
    const fs::path file = Root() / relative;
    std::ifstream in(file, std::ios::binary);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (!in || error) {
      Debug::LogError(assetmsg::ResourceFailed(relative, "cannot read the file"));
      return nullptr;
    }
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken gives a short read and is refused, not decoded
    // with a tail of zeros.
    if (in.gcount() != static_cast<std::streamsize>(size)) {
      Debug::LogError(assetmsg::ResourceFailed(relative, "cannot read the file"));
      return nullptr;
    }
  }
  store.loading.push_back(relative);
  // Removes the name on every way out, including an exception from the decoder. Nested loads have
  // removed theirs by then, so the last element is this file's own.
  struct Done {
    std::vector<std::string>& loading;
    ~Done() { loading.pop_back(); }
  } done{store.loading};
  try {
    detail::DecodedAsset decoded = detail::DecodeAsset(kind, stem, bytes, &SpriteTexture);
    Loaded entry;
    entry.owned = std::move(decoded.owned);
    entry.templateRoot = decoded.templateRoot;
    // Taken before the entry is moved into the store; moving the unique_ptr does not move the
    // object, so the pointer stays good.
    Object* asset = entry.get();
    if (asset) S().loaded[relative] = std::move(entry);
    return asset;
  } catch (const Exception& e) {
    Debug::LogError(assetmsg::ResourceFailed(relative, e.what()));
    return nullptr;
  }
}

// Judges by kind alone, so files of an unwanted type are passed over without being read.
bool KindGives(AssetKind kind, const TypeInfo* type) {
  if (!type) return true;
  return type->IsAssignableFrom(detail::TypeOfKind(kind));
}

Object* LoadPath(std::string_view path, const TypeInfo* type) {
  InstallAssetResolver();
  if (path.empty() || !CheckPath(path)) return nullptr;
  const std::size_t slash = path.find_last_of('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view()
                                                           : path.substr(0, slash));
  const std::string stem(slash == std::string_view::npos ? path : path.substr(slash + 1));
  std::error_code error;
  // The order of the suffixes decides between files with the same stem. The first existing file of
  // a fitting kind is final: if it fails to load, later suffixes are not tried.
  for (std::string_view suffix : assetnames::kResourceSuffixes) {
    const std::string fileName = stem + std::string(suffix);
    const auto classified = assetnames::ClassifyResourceFile(fileName);
    // "X.template" must not find "X.template.json" as a ".json" text.
    if (!classified || classified->stem != stem || !KindGives(classified->kind, type)) continue;
    const std::string relative = Join(folder, fileName);
    if (!fs::is_regular_file(Root() / relative, error)) continue;
    Object* asset = LoadFile(relative, classified->kind, stem);
    if (!asset) return nullptr;
    // The kind only predicted the type; the object itself decides. A mismatch gives null, though
    // the object stays in the store.
    if (type && !type->IsAssignableFrom(asset->GetType())) return nullptr;
    return asset;
  }
  return nullptr;
}

std::vector<Object*> LoadFolder(std::string_view folder, const TypeInfo* type) {
  InstallAssetResolver();
  std::vector<Object*> out;
  if (!CheckPath(folder)) return out;
  std::error_code error;
  const fs::path dir = Root() / std::string(folder);
  if (!fs::is_directory(dir, error)) return out;
  std::vector<std::string> files;
  // Takes the files directly in the folder and does not descend into subfolders.
  for (const auto& item : fs::directory_iterator(dir, error))
    if (item.is_regular_file(error)) files.push_back(item.path().filename().string());
  // Directory order is unspecified, so sorting makes the result repeatable. Files that fail to
  // load are left out.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    const auto classified = assetnames::ClassifyResourceFile(file);
    if (!classified || !KindGives(classified->kind, type)) continue;
    if (Object* asset = LoadFile(Join(folder, file), classified->kind, classified->stem))
      out.push_back(asset);
  }
  return out;
}

ResourceRequest StartLoad(std::string_view path, const TypeInfo* type) {
  // The path is copied into the callback so that it does not depend on the caller's string. The
  // type is held by pointer and must outlive the request.
  return ResourceRequest(detail::StartAsync(
      [path = std::string(path), type](detail::AsyncState& s) { s.asset = LoadPath(path, type); }));
}

}  // namespace

void Resources::SetRoot(std::string folder) { S().root = std::move(folder); }

std::string Resources::root() {
  return S().root.empty() ? (fs::path(Application::dataPath()) / "Resources").string() : S().root;
}

Object* Resources::Load(std::string_view path) { return LoadPath(path, nullptr); }
Object* Resources::Load(std::string_view path, const TypeInfo& type) {
  return LoadPath(path, &type);
}
ResourceRequest Resources::LoadAsync(std::string_view path) { return StartLoad(path, nullptr); }
ResourceRequest Resources::LoadAsync(std::string_view path, const TypeInfo& type) {
  return StartLoad(path, &type);
}
std::vector<Object*> Resources::LoadAll(std::string_view folder) {
  return LoadFolder(folder, nullptr);
}
std::vector<Object*> Resources::LoadAll(std::string_view folder, const TypeInfo& type) {
  return LoadFolder(folder, &type);
}

// Looks for the asset in the store, then among the loose assets, and leaves anything else to
// AssetBundleAccess. Scene objects, components and bundles are refused with an error, which
// includes templates loaded from here.
void Resources::UnloadAsset(Object* asset) {
  if (!asset) return;
  if (dynamic_cast<SceneObject*>(asset) || dynamic_cast<Component*>(asset) ||
      dynamic_cast<AssetBundle*>(asset)) {
    Debug::LogError(assetmsg::kUnloadAssetRefused);
    return;
  }
  Store& store = S();
  for (auto it = store.loaded.begin(); it != store.loaded.end(); ++it)
    if (it->second.owned.get() == asset) {
      // Moved out first, so the object is destroyed on return, after its entry has left the map.
      std::unique_ptr<Object> doomed = std::move(it->second.owned);
      store.loaded.erase(it);
      return;
    }
  if (detail::DestroyLooseAsset(asset)) return;
  AssetBundleAccess::DestroyAsset(asset);
}

void Resources::UnloadAll() {
  Store& store = S();
  std::map<std::string, Loaded, std::less<>> doomed;
  // Swapping first means that a destructor that reaches the store finds it empty instead of a map
  // being cleared.
  doomed.swap(store.loaded);
  doomed.clear();
  detail::DestroyAllLooseAssets();
}
// After the bundles, in the order the fixtures have always unloaded them.
ALDER_REGISTER_RESET(reset_order::kContent + 1, &Resources::UnloadAll);

}  // namespace alder
