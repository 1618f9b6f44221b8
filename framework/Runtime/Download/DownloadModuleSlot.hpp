#pragma once
// The download module the framework queues its downloads on, the one FCorvid::Download() hands
// out. The slot lives with the download module, below the facade, so that the hot-update module
// shares it without reaching up: the facade's getter and setter and the hot update read and set
// this one slot.
#include "framework/Runtime/Module/FacadeSlot.hpp"

namespace CorvidFramework::Core {

class DownloadManager;

::CorvidFramework::detail::PlainModuleSlot<DownloadManager>& DownloadModuleSlot();

}  // namespace CorvidFramework::Core
