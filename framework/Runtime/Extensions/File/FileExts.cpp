#include "framework/Runtime/Extensions/File/FileExts.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/threads/worker_pool.hpp"

namespace CorvidFramework {

namespace {

// The managed `new byte[size]` with a negative size.
std::vector<std::uint8_t> MakeBuffer(int bufferSize) {
  if (bufferSize < 0) throw alder::OverflowException();
  return std::vector<std::uint8_t>(static_cast<std::size_t>(bufferSize));
}

void CopyLoop(Stream& source, FileStream& file, std::vector<std::uint8_t>& buffer) {
  for (std::size_t got; (got = source.Read(buffer)) != 0;)
    file.Write(std::span(buffer.data(), got));
}

}  // namespace

void FileExts::CopyToFile(Stream& stream, const std::string& dest, int bufferSize) {
  FileStream file(dest, FileMode::Create,
                  FileAccess::ReadWrite);  // closed by its destructor on every path
  std::vector<std::uint8_t> buffer = MakeBuffer(bufferSize);
  CopyLoop(stream, file, buffer);
  file.Close();
}

alder::Task<void> FileExts::CopyToFileAsync(Stream& stream, const std::string& dest,
                                            int bufferSize) {
  std::unique_ptr<FileStream> file;
  std::vector<std::uint8_t> buffer;
  try {
    file = std::make_unique<FileStream>(dest, FileMode::Create, FileAccess::ReadWrite);
    buffer = MakeBuffer(bufferSize);
  } catch (...) {
    return alder::Task<void>::FromException(std::current_exception());
  }
  return alder::WorkerPool::Shared().Run(
      [&stream, file = std::move(file), buffer = std::move(buffer)]() mutable {
        // Closed before the task completes, on success and on failure alike, so a caller that
        // sees the task done may open the file at once.
        try {
          CopyLoop(stream, *file, buffer);
        } catch (...) {
          file->Close();
          throw;
        }
        file->Close();
      });
}

void FileExts::SaveFile(const MemoryStream& stream, const std::string& filename) {
  FileStream file(filename, FileMode::Create, FileAccess::Write);
  stream.WriteTo(file);
  file.Flush();
  file.Close();
}

std::string FileExts::GetFileMD5(FileStream& fs) { return HashFile(fs, "md5"); }

std::string FileExts::GetFileSha1(Stream& fs) { return HashFile(fs, "sha1"); }

}  // namespace CorvidFramework
