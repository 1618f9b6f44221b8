#pragma once
// Chains tweens: an appended tween starts when the one appended before it completes, a joined
// one together with the last appended one; callbacks run at points of the chain or at set
// times; the chain can be replayed.
//
//   Sequence* s = SequenceManager::GetSequence();
//   s->Append(tween->ScaleTween(t, {2, 2, 2}, 0.5f));
//   s->Append(tween->Move(t, {0, 3, 0}, 1.0f));
//   s->Join(tween->RotateTween(t, {0, 0, 90}, 1.0f));
//   s->SetLoops(3)->SetOnComplete(alder::Action<>(this, &Intro::Done));
//
// The tweens a sequence holds stay live (their module does not hand them back on completion)
// until the sequence ends; then it hands them back and itself (SequenceManager). A replay
// starts its first step at once. SetOnComplete listeners run once, when the last pass has
// ended and the sequence has been handed back. Timed calls (RunAtTime) fire in the first frame
// whose step brings the sequence's timer past their time, in the order they were added; those
// fired are gone for later passes. A stale handle passed in is ignored. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Runtime/Tween/Sequences/Command.hpp"
#include "framework/Runtime/Tween/Sequences/PlayMode.hpp"
#include "framework/Runtime/Tween/Tweens/IRecyclable.hpp"
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"
#include "framework/Runtime/Tween/Tweens/TimeEvent.hpp"
#include "framework/Runtime/Tween/Tweens/TweenHandle.hpp"

namespace CorvidFramework::Core {

class Sequence final : public IRecyclable<Sequence> {
 public:
  Sequence();
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;

  Sequence* Append(TweenHandle tween);
  Sequence* Join(TweenHandle tween);
  Sequence* Append(alder::Action<> callback);
  Sequence* Join(alder::Action<> callback);
  Sequence* RunAtTime(alder::Action<> callback, float time);
  Sequence* RunAtTime(TweenHandle tween, float time);
  // Values above 1 (as unsigned) give loops - 1 replays; 0 and 1 change nothing; a negative
  // count replays without end.
  Sequence* SetLoops(int loops);
  Sequence* SetOnComplete(alder::Action<> action);

  // The per-frame step, from the tween module's OnUpdateAction.
  void Update(float deltaTime);

  TweenHandle GetPenultimate() const;
  bool ShouldPlayInmediatly() const;
  void RunTween(const TweenHandle& tween);
  void CheckIfSequenceIsComplete();
  void CheckLoops();
  void RunAigan();
  void Reset();
  std::unique_ptr<Command> GetCommand(PlayMode mode, TweenHandle tween);

  const alder::Action<Sequence*>& Recycle() const override { return recycle; }
  void set_Recycle(alder::Action<Sequence*> value) override { recycle = std::move(value); }

  // What tests read.
  int Loops() const noexcept { return loops; }
  float Timer() const noexcept { return timer; }
  std::size_t TweenCount() const noexcept { return tweenList.size(); }

 private:
  friend class AppendTweenCommand;
  friend class JoinTweenCommand;

  void PlayTweenInmediatly(const TweenHandle& tween, PlayMode mode);
  void PlayTweenOnComplete(const TweenHandle& tween, const TweenHandle& previousTween,
                           PlayMode mode);
  void Record(PlayMode mode, const TweenHandle& tween);
  void Hold(const TweenHandle& tween);
  void HandBackHeldTweens();

  std::vector<TweenHandle> tweenList;
  std::vector<TimeEvent> timeEvents;
  float timer = 0;
  TweenHandle head;
  std::vector<std::unique_ptr<Command>> commandQueue;
  int loops = 0;
  bool ignoreCommands = false;
  ListenerList<> OnComplete;
  alder::Action<Sequence*> recycle;
  // The caller's completion listeners, run once after the last pass.
  ListenerList<> onCompleteListeners;
  // Every tween this sequence holds, to hand back when it ends.
  std::vector<TweenHandle> held;
  // Counts passes and resets: what a listener of an earlier pass checks against.
  std::uint64_t _pass = 0;
};

}  // namespace CorvidFramework::Core
