/*
 * Steps a coroutine by hand, together with the routines nested in it. Each step follows the
 * promises' nested links from the outer routine to the innermost one, leaves it alone while its
 * wait still holds, and otherwise resumes it. When it ends, the same step resumes its parent, and
 * so on outwards. The stepper owns the outer frame and destroys whatever is left of the chain.
 */
#include "framework/Runtime/Utility/Coroutine/EditorCoroutine.hpp"

#include <exception>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework {

namespace {

constexpr std::size_t kStackRoom = 32;

// True while the routine's last yield still holds it.
bool StillWaiting(const alder::Routine::promise_type& promise) {
  // A missing predicate never holds the routine. Until waits while its predicate is false, the
  // other two while theirs is true.
  switch (promise.wait) {
    case alder::WaitKind::Instruction:
      return promise.predicate && promise.predicate();
    case alder::WaitKind::Until:
      return promise.predicate && !promise.predicate();
    case alder::WaitKind::While:
      return promise.predicate && promise.predicate();
    default:
      return false;
  }
}

}  // namespace

std::shared_ptr<EditorCoroutine> EditorCoroutine::Start(alder::Routine enumerator) {
  auto stepper = std::make_shared<EditorCoroutine>(std::move(enumerator));
  stepper->Start();
  return stepper;
}

EditorCoroutine::EditorCoroutine(alder::Routine enumerator) : routine(enumerator.Release()) {
  enumeratorStack.reserve(kStackRoom);
}

EditorCoroutine::~EditorCoroutine() {
  // Innermost first, the way the frames were entered.
  std::vector<Handle> chain;
  // Advance clears `nested` whenever it destroys a child, so this chain holds no frame that is
  // already gone.
  for (Handle h = routine; h; h = h.promise().nested) chain.push_back(h);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

void EditorCoroutine::Update() {
  if (!MoveNext()) IsDone = true;
}

bool EditorCoroutine::YieldedRoutine(Handle enumerator) noexcept {
  if (enumerator.done()) return false;
  const auto& promise = enumerator.promise();
  return promise.wait == alder::WaitKind::Nested && promise.nested;
}

bool EditorCoroutine::Advance(Handle enumerator) {
  if (!enumerator || enumerator.done()) return false;
  auto& promise = enumerator.promise();
  // The child goes before the resume, since the resumed routine may store a new one in the same
  // field.
  if (promise.nested) promise.nested.destroy();
  promise.nested = {};
  promise.wait = alder::WaitKind::None;
  promise.predicate = nullptr;
  promise.awaited.reset();
  enumerator.resume();
  // The exchange empties the stored error, so it is thrown only once.
  if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
  return !enumerator.done();
}

bool EditorCoroutine::CheckMoveNext(Handle enumerator) {
  if (enumerator && !enumerator.done() && StillWaiting(enumerator.promise())) return true;
  return Advance(enumerator);
}

bool EditorCoroutine::MoveNext() {
  if (!routine) throw alder::NullReferenceException();
  enumeratorStack.clear();
  Handle innermost = routine;
  while (YieldedRoutine(innermost)) {
    enumeratorStack.push_back(innermost);
    innermost = innermost.promise().nested;
  }
  current = innermost.done() ? alder::WaitKind::None : innermost.promise().wait;

  // For an outer routine R that yielded A, which yielded B, the stack is [R, A] and B is stepped.
  // If B ends, the loop resumes A; if A ends as well, the block after the loop resumes R.
  bool moved = CheckMoveNext(innermost);
  // A routine that ended hands the step to its parent, and so on up while each one ends too.
  while (enumeratorStack.size() > 1) {
    if (moved) {
      enumeratorStack.clear();
      break;
    }
    const Handle parent = enumeratorStack.back();
    enumeratorStack.pop_back();
    moved = Advance(parent);
  }
  if (!enumeratorStack.empty() && !moved) {
    const Handle last = enumeratorStack.back();
    enumeratorStack.pop_back();
    if (last == routine) return Advance(routine);
  }
  return moved;
}

}  // namespace CorvidFramework
