/*
 * Archives are packed and extracted with ZipHelper, and the results are compared with what
 * Info-ZIP and 7-Zip say about the same files. Archives that those tools would not write come from
 * RawZip. The fixture gives each test a temporary folder, a pinned clock and zone, and the
 * captured log, whose texts are compared in full, so a changed wording breaks the tests.
 * Extraction is tried as a direct call, as a worker task and as a frame routine; the routine
 * differs in carrying on after a damaged file. Tests that extract several times clear the log or
 * change the destination in between, so earlier results cannot hide a failure.
 */
#include "framework/Runtime/Utility/UtilZipHelper.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/log_type.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/framework/raw_zip.hpp"
#include "tests/support/framework/tool_runner.hpp"

namespace {

namespace fs = std::filesystem;
using alder::LogType;
using CorvidFramework::Util::ZipEntry;
using CorvidFramework::Util::ZipHelper;
using namespace CorvidFramework::test;
using Texts = std::vector<std::string>;

// Unix file type and permissions for a symbolic link. An entry made with it has the link's target
// as its content.
constexpr std::uint32_t kLinkMode = S_IFLNK | 0777;

// Every callback in the order it came, and which entries to leave out.
class RecordingCallback : public ZipHelper::IZipCallback {
 public:
  // The event is recorded before the answer is given, so an entry that is then left out still
  // shows its "pre" line.
  bool OnPreZip(const ZipEntry& entry) override {
    events.push_back("pre " + entry.Name() + (entry.IsDirectory() ? " folder" : " file"));
    // Names are compared exactly as the archive spells them, so a folder needs its trailing slash.
    return std::find(leaveOut.begin(), leaveOut.end(), entry.Name()) == leaveOut.end();
  }
  void OnPostZip(const ZipEntry& entry) override { events.push_back("post " + entry.Name()); }
  // A list rather than one string, so a second report would be noticed.
  void OnFinished(const std::string& result) override { finished.push_back(result); }

  Texts leaveOut;
  Texts events;
  Texts finished;
};

class ZipHelperTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // The archive's time stamps are local time: pin both the clock and the zone.
    if (const char* zone = std::getenv("TZ")) _savedZone = zone;
    ::setenv("TZ", "UTC-8", 1);
    ::tzset();
    // 05:06:08 UTC is 13:06:08 in the zone set above. The second is even because the classic zip
    // time stamp counts in steps of two seconds.
    alder::DateTime::SetClockOverride(
        [] { return alder::DateTime(2026, 3, 4, 5, 6, 8, alder::DateTimeKind::Utc).Ticks(); });
  }
  void TearDown() override {
    CorvidTest::TearDown();
    // A TZ that was not set before is removed again, not left empty.
    if (_savedZone) {
      ::setenv("TZ", _savedZone->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  std::string At(const std::string& relative) const { return temp / relative; }

  void Put(const std::string& relative, const std::string& content) const {
    // Creates the parent folders first, so a test can name a deep path directly.
    fs::create_directories(fs::path(At(relative)).parent_path());
    std::ofstream(At(relative), std::ios::binary) << content;
  }

  // A missing file reads as empty text, so tests that care about the difference also ask Exists.
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  bool Exists(const std::string& relative) const {
    std::error_code error;
    // Looks at the link itself and not at its target, so a dangling link counts as existing. The
    // error argument keeps a missing path from throwing.
    return fs::exists(fs::symlink_status(At(relative), error));
  }

  // The returned path can be handed straight to UnZipFile.
  std::string PutRaw(const std::string& relative, const std::vector<RawZipEntry>& entries) const {
    Put(relative, RawZip(entries));
    return At(relative);
  }

  // Everything below `relative`, as sorted relative paths: a stray temporary file shows here.
  Texts Listing(const std::string& relative) const {
    Texts names;
    const fs::path base = At(relative);
    // By default this iterator lists links to folders without entering them, so nothing outside
    // the folder gets into the result.
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      names.push_back(it->path().lexically_relative(base).string());
    }
    // The file system gives no fixed order. Sorting is by byte, which puts "Sub" before "a.txt".
    std::sort(names.begin(), names.end());
    return names;
  }

  // The utility tag's line as LogCorvid::LogUtil writes it at the pinned time.
  static std::string Tagged(const std::string& text) {
    // Now gives the same text here as in the logged line only because the clock is pinned.
    return "<color=#DB8CEB>" + alder::DateTime::Now().ToString() + "[工具日志]</color>" + text;
  }

  // Errors and finished messages are read from the captured log by type, so a line logged at
  // another level does not match.
  Texts Errors() const { return log.Texts(LogType::Error); }
  Texts Infos() const { return log.Texts(LogType::Log); }

  static Texts EntryNames(const std::string& archive) {
    // With -Z1 unzip prints bare names, one to a line, in archive order, which lets tests check
    // the order too.
    const ToolRun listing = RunTool({"unzip", "-Z1", archive});
    EXPECT_EQ(listing.exitCode, 0) << listing.output;
    return Lines(listing.output);
  }

  TempFolder temp{"corvid-zip"};

 private:
  std::optional<std::string> _savedZone;
};

// --- writing ------------------------------------------------------------------------------------

TEST_F(ZipHelperTest, WritesEachFolderBeforeItsFilesAndThenItsSubFoldersAsUnzipReadsThem) {
  // Created out of order, so the sorted result cannot be an accident of creation order.
  Put("src/Data/b.txt", "bee");
  Put("src/Data/a.txt", "ay");
  Put("src/Data/Sub/c.txt", "sea");
  Put("src/Data/Sub/Deep/d.txt", "dee");
  Put("src/Data/Another/e.txt", "e");
  Put("src/top.txt", "top");
  RecordingCallback callback;
  const std::string archive = At("out.zip");

  // A folder keeps its own name as the prefix of its entries, while a single file is stored under
  // its bare name.
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data"), At("src/top.txt")}, archive, "", &callback));

  // Within a folder the files come first, by name, and then the subfolders: b.txt stands before
  // Another/.
  EXPECT_EQ(EntryNames(archive), (Texts{"Data/", "Data/a.txt", "Data/b.txt", "Data/Another/",
                                        "Data/Another/e.txt", "Data/Sub/", "Data/Sub/c.txt",
                                        "Data/Sub/Deep/", "Data/Sub/Deep/d.txt", "top.txt"}));
  const ToolRun test = RunTool({"unzip", "-t", archive});
  EXPECT_EQ(test.exitCode, 0) << test.output;
  EXPECT_EQ(RunTool({"unzip", "-p", archive, "Data/Sub/Deep/d.txt"}).output, "dee");
  // Every entry is stamped with the local time it was made (UTC+8 here).
  const Texts listing = Lines(RunTool({"unzip", "-l", archive}).output);
  // Ten lines means that the four folder entries carry the stamp as well as the six files.
  EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                          [](const std::string& line) {
                            return line.find("2026-03-04 13:06") != std::string::npos;
                          }),
            10);

  // A folder's "post" waits until everything below it is done, so the calls nest like brackets.
  EXPECT_EQ(callback.events, (Texts{"pre Data/ folder",
                                    "pre Data/a.txt file",
                                    "post Data/a.txt",
                                    "pre Data/b.txt file",
                                    "post Data/b.txt",
                                    "pre Data/Another/ folder",
                                    "pre Data/Another/e.txt file",
                                    "post Data/Another/e.txt",
                                    "post Data/Another/",
                                    "pre Data/Sub/ folder",
                                    "pre Data/Sub/c.txt file",
                                    "post Data/Sub/c.txt",
                                    "pre Data/Sub/Deep/ folder",
                                    "pre Data/Sub/Deep/d.txt file",
                                    "post Data/Sub/Deep/d.txt",
                                    "post Data/Sub/Deep/",
                                    "post Data/Sub/",
                                    "post Data/",
                                    "pre top.txt file",
                                    "post top.txt"}));
  // The finishing text joins the input paths with a full-width comma.
  EXPECT_EQ(callback.finished, Texts{"压缩完成：" + At("src/Data") + "，" + At("src/top.txt")});
}

