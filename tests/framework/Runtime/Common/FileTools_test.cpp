/*
 * Runs the FileTools helpers on real files in a folder of its own for each test, and checks return
 * values, what is left on disk and the exact log text. The fixture empties the folder beforehand
 * and removes it afterwards. Its helpers set up and inspect files through the standard library, so
 * a result is not judged by the code that produced it. Captured log texts add up within a test
 * until cleared, so an empty error list at the end covers the calls before it. The path and number
 * helpers at the end need no folder and use a plain suite.
 */
#include "framework/Runtime/Common/FileTools.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/log_type.hpp"
#include "tests/support/log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using alder::LogType;
using CorvidFramework::Core::FileTools;

class FileToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named after the running test, so tests of this fixture do not share a folder.
    root = alder::Application::persistentDataPath() + "/filetools-" + info->name();
    // An aborted run skips TearDown and leaves its folder behind; old files would then show up in
    // Listing. Removing a folder that does not exist is no error.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // Joins as plain text without normalising, so a spelling such as "dir/./../dir/keep.txt" reaches
  // FileTools as written and results can be compared with the paths in log messages.
  std::string At(const std::string& relative) const { return root + "/" + relative; }

  // Creates missing parent folders and truncates an existing file. The stream is a temporary that
  // closes at the end of its statement, so the content can be read back as soon as this returns.
  void Put(const std::string& relative, const std::string& content) const {
    fs::create_directories(fs::path(At(relative)).parent_path());
    std::ofstream(At(relative), std::ios::binary) << content;
  }

  // Reads in binary, so line breaks and a byte-order mark are compared byte for byte. A missing
  // file gives an empty string, so a test that cares about existence checks that separately.
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Everything below `relative`, as relative paths in order: temporary files would show here.
  std::vector<std::string> Listing(const std::string& relative = "") const {
    std::vector<std::string> names;
    const fs::path base = relative.empty() ? fs::path(root) : fs::path(At(relative));
    // The iterator does not descend into linked folders by default: a link shows as one name, and
    // nothing behind it is listed. The link tests below rely on this.
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      // Works on the path text alone, so a link keeps its own name and is not resolved to its
      // target.
      names.push_back(it->path().lexically_relative(base).string());
    }
    // The order of directory iteration is unspecified. Sorting compares bytes, which puts
    // upper-case names before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> Errors() const { return logs.Texts(LogType::Error); }

  // Permission bits without the file type, which the mask 0777 removes. stat follows links, and
  // the zeroed struct makes a missing file give 0.
  static unsigned Mode(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  std::string root;
  // gtest builds a new fixture object for each test, so texts do not carry over from one test to
  // the next.
  alder::test::LogCapture logs;
};

// --- writes and reads ---------------------------------------------------------------------

TEST_F(FileToolsTest, WritesCreateTheFolderAndReadsGiveTheContentBack) {
  // A zero byte, 0xFF and a line feed would show any handling of the data as text.
  const std::vector<std::uint8_t> bytes{0, 1, 0xFF, '\n'};
  ASSERT_TRUE(FileTools::SafeWriteAllBytes(At("new/deep/data.bin"), bytes));
  // Comparing the optional with a plain value checks two things at once, since an empty optional
  // equals no vector.
  EXPECT_EQ(FileTools::SafeReadAllBytes(At("new/deep/data.bin")), bytes);

  const std::vector<std::string> lines{"第一行", "", "three"};
  ASSERT_TRUE(FileTools::SafeWriteAllLines(At("lines.txt"), lines));
  // Each line is ended by a line feed, the last one too. Reading back still gives three lines, so
  // the final break does not start a fourth, empty one.
  EXPECT_EQ(Get("lines.txt"), "第一行\n\nthree\n");
  EXPECT_EQ(FileTools::SafeReadAllLines(At("lines.txt")), lines);

  ASSERT_TRUE(FileTools::SafeWriteAllText(At("text/版本.json"), "{\"Version\":\"1.0\"}"));
  EXPECT_EQ(Get("text/版本.json"), "{\"Version\":\"1.0\"}") << "UTF-8 without a byte-order mark";
  EXPECT_EQ(FileTools::SafeReadAllText(At("text/版本.json")), "{\"Version\":\"1.0\"}");
  EXPECT_TRUE(Errors().empty());
}

