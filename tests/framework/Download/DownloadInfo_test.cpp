// What the download events report about a file: its text form and when two name the same file.
#include <gtest/gtest.h>

#include "framework/Runtime/Download/DownloadInfo.hpp"

namespace CorvidFramework::Core {
namespace {

TEST(DownloadInfoTest, TextFormNamesEveryField) {
  const DownloadInfo info(7, "http://127.0.0.1/a.bin", "/tmp/a.bin", 1024, 0.5f,
                          alder::TimeSpan::FromSeconds(1.5));
  EXPECT_EQ(
      info.ToString(),
      "DownloadId:7 ;URL: http://127.0.0.1/a.bin; DownloadPath: /tmp/a.bin; DownloadedLength: 1024;"
      "DownloadProgress: 0.5 ; DownloadTimeSpan: 00:00:01.5000000");
}

TEST(DownloadInfoTest, SameFileMeansSameUrlAndPath) {
  const DownloadInfo info(1, "u", "p", 10, 0.1f, alder::TimeSpan::Zero);
  EXPECT_EQ(info, DownloadInfo(2, "u", "p", 99, 1.0f, alder::TimeSpan::FromSeconds(3)));
  EXPECT_NE(info, DownloadInfo(1, "u", "q", 10, 0.1f, alder::TimeSpan::Zero));
  EXPECT_NE(info, DownloadInfo(1, "v", "p", 10, 0.1f, alder::TimeSpan::Zero));
}

}  // namespace
}  // namespace CorvidFramework::Core
