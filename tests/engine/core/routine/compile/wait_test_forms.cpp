// Compiled by wait_test_forms.cmake, once per form: the named forms must compile, each
// temporary form must not (g++ 12 destroys a temporary inside a co_yield operand twice).
#include <memory>

#include "engine/core/routine/routine.hpp"

alder::Routine Waits(std::shared_ptr<bool> ready) {
#if defined(FORM_NAMED)
  auto isReady = [ready] { return *ready; };
  co_yield alder::WaitUntil{isReady};
  alder::WaitWhile wait{isReady};
  co_yield wait;
#elif defined(FORM_TEMPORARY_UNTIL)
  co_yield alder::WaitUntil{[ready] { return *ready; }};
#elif defined(FORM_TEMPORARY_WHILE)
  co_yield alder::WaitWhile{[ready] { return *ready; }};
#elif defined(FORM_TEMPORARY_IN_A_NAMED_WAIT)
  alder::WaitUntil wait{[ready] { return *ready; }};
  co_yield wait;
#else
#error "no form chosen"
#endif
}