// Reading as text removes only the mark and leaves the breaks alone; reading as lines takes CR LF,
// a lone CR and a lone LF as one break each.
TEST_F(FileToolsTest, ReadsDropTheByteOrderMarkAndSplitEveryLineBreak) {
  // The mark is a separate literal because a hex escape takes in every hex digit that follows, and
  // the "a" would become part of it. The doubled line feed gives the empty fourth line, and "d"
  // counts as a line without a break after it.
  Put("mixed.txt",
      "\xEF\xBB\xBF"
      "a\r\nb\rc\n\nd");
  EXPECT_EQ(FileTools::SafeReadAllText(At("mixed.txt")), "a\r\nb\rc\n\nd");
  EXPECT_EQ(FileTools::SafeReadAllLines(At("mixed.txt")),
            (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

// Missing files, empty names and folders given as files are reported by the return value alone:
// the count at the end covers all log types, not just errors.
TEST_F(FileToolsTest, MissingOrUnnamedFilesAreQuietFailures) {
  EXPECT_EQ(FileTools::SafeReadAllText(At("missing.txt")), std::nullopt);
  EXPECT_EQ(FileTools::SafeReadAllText(""), std::nullopt);
  EXPECT_EQ(FileTools::SafeReadAllBytes(At("missing.bin")), std::nullopt);
  EXPECT_EQ(FileTools::SafeReadAllLines(root), std::nullopt) << "a folder is not a file";
  EXPECT_FALSE(FileTools::SafeWriteAllText("", "x"));
  EXPECT_FALSE(FileTools::SafeWriteAllBytes("", {}));
  EXPECT_FALSE(FileTools::SafeWriteAllLines("", {}));
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(FileToolsTest, ReadFailureIsLoggedWithItsPath) {
  // Reading this file fails at offset 0 although it opens.
  const std::string path = "/proc/self/mem";
  // The file exists and can be opened, so this takes the logged failure rather than the quiet one
  // for missing files. Each reader puts its own name into the message.
  EXPECT_EQ(FileTools::SafeReadAllBytes(path), std::nullopt);
  EXPECT_EQ(FileTools::SafeReadAllText(path), std::nullopt);
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{
                "SafeReadAllBytes failed! path = /proc/self/mem with err = Input/output error : "
                "'/proc/self/mem'",
                "SafeReadAllText failed! path = /proc/self/mem with err = Input/output error : "
                "'/proc/self/mem'",
            }));
}

TEST_F(FileToolsTest, WriteReplacesTheWholeFileAndKeepsItsMode) {
  // Longer than the new text, so writing over the start without truncating would leave a visible
  // tail.
  Put("locked.txt", "old contents that are longer");
  ::chmod(At("locked.txt").c_str(), 0444);
  Put("tool.sh", "#!/bin/sh");
  ::chmod(At("tool.sh").c_str(), 0755);

  // The read-only file must be replaced and not refused. Its mode gains the owner's write bit,
  // 0444 | 0200 = 0644, while 0755 already has that bit and comes through unchanged, execute bits
  // included.
  ASSERT_TRUE(FileTools::SafeWriteAllText(At("locked.txt"), "new"));
  ASSERT_TRUE(FileTools::SafeWriteAllText(At("tool.sh"), "#!/bin/bash"));

  EXPECT_EQ(Get("locked.txt"), "new");
  EXPECT_EQ(Mode(At("locked.txt")), 0644u) << "made writable, as the managed attribute reset does";
  EXPECT_EQ(Mode(At("tool.sh")), 0755u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"locked.txt", "tool.sh"}))
      << "no temporary file left";
}

TEST_F(FileToolsTest, WriteThroughALinkUpdatesTheLinkedFile) {
  Put("real.txt", "old");
  fs::create_symlink(At("real.txt"), At("link.txt"));
  ASSERT_TRUE(FileTools::SafeWriteAllText(At("link.txt"), "new"));
  EXPECT_TRUE(fs::is_symlink(At("link.txt")));
  EXPECT_EQ(Get("real.txt"), "new");
}

