/*
 * Exercises the path, folder, file, read and write functions of IO on real files inside a
 * temporary folder that belongs to each test. A test lays out files with Put, calls IO, and then
 * looks at the disk through Get, Exists or Listing, which use the standard library and not IO.
 * Errors are compared by type and often by exact text, with MessageOf turning the exception into a
 * string. Two small record types are registered for reflection so that the object files have
 * something to hold, and an inotify watch shows how the read functions open their files.
 */
#include "framework/Runtime/Utility/UtilIO.hpp"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/log_type.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "tests/support/framework/tool_runner.hpp"
#include "tests/support/log_capture.hpp"

namespace iotest {

// Mixes a string, a number and a list so that a round trip covers fields of fixed and of varying
// size. The defaulted comparison lets a test compare whole objects.
struct SaveSlot {
  std::string name;
  int level = 0;
  std::vector<float> times;
  bool operator==(const SaveSlot&) const = default;
};

// Exists to be the wrong type: a file that holds a SaveSlot is read as this one to provoke the
// cast error.
struct OtherRecord {
  int value = 0;
};

}  // namespace iotest

// The quoted names appear word for word in the cast error that the object file test expects, so a
// change here must be made there too.
ALDER_TYPE(iotest::SaveSlot, void, "IoTest.SaveSlot", fields(name, level, times));
ALDER_TYPE(iotest::OtherRecord, void, "IoTest.OtherRecord", fields(value));

namespace {

namespace fs = std::filesystem;
using alder::LogType;
using CorvidFramework::test::TempFolder;
using CorvidFramework::Util::FileRecord;
using CorvidFramework::Util::IO;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// gtest builds a new fixture for each test, so no test sees the files of another.
class IOTest : public ::testing::Test {
 protected:
  // Only builds the path and does not check it, so tests use it for missing files as well.
  std::string At(const std::string& relative) const { return temp / relative; }

  // The folders come first because an ofstream does not create them. Opening replaces older
  // content, and the unnamed stream closes at the end of its statement, so the bytes are on disk
  // before the next call looks at them.
  void Put(const std::string& relative, const std::string& content) const {
    fs::create_directories(fs::path(At(relative)).parent_path());
    std::ofstream(At(relative), std::ios::binary) << content;
  }

