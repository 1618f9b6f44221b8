#pragma once
// The built-in resource store: a folder installed with the program,
// "<Application::dataPath()>/Resources" unless SetRoot names another. Paths are relative to it,
// use "/" and leave out the extension ("GameVersion", "UI/Icon"); the extension picks the kind:
//   ".txt", ".json", ".bytes"       TextAsset
//   ".png"                          Texture2D
//   ".wav", ".ogg", ".flac"         AudioClip
//   ".sprite.json"                  Sprite (description as in sprite.hpp; "texture" is a path
//                                   of this store)
//   ".template.json"                scene-object template (SceneObject)
// A path that leaves the root (a ".." part, an absolute path, a "\") loads nothing and is logged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/async_operation.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

class Object;
class TypeInfo;

class Resources {
 public:
  static void SetRoot(std::string folder);  // "" = default
  static std::string root();

  // The same object for the same path until UnloadAsset. nullptr when nothing is found.
  static Object* Load(std::string_view path);
  // The first file of that path whose kind gives an object of that type (or a subclass).
  static Object* Load(std::string_view path, const TypeInfo& type);
  template <class T>
  static T* Load(std::string_view path) {
    return static_cast<T*>(Load(path, TypeRegistry::Get<T>()));
  }
  // Loads at the next Engine::Step.
  static ResourceRequest LoadAsync(std::string_view path);
  static ResourceRequest LoadAsync(std::string_view path, const TypeInfo& type);
  // Every asset directly in that folder ("" = the root), sorted by file name; object names are
  // the file stems.
  static std::vector<Object*> LoadAll(std::string_view folder);
  static std::vector<Object*> LoadAll(std::string_view folder, const TypeInfo& type);
  // Destroys a loaded asset (its Refs test false); the next Load reads the file again. Also
  // takes loose assets left by AssetBundle::Unload(false). Scene objects, templates and
  // components are refused with a logged error.
  static void UnloadAsset(Object* asset);
  // Destroys every loaded resource and loose asset.
  static void UnloadAll();
};

}  // namespace alder