TEST_F(ZipHelperTest, CallbackLeavingOutAFolderLeavesOutEverythingBelowIt) {
  Put("src/Data/keep.txt", "k");
  Put("src/Data/Skip/inner.txt", "i");
  Put("src/Data/Skip/Deeper/more.txt", "m");
  RecordingCallback callback;
  // Only the upper folder is named. Deeper has to disappear because its parent is never entered.
  callback.leaveOut = {"Data/Skip/"};

  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "", &callback));
  EXPECT_EQ(EntryNames(At("out.zip")), (Texts{"Data/", "Data/keep.txt"}));
}

TEST_F(ZipHelperTest, StockCallbackLeavesOutMetaAndDsStoreFilesInAnyLetterCaseAndKeepsFolders) {
  // The ending decides, so data.metadata stays. Folder.meta matches the ending but is a folder, so
  // it is kept and only its inner.meta is dropped.
  for (const char* name : {"keep.txt", "a.meta", "B.META", ".DS_Store", "x.Ds_Store",
                           "data.metadata", "Folder.meta/inner.txt", "Folder.meta/inner.meta"}) {
    Put(std::string("src/Data/") + name, "x");
  }
  ZipHelper::ZipResult stock;

  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "", &stock));

  EXPECT_EQ(EntryNames(At("out.zip")), (Texts{"Data/", "Data/data.metadata", "Data/keep.txt",
                                              "Data/Folder.meta/", "Data/Folder.meta/inner.txt"}));
  // The stock callback also writes the finishing text to the log.
  EXPECT_EQ(Infos(), Texts{Tagged("Zip Finished : 压缩完成：" + At("src/Data"))});
}

