/*
 * Plays the host activity from one shared, locked state: tests script replies, return texts and
 * failure modes, and the activity objects read them at each call. A call is recorded first, then
 * either throws or queues its replies through NativeMessage::Send, and a text-returning call last
 * looks up its return text. GetStatic hands out a new object each time, but these hold nothing
 * themselves, so all show the same calls and scripts.
 */
#include "engine/platform/android_activity_stand_in.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/base/test_reset.hpp"
#include "engine/platform/android_activity.hpp"
#include "engine/platform/native_message.hpp"

namespace alder {

namespace {

struct StandInState {
  std::mutex lock;
  std::vector<ActivityStandIn::Call> calls;
  // The transparent std::less<> lets the maps be searched by string_view without building a
  // string.
  std::map<std::string, std::vector<ActivityStandIn::Reply>, std::less<>> answers;
  std::map<std::string, std::string, std::less<>> returns;
  std::string throwMessage;
  bool noActivity = false;
};

// Built on first use, so it is ready even for callers that run during static initialisation.
StandInState& State() {
  static StandInState state;
  return state;
}

class StandInActivity final : public AndroidJavaObject {
 public:
  void Call(std::string_view methodName, std::span<const std::string> args) override {
    Record(methodName, args);
  }
  std::string CallString(std::string_view methodName, std::span<const std::string> args) override {
    // Returns with the lock released; the mutex is not recursive, so it may be taken below only
    // now. If this throws, no text is looked up.
    Record(methodName, args);
    StandInState& state = State();
    const std::lock_guard guard(state.lock);
    const auto found = state.returns.find(methodName);
    return found == state.returns.end() ? std::string() : found->second;
  }

 private:
  // Records the call, then throws or sends the scripted replies (outside the lock: a reply
  // posted from here must not wait on a reader of the state).
  static void Record(std::string_view methodName, std::span<const std::string> args) {
    StandInState& state = State();
    std::vector<ActivityStandIn::Reply> replies;
    std::string throwMessage;
    {
      const std::lock_guard guard(state.lock);
      state.calls.push_back({std::string(methodName), {args.begin(), args.end()}});
      // Copied under the lock, because another thread may change the script once it is released.
      throwMessage = state.throwMessage;
      if (throwMessage.empty()) {
        const auto found = state.answers.find(methodName);
        if (found != state.answers.end()) replies = found->second;
      }
    }
    if (!throwMessage.empty()) throw AndroidJavaException(std::move(throwMessage));
    for (ActivityStandIn::Reply& reply : replies)
      NativeMessage::Send(std::move(reply.objectName), std::move(reply.methodName),
                          std::move(reply.text));
  }
};

}  // namespace

std::shared_ptr<AndroidJavaObject> AndroidJavaClass::GetStatic(std::string_view fieldName) const {
  if (_className != kPlayerActivityClass || fieldName != "currentActivity") return nullptr;
  // Checked only here: an activity fetched before the mode was set still takes calls.
  if (ActivityStandIn::NoActivity()) return nullptr;
  return std::make_shared<StandInActivity>();
}

std::vector<ActivityStandIn::Call> ActivityStandIn::Calls() {
  const std::lock_guard guard(State().lock);
  return State().calls;
}

void ActivityStandIn::ClearCalls() {
  const std::lock_guard guard(State().lock);
  State().calls.clear();
}

void ActivityStandIn::Answer(std::string method, Reply reply) {
  const std::lock_guard guard(State().lock);
  // Adds to the method's replies, whereas SetReturn replaces its text.
  State().answers[std::move(method)].push_back(std::move(reply));
}

void ActivityStandIn::SetReturn(std::string method, std::string text) {
  const std::lock_guard guard(State().lock);
  State().returns[std::move(method)] = std::move(text);
}

void ActivityStandIn::SetThrowOnCall(std::string message) {
  const std::lock_guard guard(State().lock);
  State().throwMessage = std::move(message);
}

void ActivityStandIn::SetNoActivity(bool noActivity) {
  const std::lock_guard guard(State().lock);
  State().noActivity = noActivity;
}

bool ActivityStandIn::NoActivity() {
  const std::lock_guard guard(State().lock);
  return State().noActivity;
}

void ActivityStandIn::ResetForTests() {
  StandInState& state = State();
  const std::lock_guard guard(state.lock);
  // Cleared directly, since ClearCalls would lock the mutex a second time.
  state.calls.clear();
  state.answers.clear();
  state.returns.clear();
  state.throwMessage.clear();
  state.noActivity = false;
}
ALDER_REGISTER_RESET(reset_order::kSettings, &ActivityStandIn::ResetForTests);

}  // namespace alder
