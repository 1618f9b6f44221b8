// The fixed names and addresses every bundle path of the content pipeline is built from.
#include <gtest/gtest.h>

#include "engine/core/app/application.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"

namespace CorvidFramework::test {
namespace {

using Core::URLSetting;

// Paths are joined as plain text, so the trailing slashes belong to the values.
TEST(URLSettingTest, NamesAndAddressesAreTheBuildsFixedValues) {
  EXPECT_EQ(URLSetting::AssetBundlesName, "AssetBundles");
  EXPECT_EQ(URLSetting::AssetBundlesPath, "Assets/AssetBundles/");
  EXPECT_EQ(URLSetting::AssetBundlesPathLower, "assets/assetbundles/");
  EXPECT_EQ(URLSetting::ResourcesPath, "Resources/");
  EXPECT_EQ(URLSetting::CS_STREAMINGASSETS_URL(), "null");
  EXPECT_EQ(URLSetting::REPORT_ERROR_URL(), "") << "error reporting is off";
  EXPECT_EQ(URLSetting::GetPlatformName(), "Android");
  // Asked twice, because a repeated call must give the same name as the first.
  EXPECT_EQ(URLSetting::GetPlatformName(), "Android");
}

// The data path is read at run time, so the expected values hold wherever the application lives.
TEST(URLSettingTest, LocationsFollowTheApplicationDataPath) {
  const std::string data = alder::Application::dataPath();
  // The jar form addresses the assets packed inside an Android application package; the two
  // folders below are ordinary paths without a trailing slash.
  EXPECT_EQ(URLSetting::STREAMINGASSETS_URL(), "jar:file://" + data + "!/assets/");
  EXPECT_EQ(URLSetting::GetAssetBundlesFolder(), data + "/AssetBundles");
  EXPECT_EQ(URLSetting::GetAssetBundlesOutPath(), data + "/StreamingAssets/AssetBundles/Android");
}

}  // namespace
}  // namespace CorvidFramework::test
