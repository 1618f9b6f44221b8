#pragma once
// Builds the objects of a scene file. The file is checked whole first (scene_document.hpp), so a
// structural error creates nothing; what is built is built asleep and woken at the end, root by
// root, once every field and parent is in place.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/scenefile/asset_hooks.hpp"
#include "engine/core/scenefile/scene_file_messages.hpp"

namespace alder {

class SceneObject;

namespace scenefile {

class SceneReader {
 public:
  SceneReader(FileKind kind, std::string_view fileName, AssetResolver assets)
      : _kind(kind), _fileName(fileName), _assets(std::move(assets)) {}

  // Scene: the root objects, in file order, that are still alive after waking up (an Awake may
  // destroy one). Template: the template root alone. Empty on a structural error.
  std::vector<SceneObject*> Load(const nlohmann::json& document);
  // The text form; invalid JSON is a structural error.
  std::vector<SceneObject*> LoadText(std::string_view text);

 private:
  FileKind _kind;
  std::string _fileName;
  AssetResolver _assets;
};

}  // namespace scenefile
}  // namespace alder