TEST_F(ZipHelperTest, MisuseIsReportedToTheCallbackAndLeavesNoArchive) {
  Put("src/a.txt", "a");
  // The first path is good, so the failure comes when something has already been packed, and still
  // no archive may remain.
  const std::vector<std::string> missing{At("src/a.txt"), At("src/nothing-here")};
  const std::vector<std::string> blank{""};
  const std::vector<std::string> files{At("src/a.txt")};
  struct Case {
    const char* name;
    // A pointer, so that one row can pass no list at all.
    const std::vector<std::string>* paths;
    std::string archive;
    std::string report;
  } cases[] = {
      {"null array", nullptr, At("out.zip"), "输入路径为空"},
      {"empty archive path", &files, "", "输出路径为空"},
      {"path that is neither file nor folder", &missing, At("out.zip"),
       "压缩失败：" + At("src/nothing-here")},
      {"empty path", &blank, At("out.zip"), "压缩失败："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCallback callback;
    EXPECT_FALSE(ZipHelper::Zip(c.paths, c.archive, "", &callback));
    // Exactly one report for each failed call.
    EXPECT_EQ(callback.finished, Texts{c.report});
    EXPECT_FALSE(Exists("out.zip"));
    // Without a callback the result alone reports.
    EXPECT_FALSE(ZipHelper::Zip(c.paths, c.archive));
  }
  // Misuse goes to the callback or the return value and not to the log.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ZipHelperTest, AFileThatCannotBePackedFailsTheWholeArchiveAndKeepsTheEarlierOne) {
  Put("src/Data/a.txt", "a");
  // A named pipe is neither a file nor a folder. Opening one for reading would block until a
  // writer came, so it has to be refused by its type.
  ASSERT_EQ(::mkfifo(At("src/Data/pipe").c_str(), 0644), 0);
  // Stands for an earlier archive, which may be replaced only by a complete new one.
  Put("out.zip", "the archive of yesterday");
  RecordingCallback callback;

  EXPECT_FALSE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "", &callback));

  EXPECT_EQ(Errors(), Texts{"压缩文件夹失败：System.IO.IOException: The path '" +
                            At("src/Data/pipe") + "' is not a regular file."});
  EXPECT_EQ(callback.finished, Texts{"压缩失败：" + At("src/Data")});
  EXPECT_EQ(Get("out.zip"), "the archive of yesterday");
  // The full listing also shows that no temporary archive was left behind.
  EXPECT_EQ(Listing(""), (Texts{"out.zip", "src", "src/Data", "src/Data/a.txt", "src/Data/pipe"}));
}

TEST_F(ZipHelperTest, FailureToStartTheArchiveReachesTheCaller) {
  Put("src/a.txt", "a");
  // Unlike a bad input path, an archive that cannot be started is an exception and not a false
  // result.
  EXPECT_THROW(ZipHelper::Zip({At("src/a.txt")}, At("no-such-folder/out.zip")),
               alder::DirectoryNotFoundException);
  try {
    // Levels run from 0 to 9, so 10 and -1 are the nearest values outside on either side.
    ZipHelper::Zip({At("src/a.txt")}, At("out.zip"), "", nullptr, 10);
    ADD_FAILURE() << "a level past 9 was taken";
  } catch (const alder::ArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.ParamName(), "pZipLevel");
  }
  EXPECT_THROW(ZipHelper::Zip({At("src/a.txt")}, At("out.zip"), "", nullptr, -1),
               alder::ArgumentOutOfRangeException);
  EXPECT_FALSE(Exists("out.zip"));
}

TEST_F(ZipHelperTest, LevelChoosesBetweenStoringAndDeflating) {
  // One repeated letter compresses very well, so deflating is worthwhile at the levels that allow
  // it.
  Put("src/a.txt", std::string(4000, 'z'));
  struct Case {
    int level;
    // The words unzip prints: "Stored" for no compression, "Defl:N" for normal and "Defl:X" for
    // maximum deflate.
    const char* method;
  } cases[] = {{0, "Stored"}, {6, "Defl:N"}, {9, "Defl:X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Each round writes over the archive of the one before.
    ASSERT_TRUE(ZipHelper::Zip({At("src/a.txt")}, At("out.zip"), "", nullptr, c.level));
    const ToolRun verbose = RunTool({"unzip", "-v", At("out.zip")});
    EXPECT_NE(verbose.output.find(c.method), std::string::npos) << verbose.output;
    EXPECT_EQ(RunTool({"unzip", "-p", At("out.zip"), "a.txt"}).output, std::string(4000, 'z'));
  }
}

TEST_F(ZipHelperTest, NothingToPackStillWritesAnArchiveThatReadsAsEmpty) {
  RecordingCallback callback;
  // An empty list is a valid request, unlike the null list, which is refused.
  ASSERT_TRUE(ZipHelper::Zip(std::vector<std::string>{}, At("out.zip"), "", &callback));
  EXPECT_EQ(callback.finished, Texts{"压缩完成："});
  const ToolRun test = RunTool({"unzip", "-t", At("out.zip")});
  // Only the text is checked, because unzip warns about an empty archive.
  EXPECT_NE(test.output.find("zipfile is empty"), std::string::npos) << test.output;
  EXPECT_TRUE(ZipHelper::UnZipFile(At("out.zip"), At("dest")));
}

TEST_F(ZipHelperTest, LinksInsideAFolderAreNotFollowed) {
  Put("src/Data/a.txt", "a");
  Put("elsewhere/secret.txt", "s");
  // Points back to a folder above itself, so following it would lead round in a circle without
  // end.
  fs::create_directory_symlink(At("src"), At("src/Data/loop"));
  // Leads to a file outside the packed folder, whose content must not get into the archive.
  fs::create_symlink(At("elsewhere/secret.txt"), At("src/Data/secret-link.txt"));

  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip")));
  EXPECT_EQ(EntryNames(At("out.zip")), (Texts{"Data/", "Data/a.txt"}));
}

TEST_F(ZipHelperTest, AnArchiveInsideTheFolderItPacksIsNotPackedIntoItself) {
  Put("src/Data/a.txt", "a");
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("src/Data/self.zip")));
  // The second run finds the archive of the first already lying in the folder and has to leave it
  // out as well.
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("src/Data/self.zip")));
  EXPECT_EQ(EntryNames(At("src/Data/self.zip")), (Texts{"Data/", "Data/a.txt"}));
}

