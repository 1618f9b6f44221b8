/*
 * Derives the packaged-assets URL and the asset bundle folders from the application data path,
 * beside a few fixed values handed out by reference.
 */
#include "framework/Runtime/Common/URLSetting.hpp"

#include "engine/core/app/application.hpp"

namespace CorvidFramework::Core {

const std::string& URLSetting::STREAMINGASSETS_URL() {
  static const std::string url = "jar:file://" + alder::Application::dataPath() + "!/assets/";
  return url;
}

const std::string& URLSetting::CS_STREAMINGASSETS_URL() {
  static const std::string url = "null";
  return url;
}

const std::string& URLSetting::REPORT_ERROR_URL() {
  static const std::string url;
  return url;
}

const std::string& URLSetting::GetPlatformName() {
  static const std::string name = "Android";
  return name;
}

// Asks for the data path on each call, whereas STREAMINGASSETS_URL keeps the one it saw first.
std::string URLSetting::GetAssetBundlesFolder() {
  return alder::Application::dataPath() + "/AssetBundles";
}

std::string URLSetting::GetAssetBundlesOutPath() {
  return alder::Application::dataPath() + "/StreamingAssets/AssetBundles/" + GetPlatformName();
}

}  // namespace CorvidFramework::Core
