/*
 * Checks the assertion macro in both build modes: the text it prints when it aborts, and how often
 * it evaluates its condition.
 */
#include "engine/core/base/assert.hpp"

#include <gtest/gtest.h>

namespace alder {
namespace {

TEST(AssertTest, AFalseConditionAbortsNamingThePlaceTheExpressionAndTheMessage) {
  if (!AssertionsEnabled) GTEST_SKIP() << "assertions are compiled out in this build";
  // This style runs the death test in a freshly started process instead of carrying on from a bare
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int slots = 3;
  EXPECT_DEATH(ALDER_ASSERT(slots % 2 == 0, "the ring has an even number of slots"),
               "assert_test\\.cpp:[0-9]+: in .*: assertion 'slots % 2 == 0' failed: "
               "the ring has an even number of slots");
}

TEST(AssertTest, TheConditionIsEvaluatedOnceWhereChecksAreOnAndNeverWhereTheyAreOff) {
  int evaluations = 0;
  // Where checks are compiled out the increment never runs, so code must not rely on side effects
  // inside a condition.
  ALDER_ASSERT(++evaluations > 0, "counting");
  EXPECT_EQ(evaluations, AssertionsEnabled ? 1 : 0);
}

}  // namespace
}  // namespace alder
