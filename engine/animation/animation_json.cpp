/*
 * Builds clips and controllers from their JSON text, checking shape and types as it goes. Parse
 * vets the document's header, small typed readers fetch each field with a default or an error, and
 * the two public functions feed the results to the objects' own editing methods. Each problem
 * found by these checks goes through Fail, which throws a FormatException naming the place, so a
 * caller gets a complete object or none. References from List and Entry point into the parsed
 * document, which each public function keeps alive until it returns.
 */
#include "engine/animation/animation_json.hpp"

#include <nlohmann/json.hpp>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

namespace {

using nlohmann::json;

constexpr std::string_view kClipFormat = "alder-animation-clip";
constexpr std::string_view kControllerFormat = "alder-animator-controller";

// Gives messages such as "curves[2].keys[0]: 'time' is not a number". Being noreturn, it can stand
// as the last statement of functions that return a value, and code after a failed check may rely
// on the check.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw FormatException(where + ": " + what);
}

// Checks the size before parsing, so an oversized text costs no parse, and then that the top level
// is an object, which the lookups by key need.
json Parse(std::string_view text, std::string_view format) {
  if (text.size() > kMaxAnimationTextBytes)
    Fail("document", "larger than " + std::to_string(kMaxAnimationTextBytes) + " bytes");
  // The last argument turns off the library's parse exceptions: bad text comes back as a discarded
  // value and is reported through Fail like the other errors.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) Fail("document", "not JSON");
  if (!doc.is_object()) Fail("document", "not an object");
  const auto f = doc.find("format");
  // The type is tested before get, which would otherwise throw the library's own exception in
  // place of a FormatException. The readers below keep to the same order.
  if (f == doc.end() || !f->is_string() || f->get<std::string>() != format)
    Fail("document", "'format' is not \"" + std::string(format) + "\"");
  const auto v = doc.find("version");
  if (v == doc.end() || !v->is_number_integer() || v->get<int>() != 1)
    Fail("document", "'version' is not 1");
  return doc;
}

// The array under `key` (empty when missing), bounded.
const json& List(const json& object, const char* key, const std::string& where) {
  // Static, so that the reference returned for a missing key outlives the call.
  static const json kEmpty = json::array();
  const auto it = object.find(key);
  if (it == object.end()) return kEmpty;
  if (!it->is_array()) Fail(where, std::string("'") + key + "' is not an array");
  if (it->size() > kMaxAnimationListItems)
    Fail(where, std::string("'") + key + "' has more than " +
                    std::to_string(kMaxAnimationListItems) + " items");
  return *it;
}

// Passes the item through once it is known to be an object, so it can wrap an index expression or
// an argument.
const json& Entry(const json& item, const std::string& where) {
  if (!item.is_object()) Fail(where, "not an object");
  return item;
}

// The fallback covers a missing key only; an explicit null or a string is an error. Whole numbers
// are accepted too.
float Number(const json& object, const char* key, float fallback, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("'") + key + "' is not a number");
  return it->get<float>();
}

// A number written with a fraction, even 1.0, parses as floating point and is refused.
int Integer(const json& object, const char* key, int fallback, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number_integer()) Fail(where, std::string("'") + key + "' is not an integer");
  return it->get<int>();
}

bool Flag(const json& object, const char* key, bool fallback, const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) Fail(where, std::string("'") + key + "' is not true or false");
  return it->get<bool>();
}

// A null `fallback` makes the key required. An empty string is still a fallback: "path" defaults
// to "", the animator's own object, while "property" has to be present.
std::string Text(const json& object, const char* key, const char* fallback,
                 const std::string& where) {
  const auto it = object.find(key);
  if (it == object.end()) {
    if (fallback) return fallback;
    Fail(where, std::string("'") + key + "' is missing");
  }
  if (!it->is_string()) Fail(where, std::string("'") + key + "' is not a string");
  return it->get<std::string>();
}

