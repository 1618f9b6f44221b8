// Fetching the content server's version record and bundle map.
#include <exception>

#include "engine/web/web_request.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

namespace CorvidFramework::Core {

namespace {

// Either switch is enough to fetch. With both off, the two routines end without sending a request
// and leave the remote record and map as they were.
bool RemoteWanted() {
  const GameVersion& local = GameConfig::LocalGameVersion();
  return local.EnableHotUpdate || local.EnablePackage;
}

std::string RemoteAddress() {
  return GameConfig::LocalGameVersion().AssetRemoteAddress.value_or("");
}

}  // namespace

alder::Routine HotUpdateManager::InitRemoteVersion() {
  if (!RemoteWanted()) co_return;
  // Built before the routine suspends and kept in its frame, so the log lines below name the
  // address that was really asked for, even if the local record changes meanwhile.
  const std::string url = RemoteAddress() + "/GameVersion.json";
  alder::WebRequest request = alder::WebRequest::Get(url);
  request.SendWebRequest();
  // Control goes back to the caller's frame loop here; the result and text are read only after the
  // routine resumes.
  co_yield request;
  if (request.result() == alder::WebRequestResult::Success) {
    // A record that does not parse leaves the earlier one: no update rather than a throw.
    try {
      GameConfig::set_RemoteGameVersion(Util::PlainJson::ToObject<GameVersion>(request.text()));
    } catch (const std::exception& error) {
      LogCorvid::LogError("解析游戏远程版本失败：" + url + " ，错误：" + error.what());
    }
  } else {
    LogCorvid::LogError("获取游戏远程版本失败：" + url + " ，错误：" + request.error());
  }
  // Reached after success, a parse error and a failed request alike, because the catch above does
  // not rethrow.
  request.Dispose();
}

alder::Routine HotUpdateManager::InitAssetVersion() {
  if (!RemoteWanted()) co_return;
  // The constants make this the remote address followed by "/HotUpdate_AssetBundleMap.json".
  const std::string url = RemoteAddress() + HotUpdateDirName + Separator + "AssetBundleMap.json";
  alder::WebRequest request = alder::WebRequest::Get(url);
  request.SendWebRequest();
  co_yield request;
  if (request.result() == alder::WebRequestResult::Success) {
    try {
      // The parse finishes before the setter runs, so a map that throws halfway leaves the earlier
      // one whole.
      GameConfig::set_RemoteAssetBundleMap(
          Util::PlainJson::ToObject<AssetBundleMap::MappingTable>(request.text()));
    } catch (const std::exception& error) {
      LogCorvid::LogError("解析游戏资源版本失败：" + url + " ，错误：" + error.what());
    }
  } else {
    LogCorvid::LogError("获取游戏资源版本失败：" + url + " ，错误：" + request.error());
  }
  request.Dispose();
}

}  // namespace CorvidFramework::Core
