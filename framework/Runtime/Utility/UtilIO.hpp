#pragma once
// Util::IO: paths, folders and whole-file reads and writes on the device's file system.
//
//   Util::IO::CombineURL({"https://cdn.example/", "AssetBundles", "Android"});
//   Util::IO::WriteTextFile(folder + "/save.txt", text, /*append=*/false);
//   auto lines = Util::IO::ReadTextFileContent(folder, "save.txt");
//
// Every call is synchronous, opens and closes its files within the call and throws instead of
// logging: misuse throws the IOException and ArgumentNullException texts written below; the
// file system's own failures come through as FileTools' alder exceptions ("Could not find file
// '...'." and kin). Only CreateFolder(path, folderName) logs.
//
// Files are never left half-written and never keep an older, longer tail: every write that
// replaces a file's content puts the new bytes into a temporary file beside it and renames that
// over the file. Only the append calls write in place. Reads open files read-only. Walks,
// counts, copies and deletes never descend through a symbolic link: a link to a file counts as
// a file, a link to a folder is not entered, and deletes and copies act on links themselves.
//
// Joining paths: the parts are taken left to right; an empty part is skipped; a part that
// begins with "/" discards everything before it; otherwise "/" goes between the result and the
// part unless the result already ends with "/". "." and ".." stay as they are.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/UtilIOObjectGraph.hpp"

namespace CorvidFramework::Util {

// What TraverseFolderFile hands its handler for each file.
struct FileRecord {
  std::string Name;      // with extension, no folder
  std::string FullName;  // the full path
  std::int64_t Length = 0;
};

class IO {
 public:
  IO() = delete;

  using PathHandler = std::function<void(const std::string& path)>;
  using FileHandler = std::function<void(const FileRecord& record)>;

  // --- paths ---------------------------------------------------------------------------------
  // The process's current folder, absolute.
  static std::string ApplicationPath();
  // The parts joined, then every "/" turned into a backslash.
  static std::string PathCombine(const std::vector<std::string>& paths);
  static std::string CombineUNCPath(const std::vector<std::string>& paths);
  // The parts joined, then every backslash turned into "/".
  static std::string CombineURL(const std::vector<std::string>& paths);
  static std::string FormatURL(std::string_view path);
  static std::string FormatUNCPath(std::string_view path);
  // The longest run of leading characters (code points, not path elements) all paths share;
  // "" for no paths.
  static std::string CommonPath(const std::vector<std::string>& paths);
  // True when `basePath` is a strict ancestor of `subPath`, both made absolute and normalised
  // ("a/./b/" is "a/b"); a folder is not a sub-folder of itself.
  static bool IsSubDirectory(const std::string& basePath, const std::string& subPath);

  // --- walks, counts, sizes ------------------------------------------------------------------
  // Every file below the folder at any depth: a folder's own files first, names in order.
  static std::vector<std::string> GetAllFiles(const std::string& path);
  static int FolderFileCount(const std::string& folderPath);
  // IOException "Folder path is invalid ! " for a missing folder, ArgumentNullException
  // "Handler is invalid !" for an empty handler.
  static void TraverseFolderFilePath(const std::string& folderPath, const PathHandler& handler);
  // Depth-first in listing order (names in order): a sub-folder is walked where it is met,
  // before the entries after it. An empty handler is a NullReferenceException at the first file.
  static void TraverseFolderFile(const std::string& folderPath, const FileHandler& handler);
  // 0 when the file or its folder does not exist.
  static std::int64_t GetFileSize(const std::string& filePath);
  // The summed length of every file at any depth whose name matches `searchPattern` ("*" any
  // run, "?" one character); 0 for a missing folder.
  static std::int64_t GetDirectorySize(const std::string& path, const std::string& searchPattern);

  // --- folders -------------------------------------------------------------------------------
  static void CreateFolder(const std::string& path);
  // Creates `path` joined with `folderName` unless it exists, then logs (LogUtil)
  // "Path:" + path + "Folder is created ".
  static void CreateFolder(const std::string& path, const std::string& folderName);
  // Nothing when missing; otherwise the whole tree. A link given as `folderPath` is removed
  // itself; the folder it points into stays.
  static void DeleteFolder(const std::string& folderPath);
  static void EmptyFolder(const std::string& path);
  // Copies the tree, replacing files in `target`. Copying a folder onto itself does nothing;
  // a `target` inside `source` (links and ".." resolved) is refused with the IOException
  // "Cannot copy the folder '{source}' into its own sub-folder '{target}'." before anything is
  // written, as the copy would copy itself without end.
  static void CopyDirectory(const std::string& source, const std::string& target);
  // Deletes every file directly in the folder whose name (with extension, exact letter case)
  // is listed; sub-folders are not visited. Nothing for a missing folder.
  static void DeleteDirectoryFiles(const std::string& directoryPath,
                                   const std::vector<std::string>& fileNames);

