// The cache folder: body files named by number and the index file, written so that a kill at
// any instant leaves either the old or the new index.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/app/application.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace CorvidFramework::Core {

namespace fs = std::filesystem;

namespace {

// Filled by GetCachePath on first use; an empty optional means the path has not been built yet.
std::optional<std::string>& CachePathSlot() {
  static std::optional<std::string> path;
  return path;
}

std::string SystemText(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowSystem(int error, const std::string& path) {
  throw std::runtime_error(SystemText(error) + " : '" + path + "'");
}

// Whole file or an exception with the system's reason. With `expected` (>= 0), a file of
// another length gives nullopt unread.
std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path,
                                                 std::int64_t expected = -1) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A caller that gives a length treats a missing file as an ordinary miss. Without one, a
    // missing file throws like other open errors.
    if (expected >= 0 && errno == ENOENT) return std::nullopt;
    ThrowSystem(errno, path);
  }
  struct stat facts {};
  if (::fstat(fd, &facts) != 0) {
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    ThrowSystem(error, path);
  }
  if (expected >= 0 && facts.st_size != expected) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(facts.st_size));
  std::size_t done = 0;
  // read may return fewer bytes than asked for, so it is repeated until the size from fstat is
  // reached; an interrupted call is simply tried again.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes here means the file ended before its measured size. read sets no errno for
      // that, so EIO stands in as the reason.
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      ThrowSystem(error, path);
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return bytes;
}

// `sync`: on disk before the caller goes on (the index, whose rename must not overtake it). A body
// needs no sync: one cut short has the wrong length, which the index's contentLength catches.
void WriteAll(const std::string& path, const std::uint8_t* bytes, std::size_t size, bool sync) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(SystemText(errno) + " : '" + path + "'");
  while (size > 0) {
    // write may also take only part of the data; the pointer and the remaining size advance by
    // what was accepted.
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw std::runtime_error(SystemText(error) + " : '" + path + "'");
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  const bool synced = !sync || ::fsync(fd) == 0;
  const int error = errno;
  // close stands first in the condition so that the descriptor is released even when fsync failed.
  if (::close(fd) != 0 || !synced)
    throw std::runtime_error(SystemText(error) + " : '" + path + "'");
}