std::string At(const char* list, std::size_t index) {
  return std::string(list) + "[" + std::to_string(index) + "]";
}

// ---- clips ---------------------------------------------------------------------------------

AnimationCurve ReadCurve(const json& keys, const std::string& where) {
  // Keys go to the curve in document order; a missing time, value or tangent reads as 0.
  std::vector<Keyframe> frames;
  frames.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string at = where + "." + At("keys", i);
    const json& k = Entry(keys[i], at);
    frames.emplace_back(Number(k, "time", 0.0f, at), Number(k, "value", 0.0f, at),
                        Number(k, "inTangent", 0.0f, at), Number(k, "outTangent", 0.0f, at));
  }
  return AnimationCurve(std::move(frames));
}

}  // namespace

// Fills a new clip section by section. The unique_ptr frees a half-filled clip when a check
// throws. Keys this reader doesn't look up are ignored.
std::unique_ptr<AnimationClip> ReadAnimationClip(std::string_view text, std::string name,
                                                 const AnimationAssetLookup& lookup) {
  const json doc = Parse(text, kClipFormat);
  auto clip = std::make_unique<AnimationClip>(std::move(name));
  const std::string wrap = Text(doc, "wrap", "loop", "document");
  // Only "clamp" needs setting, since a new clip already loops; "loop" just has to pass the check.
  if (wrap == "clamp")
    clip->set_wrapMode(ClipWrap::Clamp);
  else if (wrap != "loop")
    Fail("document", "'wrap' is neither \"loop\" nor \"clamp\"");

  const json& curves = List(doc, "curves", "document");
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const std::string at = At("curves", i);
    const json& c = Entry(curves[i], at);
    const std::string property = Text(c, "property", nullptr, at);
    // Has no value until ParseAnimatedProperty succeeds; on failure Fail throws, so it is never
    // read unset.
    AnimatedProperty p;
    if (!ParseAnimatedProperty(property, p)) Fail(at, "unknown property '" + property + "'");
    // A later item with the same path and property replaces the earlier one, as SetCurve does.
    clip->SetCurve(Text(c, "path", "", at), p, ReadCurve(List(c, "keys", at), at));
  }

  const json& sprites = List(doc, "sprites", "document");
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const std::string at = At("sprites", i);
    const json& c = Entry(sprites[i], at);
    const json& keys = List(c, "keys", at);
    std::vector<SpriteKey> frames;
    frames.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string keyAt = at + "." + At("keys", k);
      const json& key = Entry(keys[k], keyAt);
      SpriteKey frame{Number(key, "time", 0.0f, keyAt), nullptr};
      const auto s = key.find("sprite");
      // A missing or null sprite is a valid key that shows nothing. A name that cannot be found is
      // different: it fails the whole clip.
      if (s != key.end() && !s->is_null()) {
        const std::string spriteName = Text(key, "sprite", nullptr, keyAt);
        // With an empty `lookup` nothing can be found, so any text that names a sprite fails. The
        // cast below counts on the lookup returning an object of the type asked for.
        Object* found = lookup ? lookup(spriteName, TypeRegistry::Get<Sprite>()) : nullptr;
        if (!found) Fail(keyAt, "sprite '" + spriteName + "' not found");
        frame.sprite = static_cast<Sprite*>(found);
      }
      frames.push_back(std::move(frame));
    }
    // Replaces the keys of an earlier item with the same path; items are not merged.
    clip->SetSpriteKeys(Text(c, "path", "", at), std::move(frames));
  }

  const json& flags = List(doc, "active", "document");
  for (std::size_t i = 0; i < flags.size(); ++i) {
    const std::string at = At("active", i);
    const json& c = Entry(flags[i], at);
    const json& keys = List(c, "keys", at);
    std::vector<ActiveKey> frames;
    frames.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string keyAt = at + "." + At("keys", k);
      const json& key = Entry(keys[k], keyAt);
      // "active" defaults to true, so a key that gives only a time switches the object on.
      frames.push_back({Number(key, "time", 0.0f, keyAt), Flag(key, "active", true, keyAt)});
    }
    clip->SetActiveKeys(Text(c, "path", "", at), std::move(frames));
  }

  const json& events = List(doc, "events", "document");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string at = At("events", i);
    const json& e = Entry(events[i], at);
    AnimationEvent event;
    event.time = Number(e, "time", 0.0f, at);
    // The one required field of an event; the parameters fall back to 0 and the empty string.
    event.functionName = Text(e, "function", nullptr, at);
    event.floatParameter = Number(e, "float", 0.0f, at);
    event.intParameter = Integer(e, "int", 0, at);
    event.stringParameter = Text(e, "string", "", at);
    clip->AddEvent(std::move(event));
  }

  if (doc.contains("length")) {
    // An explicit length wins over the one grown from keys and events: keys up to 2.0 with
    // "length" 1.5 give 1.5.
    const float length = Number(doc, "length", 0.0f, "document");
    // Written as a negated comparison so that a NaN would be refused as well. Zero is allowed and
    // makes ClipTimeAt return 0 throughout.
    if (!(length >= 0.0f)) Fail("document", "'length' is negative");
    clip->set_length(length);
  }
  return clip;
}

