/*
 * Drives one engine web request through a single handle, whose emptiness doubles as the failure
 * state. A constructor fixes the kind and sends at once; an illegal address or an exception while
 * sending ends in LoadFail, which empties the handle. The owner then polls IsFinished and reads
 * the result getters, each of which checks the kind and that a done request is still held. Dispose
 * is the common end for failure, replacement by the routine and destruction.
 */
#include "framework/Runtime/AssetManager/DownloadRequest/DownloadRequest.hpp"

#include <any>
#include <exception>
#include <utility>

#include "engine/assets/web_request_asset_bundle.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

// The kind is set by the constructor and by no send method. A later send on the same object has to
// be of the same kind, or the getters for its results return none.
DownloadRequest::DownloadRequest(const std::string& uri) : _type(DownloadType::FILE) {
  SendFileDownloadRequest(uri);
}

DownloadRequest::DownloadRequest(const std::string& uri, alder::Hash128 hash, std::uint32_t crc)
    : _type(DownloadType::ASSET_BUNDLE) {
  SendAssetBundleDownloadRequest(uri, hash, crc);
}

DownloadRequest::~DownloadRequest() { Dispose(); }

void DownloadRequest::SendFileDownloadRequest(const std::string& uri) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!FileTools::IsLegalURI(uri)) {
    LoadFail();
    return;
  }
  try {
    _uwr = alder::WebRequest::Get(uri);
    _uwr.SendWebRequest();
  } catch (const std::exception& e) {
    LogCorvid::LogError("无法发送uri：{0} 的文件下载请求。异常：{1}",
                        {std::any(uri), std::any(std::string(e.what()))});
    LoadFail();
  }
}

alder::WebRequest DownloadRequest::CreateAssetBundleRequest(const std::string& uri,
                                                            alder::Hash128 hash,
                                                            std::uint32_t crc) const {
  // Without a hash there is nothing to key the bundle cache by.
  if (!hash.isValid() || DisableAlderCacheOnWebGL)
    return alder::WebRequestAssetBundle::GetAssetBundle(uri, crc);
  // The hash goes along only when it is valid and the cache is not switched off; the checksum is
  // passed on both paths.
  return alder::WebRequestAssetBundle::GetAssetBundle(uri, hash, crc);
}

void DownloadRequest::SendAssetBundleDownloadRequest(const std::string& uri, alder::Hash128 hash,
                                                     std::uint32_t crc) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!FileTools::IsLegalURI(uri)) {
    LoadFail();
    return;
  }
  try {
    _uwr = CreateAssetBundleRequest(uri, hash, crc);
    _uwr.SendWebRequest();
  } catch (const std::exception& e) {
    LogCorvid::LogError("无法为uri：{0} 资产捆绑包下载请求。异常：{1}",
                        {std::any(uri), std::any(std::string(e.what()))});
    LoadFail();
  }
}

// The address is taken by value because the routine outlives the call: a reference could dangle
// once the routine resumes after its wait.
alder::Routine DownloadRequest::SendAssetBundleDownloadRequestCoroutine(std::string uri,
                                                                        alder::Hash128 hash,
                                                                        std::uint32_t crc) {
  if (!FileTools::IsLegalURI(uri)) {
    LogCorvid::LogError("无法为uri：" + uri + "资产捆绑包下载请求。无效的URI。");
    LoadFail();
    co_return;
  }
  // Must come before the new request is stored, since Dispose reaches the old one only through the
  // handle that is about to be overwritten.
  Dispose();
  try {
    _uwr = CreateAssetBundleRequest(uri, hash, crc);
  } catch (const std::exception& e) {
    LogCorvid::LogError("无法创建 AlderWebRequest，URI：" + uri + "。异常：" + e.what());
    LoadFail();
    co_return;
  }
  // A copy of the handle: the wait must not depend on this object's field staying put.
  alder::WebRequest request = _uwr;
  co_yield request.SendWebRequest();
  if (request.result() == alder::WebRequestResult::Success) co_return;
  LogCorvid::LogError("无法对 URI：" + uri + " 发起资源包下载请求。错误：" + request.error());
  LoadFail();
}

void DownloadRequest::Abort() {
  // Only a running request is aborted. The handle is kept, so results of a finished request remain
  // readable.
  if (_uwr && !_uwr.isDone()) _uwr.Abort();
}

void DownloadRequest::LoadFail() { Dispose(); }

void DownloadRequest::Dispose() {
  if (!_uwr) return;
  // Emptying the handle afterwards makes a repeated call a no-op, as when LoadFail has run and the
  // destructor follows.
  _uwr.Dispose();
  _uwr = alder::WebRequest();
}

bool DownloadRequest::IsDone() const { return _uwr && _uwr.isDone(); }

// An empty handle counts as finished here but not in IsDone. After a failed send IsFinished is
// therefore true, which ends the owner's polling, while IsDone is false and the getters return
// none.
bool DownloadRequest::IsFinished() const { return !_uwr || _uwr.isDone(); }

float DownloadRequest::Progress() const { return _uwr ? _uwr.downloadProgress() : 0.0f; }

const std::vector<std::uint8_t>* DownloadRequest::DownloadedBytes() const {
  if (_type == DownloadType::NONE || !IsDone()) return nullptr;
  // Points at the request's own data instead of a copy, so the pointer must not be kept past
  // Dispose or a new send.
  return &_uwr.data();
}

const std::vector<std::uint8_t>* DownloadRequest::DownloadedFileBytes() const {
  if (_type != DownloadType::FILE || !IsDone()) return nullptr;
  return &_uwr.data();
}

std::optional<std::string> DownloadRequest::DownloadedFileText() const {
  if (_type != DownloadType::FILE || !IsDone()) return std::nullopt;
  return _uwr.text();
}

alder::AssetBundle* DownloadRequest::DownloadedAssetBundle() const {
  if (_type != DownloadType::ASSET_BUNDLE || !IsDone()) return nullptr;
  return alder::WebRequestAssetBundle::GetContent(_uwr);
}

const std::vector<std::uint8_t>* DownloadRequest::DownloadedAssetBundleBytes() const {
  if (_type != DownloadType::ASSET_BUNDLE || !IsDone()) return nullptr;
  return &_uwr.data();
}

}  // namespace CorvidFramework::Core
