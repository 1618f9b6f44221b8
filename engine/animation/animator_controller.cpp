/*
 * Builds a controller's lists of parameters, states and transitions, and looks entries up by name
 * or hash. Entries refer to each other by index, and the lists only grow at the end, so an index
 * once handed out stays valid. This also sets the building order: states come before the
 * transitions that join them, and parameters before the conditions that test them. Lookups scan
 * from the front and give -1 when nothing matches, while building calls throw.
 */
#include "engine/animation/animator_controller.hpp"

#include <algorithm>

#include "engine/animation/animator.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

RuntimeAnimatorController::~RuntimeAnimatorController() = default;
AnimatorController::~AnimatorController() = default;

int AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type) {
  // Tested before anything is appended, so a throw leaves the controller unchanged.
  if (FindParameter(name) >= 0)
    throw ArgumentException("parameter '" + name + "' is defined twice");
  AnimatorControllerParameter parameter;
  // The hash is taken before the name is moved away. The default value stays zero or false until
  // the caller sets it through parameter().
  parameter.nameHash = Animator::StringToHash(name);
  parameter.name = std::move(name);
  parameter.type = type;
  _parameters.push_back(std::move(parameter));
  return static_cast<int>(_parameters.size()) - 1;
}

int AnimatorController::AddState(std::string name, AnimationClip* clip, float speed) {
  if (FindState(name) >= 0) throw ArgumentException("state '" + name + "' is defined twice");
  AnimatorState state;
  state.nameHash = Animator::StringToHash(name);
  // For a state "Run" this hashes "Base Layer.Run", which lets FindStateByHash accept either form.
  state.fullPathHash = Animator::StringToHash(std::string(kLayerName) + "." + name);
  state.name = std::move(name);
  state.motion = clip;
  state.speed = speed;
  _states.push_back(std::move(state));
  // Holds only for the first state, since the index is never negative afterwards.
  if (_defaultState < 0) _defaultState = 0;
  return static_cast<int>(_states.size()) - 1;
}

void AnimatorController::set_defaultState(int index) {
  // Also refuses -1, so a default once set cannot be removed.
  if (index < 0 || index >= static_cast<int>(_states.size()))
    throw ArgumentOutOfRangeException("index");
  _defaultState = index;
}

AnimatorStateTransition& AnimatorController::CheckDestination(
    std::vector<AnimatorStateTransition>& list, int destination) {
  if (destination < 0 || destination >= static_cast<int>(_states.size()))
    throw ArgumentException("transition to a missing state");
  // The reference points into the list, and a later addition to that list may move its entries.
  // Finish the settings and conditions of one transition before adding the next.
  AnimatorStateTransition& transition = list.emplace_back();
  transition.destinationState = destination;
  return transition;
}

AnimatorStateTransition& AnimatorController::AddTransition(int source, int destination) {
  // Must come before _states is indexed. Source and destination may be the same state.
  if (source < 0 || source >= static_cast<int>(_states.size()))
    throw ArgumentException("transition from a missing state");
  return CheckDestination(_states[source].transitions, destination);
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(int destination) {
  return CheckDestination(_anyState, destination);
}

void AnimatorController::AddCondition(AnimatorStateTransition& transition,
                                      AnimatorConditionMode mode, std::string_view parameter,
                                      float threshold) {
  const int index = FindParameter(parameter);
  if (index < 0)
    throw ArgumentException("condition on a missing parameter '" + std::string(parameter) + "'");
  // The index is stored beside the name so that the parameter can be reached without another
  // search by name.
  transition.conditions.push_back({mode, std::string(parameter), threshold, index});
}

int AnimatorController::FindParameter(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameterByHash(int nameHash) const noexcept {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].nameHash == nameHash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindStateByHash(int hash) const noexcept {
  // Both hashes of a state are tried before the next state, so the earliest state matching in
  // either form wins.
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (_states[i].nameHash == hash || _states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < _states.size(); ++i)
    if (_states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<AnimationClip*> AnimatorController::animationClips() const {
  std::vector<AnimationClip*> clips;
  for (const AnimatorState& state : _states) {
    AnimationClip* clip = state.motion.get();
    // Skips states without a clip and keeps the order of first use: Idle, Run, Idle gives Idle,
    // Run.
    if (clip && std::find(clips.begin(), clips.end(), clip) == clips.end()) clips.push_back(clip);
  }
  return clips;
}

}  // namespace alder

// Marked abstract because animationClips is pure virtual, so the class itself cannot be
// instantiated.
ALDER_TYPE(alder::RuntimeAnimatorController, alder::Object, "Alder.RuntimeAnimatorController",
           abstract());
ALDER_TYPE(alder::AnimatorController, alder::RuntimeAnimatorController,
           "Alder.Animations.AnimatorController");
