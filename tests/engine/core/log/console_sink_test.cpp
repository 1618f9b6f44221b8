// The console sink on a real terminal (a pseudo-terminal standing in for stderr) and on a
// file: colour tags rendered or dropped there, while handlers get the line as it was logged.
#include "tests/support/allocation_counter.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

constexpr const char* kTagged =
    "<color=#24A6FF>2026/3/7 8:05:09[模块日志]</color>创建游戏模块: TimerManager";

// stderr (descriptor 2) sent somewhere else for the life of the object.
class StderrTo {
 public:
  // The initializer duplicates the present descriptor before anything else, so there is something
  // to go back to. The flush then sends buffered text to the old target before dup2 redirects it.
  explicit StderrTo(int fd) : _saved(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    ::dup2(fd, STDERR_FILENO);
  }
  ~StderrTo() {
    // Flushed before the switch back, so text written during the redirection still reaches the
    // temporary target.
    std::fflush(stderr);
    ::dup2(_saved, STDERR_FILENO);
    ::close(_saved);
  }
  // A copy would restore and close the saved descriptor a second time.
  StderrTo(const StderrTo&) = delete;
  StderrTo& operator=(const StderrTo&) = delete;

 private:
  int _saved;
};

// A pseudo-terminal in raw mode, so what the sink writes arrives byte for byte.
class Terminal {
 public:
  Terminal() {
    _main = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The other end can be opened once grantpt and unlockpt have succeeded. Returning here leaves
    // _side at -1, which ok reports as false.
    if (_main < 0 || ::grantpt(_main) != 0 || ::unlockpt(_main) != 0) return;
    _side = ::open(::ptsname(_main), O_RDWR | O_NOCTTY);
    // Raw mode turns off output processing, which could otherwise send a newline as carriage
    // return and newline and break the byte comparison.
    termios mode{};
    if (_side < 0 || ::tcgetattr(_side, &mode) != 0) return;
    ::cfmakeraw(&mode);
    ::tcsetattr(_side, TCSANOW, &mode);
    ::fcntl(_main, F_SETFL, ::fcntl(_main, F_GETFL) | O_NONBLOCK);
  }
  ~Terminal() {
    if (_side >= 0) ::close(_side);
    if (_main >= 0) ::close(_main);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool ok() const { return _side >= 0; }
  int fd() const { return _side; }
  std::string Read() const {
    std::string text;
    char chunk[4096];
    // The main end is set non-blocking, so with nothing left to fetch read returns -1 and the loop
    // ends; a blocking descriptor would wait here for more.
    for (ssize_t n; (n = ::read(_main, chunk, sizeof chunk)) > 0;)
      text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

 private:
  int _main = -1;
  int _side = -1;
};

class ConsoleSinkTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::set_consoleOutput(true); }
  void TearDown() override { Debug::set_consoleOutput(false); }
};

TEST_F(ConsoleSinkTest, ATerminalSeesColoursAndHandlersTheLineAsLogged) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ok()) << "no pseudo-terminal";
  test::LogCapture logs;
  {
    StderrTo redirect(terminal.fd());
    Debug::Log(kTagged);
  }
  EXPECT_EQ(
      terminal.Read(),
      "[Log] \x1b[38;2;36;166;255m2026/3/7 8:05:09[模块日志]\x1b[39m创建游戏模块: TimerManager\n");
  EXPECT_EQ(logs.Texts(LogType::Log), std::vector<std::string>{kTagged});
}

TEST_F(ConsoleSinkTest, AFileSeesTheTextWithoutTagsAndHandlersTheLineAsLogged) {
  test::LogCapture logs;
  ::testing::internal::CaptureStderr();
  // GoogleTest captures stderr in a temporary file, so the sink finds no terminal and drops the
  // tags.
  Debug::LogWarning(kTagged);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "[Warning] 2026/3/7 8:05:09[模块日志]创建游戏模块: TimerManager\n");
  EXPECT_EQ(logs.Texts(LogType::Warning), std::vector<std::string>{kTagged});
}

TEST_F(ConsoleSinkTest, ALineToTheConsoleAllocatesNothingOnceItsBufferHasGrown) {
  Terminal terminal;
  ASSERT_TRUE(terminal.ok()) << "no pseudo-terminal";
  // Declared after the terminal and so destroyed before it: stderr is restored before the
  // terminal's descriptors close.
  StderrTo redirect(terminal.fd());
  // This first line grows the buffer outside the measured lambda; without it the growth would
  // count as an allocation.
  Debug::Log(kTagged);
  terminal.Read();
  EXPECT_EQ(test::AllocationsDuring([] {
              Debug::Log(kTagged);
              Debug::LogError("plain");
            }),
            0);
  terminal.Read();
}

}  // namespace
}  // namespace alder
