/*
 * Throws the base exceptions and checks what a handler reads from them: short name, full name,
 * message, parameter name and what(). One table covers the defaults, and the later tests cover
 * constructor arguments, which base types catch a derived one, and how ExceptionTypeName names
 * exceptions from outside alder. The objects are built in place and share nothing, so the tests do
 * not depend on their order.
 */
#include "engine/core/base/exceptions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace alder {
namespace {

TEST(ExceptionsTest, DefaultMessagesAndNamesAreTheManagedOnes) {
  // A row keeps its throw inside a callable, so the loop can trigger it within its own try block.
  // The ObjectDisposedException row passes "Stream" and still expects the generic sentence, so
  // that name does not reach the message.
  struct Case {
    std::function<void()> raise;
    const char* typeName;
    const char* fullName;
    const char* message;
  };
  const Case cases[] = {
      {[] { throw Exception(); }, "Exception", "System.Exception",
       "Exception of type 'System.Exception' was thrown."},
      {[] { throw ArgumentException(); }, "ArgumentException", "System.ArgumentException",
       "Value does not fall within the expected range."},
      {[] { throw ArgumentNullException(); }, "ArgumentNullException",
       "System.ArgumentNullException", "Value cannot be null."},
      {[] { throw ArgumentOutOfRangeException(); }, "ArgumentOutOfRangeException",
       "System.ArgumentOutOfRangeException",
       "Specified argument was out of the range of valid values."},
      {[] { throw InvalidOperationException(); }, "InvalidOperationException",
       "System.InvalidOperationException",
       "Operation is not valid due to the current state of the object."},
      {[] { throw NullReferenceException(); }, "NullReferenceException",
       "System.NullReferenceException", "Object reference not set to an instance of an object."},
      {[] { throw InvalidCastException(); }, "InvalidCastException", "System.InvalidCastException",
       "Specified cast is not valid."},
      {[] { throw FormatException(); }, "FormatException", "System.FormatException",
       "One of the identified items was in an invalid format."},
      {[] { throw KeyNotFoundException(); }, "KeyNotFoundException",
       "System.Collections.Generic.KeyNotFoundException",
       "The given key was not present in the dictionary."},
      {[] { throw IndexOutOfRangeException(); }, "IndexOutOfRangeException",
       "System.IndexOutOfRangeException", "Index was outside the bounds of the array."},
      {[] { throw IOException(); }, "IOException", "System.IO.IOException", "I/O error occurred."},
      {[] { throw FileNotFoundException(); }, "FileNotFoundException",
       "System.IO.FileNotFoundException", "Unable to find the specified file."},
      {[] { throw NotSupportedException(); }, "NotSupportedException",
       "System.NotSupportedException", "Specified method is not supported."},
      {[] { throw NotImplementedException(); }, "NotImplementedException",
       "System.NotImplementedException", "The method or operation is not implemented."},
      {[] { throw OverflowException(); }, "OverflowException", "System.OverflowException",
       "Arithmetic operation resulted in an overflow."},
      {[] { throw TimeoutException(); }, "TimeoutException", "System.TimeoutException",
       "The operation has timed out."},
      {[] { throw ObjectDisposedException("Stream"); }, "ObjectDisposedException",
       "System.ObjectDisposedException", "Cannot access a disposed object."},
      {[] { throw OperationCanceledException(); }, "OperationCanceledException",
       "System.OperationCanceledException", "The operation was canceled."},
  };
  for (const Case& c : cases) {
    try {
      // A callable that returns has thrown nothing. ADD_FAILURE records this without leaving the
      // loop, so the rows after it still run.
      c.raise();
      ADD_FAILURE() << c.typeName << ": nothing thrown";
    } catch (const Exception& e) {
      // The handler takes a reference to the base, so the names must come from the derived object.
      // EXPECT_STREQ compares characters, where EXPECT_EQ on two char pointers would compare
      // addresses.
      EXPECT_STREQ(e.TypeName(), c.typeName);
      EXPECT_STREQ(e.FullTypeName(), c.fullName);
      EXPECT_EQ(e.Message(), c.message) << c.typeName;
      EXPECT_STREQ(e.what(), c.message);
      // For alder's own exceptions this is the short name, the same as TypeName and not the
      // System-qualified one.
      EXPECT_EQ(ExceptionTypeName(e), c.typeName);
    }
  }
}

TEST(ExceptionsTest, ArgumentExceptionsKeepParamNameOutOfTheMessage) {
  const ArgumentNullException named("key");
  // A single argument is the parameter name here, not the message, which stays the default.
  EXPECT_EQ(named.ParamName(), "key");
  EXPECT_EQ(named.Message(), "Value cannot be null.");

  const ArgumentOutOfRangeException both("index", "Index must be positive.");
  EXPECT_EQ(both.ParamName(), "index");
  EXPECT_EQ(both.Message(), "Index must be positive.");

  const ArgumentException plain("Bad value.", "value");  // message first, as managed
  EXPECT_EQ(plain.Message(), "Bad value.");
  EXPECT_EQ(plain.ParamName(), "value");
  // The text form joins full name and message; the parameter name "value" is left out.
  EXPECT_EQ(plain.ToString(), "System.ArgumentException: Bad value.");
}

TEST(ExceptionsTest, HierarchyMatchesTheManagedOne) {
  // EXPECT_THROW also accepts types derived from the one it names, so these lines prove that a
  // handler for the base type catches the derived exception.
  EXPECT_THROW(throw ArgumentNullException("x"), ArgumentException);
  EXPECT_THROW(throw FileNotFoundException("gone", "a.txt"), IOException);
  EXPECT_THROW(throw ObjectDisposedException("x"), InvalidOperationException);
  EXPECT_THROW(throw OverflowException(), SystemException);
  EXPECT_THROW(throw KeyNotFoundException(), std::exception);
}

TEST(ExceptionsTest, ForeignExceptionsAreNamedByTheirCppType) {
  // Types from outside alder keep their namespace, whereas alder's own are named without one.
  EXPECT_EQ(ExceptionTypeName(std::out_of_range("x")), "std::out_of_range");
  EXPECT_EQ(ExceptionTypeName(std::exception()), "std::exception");
}

}  // namespace
}  // namespace alder
