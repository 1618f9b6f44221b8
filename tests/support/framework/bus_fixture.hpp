#pragma once
// The bus module created through the module center, with the clock pinned so that the tagged
// event lines can be compared whole, and a journal of listener calls.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/Event/EventData.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

class BusTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    alder::DateTime::SetClockOverride(
        [] { return alder::DateTime(2026, 3, 14, 9, 26, 53).Ticks(); });
    bus = Core::ModuleCenter::CreateModule<Core::MessageManager>();
    log.Clear();
  }

  // An event line exactly as the bus writes it.
  static std::string EventLine(std::string_view text) {
    return "<color=#00FFFF>" + alder::DateTime::Now().ToString() + "[事件日志]</color>" +
           std::string(text);
  }
  // A record's "【id】【method】" for the callback.
  template <class Signature>
  static std::string DebugInfo(int eventId, const alder::Delegate<Signature>& callback) {
    return "【" + std::to_string(eventId) + "】【" + Core::detail::CallbackMethodName(callback) +
           "】";
  }

  // A listener that writes its name into the journal.
  Core::MessageCallback Note(std::string name) {
    return Core::MessageCallback([this, name] { calls.push_back(name); });
  }

  Core::MessageManager* bus = nullptr;
  std::vector<std::string> calls;
  // A plain (non-engine) owner.
  struct Owner {
  } owner, otherOwner;
};

}  // namespace CorvidFramework::test
