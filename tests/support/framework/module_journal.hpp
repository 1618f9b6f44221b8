#pragma once
// Test modules that write every call the module center makes on them into one journal, so a
// test can assert who was called, in which order.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Module/IModule.hpp"

namespace CorvidFramework::test {

struct JournalEntry {
  std::string module;  // simple class name
  std::string call;    // "OnInit", "OnUpdate", ...
};

inline std::vector<JournalEntry>& Journal() {
  static std::vector<JournalEntry> journal;
  return journal;
}

// Runs after each journaled call; tests use it to act from inside a module's callback.
using JournalHook =
    std::function<void(std::string_view module, std::string_view call, const std::any& param)>;
inline JournalHook& OnJournal() {
  static JournalHook hook;
  return hook;
}

inline void ResetJournal() {
  Journal().clear();
  OnJournal() = nullptr;
}

// The modules that received `call`, in call order.
inline std::vector<std::string> CallsOf(std::string_view call) {
  std::vector<std::string> names;
  for (const JournalEntry& entry : Journal())
    if (entry.call == call) names.push_back(entry.module);
  return names;
}

class RecordingModule : public Core::IModule {
 public:
  void OnInit(const std::any& createParam) override { Record("OnInit", createParam); }
  void OnUpdate() override { Record("OnUpdate"); }
  void OnLateUpdate() override { Record("OnLateUpdate"); }
  void OnFixedUpdate() override { Record("OnFixedUpdate"); }
  void OnTermination() override { Record("OnTermination"); }

 private:
  void Record(std::string_view call, const std::any& param = {}) {
    const alder::TypeInfo* type = alder::TypeRegistry::FindById(typeid(*this));
    std::string name = type ? type->Name() : "?";
    Journal().push_back({name, std::string(call)});
    if (OnJournal()) OnJournal()(name, call, param);
  }
};

}  // namespace CorvidFramework::test
