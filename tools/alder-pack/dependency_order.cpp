/*
 * Walks the dependency graph depth-first from each bundle in turn, appending a name after the walk
 * below it has returned, so what a bundle needs stands before it. Each root starts with its own
 * order, done set and stack; the roots share just the name lookup, which points into `rules`.
 */
#include "tools/alder-pack/dependency_order.hpp"

#include <algorithm>
#include <functional>
#include <set>

#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

std::map<std::string, std::vector<std::string>> AllDependencies(const Rules& rules) {
  std::map<std::string, const BundleRule*> byName;
  for (const BundleRule& bundle : rules.bundles) byName[bundle.name] = &bundle;

  std::map<std::string, std::vector<std::string>> result;
  for (const BundleRule& root : rules.bundles) {
    std::vector<std::string> order;
    std::set<std::string> done;
    std::vector<std::string> stack;  // the path from the root, to report a cycle
    std::function<void(const BundleRule&)> visit = [&](const BundleRule& bundle) {
      stack.push_back(bundle.name);
      for (const std::string& name : bundle.dependencies) {
        // Looked up before `done`, or a cycle would recurse without end. With a -> b -> a, the
        // stack is [a, b] when a turns up again.
        const auto open = std::find(stack.begin(), stack.end(), name);
        if (open != stack.end()) {
          std::string cycle;
          for (auto it = open; it != stack.end(); ++it) cycle += *it + " -> ";
          throw PackError(rules.file.string() + ": dependency cycle: " + cycle + name);
        }
        if (done.count(name)) continue;
        visit(*byName.at(name));
        done.insert(name);
        order.push_back(name);
      }
      stack.pop_back();
    };
    visit(root);
    result[root.name] = std::move(order);
  }
  return result;
}

}  // namespace alder::pack
