// Which remote names may become paths and URLs, and the bundle-path helper.
#include "framework/Runtime/HotUpdateManager/HotUpdatePaths.hpp"

#include <gtest/gtest.h>

#include <string>

#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"

namespace CorvidFramework::Core {
namespace {

// Letters, digits, dots, hyphens and underscores between single slashes pass. Refused are empty
// text, "." and ".." segments, empty segments from a leading, doubled or trailing slash, and
// backslash, space, colon or accented letters.
TEST(HotUpdatePathsTest, RelativePathsAreAcceptedOnlyInTheNarrowForm) {
  struct Case {
    const char* path;
    bool safe;
  };
  const Case cases[] = {
      {"hero.ab", true},      {"chars/hero-1_2.ab", true},
      {"a/b/c", true},        {"", false},
      {"../hero.ab", false},  {"chars/../../x", false},
      {"./hero", false},      {"/etc/passwd", false},
      {"chars//hero", false}, {"chars/", false},
      {"a\\b", false},        {"hero ab", false},
      {"hé.ab", false},       {"a/./b", false},
      {"..", false},          {"a:b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotUpdatePaths::IsSafeRelativePath(c.path), c.safe) << c.path;
  // A name is held to a single segment, so the slash that a path may contain is refused here.
  EXPECT_TRUE(HotUpdatePaths::IsSafeName("Level2"));
  EXPECT_FALSE(HotUpdatePaths::IsSafeName("Level/2"));
}

// Each part may have nine digits but not ten: 999999999 fits a 32-bit integer, while ten digits
// can exceed 2147483647.
TEST(HotUpdatePathsTest, VersionsAreDottedNumbersThatFitACompare) {
  struct Case {
    const char* version;
    bool valid;
  };
  const Case cases[] = {{"1", true},           {"1.0.2", true}, {"10.20.300", true},
                        {"123456789.1", true}, {"", false},     {"1.", false},
                        {".1", false},         {"1..2", false}, {"1.a", false},
                        {" 1.2", false},       {"-1.2", false}, {"1234567890.1", false},
                        {"1/2", false},        {"../1", false}};
  for (const Case& c : cases)
    EXPECT_EQ(HotUpdatePaths::IsDottedVersion(c.version), c.valid) << c.version;
}

TEST(HotUpdatePathsTest, JoinedPathsStayBelowTheirFolder) {
  EXPECT_EQ(HotUpdatePaths::JoinInside("/p/HotUpdate", "AssetBundles/Android/a.ab"),
            "/p/HotUpdate/AssetBundles/Android/a.ab");
  // A slash already at the end of the folder is not doubled.
  EXPECT_EQ(HotUpdatePaths::JoinInside("/p/HotUpdate/", "a.ab"), "/p/HotUpdate/a.ab");
  // A refused join gives nullopt, so a caller has to test the result before using it as a path.
  EXPECT_EQ(HotUpdatePaths::JoinInside("/p/HotUpdate", "../GameVersion.json"), std::nullopt);
  EXPECT_EQ(HotUpdatePaths::JoinInside("/p/HotUpdate", "/abs"), std::nullopt);
  EXPECT_EQ(HotUpdatePaths::JoinInside("", "a.ab"), std::nullopt);
  EXPECT_TRUE(HotUpdatePaths::IsInside("/p", "/p/a/b"));
  // The folder does not count as inside itself.
  EXPECT_FALSE(HotUpdatePaths::IsInside("/p", "/p"));
  // This text starts with "/p/" yet leads to "/q", so a prefix check alone would wrongly accept
  // it.
  EXPECT_FALSE(HotUpdatePaths::IsInside("/p", "/p/../q"));
  // "/pq" shares the letters of "/p" but is another folder; the match has to end at a separator.
  EXPECT_FALSE(HotUpdatePaths::IsInside("/p", "/pq/a"));
}

// Backslashes come out as slashes. The folder must match as a whole segment in exact case, so
// AssetBundlesOld is passed over, and with nothing after the folder the result is empty.
TEST(HotUpdatePathsTest, AssetBundlesPathIsThePartFromTheBundleFolderOn) {
  struct Case {
    const char* full;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\Game\\AssetBundles\\Android\\ui.ab", "AssetBundles/Android/ui.ab"},
      {"/data/HotUpdate/AssetBundles/Android/a/b.ab", "AssetBundles/Android/a/b.ab"},
      {"/x/AssetBundlesOld/AssetBundles/y", "AssetBundles/y"},
      {"/data/AssetBundles/", ""},
      {"/data/AssetBundles", ""},
      {"/data/assetbundles/a", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotUpdateManager::GetAssetBundlesPath(c.full), c.expected) << c.full;
}

}  // namespace
}  // namespace CorvidFramework::Core
