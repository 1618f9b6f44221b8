/*
 * Lends out sequences and takes them back for reuse. GetSequence pops a free one or makes a new
 * one, and ProcessSequence connects it to the tween module's tick and to KillSequence, which the
 * sequence calls when its last pass ends.
 */
#include "framework/Runtime/Tween/Sequences/SequenceManager.hpp"

#include <memory>
#include <vector>

#include "engine/core/base/test_reset.hpp"
#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

namespace {
struct State {
  // The stack of free sequences (last in, first out).
  std::vector<Sequence*> sequencePool;
  // Owns every sequence made; a handed-back one waits on the stack.
  std::vector<std::unique_ptr<Sequence>> made;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

Sequence* SequenceManager::GetSequence() {
  State& s = S();
  if (!s.sequencePool.empty()) {
    Sequence* sequence = s.sequencePool.back();
    s.sequencePool.pop_back();
    // Reset once more on the way out, so anything put on the sequence while it waited is dropped.
    return ProcessSequence(sequence, true);
  }
  s.made.push_back(std::make_unique<Sequence>());
  return ProcessSequence(s.made.back().get(), false);
}

Sequence* SequenceManager::ProcessSequence(Sequence* sequence, bool reset) {
  if (reset) sequence->Reset();
  sequence->set_Recycle(alder::Action<Sequence*>(&SequenceManager::KillSequence));
  if (Tween* module = ModuleSingleton<Tween>::Instance())
    module->OnUpdateAction.Add(alder::Action<float>(sequence, &Sequence::Update));
  return sequence;
}

// Call it once per hand-out: a second call would put the same sequence on the stack twice and give
// it to two callers.
void SequenceManager::KillSequence(Sequence* sequence) {
  if (Tween* module = Tween::Current())
    module->OnUpdateAction.Remove(alder::Action<float>(sequence, &Sequence::Update));
  sequence->Reset();
  S().sequencePool.push_back(sequence);
}

std::size_t SequenceManager::PooledCount() noexcept { return S().sequencePool.size(); }

// Frees sequences still in use as well as waiting ones, so no pointer from GetSequence may be used
// afterwards.
void SequenceManager::ResetForTests() { S() = State{}; }
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &SequenceManager::ResetForTests);

}  // namespace CorvidFramework::Core
