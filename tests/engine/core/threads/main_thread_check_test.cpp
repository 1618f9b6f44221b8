/*
 * Checks that main-thread-only code passes on the main thread and aborts on a second one, using
 * death tests that run the offending call in a child process.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder {
namespace {

class MainThreadCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without assertions nothing would abort and the death tests would fail, so the skip here
    // keeps the test bodies from running.
    if (!AssertionsEnabled) GTEST_SKIP() << "assertions are compiled out in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }

  template <class F>
  static void OnAnotherThread(F work) {
    std::thread other(work);
    other.join();
  }
};

TEST_F(MainThreadCheckTest, PassesOnTheMainThreadAndAbortsOnAnyOther) {
  ALDER_ASSERT_MAIN_THREAD();
  EXPECT_DEATH(OnAnotherThread([] { ALDER_ASSERT_MAIN_THREAD(); }),
               "assertion '::alder::MainThread::IsCurrent\\(\\)' failed: "
               "main thread only, called from another thread");
}

// The handle count is not atomic: a handle made on a worker is caught where it is made.
TEST_F(MainThreadCheckTest, AHandleMadeOnAnotherThreadAborts) {
  Object object("shared");
  // Making the same handle on the main thread first shows that the thread alone causes the abort
  // below.
  const Ref<Object> onMain(&object);
  EXPECT_TRUE(onMain);
  EXPECT_DEATH(OnAnotherThread([&object] { const Ref<Object> elsewhere(&object); }),
               "in AnchorOf: assertion .* failed: main thread only");
}

}  // namespace
}  // namespace alder
