#pragma once
// A stream over a file, the managed FileStream, unbuffered over the system's file descriptor
// (so Flush has nothing to hand on and everything written is in the file at once).
//
//   FileStream file(path, FileMode::Create, FileAccess::Write);
//   file.Write(bytes);
//   file.Close();    // also done by the destructor
//
// Opening fails with the managed errors FileTools raises (FileNotFoundException "Could not find
// file '...'.", DirectoryNotFoundException, UnauthorizedAccessException, IOException "The file
// '...' already exists."); a mode that cannot go with the access throws ArgumentException
// "Combining FileMode: Append with FileAccess: Read is invalid.". A closed file throws
// ObjectDisposedException "Cannot access a closed file.".
#include <string>

#include "framework/Runtime/Extensions/Common/Stream.hpp"

namespace CorvidFramework {

enum class FileMode {
  CreateNew = 1,
  Create = 2,
  Open = 3,
  OpenOrCreate = 4,
  Truncate = 5,
  Append = 6
};

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };

class FileStream : public Stream {
 public:
  // Read and write access, write only for Append.
  FileStream(const std::string& path, FileMode mode);
  FileStream(const std::string& path, FileMode mode, FileAccess access);
  ~FileStream() override;

  // The path as given.
  const std::string& Name() const noexcept { return _path; }

  bool CanRead() const noexcept override;
  bool CanWrite() const noexcept override;
  bool CanSeek() const noexcept override { return _descriptor >= 0; }

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  void set_Position(std::int64_t value) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  void SetLength(std::int64_t value) override;

  std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> buffer) override;
  void Flush() override;
  void Close() override;

 private:
  void CheckOpen() const;
  [[noreturn]] void ThrowSystemError(int error) const;

  std::string _path;
  FileAccess _access;
  int _descriptor = -1;
};

}  // namespace CorvidFramework
