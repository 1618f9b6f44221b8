// One update of an animator's layer: advance, transitions, pose, events.
#include <algorithm>
#include <cmath>
#include <span>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_pose.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/reflection/method_info.hpp"

namespace alder {

using Type = AnimatorControllerParameterType;

namespace {
// A step that plays more cycles than this calls the events of its last cycles only: a runaway
// speed must not stall the frame.
constexpr float kMaxCyclesPerStep = 1000.0f;
}  // namespace

void Animator::Advance(StatePlay& play, float dt) {
  play.previous = play.time;
  const AnimatorState& state = _started->states()[play.state];
  const AnimationClip* clip = state.motion.get();
  const float cycle = clip && clip->length() > 0.0f ? clip->length() : 1.0f;
  play.time += dt * state.speed / cycle;
  // Events fire while a state plays forward (and once at its start).
  if (clip && !clip->events().empty() && (play.time > play.previous || play.fresh))
    _crossings[_crossingCount++] = {play.state, play.previous, play.time, play.fresh};
  play.fresh = false;
}

bool Animator::ConditionsHold(const AnimatorStateTransition& transition) const {
  for (const AnimatorCondition& c : transition.conditions) {
    if (c.parameterIndex < 0 || c.parameterIndex >= static_cast<int>(_values.size())) return false;
    const Value& v = _values[c.parameterIndex];
    const bool isFloat = _started->parameters()[c.parameterIndex].type == Type::Float;
    const float number = isFloat ? v.f : static_cast<float>(v.i);
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        holds = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        holds = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        holds = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        holds = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        holds = number == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        holds = number != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorStateTransition& transition) const {
  const float exit = transition.exitTime;
  const AnimationClip* clip = _started->states()[_current.state].motion.get();
  if (exit < 1.0f && clip && clip->isLooping()) {
    // Once per cycle: from the exit point to the cycle's end, or a step that wrapped past it.
    if (_current.time - std::floor(_current.time) >= exit) return true;
    return std::floor(_current.time - exit) > std::floor(_current.previous - exit);
  }
  return _current.time >= exit;
}

void Animator::Begin(const AnimatorStateTransition& transition) {
  // A trigger is used up by the transition it lets through, and only by that one.
  for (const AnimatorCondition& c : transition.conditions)
    if (_started->parameters()[c.parameterIndex].type == Type::Trigger)
      _values[c.parameterIndex].b = false;
  if (transition.duration <= 0.0f) {
    _current = StatePlay{transition.destinationState};
    return;
  }
  _next = StatePlay{transition.destinationState};
  _transitionElapsed = 0.0f;
  _transitionDuration = transition.duration;
}

void Animator::TakeTransitions() {
  // Any-state transitions come first, in order, then the current state's own.
  for (const AnimatorStateTransition& t : _started->anyStateTransitions()) {
    if (!t.canTransitionToSelf && t.destinationState == _current.state) continue;
    if ((!t.hasExitTime || ExitTimeReached(t)) && ConditionsHold(t)) return Begin(t);
  }
  for (const AnimatorStateTransition& t : _started->states()[_current.state].transitions)
    if ((!t.hasExitTime || ExitTimeReached(t)) && ConditionsHold(t)) return Begin(t);
}

bool Animator::WritePose() {
  const float w = _next.state < 0 ? 0.0f
                  : _transitionDuration > 0.0f
                      ? std::clamp(_transitionElapsed / _transitionDuration, 0.0f, 1.0f)
                      : 1.0f;
  if (_next.state < 0) {
    // No fade: the clip writes its values as they are, with no blend to sum.
    AnimationClip* clip = ClipOf(_current);
    if (!clip) return true;
    const float clipTime = clip->ClipTimeAt(_current.time);
    if (_pose.WriteSame(_current.binding, *clip, clipTime)) return true;
    return _pose.WriteOne(BindingOf(_current, *clip), clipTime, *this);
  }
  _pose.BeginFrame();
  auto accumulate = [&](StatePlay& play, float weight) {
    AnimationClip* clip = ClipOf(play);
    if (!clip || weight <= 0.0f) return;
    _pose.Accumulate(_pose.binding(BindingOf(play, *clip)), clip->ClipTimeAt(play.time), weight);
  };
  accumulate(_current, 1.0f - w);
  accumulate(_next, w);
  return _pose.Write(*this);
}

void Animator::FireEvents() {
  // Only clips with events leave crossings: most steps leave before the guards below.
  if (_crossingCount == 0) return;
  const Ref<Animator> self(this);
  const std::uint32_t generation = _generation;
  const bool running = isActiveAndEnabled();
  // What may end the walk: the animator destroyed, disabled or made inactive, or sent to
  // another state (Play, Rebind, a new controller) by a handler.
  auto goOn = [&] {
    return self && (!running || isActiveAndEnabled()) && _generation == generation;
  };
  const int crossings = _crossingCount;
  for (int c = 0; c < crossings && goOn(); ++c) {
    const Crossing x = _crossings[c];
    AnimationClip* clip = _started->states()[x.state].motion.get();
    if (!clip || clip->events().empty()) continue;
    StatePlay& play = x.state == _current.state ? _current : _next;
    const detail::ClipBinding& binding =
        _pose.binding(play.state == x.state ? BindingOf(play, *clip) : _pose.Bind(*this, *clip));
    const std::shared_ptr<const detail::EventTable> table = binding.events;
    const std::vector<detail::EventReceiver>& receivers = table->receivers;
    const std::vector<std::uint32_t>& starts = table->starts;
    const std::vector<AnimationEvent>& events = clip->events();
    const float length = clip->length();
    // The clip may go with its bundle inside a handler (the walk then stops).
    const Ref<AnimationClip> keep(clip);
    auto fire = [&](float offset) {
      // Events added since the clip was bound have no receivers until Rebind.
      for (std::size_t e = 0; e < events.size() && e + 1 < starts.size(); ++e) {
        const float at = offset + (length > 0.0f ? events[e].time / length : 0.0f);
        if (at > x.to || (x.inclusive ? at < x.from : at <= x.from)) continue;
        for (std::uint32_t r = starts[e]; r < starts[e + 1]; ++r) {
          const detail::EventReceiver& receiver = receivers[r];
          Component* target = receiver.component.get();
          if (!target || target->IsBeingDestroyed()) continue;
          const std::size_t argc = receiver.argument.has_value() ? 1 : 0;
          Guarded(target, [&] {
            receiver.method->InvokeOn(*target, std::span<const std::any>(&receiver.argument, argc));
          });
          if (!goOn() || !keep) return false;
        }
      }
      return true;
    };
    if (!clip->isLooping()) {
      if (!fire(0.0f)) return;
      continue;
    }
    const float last = std::floor(x.to);
    for (float k = std::max(std::floor(x.from) - 1.0f, last - kMaxCyclesPerStep); k <= last; ++k)
      if (!fire(k)) return;
  }
}

void Animator::Update(float deltaTime) {
  if (!EnsureStarted() || _current.state < 0) return;
  const float dt = deltaTime * _speed;
  _crossingCount = 0;
  Advance(_current, dt);
  if (_next.state >= 0) {
    Advance(_next, dt);
    _transitionElapsed += std::fabs(dt);
    if (_transitionElapsed >= _transitionDuration) {
      _current = _next;
      _next = StatePlay{};
    }
  }
  if (_next.state < 0) TakeTransitions();
  if (!WritePose()) return;
  FireEvents();
}

}  // namespace alder
