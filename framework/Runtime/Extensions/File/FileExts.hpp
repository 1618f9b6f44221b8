#pragma once
// Copying streams into files, saving memory streams and digests of streams.
//
//   FileExts::CopyToFile(download, folder + "/level.bin", 4096);
//   alder::Task<void> copy = FileExts::CopyToFileAsync(download, path, 4096);
//   co_yield copy;                           // in a frame routine; or copy.Wait()
//   FileExts::HashFile(file, "sha1");        // 40 lower-case hex digits
//
// Nothing is logged; the file system's errors pass through as FileStream raises them.
#include <string>
#include <string_view>

#include "engine/core/threads/task.hpp"
#include "framework/Runtime/Extensions/Common/FileStream.hpp"
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"
#include "framework/Runtime/Extensions/Common/Stream.hpp"

namespace CorvidFramework {

class FileExts {
 public:
  FileExts() = delete;

  // The stream from its position to its end becomes the whole file at `dest` (created, or
  // replaced), read and written `bufferSize` bytes at a time; the file is closed also when the
  // copy fails. A buffer of 0 bytes copies nothing (the file is left empty); a negative size
  // throws OverflowException "Arithmetic operation resulted in an overflow." after the file
  // was opened.
  static void CopyToFile(Stream& stream, const std::string& dest, int bufferSize);
  // The same copy with its loop on a worker of alder::WorkerPool::Shared(); the file is opened
  // on the calling thread. The task completes after the file is closed; every error, one
  // opening the file included, comes through the task (Result() rethrows it), never out of
  // this call. Neither the stream nor the file may be touched until the task has completed.
  static alder::Task<void> CopyToFileAsync(Stream& stream, const std::string& dest, int bufferSize);

  // The memory stream's whole content (whatever its position) as the file, created or replaced.
  static void SaveFile(const MemoryStream& stream, const std::string& filename);

  // The digest of the stream from its position to its end in lower-case hexadecimal: "md5"
  // (RFC 1321, 32 digits) or "sha1" (40 digits), in any letter case. Any other name throws
  // ArgumentException (the managed default text, parameter "algo").
  static std::string HashFile(Stream& fs, std::string_view algo);
  static std::string GetFileMD5(FileStream& fs);
  static std::string GetFileSha1(Stream& fs);
};

}  // namespace CorvidFramework
