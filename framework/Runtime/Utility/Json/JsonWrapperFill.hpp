#pragma once
// Building caller-made value holders from a parsed value (see JsonWrapper.hpp).
#include <memory>

#include "framework/Runtime/Utility/Json/JsonData.hpp"
#include "framework/Runtime/Utility/Json/JsonWrapper.hpp"

namespace CorvidFramework::Json::detail {

std::shared_ptr<IJsonWrapper> FillWrapper(const WrapperFactory& factory, const JsonData& value);

}  // namespace CorvidFramework::Json::detail