// ---- controllers ---------------------------------------------------------------------------

namespace {

// Matches exact lower-case names, whereas the condition modes below are capitalised; "Float" or
// "if" is an error.
AnimatorControllerParameterType ParameterType(const std::string& type, const std::string& at) {
  if (type == "float") return AnimatorControllerParameterType::Float;
  if (type == "int") return AnimatorControllerParameterType::Int;
  if (type == "bool") return AnimatorControllerParameterType::Bool;
  if (type == "trigger") return AnimatorControllerParameterType::Trigger;
  Fail(at, "unknown parameter type '" + type + "'");
}

AnimatorConditionMode ConditionMode(const std::string& mode, const std::string& at) {
  if (mode == "If") return AnimatorConditionMode::If;
  if (mode == "IfNot") return AnimatorConditionMode::IfNot;
  if (mode == "Greater") return AnimatorConditionMode::Greater;
  if (mode == "Less") return AnimatorConditionMode::Less;
  if (mode == "Equals") return AnimatorConditionMode::Equals;
  if (mode == "NotEqual") return AnimatorConditionMode::NotEqual;
  Fail(at, "unknown condition mode '" + mode + "'");
}

// Adds one transition with its conditions; a negative `source` means from any state. All states
// and parameters must already be in the controller, because both are looked up by name here.
void ReadTransition(AnimatorController& controller, int source, const json& t,
                    const std::string& at) {
  const std::string to = Text(t, "to", nullptr, at);
  const int destination = controller.FindState(to);
  if (destination < 0) Fail(at, "no state '" + to + "'");
  // The reference leads to what the controller has just added. It is used only until this function
  // returns, before another transition is added.
  AnimatorStateTransition& transition = source < 0 ? controller.AddAnyStateTransition(destination)
                                                   : controller.AddTransition(source, destination);
  transition.hasExitTime = Flag(t, "hasExitTime", false, at);
  // The fallback is the value the new transition came with, so a missing "exitTime" or "duration"
  // leaves it as it was.
  transition.exitTime = Number(t, "exitTime", transition.exitTime, at);
  transition.duration = Number(t, "duration", transition.duration, at);
  transition.canTransitionToSelf = Flag(t, "canTransitionToSelf", true, at);
  const json& conditions = List(t, "conditions", at);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::string cAt = at + "." + At("conditions", i);
    const json& c = Entry(conditions[i], cAt);
    const std::string parameter = Text(c, "parameter", nullptr, cAt);
    // Checked here so that a misspelt parameter is reported with its place in the document.
    if (controller.FindParameter(parameter) < 0) Fail(cAt, "no parameter '" + parameter + "'");
    controller.AddCondition(transition, ConditionMode(Text(c, "mode", nullptr, cAt), cAt),
                            parameter, Number(c, "threshold", 0.0f, cAt));
  }
}

}  // namespace

