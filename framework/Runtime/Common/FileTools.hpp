#pragma once
// File and folder helpers of the framework's common layer. Paths are UTF-8 texts.
//
// The Safe... family never lets an exception out: a failure is logged through
// LogCorvid::LogError with the operation's fixed message and the call returns false or an
// empty optional (the managed null). Every other operation lets its error through as an
// alder exception (IOException and kin), except CreateMd5ForFile, which logs and returns "".
//
// Files are never left half-written: writes and copies go to a temporary file in the target's
// folder and are renamed over the target, renames and moves replace the target in one step,
// and an operation whose source and target are the same file does nothing and succeeds.
// Recursive deletes and copies do not follow symbolic links: a link inside the folder is
// removed or copied as a link, and the folder it points into is left alone.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CorvidFramework::Core {

class FileTools {
 public:
  FileTools() = delete;

  // Safe family. The write family creates the file's folder when missing; an empty path gives
  // false. The read family gives nullopt for an empty path or a missing file, without logging.
  static bool SafeWriteAllBytes(const std::string& outFile, std::span<const std::uint8_t> outBytes);
  // Each line followed by "\n", UTF-8.
  static bool SafeWriteAllLines(const std::string& outFile, std::span<const std::string> outLines);
  // UTF-8 without byte-order mark.
  static bool SafeWriteAllText(const std::string& outFile, std::string_view text);
  static std::optional<std::vector<std::uint8_t>> SafeReadAllBytes(const std::string& inFile);
  // Split at "\r\n", "\n" or "\r"; a final line break ends the last line. A UTF-8 byte-order
  // mark is dropped.
  static std::optional<std::vector<std::string>> SafeReadAllLines(const std::string& inFile);
  static std::optional<std::string> SafeReadAllText(const std::string& inFile);

  // Deletes the folder's contents (keeping files whose path ends with an entry of
  // `excludeName`) and makes sure the folder exists. True for an empty path.
  static bool SafeClearDir(const std::string& folderPath,
                           const std::vector<std::string>& excludeName = {});
  // True for an empty path or a missing folder.
  static bool SafeDeleteDir(const std::string& folderPath,
                            const std::vector<std::string>& excludeName = {});
  // True for an empty path or a missing file.
  static bool SafeDeleteFile(const std::string& filePath);
  // False for an empty source, true (nothing done) for a missing source.
  static bool SafeRenameFile(const std::string& sourceFileName, const std::string& destFileName);
  // False for an empty or missing source. Creates the destination's folder.
  static bool SafeCopyFile(const std::string& fromFile, const std::string& toFile);
  // `excludeName` applies to the bare names of the top folder's files only. False when the
  // source is missing or any level fails.
  static bool SafeCopyDirectory(const std::string& sourceDirName, const std::string& destDirName,
                                bool copySubDirs, const std::vector<std::string>& excludeName = {});

  // 32 lower-case hex digits; "" (after logging) when the file cannot be read.
  static std::string CreateMd5ForFile(const std::string& filename);
  // In bytes; 0 for a missing file.
  static std::int64_t GetFileSize(const std::string& filePath);
  // Sum over every file below the folder of its length / 1024 (remainder dropped); 0 for a
  // missing folder. Wraps like the managed 32-bit sum.
  static std::int32_t GetAllFileSize(const std::string& filePath);
  // Drops the last `levels` components, stopping once nothing is left; unchanged for
  // `levels` <= 0. The root folder has no parent and truncates to "".
  static std::string TruncatePath(const std::string& fullPath, int levels);
  static bool IsLegalURI(std::string_view uri);
  static bool IsLegalHTTPURI(std::string_view uri);
  static std::string FormatToAlderPath(std::string_view path);
  static std::string FormatToSysFilePath(std::string_view path);
  // ".png" for "a/B.PNG"; "" when there is none.
  static std::string GetFileExtension(std::string_view path);

  // Listings reach every depth, a folder's own files first, names in byte order; they do not
  // descend into linked folders. nullopt for an empty path.
  // With `extensions`, only files whose GetFileExtension is in it (exact comparison), or with
  // `exclude` only those whose extension is not.
  static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
      const std::string& path,
      const std::optional<std::vector<std::string>>& extensions = std::nullopt,
      bool exclude = false);
  // `pattern` matches the bare file name; "*" any run of characters, "?" one character.
  static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
      const std::string& path, const std::string& pattern);
  static std::optional<std::vector<std::string>> GetAllFilesInFolder(const std::string& path);
  static std::vector<std::string> GetAllDirsInFolder(const std::string& path);
  // Appends bare file names (leaving out ".meta" files), logging each, then descends.
  static std::vector<std::string>& GetAllFilesName(const std::string& path,
                                                   std::vector<std::string>& FileList);

  static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
  static void CheckDirAndCreateWhenNeeded(const std::string& folderPath);
  // Deletes the folder's files (keeping those whose path ends with an entry of `excludeName`),
  // then every sub-folder the same way, then the folder itself when nothing is left in it.
  static void DeleteDirectory(const std::string& dirPath,
                              const std::vector<std::string>& excludeName = {});
  // Nothing when the source is missing. Without `overwrite` an existing destination is an
  // IOException.
  static void MoveFile(const std::string& source, const std::string& dest, bool overwrite = true);

  // A circular counter over [pMin, pMax].
  static void IndexNext(int& pIndex, int pMin, int pMax);
  // Every byte exclusive-or `key`; applying it twice gives the input back.
  static std::vector<std::uint8_t> Encypt(std::span<const std::uint8_t> targetData,
                                          std::uint8_t key);
};

}  // namespace CorvidFramework::Core
