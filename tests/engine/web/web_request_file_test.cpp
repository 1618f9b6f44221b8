// Requests whose body goes into a file: replace or append, ranges, aborts, and files that cannot
// be written.
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/web/web_test_content.hpp"

namespace alder {
namespace {

namespace fs = std::filesystem;
using test::BlobBytes;
using test::kHelloText;
using test::ReadFile;
using test::WriteFile;

class WebFileTest : public test::WebTest {};

struct FileCase {
  const char* name;
  const char* path;
  bool append;
  const char* range;  // Range header, or nullptr
  // What the file holds beforehand; nullopt means that it does not exist yet.
  std::optional<std::string> before;
  WebRequestResult result;
  long code;
  std::string after;
};

TEST_F(WebFileTest, BodyReplacesOrExtendsTheFile) {
  const std::string hello = kHelloText;
  // With append set, an error status leaves the file as it was; without it, the old content is
  // gone even though the error page is not written, so "old" becomes "". Resuming joins the first
  // 7 bytes on disk to the answer for bytes=7-. Appending goes by success, not by 206, so a full
  // 200 answer is added whole after "abc".
  const FileCase cases[] = {
      {"replace a longer file", "/hello.txt", false, nullptr, std::string(40, 'x'),
       WebRequestResult::Success, 200, hello},
      {"replace creates the file", "/hello.txt", false, nullptr, std::nullopt,
       WebRequestResult::Success, 200, hello},
      {"resume with a range", "/hello.txt", true, "bytes=7-", hello.substr(0, 7),
       WebRequestResult::Success, 206, hello},
      {"range past the end leaves the file", "/hello.txt", true, "bytes=10-", hello,
       WebRequestResult::ProtocolError, 416, hello},
      {"error page is not appended", "/missing.txt", true, nullptr, std::string("kept"),
       WebRequestResult::ProtocolError, 404, "kept"},
      {"error page is not written on replace", "/missing.txt", false, nullptr, std::string("old"),
       WebRequestResult::ProtocolError, 404, ""},
      {"a server ignoring the range sends it all", "/norange/hello.txt", true, "bytes=7-",
       std::string("abc"), WebRequestResult::Success, 200, "abc" + hello},
  };
  int n = 0;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file for each case, so nothing carries over from the one before.
    const fs::path file = scratch / ("file" + std::to_string(++n));
    if (c.before) WriteFile(file, *c.before);
    // The last argument, delete on abort, plays no part here because no case aborts.
    auto request = WebRequest::GetFile(Url(c.path), file.string(), c.append, false);
    if (c.range) request.SetRequestHeader("Range", c.range);
    request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request.result(), c.result) << request.error();
    EXPECT_EQ(request.responseCode(), c.code);
    EXPECT_TRUE(request.data().empty()) << "the body went into the file";
    EXPECT_EQ(ReadFile(file), c.after);
  }
}

TEST_F(WebFileTest, LargeBodyIsWrittenWhole) {
  const fs::path file = scratch / "blob.bin";
  auto request = WebRequest::GetFile(Url("/blob.bin"), file.string(), false, false);
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  ASSERT_EQ(request.result(), WebRequestResult::Success);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both blobs.
  EXPECT_TRUE(ReadFile(file) == BlobBytes());
}

TEST_F(WebFileTest, AbortKeepsOrDeletesThePartlyWrittenFile) {
  for (const bool removeFileOnAbort : {false, true}) {
    SCOPED_TRACE(removeFileOnAbort ? "delete on abort" : "keep on abort");
    const fs::path file = scratch / (removeFileOnAbort ? "deleted.bin" : "kept.bin");
    auto request =
        WebRequest::GetFile(Url("/slow/blob.bin"), file.string(), false, removeFileOnAbort);
    request.SendWebRequest();
    // The abort has to fall in the middle of the transfer, when part of the body has arrived and
    // the rest is still to come.
    ASSERT_TRUE(StepUntilBytes(request));
    // Abort takes effect at once: no frame is stepped between it and the checks, and the request
    // already counts as finished and inactive.
    request.Abort();
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(request.error(), "Request aborted");
    EXPECT_EQ(WebService::ActiveCount(), 0u);
    EXPECT_EQ(fs::exists(file), !removeFileOnAbort);
    if (!removeFileOnAbort) {
      // The kept file is exactly the prefix that downloadedBytes counts, so no byte is counted
      // without being written or written without being counted.
      EXPECT_EQ(ReadFile(file), BlobBytes().substr(0, request.downloadedBytes()));
    }
  }
}

TEST_F(WebFileTest, AFileThatCannotBeWrittenFailsTheTransfer) {
  struct Case {
    const char* name;
    std::string path;
    std::string error;
  };
  const std::string missing = (scratch / "no-such-folder" / "file.bin").string();
  // The two cases fail at different moments. The folder is never created, so opening the file
  // fails; /dev/full is a Linux device that opens normally and then refuses writes with "no space
  // left".
  const Case cases[] = {
      {"missing folder", missing,
       "Cannot open " + missing + " for writing: No such file or directory"},
      {"disk full", "/dev/full", "Cannot write to /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = WebRequest::GetFile(Url("/blob.bin"), c.path, false, false);
    request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    // A local file failure has its own result, apart from ConnectionError for an abort and
    // ProtocolError for an HTTP error status.
    EXPECT_EQ(request.result(), WebRequestResult::DataProcessingError);
    EXPECT_EQ(request.error(), c.error);
    // A transfer that fails on the file must also leave the service's active list.
    EXPECT_EQ(WebService::ActiveCount(), 0u);
  }
}

}  // namespace
}  // namespace alder
