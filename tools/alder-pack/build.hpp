#pragma once
// `alder-pack build`: rules + content folder -> packaged bundles, manifest bundle, built-in
// records and resources, and optionally the content-server tree.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace alder::pack {

struct BuildOptions {
  std::filesystem::path rules;
  std::filesystem::path content;  // empty: the rules file's folder
  std::filesystem::path out;
  std::optional<std::filesystem::path> server;
  std::optional<std::filesystem::path> previous;  // AssetBundleMap of the version before
  std::optional<std::string> remoteAddress;       // replaces the rules' AssetRemoteAddress
};

// Writes one progress line per bundle to `progress`. Throws PackError; nothing is written
// before every input has been read, checked and decoded, and the output folders are swapped in
// whole (staged_folder.hpp), so a failed build leaves them as they were.
void RunBuild(const BuildOptions& options, std::ostream& progress);

}  // namespace alder::pack