  // A missing file reads as empty text, the same as an empty one, so where the difference matters
  // a test also calls Exists.
  std::string Get(const std::string& relative) const {
    std::ifstream in(At(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Looks at the link itself and not at its target, so a dangling link counts as existing. With
  // the error code a missing path answers false instead of throwing.
  bool Exists(const std::string& relative) const {
    std::error_code error;
    return fs::exists(fs::symlink_status(At(relative), error));
  }

  // Everything below `relative`, sorted: a temporary file left behind shows here.
  Texts Listing(const std::string& relative = "") const {
    Texts names;
    const fs::path base = relative.empty() ? fs::path(temp.path()) : fs::path(At(relative));
    // The iterator does not follow folder links by default, so a link is listed but not entered
    // and a loop cannot trap the walk.
    for (auto it = fs::recursive_directory_iterator(base); it != fs::recursive_directory_iterator();
         ++it) {
      names.push_back(it->path().lexically_relative(base).string());
    }
    // The order of a directory walk is unspecified, so the names are sorted by byte. Capitals come
    // before small letters, which is why "Sub" stands ahead of "a.txt" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Catches only the named type and those derived from it; another exception leaves the function
  // and fails the test. The text for a call that does not throw matches none of the expected
  // messages.
  template <class Exception, class Call>
  static std::string MessageOf(Call call) {
    try {
      call();
    } catch (const Exception& error) {
      return error.Message();
    }
    return "(nothing thrown)";
  }

  static Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

  TempFolder temp{"corvid-io"};
  alder::test::LogCapture logs;
};

// --- paths --------------------------------------------------------------------------------------

TEST_F(IOTest, JoinsFollowOneRuleInThreeSeparatorStyles) {
  // A rooted part discards what came before it, so "a", "/root", "b" gives "/root/b". Empty parts
  // are skipped, dots stay unresolved and no parts give an empty path.
  struct Case {
    Texts parts;
    const char* url;
    const char* unc;
  } cases[] = {
      {{"https://cdn.example/", "bundle"},
       "https://cdn.example/bundle",
       "https:\\\\cdn.example\\bundle"},
      {{"https://cdn.example", "bundle"},
       "https://cdn.example/bundle",
       "https:\\\\cdn.example\\bundle"},
      {{"a", "", "b"}, "a/b", "a\\b"},
      {{"a", "/root", "b"}, "/root/b", "\\root\\b"},
      {{"a\\b", "c"}, "a/b/c", "a\\b\\c"},
      {{"..", "./x"}, ".././x", "..\\.\\x"},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IO::CombineURL(c.parts), c.url);
    // PathCombine is held to the backslash form, the same as CombineUNCPath, whatever separator
    // the platform itself uses.
    EXPECT_EQ(IO::PathCombine(c.parts), c.unc);
    EXPECT_EQ(IO::CombineUNCPath(c.parts), c.unc);
  }
  EXPECT_EQ(IO::FormatURL("a\\b/c"), "a/b/c");
  EXPECT_EQ(IO::FormatUNCPath("a\\b/c"), "a\\b\\c");
  EXPECT_EQ(IO::ApplicationPath(), fs::current_path().string());
}

TEST_F(IOTest, CommonPathComparesCharactersNotPathElements) {
  // The result need not name a real folder: level1 and level2 share "/data/level", although
  // neither path has an element of that name. A single path is its own answer, and one empty path
  // empties the result.
  struct Case {
    Texts paths;
    const char* common;
  } cases[] = {
      {{"/data/level1", "/data/level2"}, "/data/level"},
      {{"/data/a", "/data/a/b"}, "/data/a"},
      {{"/data/a/b", "/data/a"}, "/data/a"},
      {{"/only"}, "/only"},
      {{"", "/x"}, ""},
      {{"/x", "/y", "/z/w"}, "/"},
      // "é" and "è" share their first byte, but not their character.
      {{"/caf\xC3\xA9", "/caf\xC3\xA8"}, "/caf"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.common);
    EXPECT_EQ(IO::CommonPath(c.paths), c.common);
  }
}

TEST_F(IOTest, ASubDirectoryIsAStrictDescendant) {
  // "/a/bc" starts with the characters of "/a/b" but is no child of it, so the comparison must
  // respect path elements. "/a/x/../b/c" counts because it resolves to "/a/b/c", and a slash at
  // the end of the base changes nothing.
  struct Case {
    const char* base;
    const char* sub;
    bool expected;
  } cases[] = {
      {"/a/b", "/a/b/c/d", true}, {"/a/b", "/a/b/c", true},  {"/a/b", "/a/b", false},
      {"/a/b/", "/a/b/c", true},  {"/a/b", "/a/bc", false},  {"/a/b", "/a/x/../b/c", true},
      {"/", "/a", true},          {"/a/b/c", "/a/b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " " + c.sub);
    EXPECT_EQ(IO::IsSubDirectory(c.base, c.sub), c.expected);
  }
}

// --- walks, counts, sizes -----------------------------------------------------------------------

class IOTreeTest : public IOTest {
 protected:
  // The four files in the tree hold 2, 4, 1 and 3 bytes, and the size checks rely on these
  // numbers. The file outside holds 8 bytes, so a walk that left through the link would show in
  // the totals.
  void SetUp() override {
    Put("tree/b.txt", "bb");
    Put("tree/A/x.dat", "xxxx");
    Put("tree/A/Inner/y.txt", "y");
    Put("tree/c.txt", "ccc");
    Put("elsewhere/far.txt", "far away");
    // A loop and a way out: neither may be walked into.
    fs::create_directory_symlink(At("tree"), At("tree/A/loop"));
    fs::create_directory_symlink(At("elsewhere"), At("tree/out"));
  }
};

TEST_F(IOTreeTest, WalksReachEveryDepthWithoutEnteringLinkedFolders) {
  // The files of a folder come before those of its sub-folders, so b.txt and c.txt lead although
  // the folder A sorts ahead of them.
  EXPECT_EQ(IO::GetAllFiles(At("tree")), (Texts{At("tree/b.txt"), At("tree/c.txt"),
                                                At("tree/A/x.dat"), At("tree/A/Inner/y.txt")}));
  EXPECT_EQ(IO::FolderFileCount(At("tree")), 4);

  Texts paths;
  IO::TraverseFolderFilePath(At("tree"), [&](const std::string& path) { paths.push_back(path); });
  EXPECT_EQ(paths, IO::GetAllFiles(At("tree")));

  // Entries in listing order, a folder walked where it is met.
  Texts records;
  IO::TraverseFolderFile(At("tree"), [&](const FileRecord& record) {
    records.push_back(record.Name + " " + record.FullName + " " + std::to_string(record.Length));
  });
  // Here the folder A is entered before b.txt is reported, and Inner before x.dat, so the deepest
  // file comes first. Code that relies on the order cannot swap the two walks.
  EXPECT_EQ(records,
            (Texts{"y.txt " + At("tree/A/Inner/y.txt") + " 1", "x.dat " + At("tree/A/x.dat") + " 4",
                   "b.txt " + At("tree/b.txt") + " 2", "c.txt " + At("tree/c.txt") + " 3"}));

  // All files give 2 + 4 + 1 + 3 = 10 and the text files 2 + 1 + 3 = 6, so the pattern applies at
  // every depth. A missing folder counts as zero instead of throwing.
  EXPECT_EQ(IO::GetDirectorySize(At("tree"), "*"), 10);
  EXPECT_EQ(IO::GetDirectorySize(At("tree"), "*.txt"), 6);
  EXPECT_EQ(IO::GetDirectorySize(At("tree"), "?.dat"), 4);
  EXPECT_EQ(IO::GetDirectorySize(At("no-such-folder"), "*"), 0);
}

// The two walks report the same mistakes with different exception types, and callers that catch
// one type depend on that difference.
TEST_F(IOTreeTest, WalkMisuseThrowsItsTexts) {
  // The blank at the end belongs to the message.
  EXPECT_EQ(MessageOf<alder::IOException>(
                [&] { IO::TraverseFolderFilePath(At("missing"), [](const std::string&) {}); }),
            "Folder path is invalid ! ");
  try {
    IO::TraverseFolderFilePath(At("tree"), nullptr);
    // Without this line a call that does not throw would pass unnoticed.
    ADD_FAILURE() << "an empty handler was taken";
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_EQ(error.Message(), "Handler is invalid !");
  }
  // This walk fails over the handler only once it has a file to hand over, which is why the empty
  // folder below accepts a null handler.
  EXPECT_THROW(IO::TraverseFolderFile(At("tree"), nullptr), alder::NullReferenceException);
  EXPECT_THROW(IO::TraverseFolderFile(At("missing"), [](const FileRecord&) {}),
               alder::DirectoryNotFoundException);
  // An empty folder never needs the handler.
  fs::create_directories(At("empty"));
  EXPECT_NO_THROW(IO::TraverseFolderFile(At("empty"), nullptr));
}

// Zero stands for an empty file and for a missing one alike, so the size alone does not tell
// whether a file exists. A missing parent folder gives the same answer.
TEST_F(IOTest, FileSizeIsZeroForWhatDoesNotExist) {
  Put("a.bin", "12345");
  EXPECT_EQ(IO::GetFileSize(At("a.bin")), 5);
  EXPECT_EQ(IO::GetFileSize(At("a.bin.missing")), 0);
  EXPECT_EQ(IO::GetFileSize(At("no-folder/a.bin")), 0);
}

// --- folders ------------------------------------------------------------------------------------

TEST_F(IOTest, CreateFolderLogsOnlyWhenItCreatesTheFolder) {
  // The form with one argument creates all missing levels and logs nothing.
  IO::CreateFolder(At("deep/er/folder"));
  EXPECT_TRUE(fs::is_directory(At("deep/er/folder")));
  EXPECT_EQ(logs.Count(), 0u);

  // Freezes the clock so that the time in the log line and the time in the expected text below are
  // the same.
  alder::DateTime::SetClockOverride([] { return alder::DateTime(2026, 5, 6, 7, 8, 9).Ticks(); });
  IO::CreateFolder(At("deep"), "named");
  // The second call finds the folder in place, so the log must still hold a single entry.
  IO::CreateFolder(At("deep"), "named");
  // The logged path is the parent folder that was passed in, without the new name.
  EXPECT_EQ(logs.Texts(LogType::Log),
            Texts{"<color=#DB8CEB>" + alder::DateTime::Now().ToString() +
                  "[工具日志]</color>Path:" + At("deep") + "Folder is created "});
  // Has to follow the comparison, which asks for the current time itself. The override is static,
  // so leaving it set would freeze the clock for later tests.
  alder::DateTime::ClearClockOverride();
  EXPECT_TRUE(fs::is_directory(At("deep/named")));
}

TEST_F(IOTest, DeletingAFolderNeverReachesThroughALink) {
  Put("doomed/a.txt", "a");
  Put("doomed/Sub/b.txt", "b");
  Put("kept/precious.txt", "p");
  // The link sits one level down, so the recursive part of the deletion meets it, not just the
  // first step.
  fs::create_directory_symlink(At("kept"), At("doomed/Sub/link"));

  IO::DeleteFolder(At("doomed"));
  EXPECT_FALSE(Exists("doomed"));
  EXPECT_EQ(Get("kept/precious.txt"), "p");
  // Deleting a folder that is already gone does nothing.
  EXPECT_NO_THROW(IO::DeleteFolder(At("doomed")));

  Put("full/a.txt", "a");
  Put("full/Sub/b.txt", "b");
  // Unlike DeleteFolder, this keeps the folder itself and removes only what is inside.
  IO::EmptyFolder(At("full"));
  EXPECT_TRUE(fs::is_directory(At("full")));
  EXPECT_TRUE(fs::is_empty(At("full")));
}

TEST_F(IOTest, CopyDirectoryCopiesTheTreeAndCopiesLinksAsLinks) {
  Put("src/a.txt", "a");
  Put("src/Sub/Deeper/b.txt", "b");
  // The older target file is longer than its source, so a copy that overwrote without truncating
  // would leave a tail.
  Put("dst/a.txt", "older and longer");
  // The link points back at the source folder, so a copy that followed it would never end.
  fs::create_directory_symlink(At("src"), At("src/Sub/loop"));

  IO::CopyDirectory(At("src"), At("dst"));

  EXPECT_EQ(Listing("dst"), (Texts{"Sub", "Sub/Deeper", "Sub/Deeper/b.txt", "Sub/loop", "a.txt"}));
  EXPECT_EQ(Get("dst/a.txt"), "a");
  EXPECT_TRUE(fs::is_symlink(At("dst/Sub/loop")));
  // The copied link still names the original folder; its target is not rewritten to the copy.
  EXPECT_EQ(fs::read_symlink(At("dst/Sub/loop")), At("src"));
}

TEST_F(IOTest, CopyDirectoryRefusesToCopyAFolderIntoItsOwnSubFolder) {
  Put("src/a.txt", "a");
  Put("src/Sub/b.txt", "b");
  // A second way into the source: "alias/copy" does not begin with the source path but lies inside
  // src/Sub, so comparing path texts alone would miss it.
  fs::create_directory_symlink(At("src/Sub"), At("alias"));
  struct Case {
    std::string target;
  } cases[] = {
      {At("src/Sub/copy")}, {At("src/new/deep")}, {At("alias/copy")}, {At("src/Sub/../Sub/x")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The message quotes the target as it was given, with links and dots unresolved.
    EXPECT_EQ(
        MessageOf<alder::IOException>([&] { IO::CopyDirectory(At("src"), c.target); }),
        "Cannot copy the folder '" + At("src") + "' into its own sub-folder '" + c.target + "'.");
  }
  // The refusal comes before anything is created: "src/new" does not appear even though a target
  // below it was asked for.
  EXPECT_EQ(Listing("src"), (Texts{"Sub", "Sub/b.txt", "a.txt"}));

  // Onto itself there is nothing to copy.
  IO::CopyDirectory(At("src"), At("src/"));
  EXPECT_EQ(Listing("src"), (Texts{"Sub", "Sub/b.txt", "a.txt"}));
  EXPECT_THROW(IO::CopyDirectory(At("missing"), At("dst")), alder::DirectoryNotFoundException);
}

TEST_F(IOTest, DeleteDirectoryFilesDeletesListedNamesDirectlyInTheFolderOnly) {
  Put("dir/a.txt", "a");
  Put("dir/A.TXT", "A");
  Put("dir/b.txt", "b");
  Put("dir/Sub/a.txt", "kept");
  // Names match by exact case, so A.TXT stays, and the file of the same name in Sub is not
  // touched. A listed name without a file is skipped.
  IO::DeleteDirectoryFiles(At("dir"), {"a.txt", "not-there.txt"});
  EXPECT_EQ(Listing("dir"), (Texts{"A.TXT", "Sub", "Sub/a.txt", "b.txt"}));
  EXPECT_NO_THROW(IO::DeleteDirectoryFiles(At("missing"), {"a.txt"}));
}

// --- files --------------------------------------------------------------------------------------

TEST_F(IOTest, CopyFileReplacesOnlyWhenAskedAndCreatesTheFolder) {
  Put("a.txt", "source");
  // Refusing to replace does not matter here, as there is no target yet; the two missing folders
  // are created on the way.
  IO::CopyFile(At("a.txt"), At("new/folder/b.txt"), false);
  EXPECT_EQ(Get("new/folder/b.txt"), "source");

  Put("c.txt", "older and longer");
  EXPECT_EQ(MessageOf<alder::IOException>([&] { IO::CopyFile(At("a.txt"), At("c.txt"), false); }),
            "The file '" + At("c.txt") + "' already exists.");
  // The refused copy must leave the old content whole, so the check for an existing file has to
  // come before the target is opened for writing.
  EXPECT_EQ(Get("c.txt"), "older and longer");
  IO::CopyFile(At("a.txt"), At("c.txt"), true);
  EXPECT_EQ(Get("c.txt"), "source");

  // Opening the target for writing before reading the source would empty the file in this case.
  IO::CopyFile(At("a.txt"), At("a.txt"), true);
  EXPECT_EQ(Get("a.txt"), "source");
  // A missing source is passed over silently, and no empty target appears in its place.
  IO::CopyFile(At("missing.txt"), At("d.txt"), true);
  EXPECT_FALSE(Exists("d.txt"));

  IO::CopyFileToDirectory(At("a.txt"), At("made/here"), false);
  EXPECT_EQ(Get("made/here/a.txt"), "source");
  IO::CopyFileToDirectory(At("missing.txt"), At("not/made"), false);
  // The source is checked before the folder is created, so a copy that does nothing leaves no
  // folders behind.
  EXPECT_FALSE(Exists("not"));
  EXPECT_EQ(Listing(), (Texts{"a.txt", "c.txt", "made", "made/here", "made/here/a.txt", "new",
                              "new/folder", "new/folder/b.txt"}));
}

TEST_F(IOTest, RenameFileFailsForAMissingFileAndKeepsAFileRenamedToItself) {
  // A missing source is an error here, while CopyFile and DeleteFile pass over it.
  EXPECT_EQ(MessageOf<alder::FileNotFoundException>(
                [&] { IO::RenameFile(At("missing.txt"), "new.txt"); }),
            "Could not find file '" + At("missing.txt") + "'.");
  EXPECT_FALSE(Exists("missing.txt"));
  EXPECT_FALSE(Exists("new.txt"));

  Put("same.txt", "still here");
  // The old and new paths are equal here, so clearing away an existing target first would delete
  // the file itself.
  IO::RenameFile(At("same.txt"), "same.txt");
  EXPECT_EQ(Get("same.txt"), "still here");

  Put("old.txt", "renamed");
  Put("taken.txt", "replaced");
  // An existing file under the new name is replaced without an error.
  IO::RenameFile(At("old.txt"), "taken.txt");
  EXPECT_FALSE(Exists("old.txt"));
  EXPECT_EQ(Get("taken.txt"), "renamed");
}

TEST_F(IOTest, DeleteAndClearActOnExistingFilesOnly) {
  Put("a.txt", "content");
  // The answer tells whether there was a file to empty. A missing file gives false and is not
  // created.
  EXPECT_TRUE(IO::ClearTextContext(At("a.txt")));
  EXPECT_EQ(fs::file_size(At("a.txt")), 0u);
  EXPECT_FALSE(IO::ClearTextContext(At("missing.txt")));
  EXPECT_FALSE(Exists("missing.txt"));

  // The target never existed, so a check that follows links would report nothing to delete and
  // leave the link behind.
  fs::create_symlink(At("gone.txt"), At("dangling"));
  IO::DeleteFile(At("dangling"));
  IO::DeleteFile(At("a.txt"));
  IO::DeleteFile(At("missing.txt"));
  EXPECT_TRUE(Listing().empty());
}

// --- reads --------------------------------------------------------------------------------------

TEST_F(IOTest, ReadsOfMissingFilesThrowTheirTexts) {
  const std::string missing = At("missing.txt");
  // This message names no path, while the ones below end with the path that was missing.
  EXPECT_EQ(MessageOf<alder::IOException>([&] { IO::ReadFile(missing); }),
            "File full path is invalid ! ");
  EXPECT_EQ(MessageOf<alder::IOException>([&] { IO::ReadBinaryFile(missing); }),
            "ReadBinaryFile path not exist !" + missing);
  EXPECT_EQ(MessageOf<alder::IOException>([&] { IO::ReadTextFileContent(missing); }),
            "ReadTextFileContent path not exist !" + missing);
  // The form with two arguments checks the folder first, so a missing folder gets its own text
  // before the file is looked for.
  EXPECT_EQ(
      MessageOf<alder::IOException>([&] { IO::ReadTextFileContent(At("no-folder"), "a.txt"); }),
      "ReadTextFileContent folder path not exist !" + At("no-folder"));
  EXPECT_EQ(
      MessageOf<alder::IOException>([&] { IO::ReadTextFileContent(temp.path(), "missing.txt"); }),
      "ReadTextFileContent path not exist !" + missing);
  EXPECT_EQ(MessageOf<alder::IOException>([&] { IO::ReadFile(""); }),
            "File full path is invalid ! ");
  // A missing file is an ordinary answer here, an empty optional, where the other reads throw.
  EXPECT_FALSE(IO::ReadFormattedBinary<iotest::SaveSlot>(missing).has_value());
}

TEST_F(IOTest, ReadTextFileContentLetsAByteOrderMarkChooseTheEncoding) {
  // Rows with zero bytes pass an explicit length, since a plain literal would end at the first
  // zero. In the UTF-16 BE row D83D DE00 is a surrogate pair for one character, four bytes in
  // UTF-8. The UTF-32 LE mark begins with the UTF-16 LE mark FF FE, so the longer one must be
  // tried first. In damaged text the lone FF and the cut-off E2 82 each become one replacement
  // character.
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"plain UTF-8", "h\xC3\xA9", "h\xC3\xA9"},
      {"UTF-8 mark", "\xEF\xBB\xBFh\xC3\xA9", "h\xC3\xA9"},
      {"UTF-16 LE", std::string("\xFF\xFEh\0\xE9\0", 6), "h\xC3\xA9"},
      {"UTF-16 BE", std::string("\xFE\xFF\0h\xD8\x3D\xDE\x00", 8), "h\xF0\x9F\x98\x80"},
      {"UTF-32 LE", std::string("\xFF\xFE\0\0h\0\0\0", 8), "h"},
      {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\0\0h", 8), "h"},
      {"damaged UTF-8",
       "a\xFF"
       "b\xE2\x82",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("text.txt", c.bytes);
    EXPECT_EQ(IO::ReadTextFileContent(At("text.txt")), c.text);
    EXPECT_EQ(IO::ReadTextFileContent(temp.path(), "text.txt"), c.text);
  }
  // The binary reads do no decoding: a zero byte does not end the data and FF is not replaced.
  Put("bytes.bin", std::string("\0\x01\xFF", 3));
  EXPECT_EQ(IO::ReadFile(At("bytes.bin")), (Bytes{0, 1, 0xFF}));
  EXPECT_EQ(IO::ReadBinaryFile(At("bytes.bin")), (Bytes{0, 1, 0xFF}));
}

// A file opened for writing reports "closed after writing" when it closes, whatever was done.
class CloseWatch {
 public:
  // Counts only closes that happen after construction, so earlier writes to the file do not show.
  // Non-blocking mode lets Closes stop once the queue is empty instead of waiting for another
  // event.
  explicit CloseWatch(const std::string& path) : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (_fd < 0 || ::inotify_add_watch(_fd, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
      throw std::runtime_error("inotify failed");
    }
  }
  // The object owns its descriptor, and a copy would close the same one a second time.
  CloseWatch(const CloseWatch&) = delete;
  CloseWatch& operator=(const CloseWatch&) = delete;
  ~CloseWatch() { ::close(_fd); }

  // The closes since the last call, as "read" and "write"; identical events that are not read
  // in between are merged, so each call should see one.
  Texts Closes() {
    Texts closes;
    // The kernel fills the buffer with event structures, so it needs their alignment before it can
    // be read through an event pointer.
    alignas(inotify_event) char buffer[4096];
    // Reads until the queue is drained. An empty queue makes read return -1, which ends the loop.
    for (ssize_t got; (got = ::read(_fd, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->mask & IN_CLOSE_NOWRITE) closes.push_back("read");
        if (event->mask & IN_CLOSE_WRITE) closes.push_back("write");
        // Events vary in length: len counts the bytes of an optional name after the fixed part, so
        // stepping by the structure size alone could land inside a name.
        at += sizeof(inotify_event) + event->len;
      }
    }
    return closes;
  }

 private:
  int _fd;
};

TEST_F(IOTest, ReadsOpenTheFileReadOnly) {
  Put("watched.bin", "content");
  // Comes before the watches are set up, so that the close of this write is not counted.
  IO::WriterFormattedBinary(At("slot.bin"), iotest::SaveSlot{"a", 1, {}});
  CloseWatch watched(At("watched.bin"));
  CloseWatch slot(At("slot.bin"));

  IO::ReadFile(At("watched.bin"));
  // Closes is called after each read and not once at the end, so a result can be tied to the
  // function that caused it.
  EXPECT_EQ(watched.Closes(), Texts{"read"});
  IO::ReadBinaryFile(At("watched.bin"));
  EXPECT_EQ(watched.Closes(), Texts{"read"});
  IO::ReadTextFileContent(At("watched.bin"));
  EXPECT_EQ(watched.Closes(), Texts{"read"});
  IO::ReadFormattedBinary<iotest::SaveSlot>(At("slot.bin"));
  EXPECT_EQ(slot.Closes(), Texts{"read"});
}

// --- writes -------------------------------------------------------------------------------------

TEST_F(IOTest, WritesReplaceTheWholeContentAndLeaveNoOlderTail) {
  Put("ten.bin", "0123456789");
  IO::WriteFile(AsBytes("abc"), At("ten.bin"));
  EXPECT_EQ(Get("ten.bin"), "abc");

  IO::WriteFile(AsBytes("xyz"), At("new/folder/file.bin"));
  EXPECT_EQ(Get("new/folder/file.bin"), "xyz");

  Put("ten.bin", "0123456789");
  // The position keeps what lies before it and drops what followed: 0123 stays, AB is written and
  // 6789 is gone.
  IO::WriteFile(AsBytes("AB"), At("ten.bin"), 4);
  EXPECT_EQ(Get("ten.bin"), "0123AB");
  // A position past the end, here in a new file, fills the gap with zero bytes.
  IO::WriteFile(AsBytes("Z"), At("short.bin"), 3);
  EXPECT_EQ(Get("short.bin"), std::string("\0\0\0Z", 4));
  // Position zero keeps nothing, which equals a plain replacement.
  IO::WriteFile(AsBytes("q"), At("ten.bin"), 0);
  EXPECT_EQ(Get("ten.bin"), "q");
  EXPECT_THROW(IO::WriteFile(AsBytes("q"), At("ten.bin"), -1), alder::ArgumentOutOfRangeException);

  Put("bin.bin", "0123456789");
  IO::WriteBinaryFile(AsBytes("ab"), At("bin.bin"));
  EXPECT_EQ(Get("bin.bin"), "ab");
  // WriteBinaryFile does not create the folder, while WriteFile above does.
  EXPECT_EQ(MessageOf<alder::DirectoryNotFoundException>(
                [&] { IO::WriteBinaryFile(AsBytes("ab"), At("none/x.bin")); }),
            "Could not find a part of the path '" + At("none/x.bin") + "'.");

  // The parts are joined to each other and not added to the file: the earlier "ab" is gone. The
  // result counts the bytes written, 3 + 0 + 3 = 6, and an empty part is allowed.
  EXPECT_EQ(IO::AppendAndWriteAllBytes(At("bin.bin"), {AsBytes("one"), {}, AsBytes("two")}), 6);
  EXPECT_EQ(Get("bin.bin"), "onetwo");
  EXPECT_THROW(IO::AppendAndWriteAllBytes(At("none/x.bin"), {AsBytes("one")}),
               alder::DirectoryNotFoundException);

  // The failed writes have left neither a folder named none nor a half-written file.
  EXPECT_EQ(Listing(),
            (Texts{"bin.bin", "new", "new/folder", "new/folder/file.bin", "short.bin", "ten.bin"}));
}

TEST_F(IOTest, TextWritesEndWithALineBreakAndCarryNoByteOrderMark) {
  // Ten lines are longer than any replacement text below, so a write that did not truncate would
  // leave some of them visible.
  std::string tenLines;
  for (int i = 0; i < 10; ++i) tenLines += "line " + std::to_string(i) + "\n";

  Put("log.txt", tenLines);
  // The last argument chooses between replacing and appending; false drops the old lines.
  IO::WriteTextFile(At("log.txt"), "new", false);
  EXPECT_EQ(Get("log.txt"), "new\n");

  Put("log.txt", tenLines);
  IO::WriteTextFile(At("log.txt"), "more", true);
  EXPECT_EQ(Get("log.txt"), tenLines + "more\n");

  Put("log.txt", tenLines);
  IO::OverwriteTextFile(temp.path(), "log.txt", "only");
  EXPECT_EQ(Get("log.txt"), "only\n");

  // The folder is created on the first write, and the next call then adds to the same file through
  // its full path.
  IO::AppendWriteTextFile(At("made"), "first.txt", "héllo");
  IO::AppendWriteTextFile(At("made/first.txt"), "again");
  EXPECT_EQ(Get("made/first.txt"), "héllo\nagain\n");
  IO::WriteTextFile(At("made"), "second.txt", "x", false);
  // An empty text still writes its line break, so the file is not empty.
  IO::OverwriteTextFile(At("made/third.txt"), "");
  EXPECT_EQ(Get("made/second.txt"), "x\n");
  EXPECT_EQ(Get("made/third.txt"), "\n");
}

TEST_F(IOTest, ObjectFilesHoldExactlyOneObjectOfTheirType) {
  const iotest::SaveSlot slot{"Wren", 7, {1.5f, 20.25f}};
  // Older content of 500 bytes would show as a tail if the object were written over it without
  // truncating.
  Put("slot.bin", std::string(500, 'x'));

  EXPECT_TRUE(IO::WriterFormattedBinary(At("slot.bin"), slot));
  const Bytes written = IO::ReadFile(At("slot.bin"));
  // The file is the serialized object and nothing else, with no header or length of its own around
  // it.
  EXPECT_EQ(written, CorvidFramework::Util::SerializeObjectGraph(slot));
  EXPECT_EQ(IO::ReadFormattedBinary<iotest::SaveSlot>(At("slot.bin")), slot);

  EXPECT_TRUE(IO::WriterFormattedBinary(At("made"), "slot.bin", slot));
  EXPECT_EQ(IO::ReadFormattedBinary<iotest::SaveSlot>(At("made/slot.bin")), slot);

  // What follows the object is not read.
  Bytes withTail = written;
  // Bytes after the object are ignored, so reading back successfully does not prove that the file
  // ends there.
  withTail.insert(withTail.end(), {0xC1, 0xFF, 0x00});
  IO::WriteFile(withTail, At("tail.bin"));
  EXPECT_EQ(IO::ReadFormattedBinary<iotest::SaveSlot>(At("tail.bin")), slot);

  // The file is well formed but holds another registered type, so the error names both types and
  // is not a format error.
  EXPECT_EQ(MessageOf<alder::InvalidCastException>(
                [&] { IO::ReadFormattedBinary<iotest::OtherRecord>(At("slot.bin")); }),
            "Unable to cast object of type 'IoTest.SaveSlot' to type 'IoTest.OtherRecord'.");
  Put("garbage.bin", "not an object at all");
  EXPECT_EQ(MessageOf<alder::FormatException>(
                [&] { IO::ReadFormattedBinary<iotest::SaveSlot>(At("garbage.bin")); }),
            "The input stream is not a valid binary format.");
  // An empty file is a format error, whereas a missing one gives an empty optional, so callers
  // have to handle the two differently.
  Put("empty.bin", "");
  EXPECT_THROW(IO::ReadFormattedBinary<iotest::SaveSlot>(At("empty.bin")), alder::FormatException);
}

}  // namespace
