#include "tools/alder-pack/staged_folder.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <string>

#include "tools/alder-pack/pack_error.hpp"

namespace alder::pack {

namespace fs = std::filesystem;

namespace {

// The folder as an absolute path without a trailing separator, so "out/" and "out" stage beside
// each other the same way.
fs::path Normal(const fs::path& folder) {
  fs::path path = fs::absolute(folder).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();
  return path;
}

[[noreturn]] void Fail(const fs::path& path, const std::string& what,
                       const std::error_code& error) {
  throw PackError(path.string() + ": " + what + " (" + error.message() + ")");
}

// Where the old folder waits during a swap done as two renames.
fs::path OldPathOf(const fs::path& staging) {
  return staging.parent_path() / (staging.filename().string() + ".old");
}

void RemoveAll(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) Fail(path, "cannot remove the folder", error);
}

}  // namespace

fs::path StagedFolder::StagingPathOf(const fs::path& folder) {
  const fs::path path = Normal(folder);
  return path.parent_path() / ("." + path.filename().string() + ".staging");
}

StagedFolder::StagedFolder(const fs::path& folder, bool keepContent)
    : _folder(Normal(folder)), _staging(StagingPathOf(folder)) {
  std::error_code error;
  if (_folder == _folder.root_path()) {
    throw PackError(folder.string() + ": the build does not replace a root folder");
  }
  const bool exists = fs::exists(_folder, error);
  if (exists && !fs::is_directory(_folder, error))
    throw PackError(folder.string() + ": not a folder");
  RemoveAll(_staging);
  RemoveAll(OldPathOf(_staging));
  fs::create_directories(_staging.parent_path(), error);
  if (error) Fail(_staging.parent_path(), "cannot create the folder", error);
  if (exists && keepContent) {
    // Hard links cost no copy; every write below replaces a file rather than writing into it,
    // so the folder in use is never changed through a link.
    fs::copy(_folder, _staging, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             error);
    if (error) {
      RemoveAll(_staging);
      error.clear();
      fs::copy(_folder, _staging, fs::copy_options::recursive, error);
    }
    if (error)
      Fail(_staging, "cannot copy " + _folder.string() + " into the staging folder", error);
  } else {
    fs::create_directory(_staging, error);
    if (error) Fail(_staging, "cannot create the folder", error);
  }
}

StagedFolder::~StagedFolder() {
  if (_committed) return;
  std::error_code ignored;
  fs::remove_all(_staging, ignored);
}

void StagedFolder::Commit() {
  std::error_code error;
  if (!fs::exists(_folder, error)) {
    if (::rename(_staging.c_str(), _folder.c_str()) != 0) {
      Fail(_folder, "cannot put the new folder in place",
           std::error_code(errno, std::generic_category()));
    }
  } else if (::renameat2(AT_FDCWD, _staging.c_str(), AT_FDCWD, _folder.c_str(), RENAME_EXCHANGE) !=
             0) {
    const int reason = errno;
    if (reason != EINVAL && reason != ENOSYS) {
      Fail(_folder, "cannot put the new folder in place",
           std::error_code(reason, std::generic_category()));
    }
    // A file system without the exchange: the folder is missing for the moment between the two
    // renames (never half written).
    const fs::path old = OldPathOf(_staging);
    RemoveAll(old);
    if (::rename(_folder.c_str(), old.c_str()) != 0) {
      Fail(_folder, "cannot move the old folder aside",
           std::error_code(errno, std::generic_category()));
    }
    if (::rename(_staging.c_str(), _folder.c_str()) != 0) {
      const std::error_code reason(errno, std::generic_category());
      ::rename(old.c_str(), _folder.c_str());
      Fail(_folder, "cannot put the new folder in place", reason);
    }
    fs::rename(old, _staging, error);
  }
  _committed = true;
  // The old content, now under the staging name; a failure here only leaves it for the next build.
  fs::remove_all(_staging, error);
}

bool FoldersOverlap(const fs::path& a, const fs::path& b) {
  const fs::path first = Normal(a), second = Normal(b);
  const auto inside = [](const fs::path& inner, const fs::path& outer) {
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
  };
  return inside(first, second) || inside(second, first);
}

}  // namespace alder::pack
