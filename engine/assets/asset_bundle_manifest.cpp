/*
 * Answers which bundles need which others, from entries sorted by name at construction. Lookups
 * binary-search that list, and an unknown name yields an empty or default result, not an error.
 */
#include "engine/assets/asset_bundle_manifest.hpp"

#include <algorithm>
#include <set>

#include "engine/core/reflection/reflect.hpp"

namespace alder {

AssetBundleManifest::AssetBundleManifest(std::vector<bundlefile::ManifestEntry> entries)
    : Object(std::string(bundlefile::kManifestAssetName)), _entries(std::move(entries)) {
  // Find depends on this order, so `_entries` must not be reordered or appended to later.
  std::sort(_entries.begin(), _entries.end(),
            [](const auto& a, const auto& b) { return a.bundleName < b.bundleName; });
}

const bundlefile::ManifestEntry* AssetBundleManifest::Find(std::string_view bundleName) const {
  auto it = std::lower_bound(_entries.begin(), _entries.end(), bundleName,
                             [](const auto& e, std::string_view n) { return e.bundleName < n; });
  return it != _entries.end() && it->bundleName == bundleName ? &*it : nullptr;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
  std::vector<std::string> out;
  out.reserve(_entries.size());
  for (const auto& e : _entries) out.push_back(e.bundleName);
  return out;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(
    std::string_view bundleName) const {
  const auto* entry = Find(bundleName);
  return entry ? entry->dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(
    std::string_view bundleName) const {
  // Depth-first, each bundle emitted after its own dependencies, so loading the list in order
  // never loads a bundle before what it needs. `entered` stops cycles and repeats.
  std::vector<std::string> out;
  // Seeding the set with the requested bundle keeps it out of its own result: if A and B need each
  // other, A's list is just B.
  std::set<std::string, std::less<>> entered{std::string(bundleName)};
  struct Frame {
    const bundlefile::ManifestEntry* entry;
    std::size_t next;
    std::string name;
  };
  // Example: A needs B and C, and B needs C. A pushes B, B pushes C, then C and B are emitted; A's
  // own C is already entered, so the result is C, B.
  std::vector<Frame> stack;
  if (const auto* root = Find(bundleName)) stack.push_back({root, 0, std::string(bundleName)});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.entry && top.next < top.entry->dependencies.size()) {
      // The index advances before the push, which may reallocate the stack and invalidate `top`.
      // `dep` refers into the manifest entry, so it survives.
      const std::string& dep = top.entry->dependencies[top.next++];
      // A dependency the manifest does not list gets a null entry: it is still emitted, with
      // nothing below it.
      if (entered.insert(dep).second) stack.push_back({Find(dep), 0, dep});
      continue;
    }
    if (stack.size() > 1) out.push_back(top.name);
    stack.pop_back();
  }
  return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(std::string_view bundleName) const {
  const auto* entry = Find(bundleName);
  return entry ? entry->hash : Hash128{};
}

AssetBundleManifest::~AssetBundleManifest() = default;

}  // namespace alder

ALDER_TYPE(alder::AssetBundleManifest, alder::Object, "Alder.AssetBundleManifest");
