// Extraction in its three forms: blocking, on a worker, and as a frame routine.
#include <filesystem>
#include <optional>

#include "engine/core/threads/worker_pool.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/FileToolsIo.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilZipExtraction.hpp"
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

namespace fs = std::filesystem;

namespace CorvidFramework::Util {

using namespace Core::FileToolsIo;
using Core::FileTools;
using Core::LogCorvid;

namespace {

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

bool ArchiveExists(const std::string& sourceFile) {
  return !sourceFile.empty() && IsFile(ToPath(sourceFile));
}

// The destination, made when missing, as the absolute path the containment rule measures
// against (links in it resolved: it is the caller's folder, wherever it lies).
fs::path PrepareDestination(const std::string& sourceFile,
                            const std::string& destinationDirectory) {
  std::string folder = destinationDirectory;
  // "packs/data.zip" unpacks into packs; a bare "data.zip" has an empty parent path, so the
  // current folder is used.
  if (IsBlank(folder)) {
    folder = ToText(ToPath(sourceFile).parent_path());
    if (folder.empty()) folder = ".";
  }
  // The folder is made before its path is resolved, so the links in it are followed on a path that
  // exists.
  FileTools::CheckDirAndCreateWhenNeeded(folder);
  std::error_code error;
  fs::path root = fs::weakly_canonical(fs::absolute(ToPath(folder), error), error);
  ThrowIfFailed(error, ToPath(folder), true);
  // A trailing separator leaves the path without a file name; taking the parent turns /out/ into
  // /out, while the root path itself is left alone.
  if (!root.has_filename() && root != root.root_path()) root = root.parent_path();
  return root;
}

void LogMissingArchive(const std::string& sourceFile) {
  LogCorvid::LogError("要解压的文件不存在：" + sourceFile);
}
void LogFailure(const std::exception& error) {
  LogCorvid::LogError("文件解压发生错误：" + detail::FullErrorText(error));
}
void LogCompleted(const std::string& sourceFile) {
  LogCorvid::LogUtil("Zip解压完成：" + sourceFile);
}

// Sets IsDone however the routine ends: finished, failed or stopped.
class OutcomeDone {
 public:
  explicit OutcomeDone(ZipHelper::UnZipOutcome& outcome) : _outcome(outcome) {}
  // A copy would set IsDone at its own destruction, while the routine might still be running.
  OutcomeDone(const OutcomeDone&) = delete;
  OutcomeDone& operator=(const OutcomeDone&) = delete;
  ~OutcomeDone() { _outcome.IsDone = true; }

 private:
  ZipHelper::UnZipOutcome& _outcome;
};

}  // namespace

bool ZipHelper::UnZipFile(const std::string& sourceFile, const std::string& destinationDirectory,
                          const std::string& password, bool coverFile) {
  // Checked before the destination is prepared, so a missing archive leaves no new folder behind.
  if (!ArchiveExists(sourceFile)) {
    LogMissingArchive(sourceFile);
    return false;
  }
  // Kept outside the try: a failure to make the folder reaches the caller instead of becoming a
  // logged false.
  const fs::path destination = PrepareDestination(sourceFile, destinationDirectory);
  try {
    detail::ArchiveExtraction extraction(ToPath(sourceFile), destination, password, coverFile);
    for (std::int64_t i = 0, count = extraction.EntryCount(); i < count; ++i) {
      // A failure in either step leaves the loop for the catch below, so later entries are not
      // tried. The entry's stream is released before the next entry is prepared.
      if (auto file = extraction.Prepare(i)) detail::ArchiveExtraction::Write(*file);
    }
  } catch (const std::exception& error) {
    LogFailure(error);
    return false;
  }
  LogCompleted(sourceFile);
  return true;
}

alder::Task<bool> ZipHelper::UnZipFileAsync(const std::string& sourceFile,
                                            const std::string& destinationDirectory,
                                            const std::string& password, bool coverFile) {
  // The arguments are captured by value because the caller's strings may be gone by the time the
  // worker runs.
  return alder::WorkerPool::Shared().Run([sourceFile, destinationDirectory, password, coverFile] {
    return UnZipFile(sourceFile, destinationDirectory, password, coverFile);
  });
}

// The strings are taken by value so that they live in the routine's frame across its yields;
// references could dangle after the first one.
alder::Routine ZipHelper::UnZipFileCoroutine(std::string sourceFile,
                                             std::string destinationDirectory, std::string password,
                                             bool coverFile,
                                             std::shared_ptr<UnZipOutcome> outcome) {
  if (!outcome) outcome = std::make_shared<UnZipOutcome>();
  // Declared after outcome is filled in and destroyed before that parameter is, so the reference
  // it holds stays valid. An early return or an exception leaves Succeeded false with IsDone set.
  const OutcomeDone done(*outcome);
  if (!ArchiveExists(sourceFile)) {
    LogMissingArchive(sourceFile);
    co_return;
  }
  const fs::path destination = PrepareDestination(sourceFile, destinationDirectory);
  {
    // The inner block ends the extraction, and with it the reader, before completion is logged.
    detail::ArchiveExtraction extraction(ToPath(sourceFile), destination, password, coverFile);
    for (std::int64_t i = 0, count = extraction.EntryCount(); i < count; ++i) {
      // Prepare stands outside the try on purpose of the error split: what it throws ends the
      // routine, while a failed Write is only counted. Entries that give nothing cost no frame.
      std::optional<detail::ArchiveExtraction::PendingFile> file = extraction.Prepare(i);
      if (!file) continue;
      try {
        detail::ArchiveExtraction::Write(*file);
      } catch (const std::exception& error) {
        LogFailure(error);
        ++outcome->FailedFiles;
      }
      // Releases the entry's stream before the routine is suspended, rather than holding it
      // through the frame.
      file.reset();
      co_yield nullptr;
    }
  }
  LogCompleted(sourceFile);
  // Runs before OutcomeDone sets IsDone, so whoever sees IsDone finds the final value. Skipped
  // entries do not count as failures.
  outcome->Succeeded = outcome->FailedFiles == 0;
}

}  // namespace CorvidFramework::Util
