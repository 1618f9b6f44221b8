/*
 * Static entry points for loading and writing scenes. Each load builds a short-lived SceneReader
 * with its file kind and the shared resolver; each write goes to WriteScene with a namer. The
 * hooks are state of the whole program, so they must be set before the loads and writes that need
 * them.
 */
#include "engine/core/scenefile/scene_files.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/scenefile/scene_reader.hpp"
#include "engine/core/scenefile/scene_writer.hpp"

namespace alder {

namespace {
struct Hooks {
  AssetResolver resolver;
  AssetNamer namer;
};
// A function-local static is constructed on first use, so a hook can be set even while other
// static objects are still being initialized.
Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

// Empty after a load error; otherwise the document check has ensured exactly one root.
SceneObject* OnlyRoot(const std::vector<SceneObject*>& roots) {
  return roots.empty() ? nullptr : roots.front();
}
}  // namespace

void SceneFiles::SetAssetResolver(AssetResolver resolver) {
  TheHooks().resolver = std::move(resolver);
}

void SceneFiles::SetAssetNamer(AssetNamer namer) { TheHooks().namer = std::move(namer); }

std::vector<SceneObject*> SceneFiles::LoadInto(const nlohmann::json& document,
                                               std::string_view sceneName) {
  return scenefile::SceneReader(scenefile::FileKind::Scene, sceneName, TheHooks().resolver)
      .Load(document);
}

std::vector<SceneObject*> SceneFiles::LoadTextInto(std::string_view text,
                                                   std::string_view sceneName) {
  return scenefile::SceneReader(scenefile::FileKind::Scene, sceneName, TheHooks().resolver)
      .LoadText(text);
}

SceneObject* SceneFiles::LoadTemplate(const nlohmann::json& document, std::string_view name) {
  return OnlyRoot(scenefile::SceneReader(scenefile::FileKind::Template, name, TheHooks().resolver)
                      .Load(document));
}

SceneObject* SceneFiles::LoadTemplateText(std::string_view text, std::string_view name) {
  return OnlyRoot(scenefile::SceneReader(scenefile::FileKind::Template, name, TheHooks().resolver)
                      .LoadText(text));
}

nlohmann::json SceneFiles::Write(const std::vector<SceneObject*>& roots) {
  return scenefile::WriteScene(roots, TheHooks().namer);
}

// Uses the given namer even if it is empty; it does not fall back to the shared one.
nlohmann::json SceneFiles::Write(const std::vector<SceneObject*>& roots, const AssetNamer& namer) {
  return scenefile::WriteScene(roots, namer);
}

}  // namespace alder
