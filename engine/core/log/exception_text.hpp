#pragma once
// The text a log entry shows for an exception: "<TypeName>: <what()>".
#include <exception>
#include <string>

namespace alder::detail {

std::string ExceptionText(const std::exception& e);

}  // namespace alder::detail
