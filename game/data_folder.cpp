/*
 * Checks the data folder from the outside in and returns the first problem as a phrase, or an
 * empty string. The folder itself is tested first, because a bad folder would otherwise show up as
 * a missing record. Then each launcher record is opened in list order, up to the first that fails.
 */
#include "game/data_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platformer {

namespace {

// Written by alder-pack into Resources/; without them the launcher runs with no version and
// no asset maps.
constexpr const char* kLauncherRecords[] = {
    "Resources/GameVersion.json",
    "Resources/AssetBundleMap.json",
    "Resources/ResourceMap.json",
};

std::string Reason(int error) { return std::string(" (") + std::strerror(error) + ")"; }

std::string RecordProblem(const std::string& folder, const char* record) {
  const std::string path = folder + "/" + record;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // errno is copied before any string is built, since library calls made on the way may
    // overwrite it.
    const int error = errno;
    // ENOTDIR arises when Resources is itself a plain file; the record then counts as missing.
    if (error == ENOENT || error == ENOTDIR) return std::string(record) + " is missing";
    return std::string(record) + " cannot be read" + Reason(error);
  }
  struct stat info {};
  // Opening a directory read-only succeeds, so this check is what refuses a folder bearing a
  // record's name.
  const bool file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return file ? std::string() : std::string(record) + " is not a file";
}

}  // namespace

std::string DataFolderProblem(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) {
    const int error = errno;
    return error == ENOENT ? "it does not exist" : "it cannot be reached" + Reason(error);
  }
  if (!S_ISDIR(info.st_mode)) return "it is not a folder";
  if (::access(folder.c_str(), R_OK | X_OK) != 0) return "it cannot be read" + Reason(errno);
  for (const char* record : kLauncherRecords) {
    std::string problem = RecordProblem(folder, record);
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace Platformer
