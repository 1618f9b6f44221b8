/*
 * Takes the type name from ExceptionTypeName and appends what() after a colon.
 */
#include "engine/core/log/exception_text.hpp"

#include "engine/core/base/exceptions.hpp"

namespace alder::detail {

std::string ExceptionText(const std::exception& e) {
  std::string text = ExceptionTypeName(e);
  text += ": ";
  text += e.what();
  return text;
}

}  // namespace alder::detail
