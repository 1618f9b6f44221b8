#pragma once
// The file-system steps FileTools is built from, with errors raised as the managed runtime
// raises them (alder exceptions with the managed texts), so the Safe... family can log them and
// the other operations can let them through.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace CorvidFramework::Core::FileToolsIo {

// A UTF-8 text as a path; ArgumentException "The path is empty." for "".
std::filesystem::path ToPath(std::string_view utf8);
std::string ToText(const std::filesystem::path& path);

// The managed error for a failed call on `path`:
//   ENOENT          FileNotFoundException "Could not find file '{0}'." or, for a folder or when
//                   the folder that would hold the file is missing too,
//                   DirectoryNotFoundException "Could not find a part of the path '{0}'."
//   EACCES, EPERM   UnauthorizedAccessException "Access to the path '{0}' is denied."
//   EEXIST          IOException "The file '{0}' already exists."
//   others          IOException "<system text> : '{0}'"
[[noreturn]] void ThrowIoError(int error, const std::filesystem::path& path,
                               bool isDirectory = false);
inline void ThrowIfFailed(const std::error_code& error, const std::filesystem::path& path,
                          bool isDirectory = false) {
  if (error) ThrowIoError(error.value(), path, isDirectory);
}

// A file or a link to one (the managed File.Exists); a folder is not a file.
bool IsFile(const std::filesystem::path& path);
// A folder or a link to one (the managed Directory.Exists).
bool IsDirectory(const std::filesystem::path& path);
bool IsSymlink(const std::filesystem::path& path);
// Names the same file once links and "."/".." are resolved.
bool IsSamePath(const std::filesystem::path& a, const std::filesystem::path& b);

// The managed "attributes to normal": a read-only file becomes writable for its owner.
void ResetAttributes(const std::filesystem::path& path);
void CreateDirectories(const std::filesystem::path& folder);

// Opened read-only.
std::vector<std::uint8_t> ReadAllBytes(const std::filesystem::path& path);
void ReadChunks(const std::filesystem::path& path,
                const std::function<void(const std::uint8_t*, std::size_t)>& onChunk);

// Writes `data` to a new file in the target's folder, flushes it to disk and renames it over
// the target, so a reader (or a crash) sees the old file or the new one, never a part. An
// existing target keeps its permissions (made writable); a link as target is written through.
void WriteAtomically(const std::filesystem::path& target, std::span<const std::byte> data);
// The same with the bytes of `source`, copying its permissions.
void CopyAtomically(const std::filesystem::path& source, const std::filesystem::path& target);
// Renames `source` over `target` in one step; across file systems a copy is put in place
// atomically first and the source removed after. Same file: nothing.
void MoveReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Entries directly in `folder`, sorted by name; not following links.
std::vector<std::filesystem::directory_entry> SortedEntries(const std::filesystem::path& folder);
// A real folder, not a link to one.
bool IsRealDirectory(const std::filesystem::directory_entry& entry);

bool EndsWith(std::string_view text, std::string_view suffix);
bool EndsWithAny(std::string_view text, const std::vector<std::string>& suffixes);

// The exception's text as the managed Exception.Message gives it.
std::string ErrorMessage(const std::exception& error);

}  // namespace CorvidFramework::Core::FileToolsIo
