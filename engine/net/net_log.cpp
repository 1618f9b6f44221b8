#include "engine/net/net_log.hpp"

#include <mutex>
#include <utility>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"

namespace alder::net {
namespace {

struct Hooks {
  std::mutex mutex;
  NetLog::Hook info = [](std::string_view text) { Debug::Log(text); };
  NetLog::Hook warning = [](std::string_view text) { Debug::LogWarning(text); };
  NetLog::Hook error = [](std::string_view text) { Debug::LogError(text); };
};

Hooks& hooks() {
  static Hooks* instance = new Hooks;  // outlives static destructors: late logs stay safe
  return *instance;
}

// A copy is called, not the stored hook, so a hook that sets the hooks again does not
// destroy itself mid-call, and the lock is not held while the hook runs.
void Call(NetLog::Hook Hooks::*route, std::string_view text) {
  NetLog::Hook hook;
  {
    std::lock_guard lock(hooks().mutex);
    hook = hooks().*route;
  }
  if (hook) hook(text);
}

}  // namespace

void NetLog::SetHooks(Hook info, Hook warning, Hook error) {
  std::lock_guard lock(hooks().mutex);
  hooks().info = std::move(info);
  hooks().warning = std::move(warning);
  hooks().error = std::move(error);
}

void NetLog::ResetHooks() {
  Hooks fresh;
  SetHooks(std::move(fresh.info), std::move(fresh.warning), std::move(fresh.error));
}

void NetLog::Info(std::string_view text) { Call(&Hooks::info, text); }
void NetLog::Warning(std::string_view text) { Call(&Hooks::warning, text); }
void NetLog::Error(std::string_view text) { Call(&Hooks::error, text); }

ALDER_REGISTER_RESET(reset_order::kSettings, &NetLog::ResetHooks);

}  // namespace alder::net
