#pragma once
// The zip package seen by Util::ZipHelper: an archive opened for reading entry by entry, and
// an archive being written. libzip serves both; its types stay out of this header.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/Runtime/Utility/UtilZipAesEntry.hpp"

struct zip;
struct zip_file;

namespace CorvidFramework::Util {

class ZipEntry;

// An archive being written. Nothing reaches the archive's path until Finish: libzip writes a
// temporary file beside it and renames that over the path. Destroyed unfinished, it discards
// everything and leaves the path as it was.
class ZipArchiveWriter {
 public:
  // `level` 0 stores, 1 to 9 deflate; an empty password means none, any other encrypts every
  // file entry with AES-256. IOException when the archive cannot be started.
  ZipArchiveWriter(const std::string& zipFilePath, int level, std::string password);
  ~ZipArchiveWriter();
  ZipArchiveWriter(const ZipArchiveWriter&) = delete;
  ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

  // The archive's own path, which a folder being packed may hold.
  bool IsArchiveItself(const std::filesystem::path& file) const;

  void AddFolder(const ZipEntry& entry);
  // The data is read from `source` when the archive is finished, so large files are never held
  // in memory whole.
  void AddFile(const ZipEntry& entry, const std::filesystem::path& source);
  // Writes the central directory and puts the archive in place; IOException on failure, after
  // which nothing is left behind.
  void Finish();

 private:
  void SetTime(std::int64_t index, const ZipEntry& entry);

  ::zip* _archive = nullptr;
  std::filesystem::path _path;
  int _level;
  std::string _password;
};

// An archive opened for reading; closed when destroyed.
class ZipArchiveReader {
 public:
  struct EntryInfo {
    std::string name;
    bool isLink = false;
  };

  // Reading one entry's data; closed when destroyed.
  class EntryStream {
   public:
    EntryStream(::zip_file* file, std::string name) : _file(file), _name(std::move(name)) {}
    // An entry libzip hands over raw, decrypted and checked by `decoder`.
    EntryStream(::zip_file* raw, std::string name, std::unique_ptr<detail::AesEntryReader> decoder);
    ~EntryStream();
    EntryStream(EntryStream&& other) noexcept;
    EntryStream& operator=(EntryStream&&) = delete;
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Fills `buffer` unless the data ends first; 0 at the end. IOException when the data is
    // damaged (a CRC mismatch shows at the end).
    std::size_t Read(void* buffer, std::size_t size);

   private:
    ::zip_file* _file;
    std::string _name;
    std::unique_ptr<detail::AesEntryReader> _decoder;
  };

  // Other readers may have the archive open too. IOException when it cannot be opened.
  ZipArchiveReader(const std::filesystem::path& archive, const std::string& password);
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  std::int64_t EntryCount() const;
  EntryInfo Entry(std::int64_t index) const;
  // IOException for a missing or wrong password or an unsupported method. AES entries that
  // store no CRC (7-Zip's) are checked by their authentication code instead (UtilZipAesEntry.hpp).
  EntryStream Open(std::int64_t index, const std::string& name) const;

 private:
  ::zip* _archive = nullptr;
  std::string _path;
  std::string _password;
};

}  // namespace CorvidFramework::Util