// --- passwords
// ------------------------------------------------------------------------------------

TEST_F(ZipHelperTest, APasswordEncryptsEveryFileWithAes256) {
  Put("src/Data/a.txt", "classified");
  Put("src/Data/Sub/b.txt", std::string(3000, 'b'));
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "s3cret"));

  // Info-ZIP lists AES entries but cannot decrypt them: method 99 is the AES marker.
  const Texts details = Lines(RunTool({"zipinfo", "-v", At("out.zip")}).output);
  // Counts lines of the zipinfo report. The texts below include its column spacing, so they have
  // to match exactly.
  const auto count = [&](const std::string& text) {
    return std::count_if(details.begin(), details.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  // Two is the number of files. The folder entries carry no data and are not encrypted.
  EXPECT_EQ(count("compression method:                             unknown (99)"), 2);
  EXPECT_EQ(count("file security status:                           encrypted"), 2);

  // 7-Zip goes by several program names and may be absent, in which case its checks are passed
  // over.
  const std::optional<std::string> sevenZip = FindTool({"7zz", "7z", "7za"});
  if (sevenZip) {
    const ToolRun right = RunTool({*sevenZip, "t", "-ps3cret", At("out.zip")});
    EXPECT_EQ(right.exitCode, 0) << right.output;
    // Shows that the check above passed because of the password and not regardless of it.
    EXPECT_NE(RunTool({*sevenZip, "t", "-pwrong", At("out.zip")}).exitCode, 0);
    EXPECT_NE(
        RunTool({*sevenZip, "l", "-slt", At("out.zip")}).output.find("Method = AES-256 Deflate"),
        std::string::npos);
  }

  ASSERT_TRUE(ZipHelper::UnZipFile(At("out.zip"), At("dest"), "s3cret"));
  EXPECT_EQ(Get("dest/Data/a.txt"), "classified");
  EXPECT_EQ(Get("dest/Data/Sub/b.txt"), std::string(3000, 'b'));
  // Placed last so that our own round trip is still tested. The test then shows as skipped to say
  // that the outside check did not take place.
  if (!sevenZip)
    GTEST_SKIP() << "7-Zip is not installed: the AES archive was checked by our own reader only";
}

TEST_F(ZipHelperTest, AMissingOrWrongPasswordStopsExtractionWithLibzipsReason) {
  Put("src/Data/a.txt", "classified");
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "s3cret"));
  struct Case {
    const char* password;
    const char* reason;
  } cases[] = {{"", "No password provided"}, {"wrong", "Wrong password provided"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    // The log keeps growing, and each round expects exactly one error in it.
    log.Clear();
    EXPECT_FALSE(ZipHelper::UnZipFile(At("out.zip"), At("dest"), c.password));
    EXPECT_EQ(Errors(), Texts{"文件解压发生错误：System.IO.IOException: " + std::string(c.reason) +
                              " : 'Data/a.txt'"});
    // The failed file must not remain, not even as an empty one.
    EXPECT_FALSE(Exists("dest/Data/a.txt"));
  }
}

// 7-Zip writes AES entries in the variant that stores a CRC of 0 and relies on the
// authentication code alone.
class SevenZipAesTest : public ZipHelperTest {
 protected:
  // The base goes first so that its teardown finds its state. A skip here keeps the test body from
  // running.
  void SetUp() override {
    ZipHelperTest::SetUp();
    _sevenZip = FindTool({"7zz", "7z", "7za"});
    if (!_sevenZip) GTEST_SKIP() << "7-Zip is not installed";
  }

