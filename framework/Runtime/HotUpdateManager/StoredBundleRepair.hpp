#pragma once
// What happens to a hot-update or sub-package bundle on the device that no longer loads. Such a
// file was verified when it arrived, so a failure now means it was damaged where it lies; left
// alone it would fail on every start, and the records would go on saying it is in place, so no
// check would fetch it again. It is moved aside (P/HotUpdate/Damaged/<AbName>,
// P/Package/Damaged/<AbName>), logged as a warning
//   "本地资源包已损坏，已移出，将重新下载：" + path
// and the records are set back so that the next check fetches it:
//   - a hot-update bundle: its map entries lose `Updated` and `MD5` (the check then counts it as
//     changed), and the local record's `Version` goes back to the built-in one when that is
//     lower, so the check runs at all; the version is lowered before the map is changed, so a
//     process killed in between still comes back here;
//   - a sub-package bundle: its package (the entries' `Package`) goes back into `SubPackage` and
//     the stored archive P/Package_<name>.zip is deleted, so the package is fetched whole. A
//     missing file of a package still listed in `SubPackage` is only not installed yet.
// A file that reads as a sound bundle (it failed for another reason, e.g. it is loaded already)
// is left alone. Main thread only.
#include <string>

namespace CorvidFramework::Core::StoredBundleRepair {

// Called by the bundle loader with the path of a local bundle file that did not load.
void OnLoadFailed(const std::string& bundlePath);

}  // namespace CorvidFramework::Core::StoredBundleRepair
