#include "engine/core/scenefile/scene_hierarchy_check.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/scenefile/scene_document.hpp"

namespace alder::scenefile {

std::optional<std::string> CheckHierarchy(const SceneDocument& doc) {
  const std::size_t n = doc.objects.size();
  // Iterative on purpose: a hostile file may chain any number of objects.
  enum : unsigned char { Unvisited, OnPath, Done };
  std::vector<unsigned char> state(n, Unvisited);
  std::vector<std::size_t> level(n, 0);  // roots are at level 1
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < n; ++start) {
    path.clear();
    std::size_t at = start;
    while (at != kNoParent && state[at] == Unvisited) {
      state[at] = OnPath;
      path.push_back(at);
      at = doc.objects[at].parent;
    }
    if (at != kNoParent && state[at] == OnPath) {
      // The cycle is the tail of the path from `at`; name its first member in file order.
      auto first = std::find(path.begin(), path.end(), at);
      const std::size_t shown = *std::min_element(first, path.end());
      return ParentCycle(doc.objects[shown].name, doc.objects[shown].id);
    }
    std::size_t below = at == kNoParent ? 0 : level[at];
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      level[*it] = ++below;
      state[*it] = Done;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (level[i] > kMaxNestingLevels)
      return NestedTooDeep(doc.objects[i].name, doc.objects[i].id, kMaxNestingLevels);
  return std::nullopt;
}

}  // namespace alder::scenefile
