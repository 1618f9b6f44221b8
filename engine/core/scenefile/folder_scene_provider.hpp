#pragma once
// Scenes and templates kept as files in one folder: scene "Level1" is
// "<folder>/Level1.scene.json", template "Bullet" is "<folder>/Bullet.template.json".
#include <filesystem>
#include <string_view>

#include "engine/core/scene/scene_manager.hpp"

namespace alder {

class SceneObject;

class FolderSceneProvider final : public SceneProvider {
 public:
  explicit FolderSceneProvider(std::filesystem::path folder) : _folder(std::move(folder)) {}

  const std::filesystem::path& folder() const noexcept { return _folder; }

  // False for a name that could leave the folder (logged as an error) and for a missing file.
  bool HasScene(std::string_view name) const override;
  void BuildScene(std::string_view name) override;

 private:
  std::filesystem::path _folder;
};

// The template "<folder>/<name>.template.json", or nullptr (a rejected name, a file that
// cannot be read, or a structural error in it; each logged).
SceneObject* LoadTemplateFile(const std::filesystem::path& folder, std::string_view name);

}  // namespace alder
