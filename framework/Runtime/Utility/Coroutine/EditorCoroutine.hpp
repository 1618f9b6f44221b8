#pragma once
// Steps a frame routine by explicit calls, where the engine's scheduler does not step it (tools,
// tests, code outside the frame loop). One Update is one step of the innermost routine:
//
//   auto stepper = EditorCoroutine::Start(BuildAtlas());
//   while (!stepper->IsDone) stepper->Update();      // e.g. once per tool tick
//
// A yielded Routine runs nested: the next steps go into it, and the outer one resumes in the
// step in which the inner one ends. A step does not advance while the innermost routine waits
// on something that says whether to keep waiting: an instruction's keepWaiting() (a load
// operation, a worker Task, another EditorCoroutine, which can be yielded as a
// std::shared_ptr<EditorCoroutine>), WaitUntil's predicate not yet holding, WaitWhile's still
// holding. Every other yield (nullptr, seconds, end of frame, fixed step, a started
// Coroutine) is passed by the next step: nothing here counts frames or time.
//
// An exception a routine throws leaves Update/MoveNext. A stepper over an empty Routine throws
// alder::NullReferenceException at its first step. Not thread-safe: step each stepper from one
// thread at a time.
#include <memory>
#include <vector>

#include "engine/core/routine/routine.hpp"
#include "engine/core/routine/yield.hpp"

namespace CorvidFramework {

class EditorCoroutine final : public alder::CustomYieldInstruction {
 public:
  using Handle = alder::Routine::Handle;

  // A new stepper over the routine, not done.
  static std::shared_ptr<EditorCoroutine> Start(alder::Routine enumerator);

  explicit EditorCoroutine(alder::Routine enumerator);
  ~EditorCoroutine() override;
  EditorCoroutine(const EditorCoroutine&) = delete;
  EditorCoroutine& operator=(const EditorCoroutine&) = delete;

  bool IsDone = false;

  void Start() noexcept { IsDone = false; }
  // Marks the stepper done; the routine is left where it is.
  void Stop() noexcept { IsDone = true; }
  // One step; marks the stepper done when the routine has ended.
  void Update();
  // One step of the nested routine: false once the outer routine has ended.
  bool MoveNext();
  // The wait test of one step: true without advancing while `enumerator` waits on a
  // keepWaiting test that still holds; otherwise advances it and tells whether it goes on.
  bool CheckMoveNext(Handle enumerator);

  // What the innermost routine had last yielded when the latest step began.
  alder::WaitKind Current() const noexcept { return current; }

  // Another routine waits on this stepper until it is done.
  bool keepWaiting() const override { return !IsDone; }

 private:
  static bool YieldedRoutine(Handle enumerator) noexcept;
  // Resumes the routine once (after dropping the child that ended in it); false when it ends.
  static bool Advance(Handle enumerator);

  Handle routine;
  alder::WaitKind current = alder::WaitKind::None;
  // The parents of the innermost routine during a step; each stepper has its own, emptied at
  // the start of every step, so steppers stepped inside each other's routines stay apart.
  std::vector<Handle> enumeratorStack;
};

}  // namespace CorvidFramework
