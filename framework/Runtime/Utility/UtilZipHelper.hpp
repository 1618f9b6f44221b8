#pragma once
// Util::ZipHelper: extracting zip archives into a folder and packing files and folder trees
// into one.
//
//   bool done = Util::ZipHelper::UnZipFile(archive, folder, "", /*coverFile=*/true);
//   alder::Task<bool> task = Util::ZipHelper::UnZipFileAsync(archive, folder);   // worker thread
//   auto outcome = std::make_shared<Util::ZipHelper::UnZipOutcome>();
//   co_yield Util::ZipHelper::UnZipFileCoroutine(archive, folder, "", false, outcome);
//
//   Util::ZipHelper::ZipResult report;                  // leaves out .meta and .ds_store files
//   Util::ZipHelper::Zip({"Assets/Data"}, "out.zip", "", &report);
//
// Extraction never writes outside the destination folder: an entry with an absolute name, one
// whose "."/".." steps lead out of the folder, and one whose way down passes through a
// symbolic link already in the folder are skipped; link entries are skipped too, never
// created. A file entry's folders are created when the archive has no entry for them. A file
// that fails part-way is removed rather than left broken. Reading accepts entries encrypted
// with the traditional PKWARE scheme and with AES, also in the variant 7-Zip writes, which
// stores no CRC and is checked by its authentication code instead; an empty password means
// none.
//
// Writing goes to a temporary file beside the archive that replaces it only when every path was
// packed and the archive was finished: a failed Zip leaves an earlier archive of that name as
// it was and no file behind. With a password every file entry is encrypted with AES-256
// (folder entries hold no data). Folder trees are packed without following symbolic links:
// links inside a folder are left out.
//
// The hot-update module extracts on a worker (UnZipFileAsync) or in a frame routine. Logging
// goes through LogCorvid, which keeps lines of different threads apart.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/core/threads/task.hpp"

namespace CorvidFramework::Util {

class ZipArchiveWriter;

// One entry of an archive being written, as the callbacks see it.
class ZipEntry {
 public:
  static ZipEntry Folder(std::string name, alder::DateTime dateTime);
  static ZipEntry File(std::string name, alder::DateTime dateTime, std::int64_t size);

  // Forward slashes; a folder's name ends with "/".
  const std::string& Name() const noexcept { return _name; }
  bool IsDirectory() const noexcept { return _isDirectory; }
  bool IsFile() const noexcept { return !_isDirectory; }
  // Local time.
  alder::DateTime DateTime() const noexcept { return _dateTime; }
  // 0 for a folder.
  std::int64_t Size() const noexcept { return _size; }

 private:
  ZipEntry(std::string name, bool isDirectory, alder::DateTime dateTime, std::int64_t size)
      : _name(std::move(name)), _isDirectory(isDirectory), _dateTime(dateTime), _size(size) {}

  std::string _name;
  bool _isDirectory;
  alder::DateTime _dateTime;
  std::int64_t _size;
};

class ZipHelper {
 public:
  ZipHelper() = delete;

  // The copy buffer of extraction, in bytes.
  static constexpr int BufferSize = 2048;

  class IZipCallback {
   public:
    virtual ~IZipCallback() = default;
    // False leaves the entry (for a folder: the folder and everything below it) out.
    virtual bool OnPreZip(const ZipEntry& entry) = 0;
    // After the entry (for a folder: everything below it too) has been added.
    virtual void OnPostZip(const ZipEntry& entry) = 0;
    // Once, with the outcome text of Zip.
    virtual void OnFinished(const std::string& result) = 0;
  };

  // The stock callback: leaves out files whose extension is ".meta" or ".ds_store" in any
  // letter case, keeps every folder, and logs "Zip Finished : " + result through LogUtil.
  class ZipResult : public IZipCallback {
   public:
    bool OnPreZip(const ZipEntry& entry) override;
    void OnPostZip(const ZipEntry& entry) override;
    void OnFinished(const std::string& result) override;
  };

  // What a frame-routine extraction came to, readable once IsDone is set.
  struct UnZipOutcome {
    bool IsDone = false;
    // The whole archive was read and every file entry written.
    bool Succeeded = false;
    // File entries whose creation or copy failed (each logged); the routine went on.
    int FailedFiles = 0;
  };

  // Extracts into `destinationDirectory` (blank: the archive's own folder), created when
  // missing. An existing file is kept unless `coverFile`. Logs "要解压的文件不存在：" + path for
  // a missing archive and "文件解压发生错误：" + the error's full text when reading or writing
  // fails (stopping there, files already written stay), "Zip解压完成：" + path at the end.
  // Only a failure to create the destination folder throws.
  static bool UnZipFile(const std::string& sourceFile, const std::string& destinationDirectory = "",
                        const std::string& password = "", bool coverFile = false);
  // UnZipFile on a worker thread; the task's result is UnZipFile's (a failure to create the
  // destination folder faults the task).
  static alder::Task<bool> UnZipFileAsync(const std::string& sourceFile,
                                          const std::string& destinationDirectory = "",
                                          const std::string& password = "", bool coverFile = false);
  // The same steps as a frame routine that waits one frame after every file it writes or fails
  // to write. A file that fails is logged and the routine goes on with the next entry; a
  // failure to read the archive itself (opening it, a wrong password) ends the routine with
  // that error for whoever runs it. `outcome`, when given, says how it went.
  static alder::Routine UnZipFileCoroutine(std::string sourceFile,
                                           std::string destinationDirectory = "",
                                           std::string password = "", bool coverFile = false,
                                           std::shared_ptr<UnZipOutcome> outcome = nullptr);

  // Packs the files and folders in order. True when every path was packed and the archive
  // written. Reports through `callback`: "输入路径为空" for a null array, "输出路径为空" for an
  // empty archive path, "压缩失败：" + path when a path is neither a file nor a folder or could
  // not be packed, "压缩完成：" + the paths joined by "，". `pZipLevel` is 0 (stored) to 9
  // (smallest), else ArgumentOutOfRangeException. Failures to create or finish the archive
  // throw.
  static bool Zip(const std::vector<std::string>* pFileOrDirArray, const std::string& pZipFilePath,
                  const std::string& pPassword = "", IZipCallback* callback = nullptr,
                  int pZipLevel = 6);
  static bool Zip(const std::vector<std::string>& pFileOrDirArray, const std::string& pZipFilePath,
                  const std::string& pPassword = "", IZipCallback* callback = nullptr,
                  int pZipLevel = 6) {
    return Zip(&pFileOrDirArray, pZipFilePath, pPassword, callback, pZipLevel);
  }
  // A folder entry pParentPath + GetDirName(pDirPath), then its files, then its sub-folders.
  // False (after logging "压缩文件夹失败：" + the error's full text) when the folder or any
  // file below it could not be packed.
  static bool ZipDirectory(const std::string& pDirPath, const std::string& pParentPath,
                           ZipArchiveWriter& archive, IZipCallback* callback = nullptr);
  // A file entry pParentPath + the file's name. False (after logging "压缩文件夹失败：" + the
  // error's full text) when the file cannot be read.
  static bool ZipFile(const std::string& pFileName, const std::string& pParentPath,
                      ZipArchiveWriter& archive, IZipCallback* callback = nullptr);
  // The folder's last path component followed by "/"; "" when it is not an existing folder.
  static std::string GetDirName(const std::string& pPath);
};

}  // namespace CorvidFramework::Util
