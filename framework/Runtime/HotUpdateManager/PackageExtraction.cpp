/*
 * Installs an archive in three stages, measuring, extracting into staging and committing, and each
 * must succeed before the next begins. The blocking and the frame-routine entry share the first
 * and last stage and differ in how they extract. The staging folder is named after the archive, so
 * two installs of the same archive into one destination must not overlap. Errors caught along the
 * way are logged and become a false result.
 */
#include "framework/Runtime/HotUpdateManager/PackageExtraction.hpp"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilZipArchive.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Core {

using namespace FileToolsIo;

namespace {

std::string ErrorText(const std::exception& error) { return error.what(); }

// The error_code overload reports a failed removal instead of throwing, and a folder that does not
// exist is no error, so this can be called before the first extraction as well as during cleanup.
void RemoveStaging(const std::string& staging) {
  std::error_code ignored;
  fs::remove_all(ToPath(staging), ignored);
}

// Nothing on the way from `root` down to `target` may be a link: it could lead anywhere.
bool WayDownIsReal(const fs::path& root, const fs::path& relative) {
  // For "a/b.bin" this tests root/a and then root/a/b.bin, so a link in the target's own place is
  // refused too. The root itself is not tested.
  fs::path onTheWay = root;
  for (const fs::path& step : relative) {
    onTheWay /= step;
    if (IsSymlink(onTheWay)) return false;
  }
  return true;
}

}  // namespace

std::string PackageExtraction::StagingFolder(const std::string& destination,
                                             const std::string& archive) {
  // "P/Package_Level2.zip" with destination "P" gives "P/Package_Level2.staging".
  return destination + "/" + ToText(ToPath(archive).stem()) + ".staging";
}

bool PackageExtraction::CheckArchive(const std::string& archive, const PackageLimits& limits) {
  try {
    const Util::ZipArchiveReader reader(ToPath(archive), "");
    const std::int64_t count = reader.EntryCount();
    // A count equal to the cap passes. This comes before any entry is opened, so an oversized
    // listing costs no inflating.
    if (count > limits.maxEntries) {
      LogCorvid::LogError("分包文件数量超出上限：" + archive);
      return false;
    }
    // The sizes an archive declares can lie; what counts is what its entries inflate to.
    std::int64_t total = 0;
    std::array<char, 64 * 1024> buffer;
    for (std::int64_t i = 0; i < count; ++i) {
      const Util::ZipArchiveReader::EntryInfo entry = reader.Entry(i);
      Util::ZipArchiveReader::EntryStream data = reader.Open(i, entry.name);
      // Inflates each entry in pieces of up to 64 KiB into a buffer that is simply overwritten,
      // and a read of 0 ends the entry. The total runs on across entries, so the cap holds for the
      // archive as a whole, and reading stops at most one buffer past it.
      while (const std::size_t got = data.Read(buffer.data(), buffer.size())) {
        total += static_cast<std::int64_t>(got);
        if (total > limits.maxBytes) {
          LogCorvid::LogError("分包解压大小超出上限：" + archive);
          return false;
        }
      }
    }
  } catch (const std::exception& error) {
    LogCorvid::LogError("分包文件无法读取：" + archive + " " + ErrorText(error));
    return false;
  }
  return true;
}

bool PackageExtraction::CommitStaging(const std::string& staging, const std::string& destination) {
  try {
    const fs::path from = ToPath(staging);
    const fs::path to = ToPath(destination);
    // The files are listed before the first move, because changing a directory while iterating
    // over it leaves open what the iterator will see.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
         ++it) {
      if (it->is_symlink()) throw std::runtime_error("link in staging: " + ToText(it->path()));
      if (it->is_regular_file()) files.push_back(it->path());
    }
    for (const fs::path& file : files) {
      // "<staging>/a/b.bin" becomes "a/b.bin". Only regular files are listed, so an empty staged
      // folder is not recreated in the destination.
      const fs::path relative = file.lexically_relative(from);
      if (!WayDownIsReal(to, relative))
        throw std::runtime_error("link on the way to " + ToText(to / relative));
      CreateDirectories((to / relative).parent_path());
      MoveReplacing(file, to / relative);
    }
  } catch (const std::exception& error) {
    // Files moved before the error stay in the destination; what is removed is the staging folder
    // with the rest.
    LogCorvid::LogError("分包文件安装失败：" + ErrorText(error));
    RemoveStaging(staging);
    return false;
  }
  RemoveStaging(staging);
  return true;
}

bool PackageExtraction::Install(const std::string& archive, const std::string& destination,
                                const PackageLimits& limits) {
  if (!CheckArchive(archive, limits)) return false;
  const std::string staging = StagingFolder(destination, archive);
  // The commit moves whatever it finds in staging, so leftovers of an interrupted install would
  // otherwise be put in place along with this archive's files.
  RemoveStaging(staging);
  bool extracted = false;
  try {
    extracted = Util::ZipHelper::UnZipFile(archive, staging, "", true);
  } catch (const std::exception& error) {
    LogCorvid::LogError("分包文件安装失败：" + ErrorText(error));
  }
  // Covers both a false return and a caught exception, as the flag is still false after a throw.
  if (!extracted) {
    RemoveStaging(staging);
    return false;
  }
  return CommitStaging(staging, destination);
}

alder::Routine PackageExtraction::InstallCoroutine(std::string archive, std::string destination,
                                                   PackageLimits limits,
                                                   std::shared_ptr<bool> succeeded) {
  *succeeded = false;
  // Measuring has no suspension point, so the whole check runs within one frame; only the
  // extraction below is spread out.
  if (!CheckArchive(archive, limits)) co_return;
  const std::string staging = StagingFolder(destination, archive);
  RemoveStaging(staging);
  // A routine hands back no value, so the result arrives in this shared object, which is read only
  // after the yield.
  auto outcome = std::make_shared<Util::ZipHelper::UnZipOutcome>();
  co_yield Util::ZipHelper::UnZipFileCoroutine(archive, staging, "", true, outcome);
  if (!outcome->Succeeded) {
    RemoveStaging(staging);
    co_return;
  }
  *succeeded = CommitStaging(staging, destination);
}

}  // namespace CorvidFramework::Core