TEST_F(FileToolsTest, FailedWriteLeavesNoTemporaryFileBehind) {
  // A folder with something in it stands where the file should go, so the write cannot be
  // completed and any temporary file has to be cleaned up.
  fs::create_directories(At("occupied/child"));
  EXPECT_FALSE(FileTools::SafeWriteAllText(At("occupied"), "text"));
  EXPECT_FALSE(FileTools::SafeWriteAllBytes(At("occupied"), std::vector<std::uint8_t>{1}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "SafeWriteAllText failed! path = " + At("occupied") +
                              " with err = Is a directory : '" + At("occupied") + "'",
                          "SafeWriteAllBytes failed! path = " + At("occupied") +
                              " with err = Is a directory : '" + At("occupied") + "'",
                      }));
  // Lists from the root, so a leftover beside the folder would show as well as one inside it.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"occupied", "occupied/child"}));
}

// --- delete, rename, copy, move -----------------------------------------------------------

TEST_F(FileToolsTest, DeleteFile) {
  // The file is made read-only first: its own mode must not stop the deletion.
  Put("a.txt", "a");
  ::chmod(At("a.txt").c_str(), 0444);
  EXPECT_TRUE(FileTools::SafeDeleteFile(At("a.txt")));
  EXPECT_FALSE(fs::exists(At("a.txt")));
  // Success means that no such file is there afterwards, so deleting it again or passing an empty
  // name also returns true. A folder is left untouched and still counts as success.
  EXPECT_TRUE(FileTools::SafeDeleteFile(At("a.txt")));
  EXPECT_TRUE(FileTools::SafeDeleteFile(""));
  EXPECT_TRUE(FileTools::SafeDeleteFile(root)) << "a folder is not a file";
  EXPECT_TRUE(fs::exists(root));

  Put("outside.txt", "keep");
  fs::create_symlink(At("outside.txt"), At("link.txt"));
  // Deletes the link and not the file it points to.
  EXPECT_TRUE(FileTools::SafeDeleteFile(At("link.txt")));
  EXPECT_FALSE(fs::is_symlink(At("link.txt")));
  EXPECT_EQ(Get("outside.txt"), "keep");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileToolsTest, RenameReplacesTheDestination) {
  Put("src.txt", "new");
  Put("dst.txt", "old");
  EXPECT_TRUE(FileTools::SafeRenameFile(At("src.txt"), At("dst.txt")));
  EXPECT_EQ(Get("dst.txt"), "new");
  EXPECT_EQ(Listing(), std::vector<std::string>{"dst.txt"});

  // The first rename used up src.txt. A missing source counts as done and must leave the
  // destination alone, whereas an empty source name is refused; neither is logged.
  EXPECT_TRUE(FileTools::SafeRenameFile(At("src.txt"), At("dst.txt")))
      << "missing source: nothing to do";
  EXPECT_EQ(Get("dst.txt"), "new");
  EXPECT_FALSE(FileTools::SafeRenameFile("", At("dst.txt")));
  EXPECT_TRUE(Errors().empty());
}

// Clearing the destination before the transfer would destroy the only copy when both paths name
// one file, so each operation has to notice this and do nothing.
TEST_F(FileToolsTest, RenameCopyAndMoveOntoTheSameFileKeepIt) {
  Put("dir/keep.txt", "precious");
  const std::string same = At("dir/keep.txt");
  // Differs from the first path as text but leads to the same file, so comparing the two strings
  // would not be enough.
  const std::string spelledOtherwise = At("dir/./../dir/keep.txt");

  EXPECT_TRUE(FileTools::SafeRenameFile(same, same));
  EXPECT_TRUE(FileTools::SafeRenameFile(same, spelledOtherwise));
  EXPECT_TRUE(FileTools::SafeCopyFile(same, same));
  EXPECT_TRUE(FileTools::SafeCopyFile(same, spelledOtherwise));
  FileTools::MoveFile(same, spelledOtherwise);
  // Overwriting is off and the destination exists, yet this must not throw, because source and
  // destination are the same file.
  FileTools::MoveFile(same, same, false);

  EXPECT_EQ(Get("dir/keep.txt"), "precious");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"dir", "dir/keep.txt"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileToolsTest, FailedRenameKeepsBothFiles) {
  Put("src.txt", "source");
  // A folder as the destination makes the rename fail, since a file cannot replace a folder.
  Put("dst/inside.txt", "inside");
  EXPECT_FALSE(FileTools::SafeRenameFile(At("src.txt"), At("dst")));
  // The message names the source as its path and the destination in the quoted part.
  EXPECT_EQ(Errors(), std::vector<std::string>{"SafeRenameFile failed! path = " + At("src.txt") +
                                               " with err: Is a directory : '" + At("dst") + "'"});
  EXPECT_EQ(Get("src.txt"), "source");
  EXPECT_EQ(Get("dst/inside.txt"), "inside");
}

