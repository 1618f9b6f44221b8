#define PCRE2_CODE_UNIT_WIDTH 8
#include "framework/Runtime/Extensions/String/CaselessSearch.hpp"

#include <pcre2.h>

#include <memory>
#include <new>
#include <string>

namespace CorvidFramework::detail {

bool ContainsIgnoringCase(std::string_view text, std::string_view value) {
  if (value.empty()) return true;
  int error = 0;
  PCRE2_SIZE offset = 0;
  // A literal pattern: nothing in `value` is read as regular-expression syntax.
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(value.data()), value.size(),
                    PCRE2_LITERAL | PCRE2_CASELESS | PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error,
                    &offset, nullptr),
      &pcre2_code_free);
  // Broken UTF-8 in `value` has no letters to fold: compare it byte for byte.
  if (!code) return text.find(value) != std::string_view::npos;
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
  if (!data) throw std::bad_alloc();
  const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                 0, 0, data.get(), nullptr);
  if (result == PCRE2_ERROR_NOMATCH) return false;
  return result >= 0;
}

}  // namespace CorvidFramework::detail
