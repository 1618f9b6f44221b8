#pragma once
// A folder the build replaces whole. Everything is written into a staging folder beside it,
// which then takes the folder's place in one rename (Linux's exchange of two paths), so at any
// instant the folder holds either the old complete output or the new complete output; a build
// that fails or is killed halfway leaves the old one.
#include <filesystem>

namespace alder::pack {

class StagedFolder {
 public:
  // Clears a staging folder an interrupted build left behind. `keepContent`: the staging folder
  // starts as a copy of the folder (hard links where the file system has them), for a tree each
  // build adds to. Throws PackError naming the folder.
  StagedFolder(const std::filesystem::path& folder, bool keepContent);
  ~StagedFolder();  // removes the staging folder unless committed
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  // Where the build writes.
  const std::filesystem::path& path() const noexcept { return _staging; }
  // Puts the staging folder in the folder's place and removes the old content. Throws PackError.
  void Commit();

  // ".<name>.staging" beside the folder.
  static std::filesystem::path StagingPathOf(const std::filesystem::path& folder);

 private:
  std::filesystem::path _folder;
  std::filesystem::path _staging;
  bool _committed = false;
};

// Whether one of the two folders lies inside the other (or they are the same).
bool FoldersOverlap(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace alder::pack
