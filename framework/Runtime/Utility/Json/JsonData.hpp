#pragma once
// The mapper's untyped JSON value: object, array, text, integer, real, boolean or null,
// navigable by key (`data["Version"]`) and index (`data["SubPackage"][0]`). Objects keep their
// members in the order the text gave them, so writing a value back keeps that order.
#include <nlohmann/json.hpp>

namespace CorvidFramework::Json {

using JsonData = nlohmann::ordered_json;

}  // namespace CorvidFramework::Json