// The order of the sections matters: parameters and states go in first, then the transitions that
// refer to them, and last the default state. As with clips, a throw frees the unfinished
// controller.
std::unique_ptr<AnimatorController> ReadAnimatorController(std::string_view text, std::string name,
                                                           const AnimationAssetLookup& lookup) {
  const json doc = Parse(text, kControllerFormat);
  auto controller = std::make_unique<AnimatorController>(std::move(name));

  const json& parameters = List(doc, "parameters", "document");
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string at = At("parameters", i);
    const json& p = Entry(parameters[i], at);
    const std::string parameterName = Text(p, "name", nullptr, at);
    // Names have to be unique because transitions and conditions refer to states and parameters by
    // name alone.
    if (controller->FindParameter(parameterName) >= 0)
      Fail(at, "parameter '" + parameterName + "' is defined twice");
    const auto type = ParameterType(Text(p, "type", nullptr, at), at);
    AnimatorControllerParameter& parameter =
        controller->parameter(controller->AddParameter(parameterName, type));
    // "default" must match the declared type: a float parameter takes any number, an int only a
    // whole one. Bool and trigger share the last branch and take true or false.
    if (type == AnimatorControllerParameterType::Float)
      parameter.defaultFloat = Number(p, "default", 0.0f, at);
    else if (type == AnimatorControllerParameterType::Int)
      parameter.defaultInt = Integer(p, "default", 0, at);
    else
      parameter.defaultBool = Flag(p, "default", false, at);
  }

  const json& states = List(doc, "states", "document");
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string at = At("states", i);
    const json& s = Entry(states[i], at);
    const std::string stateName = Text(s, "name", nullptr, at);
    if (controller->FindState(stateName) >= 0)
      Fail(at, "state '" + stateName + "' is defined twice");
    // Stays null for a state with no "clip" or a null one, which is allowed; a name that cannot be
    // found is an error.
    AnimationClip* clip = nullptr;
    const auto c = s.find("clip");
    if (c != s.end() && !c->is_null()) {
      const std::string clipName = Text(s, "clip", nullptr, at);
      Object* found = lookup ? lookup(clipName, TypeRegistry::Get<AnimationClip>()) : nullptr;
      if (!found) Fail(at, "clip '" + clipName + "' not found");
      clip = static_cast<AnimationClip*>(found);
    }
    controller->AddState(stateName, clip, Number(s, "speed", 1.0f, at));
  }
  // Transitions name states that may come later in the list.
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string at = At("states", i);
    // No Entry check is needed on the state itself, since the first pass has already refused
    // anything but an object.
    const json& transitions = List(states[i], "transitions", at);
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      const std::string tAt = at + "." + At("transitions", t);
      // The list index serves as the state's index. That relies on the first pass adding one state
      // per item, in order, and skipping none.
      ReadTransition(*controller, static_cast<int>(i), Entry(transitions[t], tAt), tAt);
    }
  }
  const json& any = List(doc, "anyStateTransitions", "document");
  for (std::size_t t = 0; t < any.size(); ++t) {
    const std::string tAt = At("anyStateTransitions", t);
    // The -1 selects the any-state form in ReadTransition.
    ReadTransition(*controller, -1, Entry(any[t], tAt), tAt);
  }
  // Without this key the controller keeps the default state it has by then. When present it must
  // name a listed state, and null is refused.
  if (doc.contains("defaultState")) {
    const std::string initial = Text(doc, "defaultState", nullptr, "document");
    const int index = controller->FindState(initial);
    if (index < 0) Fail("document", "no state '" + initial + "' for 'defaultState'");
    controller->set_defaultState(index);
  }
  return controller;
}

}  // namespace alder