TEST_F(FileToolsTest, CopyFile) {
  Put("from.txt", "payload");
  EXPECT_TRUE(FileTools::SafeCopyFile(At("from.txt"), At("made/for/to.txt")));
  EXPECT_EQ(Get("made/for/to.txt"), "payload");
  Put("other.txt", "replacement");
  EXPECT_TRUE(FileTools::SafeCopyFile(At("other.txt"), At("made/for/to.txt")));
  EXPECT_EQ(Get("made/for/to.txt"), "replacement");
  EXPECT_EQ(Get("from.txt"), "payload");
  // The second copy replaced an existing file; a temporary file used for that would show up in the
  // destination folder.
  EXPECT_EQ(Listing("made/for"), std::vector<std::string>{"to.txt"}) << "no temporary file left";

  // A missing source gives false here, unlike renaming or deleting, where it counts as done. It is
  // still not logged.
  EXPECT_FALSE(FileTools::SafeCopyFile(At("missing.txt"), At("x.txt")));
  EXPECT_FALSE(FileTools::SafeCopyFile("", At("x.txt")));
  EXPECT_TRUE(Errors().empty());

  fs::create_directories(At("folder/child"));
  EXPECT_FALSE(FileTools::SafeCopyFile(At("from.txt"), At("folder")));
  EXPECT_EQ(Errors(),
            std::vector<std::string>{"SafeCopyFile failed! formFile = " + At("from.txt") +
                                     ", toFile = " + At("folder") +
                                     ", with err = Is a directory : '" + At("folder") + "'"});
  // The failed copy neither put the file into the folder nor disturbed what was there.
  EXPECT_EQ(Listing("folder"), std::vector<std::string>{"child"});
}

TEST_F(FileToolsTest, MoveFile) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  FileTools::MoveFile(At("a.txt"), At("moved/b.txt"));
  EXPECT_EQ(Get("moved/b.txt"), "a");

  // Overwriting is the default, so the file moved here before is replaced and the source
  // disappears.
  FileTools::MoveFile(At("b.txt"), At("moved/b.txt"));
  EXPECT_EQ(Get("moved/b.txt"), "b");
  EXPECT_FALSE(fs::exists(At("b.txt")));

  Put("c.txt", "c");
  try {
    // Refusing to overwrite is reported by an exception, as MoveFile returns no result to test.
    // The source must still be there afterwards.
    FileTools::MoveFile(At("c.txt"), At("moved/b.txt"), false);
    FAIL() << "no exception";
  } catch (const alder::IOException& e) {
    EXPECT_EQ(e.Message(), "The file '" + At("moved/b.txt") + "' already exists.");
  }
  EXPECT_EQ(Get("c.txt"), "c");

  // With no source there is nothing to move and nothing is thrown, but the destination's parent
  // folder is created all the same.
  FileTools::MoveFile(At("missing.txt"), At("made/only/folder.txt"));
  EXPECT_TRUE(fs::is_directory(At("made/only")));
  EXPECT_FALSE(fs::exists(At("made/only/folder.txt")));
}

// --- folders ------------------------------------------------------------------------------

