/*
 * Chains tweens by putting completion listeners on them: a tween that must wait is paused, and the
 * one before it resumes it on completing. Append and Join also record a command for each tween,
 * and RunAigan executes those commands to build the chain again for the next pass. When the last
 * tween in tweenList completes, OnComplete leads to CheckLoops, which either starts a replay or
 * hands back the held tweens and the sequence itself. Listeners carry the pass number they were
 * made in, so those from an earlier pass have no effect.
 */
#include "framework/Runtime/Tween/Sequences/Sequence.hpp"

#include <cstdint>
#include <utility>

#include "framework/Runtime/Tween/Sequences/SequenceManager.hpp"

namespace CorvidFramework::Core {

Sequence::Sequence() { OnComplete.Add(alder::Action<>(this, &Sequence::CheckLoops)); }

Sequence* Sequence::Append(TweenHandle tween) {
  if (!tween) return this;
  // Needs a live tween, because Hold dereferences the handle; the check above guarantees that.
  Hold(tween);
  if (ShouldPlayInmediatly())
    PlayTweenInmediatly(tween, PlayMode::Append);
  else
    PlayTweenOnComplete(tween, head, PlayMode::Append);
  head = tween;
  return this;
}

Sequence* Sequence::Join(TweenHandle tween) {
  if (!tween) return this;
  Hold(tween);
  if (ShouldPlayInmediatly())
    PlayTweenInmediatly(tween, PlayMode::Join);
  else
    PlayTweenOnComplete(tween, GetPenultimate(), PlayMode::Join);
  return this;
}

Sequence* Sequence::Append(alder::Action<> callback) {
  if (ShouldPlayInmediatly()) {
    if (callback) callback();
  } else {
    // Callbacks are not recorded as commands, so a replay does not attach them again.
    head.SetOnComplete(std::move(callback));
  }
  return this;
}

Sequence* Sequence::Join(alder::Action<> callback) {
  if (ShouldPlayInmediatly()) {
    if (callback) callback();
  } else {
    GetPenultimate().SetOnComplete(std::move(callback));
  }
  return this;
}

Sequence* Sequence::RunAtTime(alder::Action<> callback, float time) {
  timeEvents.push_back(TimeEvent{std::move(callback), time});
  return this;
}

Sequence* Sequence::RunAtTime(TweenHandle tween, float time) {
  // Stays paused until Update passes the given time. It enters neither tweenList nor held, so the
  // sequence does not wait for it or hand it back.
  tween.SetIsPause(true);
  timeEvents.push_back(TimeEvent{alder::Action<>([this, tween] { RunTween(tween); }), time});
  return this;
}

Sequence* Sequence::SetLoops(int value) {
  // 3 gives two replays after the first pass. -1 is huge as unsigned, so loops becomes -2, and
  // CheckLoops counts it further away from zero.
  if (static_cast<std::uint32_t>(value) > 1u) loops = value - 1;
  return this;
}

Sequence* Sequence::SetOnComplete(alder::Action<> action) {
  onCompleteListeners.Add(std::move(action));
  return this;
}

void Sequence::Update(float deltaTime) {
  timer += deltaTime;
  // By index, the size read afresh: an action may add events, which this walk then reaches.
  for (std::size_t i = 0; i < timeEvents.size();) {
    if (timeEvents[i].Time < timer) {
      // Taken out and erased before the call, since the action may add events and reallocate the
      // vector. The index stays put because the next event has moved into this place.
      const alder::Action<> action = std::move(timeEvents[i].Action);
      timeEvents.erase(timeEvents.begin() + static_cast<std::ptrdiff_t>(i));
      if (action) action();
    } else {
      ++i;
    }
  }
}

TweenHandle Sequence::GetPenultimate() const {
  if (tweenList.empty()) return {};
  if (tweenList.size() == 1) return tweenList.front();
  return tweenList[tweenList.size() - 2];
}

bool Sequence::ShouldPlayInmediatly() const { return !head || head.IsComplete(); }

void Sequence::RunTween(const TweenHandle& tween) {
  TweenHandle resumed = tween;
  resumed.SetIsPause(false);
}

void Sequence::CheckIfSequenceIsComplete() {
  // Runs on each tween's completion, and only the last one gets past this loop. A tween must
  // already read as complete when its listeners run.
  for (const TweenHandle& tween : tweenList)
    if (!tween.IsComplete()) return;
  OnComplete.Invoke();
}

void Sequence::CheckLoops() {
  // Emptied for the replay to fill again; held keeps the tweens until the sequence ends.
  tweenList.clear();
  if (loops != 0) {
    --loops;
    RunAigan();
    return;
  }
  // The caller's listeners run once the sequence has ended: its tweens are handed back and it
  // is back on the stack (a listener may take it out again at once).
  ListenerList<> listeners = std::move(onCompleteListeners);
  onCompleteListeners = ListenerList<>{};
  // Has to precede recycle, because KillSequence calls Reset, which clears held and the completion
  // listeners. That is also why the listeners were moved to a local first.
  HandBackHeldTweens();
  if (recycle) recycle(this);
  listeners.Invoke();
}

void Sequence::RunAigan() {
  timer = 0;
  OnComplete.Clear();
  OnComplete.Add(alder::Action<>(this, &Sequence::CheckLoops));
  // Execute calls Append and Join, which would otherwise add to commandQueue while it is being
  // walked and double the chain on each pass.
  ignoreCommands = true;
  // The replay starts its first step at once, not after the last tween of the previous pass.
  head = TweenHandle{};
  // Raised before the commands run, so the listeners they attach capture the new number.
  ++_pass;
  for (const auto& command : commandQueue) command->Execute();
}

void Sequence::Reset() {
  tweenList.clear();
  timeEvents.clear();
  commandQueue.clear();
  head = TweenHandle{};
  loops = 0;
  ignoreCommands = false;
  timer = 0;
  OnComplete.Clear();
  OnComplete.Add(alder::Action<>(this, &Sequence::CheckLoops));
  onCompleteListeners.Clear();
  // Only forgets the tweens; CheckLoops hands them back before it gets here.
  held.clear();
  // Counts on rather than returning to 0, so listeners left from an earlier use of this sequence
  // never match a later one.
  ++_pass;
}

std::unique_ptr<Command> Sequence::GetCommand(PlayMode mode, TweenHandle tween) {
  if (mode == PlayMode::Join) return std::make_unique<JoinTweenCommand>(this, tween);
  return std::make_unique<AppendTweenCommand>(this, tween);
}

// The listeners a sequence puts on its tweens belong to one pass: one still running from an
// earlier pass (in the snapshot of the completion that ended it) does nothing.
void Sequence::PlayTweenInmediatly(const TweenHandle& tween, PlayMode mode) {
  tweenList.push_back(tween);
  TweenHandle listened = tween;
  const std::uint64_t pass = _pass;
  listened.SetOnComplete(alder::Action<>([this, pass] {
    if (_pass == pass) CheckIfSequenceIsComplete();
  }));
  // If the listener above has started a replay, the pass no longer matches; without the check this
  // would pause the tween that was just restarted.
  listened.SetOnComplete(alder::Action<>([this, pass, tween] {
    if (_pass == pass) TweenHandle(tween).SetIsPause(true);
  }));
  Record(mode, tween);
}

void Sequence::PlayTweenOnComplete(const TweenHandle& tween, const TweenHandle& previousTween,
                                   PlayMode mode) {
  tweenList.push_back(tween);
  TweenHandle listened = tween;
  TweenHandle previous = previousTween;
  const std::uint64_t pass = _pass;
  // Holds the tween back until the listener on the previous tween calls RunTween.
  listened.SetIsPause(true);
  listened.SetOnComplete(alder::Action<>([this, pass, tween] {
    if (_pass == pass) TweenHandle(tween).SetIsPause(true);
  }));
  previous.SetOnComplete(alder::Action<>([this, pass, tween] {
    if (_pass == pass) RunTween(tween);
  }));
  listened.SetOnComplete(alder::Action<>([this, pass] {
    if (_pass == pass) CheckIfSequenceIsComplete();
  }));
  Record(mode, tween);
}

void Sequence::Record(PlayMode mode, const TweenHandle& tween) {
  if (!ignoreCommands) commandQueue.push_back(GetCommand(mode, tween));
}

void Sequence::Hold(const TweenHandle& tween) {
  tween.get()->set_HandleBySequence(true);
  // A replay appends the same tweens again; without this search each would be listed, and later
  // handed back, once per pass.
  for (const TweenHandle& kept : held)
    if (kept == tween) return;
  held.push_back(tween);
}

void Sequence::HandBackHeldTweens() {
  std::vector<TweenHandle> tweens = std::move(held);
  held.clear();
  for (const TweenHandle& tween : tweens) {
    // One cancelled meanwhile has gone back already (its handle is stale).
    BaseTween* live = tween.get();
    if (!live) continue;
    live->set_HandleBySequence(false);
    if (live->Recycle()) live->Recycle()(live);
  }
}

}  // namespace CorvidFramework::Core
