/*
 * Turns the JSON text of a success result into a typed record, using the fields registered below.
 * Both ReadResult overloads share one template, which reports every failure as false.
 */
#include "framework/Runtime/SDKManager/SDKResults.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/reflection/json_context.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_registry.hpp"

ALDER_TYPE(CorvidFramework::Core::UserInfo, void, "CorvidFramework.Core.UserInfo",
           fields(userId, userName, token));
ALDER_TYPE(CorvidFramework::Core::PayResult, void, "CorvidFramework.Core.PayResult",
           fields(orderId, cpOrderId, extraParam));

namespace CorvidFramework::Core::detail {

namespace {
template <class Record>
bool Read(std::string_view text, Record& out) noexcept {
  try {
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, malformed text parses to a discarded value, which is no object either,
    // so broken JSON and a valid [1] both end here.
    if (!json.is_object()) return false;
    alder::TypeRegistry::Get<Record>().FromJson(&out, json, alder::JsonReadContext{});
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

bool ReadResult(std::string_view text, UserInfo& out) noexcept { return Read(text, out); }
bool ReadResult(std::string_view text, PayResult& out) noexcept { return Read(text, out); }

}  // namespace CorvidFramework::Core::detail