  // --- files ---------------------------------------------------------------------------------
  static void DeleteFile(const std::string& fileFullPath);
  // Nothing when the source is missing; creates the destination's folder. Without `overwrite`
  // an existing destination is the IOException "The file '...' already exists.".
  static void CopyFile(const std::string& sourceFileName, const std::string& destFileName,
                       bool overwrite);
  static void CopyFileToDirectory(const std::string& sourceFileName, const std::string& folderPath,
                                  bool overwrite);
  // Renames within the file's folder, replacing a file of the new name in one step. A missing
  // file is a FileNotFoundException ("Could not find file '...'."), not an empty new file;
  // renaming a file to its own name does nothing.
  static void RenameFile(const std::string& oldFileFullPath,
                         const std::string& newFileNamewithExtension);
  // Cuts an existing file to length 0; returns whether it existed.
  static bool ClearTextContext(const std::string& fileFullPath);

  // --- reads ---------------------------------------------------------------------------------
  // IOException "File full path is invalid ! " for a missing file.
  static std::vector<std::uint8_t> ReadFile(const std::string& fileFullPath);
  // IOException "ReadBinaryFile path not exist !" + path for a missing file.
  static std::vector<std::uint8_t> ReadBinaryFile(const std::string& fileFullPath);
  // UTF-8 text; a byte-order mark (UTF-8, UTF-16 or UTF-32) selects the encoding and is
  // dropped; malformed bytes read as U+FFFD. IOException "ReadTextFileContent path not exist !"
  // + path for a missing file, "ReadTextFileContent folder path not exist !" + folder for a
  // missing folder.
  static std::string ReadTextFileContent(const std::string& fileFullPath);
  static std::string ReadTextFileContent(const std::string& folderPath,
                                         const std::string& fileName);

  // --- writes (text as UTF-8 without byte-order mark; a line break is "\n") -----------------
  // Appends `context` and a line break, creating the file and its folder when missing.
  static void AppendWriteTextFile(const std::string& filePath, const std::string& fileName,
                                  std::string_view context);
  static void AppendWriteTextFile(const std::string& fileFullPath, std::string_view context);
  // With `append` as AppendWriteTextFile, otherwise as OverwriteTextFile.
  static void WriteTextFile(const std::string& filePath, const std::string& fileName,
                            std::string_view context, bool append);
  static void WriteTextFile(const std::string& fileFullPath, std::string_view context, bool append);
  // The file holds exactly `context` and a line break afterwards; the folder is created.
  static void OverwriteTextFile(const std::string& filePath, const std::string& fileName,
                                std::string_view context);
  static void OverwriteTextFile(const std::string& fileFullPath, std::string_view context);
  // The file holds exactly the bytes; its folder must exist.
  static void WriteBinaryFile(std::span<const std::uint8_t> context,
                              const std::string& fileFullPath);
  // The file holds exactly the bytes; the folder is created.
  static void WriteFile(std::span<const std::uint8_t> context, const std::string& fileFullPath);
  // The file keeps its first `startPosition` bytes (padded with zero bytes when shorter), then
  // holds the bytes, and ends there. 0 is WriteFile. ArgumentOutOfRangeException for a
  // negative position.
  static void WriteFile(std::span<const std::uint8_t> context, const std::string& fileFullPath,
                        std::int64_t startPosition);
  // The arrays one after another as the whole file (its folder must exist); the total length.
  static std::int64_t AppendAndWriteAllBytes(
      const std::string& path, const std::vector<std::vector<std::uint8_t>>& bytesArray);

  // The object as the file's whole content, in the object-graph form (UtilIOObjectGraph.hpp);
  // the folder is created. Always true (failures throw).
  template <class T>
  static bool WriterFormattedBinary(const std::string& fileFullPath, const T& context) {
    WriteFile(SerializeObjectGraph(context), fileFullPath);
    return true;
  }
  template <class T>
  static bool WriterFormattedBinary(const std::string& filePath, const std::string& fileName,
                                    const T& context) {
    return WriterFormattedBinary(JoinFolderAndName(filePath, fileName), context);
  }
  // The object read from the file's start; nullopt for a missing file. A file holding another
  // type or no object graph throws (InvalidCastException, FormatException).
  template <class T>
  static std::optional<T> ReadFormattedBinary(const std::string& fileFullPath) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadIfExists(fileFullPath);
    if (!bytes) return std::nullopt;
    return DeserializeObjectGraph<T>(*bytes);
  }

 private:
  static std::string JoinFolderAndName(const std::string& folder, const std::string& name);
  static std::optional<std::vector<std::uint8_t>> ReadIfExists(const std::string& fileFullPath);
};

}  // namespace CorvidFramework::Util