TEST_F(FileToolsTest, ClearDirKeepsExcludedFilesAndTheirFolders) {
  // Covers each fate: a.txt goes and a.txt.meta stays by its ending, "sub" stays because it still
  // holds an excluded file, and "gone" and "empty" go because nothing in them is kept.
  Put("c/a.txt", "");
  Put("c/a.txt.meta", "");
  Put("c/sub/b.png", "");
  Put("c/sub/b.png.meta", "");
  Put("c/gone/x.txt", "");
  fs::create_directories(At("c/empty"));

  EXPECT_TRUE(FileTools::SafeClearDir(At("c"), {".meta"}));
  EXPECT_EQ(Listing("c"), (std::vector<std::string>{"a.txt.meta", "sub", "sub/b.png.meta"}));

  // Without exclusions everything inside goes, but the folder itself remains.
  EXPECT_TRUE(FileTools::SafeClearDir(At("c")));
  EXPECT_TRUE(fs::is_directory(At("c")));
  EXPECT_TRUE(Listing("c").empty());

  // A folder that does not exist is created, so after success with a non-empty name the folder is
  // there.
  EXPECT_TRUE(FileTools::SafeClearDir(At("fresh")));
  EXPECT_TRUE(fs::is_directory(At("fresh")));
  EXPECT_TRUE(FileTools::SafeClearDir(""));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileToolsTest, ClearDirOverAFileFails) {
  Put("plain.txt", "x");
  EXPECT_FALSE(FileTools::SafeClearDir(At("plain.txt")));
  EXPECT_EQ(Errors(),
            std::vector<std::string>{"SafeClearDir failed! path = " + At("plain.txt") +
                                     " with err = Not a directory : '" + At("plain.txt") + "'"});
}

TEST_F(FileToolsTest, DeleteDir) {
  Put("d/a.txt", "");
  Put("d/sub/b.txt", "");
  EXPECT_TRUE(FileTools::SafeDeleteDir(At("d")));
  EXPECT_FALSE(fs::exists(At("d")));
  // Deleting a folder that is already gone succeeds, as does an empty name.
  EXPECT_TRUE(FileTools::SafeDeleteDir(At("d")));
  EXPECT_TRUE(FileTools::SafeDeleteDir(""));

  Put("k/sub/keep.meta", "");
  Put("k/sub/drop.txt", "");
  // An excluded file keeps the whole chain of folders above it, so "k" survives although its
  // deletion was asked for and reported as successful.
  EXPECT_TRUE(FileTools::SafeDeleteDir(At("k"), {".meta"}));
  EXPECT_EQ(Listing("k"), (std::vector<std::string>{"sub", "sub/keep.meta"}));
  EXPECT_TRUE(Errors().empty());
}

// Covers a folder link deep inside the tree, a link to a single file, and a link given as the
// folder to delete. In each case the link goes and its target stays.
TEST_F(FileToolsTest, RecursiveDeleteNeverFollowsLinksOutOfTheFolder) {
  Put("outside/precious.txt", "keep");
  Put("outside/deeper/also.txt", "keep");
  Put("doomed/own.txt", "");
  fs::create_directories(At("doomed/sub"));
  fs::create_directory_symlink(At("outside"), At("doomed/sub/to-outside"));
  fs::create_symlink(At("outside/precious.txt"), At("doomed/file-link"));

  EXPECT_TRUE(FileTools::SafeDeleteDir(At("doomed")));
  // symlink_status looks at the entry itself, so even a link whose target is gone would count as
  // left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status(At("doomed"))));

  fs::create_directory_symlink(At("outside"), At("named-link"));
  FileTools::DeleteDirectory(At("named-link"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(At("named-link"))));

  EXPECT_EQ(Listing("outside"),
            (std::vector<std::string>{"deeper", "deeper/also.txt", "precious.txt"}));
  EXPECT_EQ(Get("outside/precious.txt"), "keep");
}

