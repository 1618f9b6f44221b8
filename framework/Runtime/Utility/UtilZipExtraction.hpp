#pragma once
// The steps extraction takes per entry, shared by the blocking, worker and frame-routine forms
// of Util::ZipHelper: where an entry may land, making folder entries, and writing file entries.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Runtime/Utility/UtilZipArchive.hpp"

namespace CorvidFramework::Util::detail {

enum class EntryAction { Skip, Folder, File };

struct EntryTarget {
  EntryAction action = EntryAction::Skip;
  std::filesystem::path path;  // below the destination folder
};

// Where the entry `name` lands below `root` (absolute, links resolved), or Skip: for a link
// entry, an absolute name, a name whose "."/".." steps leave `root` or end on it, a file entry
// with a blank file name, and a name whose way down passes through a symbolic link (which
// could point anywhere).
EntryTarget ResolveEntryTarget(const std::filesystem::path& root, std::string_view name,
                               bool isLink);

// The managed exception's full text: "System.IO.IOException: <message>".
std::string FullErrorText(const std::exception& error);

// One archive being extracted into one folder.
class ArchiveExtraction {
 public:
  struct PendingFile {
    ZipArchiveReader::EntryStream data;
    std::filesystem::path target;
  };

  // IOException when the archive cannot be read.
  ArchiveExtraction(const std::filesystem::path& archive, const std::filesystem::path& destination,
                    const std::string& password, bool coverFile);

  std::int64_t EntryCount() const { return _reader.EntryCount(); }
  // Makes a folder entry's folder; for a file entry to be written, opens its data (failing on a
  // missing or wrong password). Nothing for entries that are skipped, or files that exist and
  // are not to be covered.
  std::optional<PendingFile> Prepare(std::int64_t index);
  // Creates the file (and its folders) and copies the data through a BufferSize buffer. A
  // failure removes what was written of the file, then throws.
  static void Write(PendingFile& file);

 private:
  ZipArchiveReader _reader;
  std::filesystem::path _root;
  bool _coverFile;
};

}  // namespace CorvidFramework::Util::detail
