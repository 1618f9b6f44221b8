/*
 * Throws the ready-made errors one by one and compares type name, message and parameter name with
 * a table. Argument errors and other errors go to separate handlers, since ParamName is read from
 * the former alone.
 */
#include "engine/core/base/standard_errors.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace alder {
namespace {

// The texts are the managed runtime's, letter for letter: tests elsewhere and callers' logs
// compare them whole.
TEST(StandardErrorsTest, EachNamedConstructorCarriesItsManagedTypeTextAndParameter) {
  struct Case {
    std::function<void()> raise;
    const char* typeName;
    std::string message;
    std::string paramName;
  };
  // Rows for errors without a parameter hold an empty paramName. Where the passed value ends up
  // depends on the error: "count" becomes the parameter name, while "Char" and "Boolean" are put
  // into the sentence.
  const Case cases[] = {
      {[] { throw BadFormatError(); }, "FormatException",
       "Input string was not in a correct format.", ""},
      {[] { throw Int32OverflowError(); }, "OverflowException",
       "Value was either too large or too small for an Int32.", ""},
      {[] { throw Int64OverflowError(); }, "OverflowException",
       "Value was either too large or too small for an Int64.", ""},
      {[] { throw NonNegativeError("count"); }, "ArgumentOutOfRangeException",
       "Non-negative number required.", "count"},
      {[] { throw NegativeLengthError(); }, "ArgumentOutOfRangeException",
       "Length cannot be less than zero.", "length"},
      {[] { throw RoundingDigitsError(); }, "ArgumentOutOfRangeException",
       "Rounding digits must be between 0 and 15, inclusive.", "digits"},
      {[] { throw FieldTargetError("obj"); }, "ArgumentNullException",
       "Non-static field requires a target.", "obj"},
      {[] { throw InvalidCastError("Char", "Boolean"); }, "InvalidCastException",
       "Invalid cast from 'Char' to 'Boolean'.", ""},
      {[] { throw UnableToCastError("System.String", "System.Int32"); }, "InvalidCastException",
       "Unable to cast object of type 'System.String' to type 'System.Int32'.", ""},
      // A path with braces is the argument, not a composite item.
      {[] { throw PathAccessDeniedError("/data/{0}"); }, "UnauthorizedAccessException",
       "Access to the path '/data/{0}' is denied.", ""},
  };
  for (const Case& c : cases) {
    try {
      c.raise();
      ADD_FAILURE() << c.message << ": nothing thrown";
    } catch (const ArgumentException& e) {
      // Handlers are tried from top to bottom, so this one has to stand before the one for
      // Exception, which would otherwise take argument errors too and leave their parameter name
      // unchecked.
      EXPECT_STREQ(e.TypeName(), c.typeName);
      EXPECT_EQ(e.Message(), c.message);
      EXPECT_EQ(e.ParamName(), c.paramName) << c.message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.TypeName(), c.typeName);
      EXPECT_EQ(e.Message(), c.message);
      // No parameter name is read from these errors, so a row that expects one fails if its error
      // is not an ArgumentException.
      EXPECT_EQ(c.paramName, "") << c.message;
    }
  }
}

}  // namespace
}  // namespace alder
