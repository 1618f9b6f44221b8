#pragma once
// Installing one sub-package archive into the persistent data folder without trusting it:
// the archive is measured first (entry count and the bytes its entries really inflate to,
// both capped), extracted into a staging folder inside the destination with Util::ZipHelper
// (which already keeps entries inside the folder and creates no links), and only when every
// entry arrived are the staged files moved into place. A failed install leaves no staging
// folder behind and reports false after logging why.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/routine/routine.hpp"

namespace CorvidFramework::Core {

struct PackageLimits {
  std::int64_t maxEntries = 0;
  std::int64_t maxBytes = 0;
};

class PackageExtraction {
 public:
  PackageExtraction() = delete;

  // The staging folder of `archive` below `destination`.
  static std::string StagingFolder(const std::string& destination, const std::string& archive);

  // True when the archive opens, every entry can be read and the caps hold. Logs
  // "分包文件数量超出上限：" / "分包解压大小超出上限：" / "分包文件无法读取：" + the archive path.
  static bool CheckArchive(const std::string& archive, const PackageLimits& limits);
  // Moves every staged file to the same relative place below `destination`, then removes the
  // staging folder. False (logged "分包文件安装失败：" + the error) when a target cannot be
  // written or its way down passes through a link.
  static bool CommitStaging(const std::string& staging, const std::string& destination);

  // The whole install, blocking (run it on a worker).
  static bool Install(const std::string& archive, const std::string& destination,
                      const PackageLimits& limits);
  // The same as a frame routine that extracts with Util::ZipHelper::UnZipFileCoroutine;
  // `succeeded` says how it went once the routine has ended.
  static alder::Routine InstallCoroutine(std::string archive, std::string destination,
                                         PackageLimits limits, std::shared_ptr<bool> succeeded);
};

}  // namespace CorvidFramework::Core
