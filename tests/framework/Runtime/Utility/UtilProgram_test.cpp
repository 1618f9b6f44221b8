// Starting programs without a shell, and the process's resident memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilProgram.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/framework/tool_runner.hpp"

namespace CorvidFramework::test {
namespace {

namespace fs = std::filesystem;
using Util::Process;
using Util::Program;

// The launcher name is state of the whole process, reached through static calls on Program, so a
// name set by one test would leak into the next. GoogleTest builds a new fixture object for each
// test, which gives each test its own folder and its own saved name to restore.
class ProgramTest : public ::testing::Test {
 protected:
  void TearDown() override { Program::set_RuntimeHostFileName(savedLauncher); }

  // What the started program writes to its standard output, which it shares with this process:
  // the test's own output goes to a file while the program starts, and comes back right after.
  std::string OutputOf(const std::function<Process()>& start) {
    const std::string file = folder / "stdout.txt";
    // Text still waiting in the stdio buffer has to leave first. Flushed later, while descriptor 1
    // points at the file, it would end up in the captured output.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    // Close-on-exec applies to this descriptor only. The copy that dup2 makes on descriptor 1 does
    // not inherit the flag, so the started program keeps its standard output.
    const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::close(out);
    std::optional<Process> process;
    // A failed start is held here until descriptor 1 is restored. If it left the function at once,
    // the output of the rest of the test run would go to the file.
    std::exception_ptr error;
    try {
      process.emplace(start());
    } catch (...) {
      error = std::current_exception();
    }
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    if (error) std::rethrow_exception(error);
    // The program may write until it exits, so the file is read only after the wait. A nonzero
    // exit code is recorded as a failure, but the text is still returned for comparison.
    EXPECT_EQ(process->WaitForExit(), 0);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const std::string savedLauncher = Program::RuntimeHostFileName();
  TempFolder folder{"corvid-program"};
};

// Were the text handed to a shell, each of these would run "touch injected" or split the text.
TEST_F(ProgramTest, ArgumentArrivesVerbatimAsOneArgument) {
  // echo puts a single space between its arguments, so if "Game  Tools.dll" were split at its two
  // spaces, it would come back with one and fail the comparison.
  Program::set_RuntimeHostFileName("/bin/echo");
  for (const std::string& dllName : {
           std::string("Game.dll; touch injected"),
           std::string(
               "$(touch injected) `touch injected` | touch injected && touch injected > out *"),
           std::string("it's \"quoted\" \\ and 'single'"),
           std::string("Game  Tools.dll\nsecond line\t# not a comment"),
       }) {
    SCOPED_TRACE(dllName);
    EXPECT_EQ(OutputOf([&] { return Program::StartRuntimeHostProcess(folder.path(), dllName); }),
              dllName + "\n");
  }
  // The program runs with this folder as its working folder, so files made by an interpreted
  // "touch injected" or "> out" would appear here.
  EXPECT_FALSE(fs::exists(folder / "injected"));
  EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST_F(ProgramTest, RuntimeHostRunsInTheWorkingFolder) {
  Program::set_RuntimeHostFileName("pwd");  // found on PATH
  // Resolving symbolic links on the expected side keeps the comparison valid when the temporary
  // folder is reached through a link.
  EXPECT_EQ(OutputOf([&] { return Program::StartRuntimeHostProcess(folder.path(), ""); }),
            fs::canonical(folder.path()).string() + "\n");
  Program::set_RuntimeHostFileName("/bin/echo");
  EXPECT_EQ(OutputOf([&] { return Program::StartRuntimeHostProcess(folder.path(), ""); }), "\n");
}

TEST_F(ProgramTest, StartedProgramReportsItsExit) {
  Process failing = Program::StartProcess("/bin/false");
  EXPECT_GT(failing.Id(), 0);
  // A failing exit status is a result and not an exception. The wait returns it, and it stays
  // readable through ExitCode afterwards.
  EXPECT_EQ(failing.WaitForExit(), 1);
  EXPECT_TRUE(failing.HasExited());
  EXPECT_EQ(failing.ExitCode(), 1);
}

TEST_F(ProgramTest, ProgramsThatCannotStartAreErrors) {
  const std::string current = fs::current_path().string();
  EXPECT_TRUE(ThrowsExactly<alder::InvalidOperationException>(
      [] { Program::StartProcess(""); },
      "Cannot start process because a file name has not been provided."));
  EXPECT_TRUE(ThrowsExactly<Util::Win32Exception>(
      [] { Program::StartProcess("/nonexistent/tool"); },
      "An error occurred trying to start process '/nonexistent/tool' with working directory '" +
          current + "'. No such file or directory"));
  const std::string document = folder / "notes.txt";
  // The temporary stream closes at the end of this statement, so the text is on file before the
  // start is tried. A file created this way has no execute permission, hence "Permission denied"
  // and not "No such file or directory".
  std::ofstream(document) << "not a program";
  EXPECT_TRUE(ThrowsExactly<Util::Win32Exception>([&] { Program::StartProcess(document); },
                                                  "An error occurred trying to start process '" +
                                                      document + "' with working directory '" +
                                                      current + "'. Permission denied"));

  // This launcher exists, so the "No such file or directory" below can only come from the working
  // folder, although the message names both.
  Program::set_RuntimeHostFileName("/bin/echo");
  const std::string missingFolder = folder / "missing";
  EXPECT_TRUE(ThrowsExactly<Util::Win32Exception>(
      [&] { Program::StartRuntimeHostProcess(missingFolder, "Game.dll"); },
      "An error occurred trying to start process '/bin/echo' with working directory '" +
          missingFolder + "'. No such file or directory"));
  // A zero byte would end the argument early: the program would see another text.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { Program::StartRuntimeHostProcess(folder.path(), std::string("Game.dll\0; rm", 13)); },
      "Null character in path or argument."));
}

// Reserved address space is not memory in use; touched pages are.
TEST(MemoryUsageTest, CountsResidentPagesOnly) {
  constexpr std::size_t kSize = 64u << 20;
  const std::int64_t before = Program::GetMemoryUsage();
  EXPECT_GT(before, 0);
  void* block = ::mmap(nullptr, kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  const std::int64_t reserved = Program::GetMemoryUsage();
  // Writing to each page makes the kernel back it with real memory; until then the mapping is only
  // address space. The next reading must come before munmap, which gives the pages back.
  std::memset(block, 1, kSize);
  const std::int64_t touched = Program::GetMemoryUsage();
  ::munmap(block, kSize);
  // The bounds leave room for other memory changes between readings: reserving 64 MiB may add less
  // than 16 MiB, while touching it must add at least 57.6 MiB.
  EXPECT_LT(reserved - before, static_cast<std::int64_t>(kSize / 4));
  EXPECT_GE(touched - reserved, static_cast<std::int64_t>(kSize * 9 / 10));
}

}  // namespace
}  // namespace CorvidFramework::test
