#pragma once
// Scenes and templates read from and written to JSON. The format and every message it logs are
// in docs/scene-format.md.
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/scenefile/asset_hooks.hpp"

namespace alder {

class SceneObject;

class SceneFiles {
 public:
  // Used by every load from now on; empty (the default) resolves no asset reference.
  static void SetAssetResolver(AssetResolver resolver);
  // Used by Write without a namer of its own; empty (the default) names nothing.
  static void SetAssetNamer(AssetNamer namer);

  // Builds the document's objects in the active scene and wakes them. Returns the root objects
  // in file order that are alive after waking; empty when the document has a structural error.
  // `sceneName` names the file in messages.
  static std::vector<SceneObject*> LoadInto(const nlohmann::json& document,
                                            std::string_view sceneName);
  static std::vector<SceneObject*> LoadTextInto(std::string_view text, std::string_view sceneName);

  // Builds the document's single root hierarchy as a template (asleep, in no scene, never found;
  // clone it with alder::Instantiate). nullptr on a structural error.
  static SceneObject* LoadTemplate(const nlohmann::json& document, std::string_view name);
  static SceneObject* LoadTemplateText(std::string_view text, std::string_view name);

  // The document for `roots` and everything below them.
  static nlohmann::json Write(const std::vector<SceneObject*>& roots);
  static nlohmann::json Write(const std::vector<SceneObject*>& roots, const AssetNamer& namer);
};

}  // namespace alder
