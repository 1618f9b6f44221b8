#include "framework/Runtime/Tween/Sequences/Command.hpp"

#include "framework/Runtime/Tween/Sequences/Sequence.hpp"

namespace CorvidFramework::Core {

namespace {
// Ready for another pass: the completion listeners go, a fresh "complete" marker comes.
bool Rearm(const TweenHandle& handle) {
  BaseTween* tween = handle.get();
  if (!tween) return false;
  tween->ReplayReset();
  tween->AddCompletionStep(CompletionList::Own::MarkComplete);
  return true;
}
}  // namespace

void AppendTweenCommand::Execute() {
  if (Rearm(tween)) sequence->Append(tween);
}

void JoinTweenCommand::Execute() {
  if (Rearm(tween)) sequence->Join(tween);
}

}  // namespace CorvidFramework::Core
