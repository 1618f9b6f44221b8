#pragma once
// The parent links of a scene document must form a forest of bounded depth.
#include <optional>
#include <string>

namespace alder::scenefile {

struct SceneDocument;

// The message of the first problem (a parent cycle, or nesting beyond kMaxNestingLevels), or
// nothing when the parent links are sound.
std::optional<std::string> CheckHierarchy(const SceneDocument& doc);

}  // namespace alder::scenefile
