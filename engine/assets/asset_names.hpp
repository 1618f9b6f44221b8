#pragma once
// How asset file names map to object names and kinds.
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/bundle_format.hpp"

namespace alder::assetnames {

// "ui/Hero.sprite.json" -> "Hero", "ui/icon.png" -> "icon", "Level1.scene.json" -> "Level1".
std::string Stem(std::string_view path);

// The kind a resource-store file loads as, by its full suffix ("x.template.json" is a template,
// "x.json" a text asset); nullopt for files the store does not load.
struct Classified {
  std::string stem;
  bundlefile::AssetKind kind;
};
std::optional<Classified> ClassifyResourceFile(std::string_view fileName);
// Suffixes the resource store knows, most specific first.
inline constexpr std::string_view kResourceSuffixes[] = {
    ".template.json", ".sprite.json", ".png", ".txt", ".json", ".bytes", ".wav", ".ogg", ".flac"};

}  // namespace alder::assetnames