bool IsNumberName(const std::string& name) {
  // Matches what std::to_string gives for an index: at most 20 digits, the length of the largest
  // 64-bit value, and no leading zero. "12" passes; "012" and "0" do not.
  if (name.empty() || name.size() > 20 || name[0] == '0') return false;
  for (char c : name)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string CachePackage::GetCachePath() {
  auto& slot = CachePathSlot();
  if (!slot) slot = (fs::path(alder::Application::persistentDataPath()) / kFolderName).string();
  return *slot;
}

void CachePackage::ResetPathForTests() { CachePathSlot().reset(); }

std::string CachePackage::GetCacheDataPath(const CacheInfo& info) const {
  if (info.index == 0) return {};
  return (fs::path(GetCachePath()) / std::to_string(info.index)).string();
}

std::string CachePackage::PackagePath() {
  return (fs::path(GetCachePath()) / PACKAGE_NAME).string();
}

// Only the size is compared, not the content. An error while asking for the size counts as
// NO_EXIST, which lets OnOk write the file again under its number.
CacheValidType CachePackage::CheckValidCacheData(const CacheInfo& info) const {
  if (info.index == 0) return CacheValidType::NO_CACHED;
  std::error_code error;
  const auto size = fs::file_size(GetCacheDataPath(info), error);
  if (error) return CacheValidType::NO_EXIST;
  return static_cast<std::int64_t>(size) == info.contentLength ? CacheValidType::VALID
                                                               : CacheValidType::OTHER_SIZE;
}

CacheBytes CachePackage::GetCacheData(const CacheInfo& info) const {
  if (info.index == 0) return nullptr;
  try {
    // Without an expected length ReadAll either returns bytes or throws, so the dereference always
    // has a value. A missing file is logged here, unlike in ReadValidCacheData.
    return std::make_shared<const std::vector<std::uint8_t>>(*ReadAll(GetCacheDataPath(info)));
  } catch (const std::exception& e) {
    LogCorvid::LogWarning(std::string(e.what()) + "（GetCacheData）");
    return nullptr;
  }
}

CacheBytes CachePackage::ReadValidCacheData(const CacheInfo& info) const {
  if (info.index == 0) return nullptr;
  try {
    // The length is checked on the descriptor that is then read, so check and content belong to
    // the same file. A missing file or another length gives null without a warning.
    auto bytes = ReadAll(GetCacheDataPath(info), info.contentLength);
    if (!bytes) return nullptr;
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
  } catch (const std::exception& e) {
    LogCorvid::LogWarning(std::string(e.what()) + "（GetCacheData）");
    return nullptr;
  }
}

void CachePackage::SaveCacheData(const CacheInfo& info,
                                 const std::vector<std::uint8_t>& data) const {
  if (info.index == 0) return;
  try {
    fs::create_directories(GetCachePath());
    // Through a temporary name: a half-written body must never carry a name the index uses.
    const std::string path = GetCacheDataPath(info);
    const std::string temporary = path + ".tmp";
    WriteAll(temporary, data.data(), data.size(), false);
    // Within one folder the rename replaces the target in a single step, so a reader finds the old
    // file or the new one. A ".tmp" left by a cut run is removed by DeleteUnnamedFiles.
    fs::rename(temporary, path);
  } catch (const std::exception& e) {
    // The waiting callbacks still get the body; the entry's file is missing and is fetched again.
    LogCorvid::LogWarning(std::string(e.what()) + "（SaveCacheData）");
  }
}

bool CachePackage::DeleteCacheData(const CacheInfo& info) const {
  if (info.index == 0) return true;
  std::error_code error;
  fs::remove(GetCacheDataPath(info), error);
  // A file that is already gone counts as deleted, as does an entry without a number.
  if (!error || error == std::errc::no_such_file_or_directory) return true;
  LogCorvid::LogWarning(error.message() + " : '" + GetCacheDataPath(info) + "'（DeleteCacheData）");
  return false;
}

std::shared_ptr<CachePackage> CachePackage::Load() {
  const std::string path = PackagePath();
  try {
    // A missing folder is reported with a warning, while a missing index file inside an existing
    // folder returns null silently.
    if (!fs::is_directory(GetCachePath()))
      throw std::runtime_error("Could not find a part of the path '" + path + "'.");
    std::error_code missing;
    if (!fs::exists(path, missing)) return nullptr;
    // Entries are bounded by the file's size; the file itself by what an index of any real
    // cache could need.
    if (fs::file_size(path) > kMaxIndexBytes)
      throw std::runtime_error("The cache index is larger than " + std::to_string(kMaxIndexBytes) +
                               " bytes.");
    const std::vector<std::uint8_t> bytes = *ReadAll(path);
    auto package = Util::MessagePack::Deserialize<std::shared_ptr<CachePackage>>(bytes);
    // The data may decode to a null pointer without an exception, so this is checked before the
    // package is used.
    if (!package) throw std::runtime_error("The cache index holds no package.");
    package->OnAfterDeserialize();
    return package;
  } catch (const std::exception& e) {
    LogCorvid::LogWarning(std::string(e.what()) + "（Load）");
    return nullptr;
  }
}

void CachePackage::Save() {
  try {
    fs::create_directories(GetCachePath());
    // The serializer is given a shared_ptr, but this object may not be owned by one here. Built on
    // an empty owner, the pointer refers to the package without ever deleting it.
    const auto segment = Util::MessagePack::SerializeUnsafe(
        std::shared_ptr<CachePackage>(std::shared_ptr<CachePackage>(), this));
    const auto value = segment.Value();
    const std::string path = PackagePath();
    const std::string temporary = path + ".tmp";
    // Synced before the rename; otherwise a power cut could leave the index name on a file whose
    // content had not reached the disk.
    WriteAll(temporary, value.data(), value.size(), true);
    fs::rename(temporary, path);
    // The rename itself is on disk only once the folder is.
    const int folder = ::open(GetCachePath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    // Reached only after the rename succeeded; an exception before it leaves the flag as it was.
    dirty = false;
  } catch (const std::exception& e) {
    LogCorvid::LogWarning(std::string(e.what()) + "（Save）");
  }
}

// The entries' plain back pointers must name the package just loaded, in the deletion queue as
// well as in the index.
void CachePackage::OnAfterDeserialize() {
  for (const auto& info : cacheStorage) info->storage = this;
  for (const auto& info : removeCache) info->storage = this;
}

// Needs a fully loaded package: on one without entries it would delete each numbered body. It must
// not run during a write either, because it removes ".tmp" files whatever their age.
void CachePackage::DeleteUnnamedFiles() const {
  std::set<std::string> named;
  for (const auto& list : {&cacheStorage, &removeCache})
    for (const auto& info : *list)
      if (info->index != 0) named.insert(std::to_string(info->index));
  std::error_code error;
  // A missing folder sets the error at construction and the loop does not start; an error while
  // advancing ends it.
  for (fs::directory_iterator it(GetCachePath(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // If 12 is only in the deletion queue, file "12" stays for DeleteRemoveCache, while a "13"
    // that nobody names goes. The index file is kept because its name is not a number.
    const bool leftover = name.ends_with(".tmp") || (IsNumberName(name) && !named.contains(name));
    if (leftover) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace CorvidFramework::Core
