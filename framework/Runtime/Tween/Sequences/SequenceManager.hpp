#pragma once
// Hands sequences out from a stack of reused ones (last in, first out), hooks each into the
// tween module's per-frame tick and takes it back when it ends. Main thread only.
#include "framework/Runtime/Tween/Sequences/Sequence.hpp"

namespace CorvidFramework::Core {

class SequenceManager {
 public:
  SequenceManager() = delete;

  static Sequence* GetSequence();
  static Sequence* ProcessSequence(Sequence* sequence, bool reset);
  static void KillSequence(Sequence* sequence);

  // Sequences waiting on the stack (tests).
  static std::size_t PooledCount() noexcept;
  // Test support: frees every sequence.
  static void ResetForTests();
};

}  // namespace CorvidFramework::Core