  // Packs `paths` (below src/) into `archive` with 7-Zip's AES of `strength` ("AES256").
  void Pack(const std::string& archive, const std::string& strength, const Texts& paths) const {
    // The password contains a blank and travels inside one argument together with its -p switch.
    std::vector<std::string> command = {*_sevenZip,         "a",           "-tzip",
                                        "-mem=" + strength, "-ppass word", At(archive)};
    command.insert(command.end(), paths.begin(), paths.end());
    // Run inside src so that the stored names start below it.
    const ToolRun run = RunTool(command, At("src"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  // Bytes that do not compress, so 7-Zip stores them.
  static std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed start value gives the same bytes on every run.
    std::uint32_t state = 7;
    for (char& byte : bytes) {
      // A linear congruential generator in wrapping 32-bit arithmetic. The top byte is taken
      // because the low bits of such a generator repeat after short periods.
      state = state * 1664525u + 1013904223u;
      byte = static_cast<char>(state >> 24);
    }
    return bytes;
  }

  // Flips a byte in the middle of the encrypted data of the archive's first entry.
  void Tamper(const std::string& archive, std::size_t saltSize) const {
    std::string bytes = Get(archive);
    // Zip stores numbers with the low byte first. The cast to unsigned char keeps bytes above 0x7F
    // from becoming negative.
    const auto word = [&](std::size_t at) {
      return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
             static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    // The archive has to begin with a local file header, since the offsets below count from its
    // first byte.
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // Offset 18 holds the 32-bit packed size. The header is 30 bytes long, followed by a name and
    // an extra field whose lengths stand at 26 and 28.
    const std::size_t rawSize = word(18) | word(20) << 16;
    const std::size_t data = 30 + word(26) + word(28);
    // The packed data is salt, a 2-byte password check, the encrypted bytes and a 10-byte
    // authentication code. With 5000 stored bytes and a 16-byte salt the size is 5028, which
    // leaves 5000.
    const std::size_t encrypted = rawSize - saltSize - 2 - 10;
    ASSERT_GT(encrypted, 0u);
    // The salt and the password check stay intact, so the password is still accepted and the
    // damage shows only when the data is authenticated.
    bytes[data + saltSize + 2 + encrypted / 2] ^= 0x01;
    Put(archive, bytes);
  }

 private:
  std::optional<std::string> _sevenZip;
};

TEST_F(SevenZipAesTest, ExtractsItsAesEntriesCheckingTheAuthenticationCode) {
  const std::string noise = Noise(6000);
  std::string text;
  // Repetitive lines, so that 7-Zip deflates this file and the reader has to decrypt and inflate.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  Put("src/Data/short.txt", "under 20 bytes");  // the one size libzip already let through
  Put("src/Data/text.txt", text);               // deflated
  Put("src/Data/noise.bin", noise);             // stored: it does not compress
  Put("src/Data/empty.txt", "");
  for (const char* strength : {"AES256", "AES192", "AES128"}) {
    SCOPED_TRACE(strength);
    log.Clear();
    const std::string archive = std::string(strength) + ".zip";
    Pack(archive, strength, {"Data"});
    const std::string dest = std::string("dest-") + strength;
    EXPECT_TRUE(ZipHelper::UnZipFile(At(archive), At(dest), "pass word"));
    EXPECT_EQ(Errors(), Texts{});
    EXPECT_EQ(Get(dest + "/Data/short.txt"), "under 20 bytes");
    // Compared inside EXPECT_TRUE so that a failure prints a short note and not thousands of
    // bytes.
    EXPECT_TRUE(Get(dest + "/Data/text.txt") == text) << "text.txt differs";
    EXPECT_TRUE(Get(dest + "/Data/noise.bin") == noise) << "noise.bin differs";
    // Asked separately, because Get returns the same empty text for a missing file.
    EXPECT_TRUE(Exists(dest + "/Data/empty.txt"));
    EXPECT_EQ(Get(dest + "/Data/empty.txt"), "");
  }
}

TEST_F(SevenZipAesTest, ATamperedEntryFailsAndLeavesNothingBehind) {
  const std::string noise = Noise(5000);
  std::string text;
  for (int i = 0; i < 500; ++i) text += "row " + std::to_string(i) + "\n";
  Put("src/noise.bin", noise);
  Put("src/text.txt", text);
  struct Case {
    const char* file;
    const char* strength;
    // The salt is half as long as the key: 16 bytes for AES-256 and 8 for AES-128. Tamper needs it
    // to find the encrypted bytes.
    std::size_t saltSize;
  } cases[] = {{"noise.bin", "AES256", 16}, {"text.txt", "AES256", 16}, {"text.txt", "AES128", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.strength);
    log.Clear();
    const std::string archive = std::string("t-") + c.strength + "-" + c.file + ".zip";
    Pack(archive, c.strength, {c.file});
    Tamper(archive, c.saltSize);
    EXPECT_FALSE(ZipHelper::UnZipFile(At(archive), At("dest"), "pass word"));
    // A failed authentication code is reported with the wording of a checksum error.
    EXPECT_EQ(Errors(), Texts{"文件解压发生错误：System.IO.IOException: CRC error : '" +
                              std::string(c.file) + "'"});
    // Data is found to be bad only at its end, so whatever was written by then has to be removed.
    EXPECT_FALSE(Exists(std::string("dest/") + c.file));
  }
}

TEST_F(SevenZipAesTest, AMissingOrWrongPasswordIsLibzipsReason) {
  Put("src/a.txt", std::string(100, 'a'));
  Pack("a.zip", "AES256", {"a.txt"});
  struct Case {
    const char* password;
    // The same reasons as for archives of our own, so callers need not know which program did the
    // packing.
    const char* reason;
  } cases[] = {{"", "No password provided"}, {"wrong", "Wrong password provided"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    log.Clear();
    EXPECT_FALSE(ZipHelper::UnZipFile(At("a.zip"), At("dest"), c.password));
    EXPECT_EQ(Errors(), Texts{"文件解压发生错误：System.IO.IOException: " + std::string(c.reason) +
                              " : 'a.txt'"});
    EXPECT_FALSE(Exists("dest/a.txt"));
  }
}

TEST_F(ZipHelperTest, ReadsTheTraditionalEncryptionOfZip) {
  Put("src/Data/a.txt", "classified");
  Put("src/Data/b.txt", std::string(5000, 'q'));
  // With -P the zip tool uses the traditional cipher and not AES.
  ASSERT_EQ(
      RunTool({"zip", "-r", "-q", "-P", "pass word", "../crypt.zip", "Data"}, At("src")).exitCode,
      0);

  ASSERT_TRUE(ZipHelper::UnZipFile(At("crypt.zip"), At("dest"), "pass word"));
  EXPECT_EQ(Get("dest/Data/a.txt"), "classified");
  EXPECT_EQ(Get("dest/Data/b.txt"), std::string(5000, 'q'));

  // Its one-byte check lets one wrong password in 256 through to the data, which then fails to
  // decrypt instead: the reason may differ, the outcome may not.
  log.Clear();
  // A fresh destination, since the files from the right password would spoil the check for
  // leftovers.
  EXPECT_FALSE(ZipHelper::UnZipFile(At("crypt.zip"), At("dest2"), "wrong"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Errors()[0].starts_with("文件解压发生错误：System.IO.IOException: ")) << Errors()[0];
  EXPECT_FALSE(Exists("dest2/Data/a.txt"));
}

// --- extraction
// -----------------------------------------------------------------------------------

TEST_F(ZipHelperTest, ExtractsWhatZipWroteWithAndWithoutFolderEntries) {
  Put("src/Data/a.txt", "ay");
  Put("src/Data/Sub/Deep/b.txt", "bee");
  Put("src/Data/empty.txt", "");
  struct Case {
    const char* name;
    const char* archive;
    // With -D zip writes no folder entries, so extraction has to create the folders from the paths
    // of the files.
    std::vector<std::string> options;
  } cases[] = {
      {"with folder entries", "a.zip", {}},
      {"without folder entries", "b.zip", {"-D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    std::vector<std::string> command{"zip", "-r", "-q"};
    command.insert(command.end(), c.options.begin(), c.options.end());
    command.insert(command.end(), {"../" + std::string(c.archive), "Data"});
    ASSERT_EQ(RunTool(command, At("src")).exitCode, 0);
    const std::string archive = At(c.archive);
    // Folders left by the first case would hide a failure to create them in the second.
    fs::remove_all(At("dest"));

    ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest")));

    // Both archives have to give the same tree, whether or not they name the folders.
    EXPECT_EQ(Listing("dest"), (Texts{"Data", "Data/Sub", "Data/Sub/Deep", "Data/Sub/Deep/b.txt",
                                      "Data/a.txt", "Data/empty.txt"}));
    EXPECT_EQ(Get("dest/Data/Sub/Deep/b.txt"), "bee");
    EXPECT_EQ(Infos(), Texts{Tagged("Zip解压完成：" + archive)});
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(ZipHelperTest, EntriesThatWouldLandOutsideTheFolderAreSkipped) {
  // The first three lead out: upwards, by an absolute path, and by one more ".." than there are
  // folders. "inside/../fine.txt" ends up within the destination and is kept. A blank file name
  // and the destination itself give nothing to create.
  const std::string archive = PutRaw("evil.zip", {{"../evil.txt", "1"},
                                                  {At("outside/absolute.txt"), "2"},
                                                  {"a/../../evil2.txt", "3"},
                                                  {"inside/../fine.txt", "4"},
                                                  {"dir/ ", "5"},
                                                  {"./", ""},
                                                  {"safe.txt", "6"}});
  // The crafted archive is a valid one.
  EXPECT_EQ(EntryNames(archive).size(), 7u);
  // The folder exists, so a wrongly accepted absolute path would really leave a file to be found.
  fs::create_directories(At("outside"));

  // A skipped entry does not count as a failure.
  ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest")));

  // The folders named only on the way, such as "inside" and "a", are not created either.
  EXPECT_EQ(Listing("dest"), (Texts{"fine.txt", "safe.txt"}));
  EXPECT_FALSE(Exists("evil.txt"));
  EXPECT_FALSE(Exists("evil2.txt"));
  EXPECT_FALSE(Exists("outside/absolute.txt"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ZipHelperTest, LinkEntriesAreNeverCreated) {
  // Info-ZIP's own link entries: one leading up and out, one absolute.
  Put("src/Data/a.txt", "a");
  fs::create_directories(At("outside"));
  // Resolved from dest/Data this leads to the "outside" folder next to dest, just as it does from
  // src/Data.
  fs::create_symlink("../../outside", At("src/Data/up"));
  fs::create_symlink(At("outside"), At("src/Data/absolute"));
  // With -y zip stores the links themselves and not what they point to.
  ASSERT_EQ(RunTool({"zip", "-r", "-q", "-y", "../links.zip", "Data"}, At("src")).exitCode, 0);
  // Makes sure that both links really are in the archive: the folder, the file and two links.
  ASSERT_EQ(EntryNames(At("links.zip")).size(), 4u);

  ASSERT_TRUE(ZipHelper::UnZipFile(At("links.zip"), At("dest")));
  EXPECT_EQ(Listing("dest"), (Texts{"Data", "Data/a.txt"}));

  // A link entry followed by a file "through" it: the file lands in a real folder.
  const std::string archive =
      PutRaw("through.zip", {{"d", At("outside"), kLinkMode}, {"d/x.txt", "x"}});
  ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest2")));
  // The link entry was passed over, so "d" is made as an ordinary folder when its file arrives.
  EXPECT_EQ(Listing("dest2"), (Texts{"d", "d/x.txt"}));
  EXPECT_FALSE(fs::is_symlink(At("dest2/d")));
  // Had the link been created first, x.txt would have been written here.
  EXPECT_TRUE(Listing("outside").empty());
}

TEST_F(ZipHelperTest, ALinkAlreadyInTheFolderIsNotWrittenThrough) {
  fs::create_directories(At("outside"));
  fs::create_directories(At("dest"));
  fs::create_directory_symlink(At("outside"), At("dest/escape"));
  // The target does not exist, so a check that follows the link would find nothing there, and a
  // write would create the target.
  fs::create_symlink(At("outside/target.txt"), At("dest/dangling.txt"));
  const std::string archive = PutRaw(
      "a.zip", {{"escape/", ""}, {"escape/y.txt", "y"}, {"dangling.txt", "d"}, {"ok.txt", "o"}});

  // Without covering, the link itself counts as something already there, and its entry is passed
  // over.
  ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest"), "", /*coverFile=*/false));
  EXPECT_TRUE(Listing("outside").empty());
  EXPECT_EQ(Get("dest/ok.txt"), "o");

  // Covering replaces the dangling link itself with a file, never the file it names.
  ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest"), "", /*coverFile=*/true));
  EXPECT_TRUE(Listing("outside").empty());
  EXPECT_FALSE(fs::is_symlink(At("dest/dangling.txt")));
  EXPECT_EQ(Get("dest/dangling.txt"), "d");
}

TEST_F(ZipHelperTest, AnExistingFileIsReplacedOnlyWhenCovering) {
  const std::string archive = PutRaw("a.zip", {{"a.txt", "from the archive"}, {"new.txt", "new"}});
  for (const bool cover : {false, true}) {
    SCOPED_TRACE(cover);
    // Written anew in each round, so the covering round starts from the same content as the other.
    Put("dest/a.txt", "mine");
    // Removes the copy from the previous round, so the file found below was extracted in this one.
    fs::remove_all(At("dest/new.txt"));
    ASSERT_TRUE(ZipHelper::UnZipFile(archive, At("dest"), "", cover));
    EXPECT_EQ(Get("dest/a.txt"), cover ? "from the archive" : "mine");
    EXPECT_EQ(Get("dest/new.txt"), "new");
  }
}

TEST_F(ZipHelperTest, AMissingArchiveIsLoggedAndCreatesNoFolder) {
  EXPECT_FALSE(ZipHelper::UnZipFile(At("none.zip"), At("dest")));
  EXPECT_EQ(Errors(), Texts{"要解压的文件不存在：" + At("none.zip")});
  // The archive is looked for before the destination is created.
  EXPECT_FALSE(Exists("dest"));
  EXPECT_TRUE(Infos().empty());
}

TEST_F(ZipHelperTest, ABlankDestinationExtractsNextToTheArchive) {
  // Blanks and tabs alone count as no destination, just like an empty text.
  for (const char* destination : {"", "  \t"}) {
    SCOPED_TRACE(std::string("'") + destination + "'");
    // Without this the second round could pass on the file that the first one extracted.
    fs::remove_all(At("pkg"));
    const std::string archive = PutRaw("pkg/a.zip", {{"Data/a.txt", "a"}});
    ASSERT_TRUE(ZipHelper::UnZipFile(archive, destination));
    EXPECT_EQ(Get("pkg/Data/a.txt"), "a");
  }
}

TEST_F(ZipHelperTest, DamagedDataStopsExtractionAndLeavesNoBrokenFile) {
  // The second entry states a checksum that does not match its content, so the damage shows only
  // after all its data has been read.
  const std::string archive =
      PutRaw("a.zip", {{"a.txt", "fine"},
                       {"b.txt", std::string(5000, 'b'), std::nullopt, 0x12345678u},
                       {"c.txt", "c"}});

  EXPECT_FALSE(ZipHelper::UnZipFile(archive, At("dest")));

  EXPECT_EQ(Errors(), Texts{"文件解压发生错误：System.IO.IOException: CRC error : 'b.txt'"});
  // The file before the damage stays, the damaged one is removed, and the one after it is not
  // reached because the direct call stops at the first error.
  EXPECT_EQ(Listing("dest"), Texts{"a.txt"});
  EXPECT_TRUE(Infos().empty());
}

TEST_F(ZipHelperTest, AFailureToCreateTheDestinationReachesTheCaller) {
  const std::string archive = PutRaw("a.zip", {{"a.txt", "a"}});
  // A plain file stands where a parent folder is needed, so the destination cannot be created.
  Put("file", "a file, not a folder");
  EXPECT_THROW(ZipHelper::UnZipFile(archive, At("file/dest")), alder::IOException);
}

// --- on a worker
// ----------------------------------------------------------------------------------

TEST_F(ZipHelperTest, TheWorkerTaskHandsOnTheResult) {
  const std::string archive = PutRaw("a.zip", {{"Data/a.txt", "a"}});

  alder::Task<bool> extracted = ZipHelper::UnZipFileAsync(archive, At("dest"));
  // Result waits for the worker to finish, so the file can be checked straight afterwards.
  EXPECT_TRUE(extracted.Result());
  EXPECT_EQ(Get("dest/Data/a.txt"), "a");
  EXPECT_EQ(Infos(), Texts{Tagged("Zip解压完成：" + archive)});

  alder::Task<bool> missing = ZipHelper::UnZipFileAsync(At("none.zip"), At("dest"));
  EXPECT_FALSE(missing.Result());
  EXPECT_EQ(Errors(), Texts{"要解压的文件不存在：" + At("none.zip")});

  Put("file", "a file, not a folder");
  alder::Task<bool> failed = ZipHelper::UnZipFileAsync(archive, At("file/dest"));
  // Wait itself does not throw here. The failure is kept in the task, and asking for Result raises
  // it with its own type.
  failed.Wait();
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.Result(), alder::IOException);
}

// --- as a frame routine
// ---------------------------------------------------------------------------

class ZipRoutineTest : public ZipHelperTest {
 protected:
  std::shared_ptr<ZipHelper::UnZipOutcome> Start(const std::string& archive,
                                                 const std::string& password = "") {
    // Shared between the routine and the test, because the routine goes on writing to it in later
    // frames.
    auto outcome = std::make_shared<ZipHelper::UnZipOutcome>();
    // One host serves all the routines of a test, so it is bound at the first start only.
    if (!_host) _host = BindHost();
    // The false means that existing files are not covered.
    _host->StartCoroutine(
        ZipHelper::UnZipFileCoroutine(archive, At("dest"), password, false, outcome));
    return outcome;
  }

 private:
  TestHost* _host = nullptr;
};

TEST_F(ZipRoutineTest, WaitsOneFrameAfterEveryFileItWrites) {
  const std::string archive = PutRaw("a.zip", {{"Data/", ""},
                                               {"Data/1.txt", "1"},
                                               {"skipped/../../out.txt", "x"},
                                               {"Data/2.txt", "2"},
                                               {"Data/3.txt", "3"}});

  auto outcome = Start(archive);
  // Starting the routine already runs it up to its first wait, so one file is there before a frame
  // has passed.
  EXPECT_EQ(Listing("dest"), (Texts{"Data", "Data/1.txt"}));
  Step();
  // The skipped entry lies between these two files and costs no frame of its own.
  EXPECT_EQ(Listing("dest"), (Texts{"Data", "Data/1.txt", "Data/2.txt"}));
  Step();
  EXPECT_EQ(Listing("dest"), (Texts{"Data", "Data/1.txt", "Data/2.txt", "Data/3.txt"}));
  // The wait after the last file is still pending, so three files take three steps before the
  // routine is done.
  EXPECT_FALSE(outcome->IsDone);
  EXPECT_TRUE(Infos().empty());
  Step();
  EXPECT_TRUE(outcome->IsDone);
  EXPECT_TRUE(outcome->Succeeded);
  EXPECT_EQ(Infos(), Texts{Tagged("Zip解压完成：" + archive)});
}

TEST_F(ZipRoutineTest, AFileThatFailsIsLoggedAndTheRestIsExtracted) {
  const std::string archive =
      PutRaw("a.zip",
             {{"a.txt", "fine"}, {"b.txt", "damaged", std::nullopt, 0x12345678u}, {"c.txt", "c"}});

  auto outcome = Start(archive);
  // Enough frames for the routine to get through its three entries and finish.
  Frames(4);

  EXPECT_EQ(Errors(), Texts{"文件解压发生错误：System.IO.IOException: CRC error : 'b.txt'"});
  EXPECT_EQ(Listing("dest"), (Texts{"a.txt", "c.txt"}));
  EXPECT_TRUE(outcome->IsDone);
  // The finishing message is logged even so. Callers learn of the damage from Succeeded and
  // FailedFiles.
  EXPECT_FALSE(outcome->Succeeded);
  EXPECT_EQ(outcome->FailedFiles, 1);
  EXPECT_EQ(Infos(), Texts{Tagged("Zip解压完成：" + archive)});
}

TEST_F(ZipRoutineTest, AnArchiveThatCannotBeReadEndsTheRoutineWithItsError) {
  Put("src/Data/a.txt", "classified");
  ASSERT_TRUE(ZipHelper::Zip({At("src/Data")}, At("out.zip"), "s3cret"));
  // Drops what packing may have logged, so that only the routine's own lines are compared.
  log.Clear();

  auto outcome = Start(At("out.zip"), "wrong");
  Frames(2);

  EXPECT_TRUE(outcome->IsDone);
  EXPECT_FALSE(outcome->Succeeded);
  // A wrong password ends the whole routine. It is logged as an exception, without the prefix that
  // the direct call puts in front, and not as an error line.
  EXPECT_EQ(log.Texts(LogType::Exception),
            Texts{"IOException: Wrong password provided : 'Data/a.txt'"});
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(Exists("dest/Data/a.txt"));

  // A missing archive is logged instead, and the routine simply ends.
  log.Clear();
  auto missing = Start(At("none.zip"));
  // Done without a single step, since the routine ends before its first wait.
  EXPECT_TRUE(missing->IsDone);
  EXPECT_FALSE(missing->Succeeded);
  EXPECT_EQ(Errors(), Texts{"要解压的文件不存在：" + At("none.zip")});
}

}  // namespace
