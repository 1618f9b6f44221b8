#pragma once
// The checked contents of a scene file: everything the builder needs, with every structural
// rule of docs/scene-format.md already enforced, so that building never has to stop halfway.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scenefile/scene_file_messages.hpp"

namespace alder::scenefile {

inline constexpr std::size_t kNoParent = static_cast<std::size_t>(-1);
// Deeper hierarchies would only exhaust the stack of the recursive activation and destroy walks.
inline constexpr std::size_t kMaxNestingLevels = 1000;

struct ComponentEntry {
  std::int64_t id = 0;  // 0: the file gives none
  std::string type;
  bool enabled = true;
  const nlohmann::json* fields = nullptr;  // points into the document; null when absent
};

struct ObjectEntry {
  std::int64_t id = 0;
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  std::int64_t parentId = 0;
  std::size_t parent = kNoParent;  // index into SceneDocument::objects
  bool parentMissing = false;      // parentId named nothing: loaded as a root, reported at build
  Vector3 position = Vector3::zero();
  Quaternion rotation = Quaternion::identity();
  Vector3 scale = Vector3::one();
  std::vector<ComponentEntry> components;
};

struct SceneDocument {
  std::vector<ObjectEntry> objects;  // file order
  std::vector<std::size_t> roots;    // indices of the root objects, file order
};

// Checks `json` and extracts its entries. On a structural error, logs it (one line, with the
// file's prefix) and returns nothing. The document must outlive the result (component fields
// point into it).
std::optional<SceneDocument> ReadDocument(const nlohmann::json& json, FileKind kind,
                                          std::string_view fileName);

}  // namespace alder::scenefile
