/*
 * Derives object names and asset kinds from file names alone, without opening a file. Stem drops
 * the folders and falls back to cutting the last extension, while ClassifyResourceFile refuses
 * unknown suffixes and leaves a folder part in its stem.
 */
#include "engine/assets/asset_names.hpp"

namespace alder::assetnames {

namespace {
constexpr std::string_view kCompoundSuffixes[] = {".template.json", ".sprite.json", ".scene.json"};

bool EndsWith(std::string_view text, std::string_view suffix) {
  // Strictly longer, so a match never leaves an empty stem: ".png" alone does not match.
  return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bundlefile::AssetKind KindOfSuffix(std::string_view suffix) {
  using bundlefile::AssetKind;
  if (suffix == ".template.json") return AssetKind::Template;
  if (suffix == ".sprite.json") return AssetKind::Sprite;
  if (suffix == ".png") return AssetKind::Texture;
  if (suffix == ".bytes") return AssetKind::Bytes;
  if (suffix == ".wav" || suffix == ".ogg" || suffix == ".flac") return AssetKind::AudioClip;
  // ".txt" and plain ".json" end here.
  return AssetKind::Text;
}
}  // namespace

std::string Stem(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (std::string_view suffix : kCompoundSuffixes)
    if (EndsWith(file, suffix)) return std::string(file.substr(0, file.size() - suffix.size()));
  const std::size_t dot = file.find_last_of('.');
  // A leading dot is no extension: ".hidden" stays whole, and "a.b.txt" gives "a.b".
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

std::optional<Classified> ClassifyResourceFile(std::string_view fileName) {
  // The first match wins: were ".json" tried first, "x.template.json" would become a text asset
  // named "x.template".
  for (std::string_view suffix : kResourceSuffixes)
    if (EndsWith(fileName, suffix))
      return Classified{std::string(fileName.substr(0, fileName.size() - suffix.size())),
                        KindOfSuffix(suffix)};
  return std::nullopt;
}

}  // namespace alder::assetnames
