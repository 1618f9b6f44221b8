/*
 * Keeps one process-wide slot in a function-local static, built on the first call and returned by
 * reference.
 */
#include "framework/Runtime/Download/DownloadModuleSlot.hpp"

namespace CorvidFramework::Core {

::CorvidFramework::detail::PlainModuleSlot<DownloadManager>& DownloadModuleSlot() {
  static ::CorvidFramework::detail::PlainModuleSlot<DownloadManager> slot;
  return slot;
}

}  // namespace CorvidFramework::Core