TEST_F(FileToolsTest, CopyDirectory) {
  Put("src/a.txt", "a");
  Put("src/a.meta", "meta");
  Put("src/sub/b.meta", "kept below the top");
  Put("src/sub/deeper/c.txt", "c");
  Put("dst/a.txt", "old");

  // The exclusion applies to the top folder only: src/a.meta is skipped, while src/sub/b.meta is
  // copied. The existing dst/a.txt is overwritten.
  EXPECT_TRUE(FileTools::SafeCopyDirectory(At("src"), At("dst"), true, {".meta"}));
  EXPECT_EQ(Listing("dst"), (std::vector<std::string>{"a.txt", "sub", "sub/b.meta", "sub/deeper",
                                                      "sub/deeper/c.txt"}));
  EXPECT_EQ(Get("dst/a.txt"), "a");

  // Without recursion only the files directly in the source are copied and no empty "sub" is made.
  // With no exclusions a.meta comes along this time.
  EXPECT_TRUE(FileTools::SafeCopyDirectory(At("src"), At("flat"), false));
  EXPECT_EQ(Listing("flat"), (std::vector<std::string>{"a.meta", "a.txt"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(FileToolsTest, CopyDirectoryReportsAFailureAtAnyLevel) {
  // A missing source folder is logged as an error, unlike a missing source file in SafeCopyFile.
  EXPECT_FALSE(FileTools::SafeCopyDirectory(At("none"), At("dst"), true));
  EXPECT_EQ(Errors(),
            std::vector<std::string>{"SafeCopyDirectory failed! sourceDirName = " + At("none") +
                                     ", destDirName = " + At("dst") +
                                     ", with err = Source directory does not exist or could not be "
                                     "found: " +
                                     At("none")});
  // The next check compares the whole error list, so the first failure must not be in it.
  logs.Clear();

  Put("src/top.txt", "t");
  Put("src/sub/inner.txt", "i");
  Put("dst/sub", "a file where the sub-folder should go");
  EXPECT_FALSE(FileTools::SafeCopyDirectory(At("src"), At("dst"), true));
  // The paths are those of the level that failed, src/sub and dst/sub. The single entry shows that
  // the level above returns false without logging the failure again.
  EXPECT_EQ(Errors(),
            std::vector<std::string>{"SafeCopyDirectory failed! sourceDirName = " + At("src/sub") +
                                     ", destDirName = " + At("dst") +
                                     "/sub, with err = Not a directory : '" + At("dst/sub") + "'"});
  // What could be copied stays; a failure further down does not undo it.
  EXPECT_EQ(Get("dst/top.txt"), "t");
}

TEST_F(FileToolsTest, CopyDirectoryCopiesLinksAsLinksAndStopsAtItsOwnDestination) {
  Put("outside/secret.txt", "outside");
  Put("src/own.txt", "own");
  fs::create_directory_symlink(At("outside"), At("src/to-outside"));

  EXPECT_TRUE(FileTools::SafeCopyDirectory(At("src"), At("dst"), true));
  EXPECT_TRUE(fs::is_symlink(At("dst/to-outside")));
  // The link is recreated with the same target, so the copy points at the original folder and not
  // at a copy of it.
  EXPECT_EQ(fs::read_symlink(At("dst/to-outside")), fs::path(At("outside")));

  // The destination lies inside the source. Descending into it would copy the copy into itself, as
  // src/copy/copy and so on, so the listing must not contain "copy".
  EXPECT_TRUE(FileTools::SafeCopyDirectory(At("src"), At("src/copy"), true));
  EXPECT_EQ(Listing("src/copy"), (std::vector<std::string>{"own.txt", "to-outside"}));
  EXPECT_EQ(Listing("outside"), std::vector<std::string>{"secret.txt"});
}

// --- digests, sizes, listings ---------------------------------------------------------------

TEST_F(FileToolsTest, Md5OfAFileIsLowerCaseHex) {
  Put("empty.bin", "");
  Put("fox.txt", "The quick brown fox jumps over the lazy dog");
  Put("big.bin", std::string(200000, 'a'));
  Put("big-copy.bin", std::string(200000, 'a'));
  ::chmod(At("fox.txt").c_str(), 0444);
  // The first two digests are the published MD5 values for empty input and for this sentence. The
  // long file is instead compared with an identical second one.
  EXPECT_EQ(FileTools::CreateMd5ForFile(At("empty.bin")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(FileTools::CreateMd5ForFile(At("fox.txt")), "9e107d9d372bb6826bd81d3542a419d6");
  const std::string big = FileTools::CreateMd5ForFile(At("big.bin"));
  EXPECT_EQ(big.size(), 32u);
  EXPECT_EQ(big, FileTools::CreateMd5ForFile(At("big-copy.bin")));
  EXPECT_NE(big, FileTools::CreateMd5ForFile(At("fox.txt")));
  EXPECT_TRUE(Errors().empty());

  // A missing file gives an empty string and a logged error, unlike the reading functions, which
  // stay quiet.
  EXPECT_EQ(FileTools::CreateMd5ForFile(At("missing.bin")), "");
  EXPECT_EQ(Errors(),
            std::vector<std::string>{"System.IO.FileNotFoundException: Could not find file '" +
                                     At("missing.bin") + "'."});
}

TEST_F(FileToolsTest, Sizes) {
  Put("sizes/a.bin", std::string(1500, 'x'));
  Put("sizes/deep/b.bin", std::string(1500, 'y'));
  Put("sizes/deep/small.bin", std::string(1023, 'z'));
  EXPECT_EQ(FileTools::GetFileSize(At("sizes/a.bin")), 1500);
  EXPECT_EQ(FileTools::GetFileSize(At("sizes/none.bin")), 0);
  // In numbers: 1500 / 1024 = 1 twice and 1023 / 1024 = 0, which makes 2. Adding the bytes first
  // would give 4023 / 1024 = 3. GetFileSize above counts in bytes.
  EXPECT_EQ(FileTools::GetAllFileSize(At("sizes")), 2)
      << "each file's KiB rounded down, then summed";
  EXPECT_EQ(FileTools::GetAllFileSize(At("nothing")), 0);
}

TEST_F(FileToolsTest, Listings) {
  Put("l/a.png", "");
  Put("l/B.PNG", "");
  Put("l/c.txt", "");
  Put("l/c.txt.meta", "");
  Put("l/sub/d.png", "");
  Put("l/sub/e", "");

  // A list of extensions ignores case, so B.PNG matches ".png". Sub-folders are searched, and the
  // result is sorted with upper case first.
  EXPECT_EQ(FileTools::GetSpecifyFilesInFolder(At("l"), std::vector<std::string>{".png"}),
            (std::vector<std::string>{At("l/B.PNG"), At("l/a.png"), At("l/sub/d.png")}));
  // The last argument inverts the choice. Only the final extension counts, so c.txt.meta is a
  // ".meta" file, and a file without an extension is included.
  EXPECT_EQ(FileTools::GetSpecifyFilesInFolder(At("l"), std::vector<std::string>{".png"}, true),
            (std::vector<std::string>{At("l/c.txt"), At("l/c.txt.meta"), At("l/sub/e")}));
  // A wildcard pattern, in contrast, respects case and leaves out B.PNG. The "?" stands for one
  // character.
  EXPECT_EQ(FileTools::GetSpecifyFilesInFolder(At("l"), std::string("*.p?g")),
            (std::vector<std::string>{At("l/a.png"), At("l/sub/d.png")}));
  EXPECT_EQ(FileTools::GetAllFilesInFolder(At("l"))->size(), 6u);
  // An empty name gives an empty optional, while a named folder that does not exist throws.
  EXPECT_EQ(FileTools::GetSpecifyFilesInFolder(""), std::nullopt);
  EXPECT_EQ(FileTools::GetAllFilesInFolder(""), std::nullopt);
  EXPECT_EQ(FileTools::GetAllDirsInFolder(At("l")), std::vector<std::string>{At("l/sub")});
  EXPECT_THROW(FileTools::GetAllFilesInFolder(At("none")), alder::DirectoryNotFoundException);

  std::vector<std::string> names{"earlier"};
  // Returns the caller's own vector and appends to it, so comparing addresses rules out a copy and
  // "earlier" has to survive.
  EXPECT_EQ(&FileTools::GetAllFilesName(At("l"), names), &names);
  // Bare names without folders, and the .meta file is left out. Each name added is also logged
  // once, as the next check shows.
  EXPECT_EQ(names, (std::vector<std::string>{"earlier", "B.PNG", "a.png", "c.txt", "d.png", "e"}));
  EXPECT_EQ(logs.Texts(LogType::Log),
            (std::vector<std::string>{"B.PNG", "a.png", "c.txt", "d.png", "e"}));
}

TEST_F(FileToolsTest, FolderCreationHelpers) {
  // Creates the folder above the named file, not the file.
  FileTools::CheckFileAndCreateDirWhenNeeded(At("x/y/file.txt"));
  EXPECT_TRUE(fs::is_directory(At("x/y")));
  EXPECT_FALSE(fs::exists(At("x/y/file.txt")));
  FileTools::CheckDirAndCreateWhenNeeded(At("p/q"));
  EXPECT_TRUE(fs::is_directory(At("p/q")));
  // These two calls have no check of their own: they pass by not throwing on an empty name.
  FileTools::CheckFileAndCreateDirWhenNeeded("");
  FileTools::CheckDirAndCreateWhenNeeded("");
}

// --- path texts and small helpers ---------------------------------------------------------

TEST(FileToolsPathTest, TruncatePath) {
  struct Case {
    const char* path;
    int levels;
    const char* truncated;
  };
  // Each level drops the last part of the path, so two levels turn a/b/c/d.txt into a/b. Zero and
  // negative levels change nothing, and running out of parts gives an empty string. The root slash
  // counts as a last step of its own, and a doubled slash comes out as a single one.
  const Case cases[] = {
      {"a/b/c/d.txt", 2, "a/b"},
      {"a/b/c/d.txt", 0, "a/b/c/d.txt"},
      {"a/b/c/d.txt", -1, "a/b/c/d.txt"},
      {"a/b", 5, ""},
      {"/a/b", 1, "/a"},
      {"/a", 1, "/"},
      {"/", 1, ""},
      {"a//b/c", 1, "a/b"},
      {"a//b", 1, "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileTools::TruncatePath(c.path, c.levels), c.truncated)
        << c.path << " by " << c.levels;
  }
}

TEST(FileToolsPathTest, UriTests) {
  struct Case {
    const char* uri;
    bool legal;
    bool legalHttp;
  };
  const Case cases[] = {
      {"HTTPS://cdn.example/a", true, true},
      {"http://x", true, true},
      {"Http://x", true, true},
      {"file:///sdcard/a", true, false},
      {"ftp://x", true, false},
      {"https:/x", false, false},
      {"", false, false},
      {"x://", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileTools::IsLegalURI(c.uri), c.legal) << c.uri;
    EXPECT_EQ(FileTools::IsLegalHTTPURI(c.uri), c.legalHttp) << c.uri;
  }
}

TEST(FileToolsPathTest, SeparatorsAndExtensions) {
  EXPECT_EQ(FileTools::FormatToAlderPath("a\\b\\c/d"), "a/b/c/d");
  EXPECT_EQ(FileTools::FormatToSysFilePath("a/b\\c/d"), "a\\b\\c\\d");

  struct Case {
    const char* path;
    const char* extension;
  };
  // Only the last dot of the file name counts and the result is in lower case. A dot in a folder
  // name is ignored, a dot at the end gives nothing, and a name that starts with its only dot is
  // all extension.
  const Case cases[] = {{"a/B.PNG", ".png"}, {"x.tar.GZ", ".gz"}, {"noext", ""},
                        {"dir.d/file", ""},  {"trailing.", ""},   {".hidden", ".hidden"}};
  for (const Case& c : cases) EXPECT_EQ(FileTools::GetFileExtension(c.path), c.extension) << c.path;
}

TEST(FileToolsPathTest, IndexNextCountsInACircle) {
  struct Case {
    int index, min, max, next;
  };
  // The index is raised first and then compared with max, which is inclusive: 5 becomes 6, is
  // above 5 and returns to 0, while 4 becomes 5 and stays. A start below min is not pulled up, so
  // -3 gives -2. INT_MAX wraps to INT_MIN, which is not above max, so min is not applied.
  const Case cases[] = {{5, 0, 5, 0}, {4, 0, 5, 5}, {-3, 2, 9, -2}, {INT_MAX, 1, INT_MAX, INT_MIN}};
  for (const Case& c : cases) {
    int index = c.index;
    FileTools::IndexNext(index, c.min, c.max);
    EXPECT_EQ(index, c.next) << c.index;
  }
}

TEST(FileToolsPathTest, EncyptTwiceGivesTheInputBack) {
  const std::vector<std::uint8_t> data{0x00, 0x5A, 0xFF, 0x10};
  const std::vector<std::uint8_t> once = FileTools::Encypt(data, 0x5A);
  // Each byte is XORed with the key: 0x00 gives the key itself, 0x5A gives 0x00, 0xFF gives 0xA5
  // and 0x10 gives 0x4A. A second pass with the same key therefore cancels the first.
  EXPECT_EQ(once, (std::vector<std::uint8_t>{0x5A, 0x00, 0xA5, 0x4A}));
  EXPECT_EQ(FileTools::Encypt(once, 0x5A), data);
}

}  // namespace
