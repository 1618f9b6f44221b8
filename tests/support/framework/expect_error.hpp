#pragma once
// Errors of the utility families are part of their contract: the exact type and the exact text.
//
//   EXPECT_TRUE(ThrowsExactly<alder::FormatException>([&] { Decode("@@@@"); }, "The input is
//   ..."));
#include <gtest/gtest.h>

#include <exception>
#include <string_view>
#include <typeinfo>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::test {

template <class Expected, class Call>
::testing::AssertionResult ThrowsExactly(Call&& call, std::string_view text) {
  try {
    call();
  } catch (const std::exception& error) {
    if (typeid(error) != typeid(Expected)) {
      return ::testing::AssertionFailure()
             << "threw " << alder::ExceptionTypeName(error) << ": " << error.what();
    }
    if (std::string_view(error.what()) != text) {
      return ::testing::AssertionFailure() << "text was \"" << error.what() << "\"";
    }
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace CorvidFramework::test
