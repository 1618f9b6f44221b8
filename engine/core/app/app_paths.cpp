/*
 * Chooses the folder for the player's files and finds the executable's own. FromProcess gathers
 * the environment into a plain struct, and ResolvePersistentDataPath picks from that struct the
 * first source that applies. The folders are only named here, not created.
 */
#include "engine/core/app/app_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace alder {

namespace {

std::string ReadEnv(const char* name) {
  const char* value = std::getenv(name);
  // Unset and empty variables both come back empty, so the resolver skips both.
  return value ? std::string(value) : std::string();
}

std::string HomeDirectory() {
  std::string home = ReadEnv("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A missing user also returns 0, but with found left null. The strings point into buffer and are
  // copied on return.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string FolderName(std::string productName) {
  // "Cat/Dog" becomes "Cat_Dog". A leading '/' would otherwise make the name an absolute path,
  // which replaces the base folder when joined.
  std::replace(productName.begin(), productName.end(), '/', '_');
  return productName;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  // The path need not exist: "/a/b/../c" becomes "/a/c" by text alone. On an error the path is
  // returned as given.
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

PersistentPathInputs PersistentPathInputs::FromProcess(std::string setting,
                                                       std::string productName) {
  return {std::move(setting), ReadEnv("ALDER_PERSISTENT_DATA"), ReadEnv("XDG_DATA_HOME"),
          HomeDirectory(), std::move(productName)};
}

std::string ResolvePersistentDataPath(const PersistentPathInputs& in) {
  // Relative settings are fixed against the working directory now, so a later chdir cannot
  // move the player's saves.
  if (!in.setting.empty()) return Absolute(in.setting);
  if (!in.alderEnv.empty()) return Absolute(in.alderEnv);
  const std::string folder = FolderName(in.productName);
  // A relative value is skipped, not made absolute, and the home folder is tried next.
  if (!in.xdgDataHome.empty() && in.xdgDataHome.front() == '/')
    return (std::filesystem::path(in.xdgDataHome) / folder).lexically_normal().string();
  if (!in.home.empty())
    return (std::filesystem::path(in.home) / ".local" / "share" / folder)
        .lexically_normal()
        .string();
  return (std::filesystem::path("/tmp") / folder).string();
}

std::string ExecutableDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace alder
