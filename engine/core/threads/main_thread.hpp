#pragma once
// Which thread is the engine's main thread. Main-thread-only services (the main-thread log
// callbacks, MainThreadContext) ask this to decide whether to run inline or to queue.
#include <thread>

#include "engine/core/base/assert.hpp"

namespace alder {

class MainThread {
 public:
  // Makes the calling thread the main thread. The player's start-up and test mains call it
  // before anything else runs.
  static void Mark() noexcept;
  // True on the main thread. If nobody has marked one yet, the first thread to ask (or to
  // log) is taken as main, so a program that forgets Mark() still behaves sensibly.
  static bool IsCurrent() noexcept;
  static std::thread::id Id() noexcept;
};

}  // namespace alder

// Checks, where assertions are on, that an entry point documented "main thread only" is called
// there. One line at the top of the entry point.
#define ALDER_ASSERT_MAIN_THREAD() \
  ALDER_ASSERT(::alder::MainThread::IsCurrent(), "main thread only, called from another thread")
