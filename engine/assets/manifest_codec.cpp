/*
 * Converts the list of bundles, with their hashes and dependencies, to JSON bytes and back. The
 * encoder sorts by name and refuses duplicates, while the decoder checks the shape of each entry
 * before reading it and keeps the order it finds.
 */
#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/assets/bundle_format.hpp"
#include "engine/core/base/exceptions.hpp"

namespace alder::bundlefile {

// The manifest asset is JSON: {"bundles":[{"name":..,"hash":"<32 hex>","dependencies":[..]}]},
// bundles sorted by name, dependencies as given (they are direct ones, in build order).
std::vector<std::uint8_t> EncodeManifest(const std::vector<ManifestEntry>& entries) {
  // Pointers are sorted so that the caller's list and its strings stay where they are.
  std::vector<const ManifestEntry*> sorted;
  for (const ManifestEntry& e : entries) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](const ManifestEntry* a, const ManifestEntry* b) {
    return a->bundleName < b->bundleName;
  });
  nlohmann::json bundles = nlohmann::json::array();
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && sorted[i - 1]->bundleName == sorted[i]->bundleName)
      throw ArgumentException("duplicate bundle in manifest: " + sorted[i]->bundleName);
    bundles.push_back({{"name", sorted[i]->bundleName},
                       {"hash", sorted[i]->hash.ToString()},
                       {"dependencies", sorted[i]->dependencies}});
  }
  const std::string text = nlohmann::json{{"bundles", bundles}}.dump();
  return {text.begin(), text.end()};
}

std::vector<ManifestEntry> DecodeManifest(std::span<const std::uint8_t> bytes) {
  // With exceptions turned off, a syntax error gives a discarded value, which the check below
  // turns into a FormatException.
  const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") ||
      !doc["bundles"].is_array())
    throw FormatException("manifest is not a bundle list");
  std::vector<ManifestEntry> out;
  for (const nlohmann::json& b : doc["bundles"]) {
    // The order matters: contains must come before the lookup, since operator[] on a const object
    // requires an existing key. Dependencies may be absent, but must be an array when present.
    if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("hash") ||
        !b["hash"].is_string() || (b.contains("dependencies") && !b["dependencies"].is_array()))
      throw FormatException("malformed manifest entry");
    ManifestEntry e;
    e.bundleName = b["name"].get<std::string>();
    // Text that is not 32 hex digits does not throw here; it gives the all-zero hash.
    e.hash = Hash128::Parse(b["hash"].get<std::string>());
    if (b.contains("dependencies"))
      for (const nlohmann::json& d : b["dependencies"]) {
        if (!d.is_string()) throw FormatException("malformed dependency of " + e.bundleName);
        e.dependencies.push_back(d.get<std::string>());
      }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace alder::bundlefile
