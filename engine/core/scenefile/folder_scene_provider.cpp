/*
 * Turns a scene or template name into a file path in a given folder, reads the file whole and
 * hands its text to SceneFiles. Each entry point checks the name with IsPlainName before building
 * a path from it. When loading, a refused name or an unreadable file is logged and SceneFiles is
 * not called.
 */
#include "engine/core/scenefile/folder_scene_provider.hpp"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/log/debug.hpp"
#include "engine/core/scenefile/scene_file_messages.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace alder {

namespace {

constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr std::string_view kTemplateSuffix = ".template.json";

// A name is a plain file name stem; anything that could climb out of the folder (or into a
// subfolder) is refused rather than interpreted.
bool IsPlainName(std::string_view name) {
  // The test for ".." matches anywhere, so "a..b" is refused too, while "a.b" passes.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view name,
                              std::string_view suffix) {
  // Joined as strings first, since a second `/` would make the suffix its own path element:
  // "intro" gives folder/intro.scene.json.
  return folder / (std::string(name) + std::string(suffix));
}

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::error_code error;
  // With an error code, a failed lookup returns false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only `in` is checked: an empty file sets failbit on `text`, yet still counts as read and
  // yields "".
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

std::optional<std::string> ReadOrLog(const std::filesystem::path& path) {
  std::optional<std::string> text = ReadText(path);
  if (!text) Debug::LogError(scenefile::CannotRead(path.string()));
  return text;
}

}  // namespace

bool FolderSceneProvider::HasScene(std::string_view name) const {
  if (!IsPlainName(name)) {
    Debug::LogError(scenefile::RejectedName(name));
    return false;
  }
  std::error_code error;
  // A missing file is a plain false here, with nothing logged.
  return std::filesystem::is_regular_file(FileFor(_folder, name, kSceneSuffix), error);
}

void FolderSceneProvider::BuildScene(std::string_view name) {
  if (!IsPlainName(name)) {
    Debug::LogError(scenefile::RejectedName(name));
    return;
  }
  // The file may have gone between the request and the frame that builds the scene.
  if (std::optional<std::string> text = ReadOrLog(FileFor(_folder, name, kSceneSuffix)))
    SceneFiles::LoadTextInto(*text, name);
}

SceneObject* LoadTemplateFile(const std::filesystem::path& folder, std::string_view name) {
  if (!IsPlainName(name)) {
    Debug::LogError(scenefile::RejectedName(name));
    return nullptr;
  }
  std::optional<std::string> text = ReadOrLog(FileFor(folder, name, kTemplateSuffix));
  return text ? SceneFiles::LoadTemplateText(*text, name) : nullptr;
}

}  // namespace alder
