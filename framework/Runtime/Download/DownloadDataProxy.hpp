#pragma once
// Process-wide download settings, read by every queue when it builds a request. Framework-
// internal: the download module exposes DeleteFileOnAbort; RedirectLimit has no public setter
// beyond this one. Main thread only.

namespace CorvidFramework::Core {

class DownloadDataProxy {
 public:
  DownloadDataProxy() = delete;

  // Delete the target file when its transfer is aborted (a cancel). Default false.
  static bool DeleteFileOnAbort() noexcept { return deleteFileOnAbort; }
  static void set_DeleteFileOnAbort(bool value) noexcept { deleteFileOnAbort = value; }
  // Redirects a download request follows. Default 32.
  static int RedirectLimit() noexcept { return redirectLimit; }
  static void set_RedirectLimit(int value) noexcept { redirectLimit = value; }

 private:
  static inline bool deleteFileOnAbort = false;
  static inline int redirectLimit = 32;
};

}  // namespace CorvidFramework::Core
