// Path texts, URI tests, sizes and the small byte helpers.
#include <filesystem>

#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Core {

using namespace FileToolsIo;

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(text[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

// The managed Path.GetDirectoryName on a "/"-separated path: the text before the last
// separator with the separators in front of it trimmed, "/" kept for a rooted path;
// nullopt for "" or the root itself.
std::optional<std::string> DirectoryName(std::string_view path) {
  if (path.empty()) return std::nullopt;
  const std::size_t rootLength = path.front() == '/' ? 1 : 0;
  std::size_t end = path.size();
  if (end <= rootLength) return std::nullopt;
  while (end > rootLength && path[--end] != '/') {
  }
  while (end > rootLength && path[end - 1] == '/') --end;
  // Repeated separators inside collapse to one, as the managed call normalises them.
  std::string directory;
  directory.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    if (path[i] == '/' && !directory.empty() && directory.back() == '/') continue;
    directory += path[i];
  }
  return directory;
}

}  // namespace

std::int64_t FileTools::GetFileSize(const std::string& filePath) {
  const fs::path path = ToPath(filePath);
  if (!IsFile(path)) return 0;
  std::error_code error;
  const auto size = fs::file_size(path, error);
  ThrowIfFailed(error, path);
  return static_cast<std::int64_t>(size);
}

std::string FileTools::TruncatePath(const std::string& fullPath, int levels) {
  std::string path = fullPath;
  for (int i = 0; i < levels; ++i) {
    const std::optional<std::string> parent = DirectoryName(path);
    path = parent.value_or(std::string());
    if (path.empty()) break;
  }
  return path;
}

bool FileTools::IsLegalURI(std::string_view uri) {
  return !uri.empty() && uri.find("://") != std::string_view::npos;
}

bool FileTools::IsLegalHTTPURI(std::string_view uri) {
  return !uri.empty() &&
         (StartsWithIgnoringCase(uri, "http://") || StartsWithIgnoringCase(uri, "https://"));
}

std::string FileTools::FormatToAlderPath(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

std::string FileTools::FormatToSysFilePath(std::string_view path) {
  std::string text(path);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

std::string FileTools::GetFileExtension(std::string_view path) {
  // The managed Path.GetExtension: from the last dot of the last component, "" when the dot
  // ends the name.
  const std::size_t nameStart =
      path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1;
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || dot < nameStart || dot + 1 == path.size()) return {};
  std::string extension(path.substr(dot));
  for (char& c : extension) c = AsciiLower(c);
  return extension;
}

void FileTools::IndexNext(int& pIndex, int pMin, int pMax) {
  // Unsigned so that the managed wrap at the 32-bit limit holds.
  pIndex = static_cast<int>(static_cast<unsigned>(pIndex) + 1u);
  if (pIndex > pMax) pIndex = pMin;
}

std::vector<std::uint8_t> FileTools::Encypt(std::span<const std::uint8_t> targetData,
                                            std::uint8_t key) {
  std::vector<std::uint8_t> result(targetData.begin(), targetData.end());
  for (std::uint8_t& byte : result) byte ^= key;
  return result;
}

}  // namespace CorvidFramework::Core
