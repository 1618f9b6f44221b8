#pragma once
// The engine's exception hierarchy. It mirrors the managed exceptions the framework was written
// against, so code that throws or catches `ArgumentNullException` and friends reads the same, and
// the log can print the managed type name ("ArgumentNullException: Value cannot be null.").
//
// Message() is exactly the text given at construction (or the type's default text); what()
// returns the same text. Argument exceptions keep the parameter name apart in ParamName(): the
// managed runtime would append "Parameter name: x" to the message, we leave that to whoever
// prints it. Constructor arguments follow the managed ones, including their quirks: a single
// text given to ArgumentNullException, ArgumentOutOfRangeException or ObjectDisposedException is
// the parameter (or object) name, not the message.
#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

namespace alder {

class Exception : public std::exception {
 public:
  static constexpr const char* DefaultMessage = "Exception of type 'System.Exception' was thrown.";

  Exception() : Exception(DefaultMessage) {}
  explicit Exception(std::string message, std::exception_ptr inner = nullptr)
      : _message(std::move(message)), _inner(std::move(inner)) {}

  const std::string& Message() const noexcept { return _message; }
  const char* what() const noexcept override { return _message.c_str(); }
  // The exception this one wraps, if any (the managed InnerException).
  const std::exception_ptr& InnerException() const noexcept { return _inner; }

  // The managed simple name ("ArgumentNullException") and full name
  // ("System.ArgumentNullException").
  virtual const char* TypeName() const noexcept { return "Exception"; }
  virtual const char* FullTypeName() const noexcept { return "System.Exception"; }

  // "System.ArgumentNullException: Value cannot be null." (no stack trace).
  std::string ToString() const { return std::string(FullTypeName()) + ": " + _message; }

 private:
  std::string _message;
  std::exception_ptr _inner;
};

// Declares an exception type whose only state is its message. Kept as a macro because two
// dozen hand-written copies of the same four members would drift apart.
#define ALDER_MESSAGE_EXCEPTION(Name, Base, Namespace, Default)                        \
  class Name : public Base {                                                           \
   public:                                                                             \
    static constexpr const char* DefaultMessage = Default;                             \
    Name() : Name(DefaultMessage) {}                                                   \
    explicit Name(std::string message, std::exception_ptr inner = nullptr)             \
        : Base(std::move(message), std::move(inner)) {}                                \
    const char* TypeName() const noexcept override { return #Name; }                   \
    const char* FullTypeName() const noexcept override { return Namespace "." #Name; } \
  }

ALDER_MESSAGE_EXCEPTION(SystemException, Exception, "System", "System error.");
ALDER_MESSAGE_EXCEPTION(InvalidOperationException, SystemException, "System",
                        "Operation is not valid due to the current state of the object.");
ALDER_MESSAGE_EXCEPTION(NullReferenceException, SystemException, "System",
                        "Object reference not set to an instance of an object.");
ALDER_MESSAGE_EXCEPTION(InvalidCastException, SystemException, "System",
                        "Specified cast is not valid.");
ALDER_MESSAGE_EXCEPTION(FormatException, SystemException, "System",
                        "One of the identified items was in an invalid format.");
ALDER_MESSAGE_EXCEPTION(NotSupportedException, SystemException, "System",
                        "Specified method is not supported.");
ALDER_MESSAGE_EXCEPTION(NotImplementedException, SystemException, "System",
                        "The method or operation is not implemented.");
ALDER_MESSAGE_EXCEPTION(KeyNotFoundException, SystemException, "System.Collections.Generic",
                        "The given key was not present in the dictionary.");
ALDER_MESSAGE_EXCEPTION(IndexOutOfRangeException, SystemException, "System",
                        "Index was outside the bounds of the array.");
ALDER_MESSAGE_EXCEPTION(ArithmeticException, SystemException, "System",
                        "Overflow or underflow in the arithmetic operation.");
ALDER_MESSAGE_EXCEPTION(OverflowException, ArithmeticException, "System",
                        "Arithmetic operation resulted in an overflow.");
ALDER_MESSAGE_EXCEPTION(DivideByZeroException, ArithmeticException, "System",
                        "Attempted to divide by zero.");
ALDER_MESSAGE_EXCEPTION(TimeoutException, SystemException, "System",
                        "The operation has timed out.");
ALDER_MESSAGE_EXCEPTION(UnauthorizedAccessException, SystemException, "System",
                        "Attempted to perform an unauthorized operation.");
ALDER_MESSAGE_EXCEPTION(OperationCanceledException, SystemException, "System",
                        "The operation was canceled.");
ALDER_MESSAGE_EXCEPTION(IOException, SystemException, "System.IO", "I/O error occurred.");
ALDER_MESSAGE_EXCEPTION(DirectoryNotFoundException, IOException, "System.IO",
                        "Attempted to access a path that is not on the disk.");
ALDER_MESSAGE_EXCEPTION(EndOfStreamException, IOException, "System.IO",
                        "Attempted to read past the end of the stream.");

#undef ALDER_MESSAGE_EXCEPTION

class FileNotFoundException : public IOException {
 public:
  static constexpr const char* DefaultMessage = "Unable to find the specified file.";
  FileNotFoundException() : FileNotFoundException(DefaultMessage) {}
  explicit FileNotFoundException(std::string message, std::string fileName = {})
      : IOException(std::move(message)), _fileName(std::move(fileName)) {}
  const std::string& FileName() const noexcept { return _fileName; }
  const char* TypeName() const noexcept override { return "FileNotFoundException"; }
  const char* FullTypeName() const noexcept override { return "System.IO.FileNotFoundException"; }

 private:
  std::string _fileName;
};

class ArgumentException : public SystemException {
 public:
  static constexpr const char* DefaultMessage = "Value does not fall within the expected range.";
  ArgumentException() : ArgumentException(DefaultMessage) {}
  // (message, paramName), in the managed order.
  explicit ArgumentException(std::string message, std::string paramName = {})
      : SystemException(std::move(message)), _paramName(std::move(paramName)) {}
  // Empty when no parameter was named.
  const std::string& ParamName() const noexcept { return _paramName; }
  const char* TypeName() const noexcept override { return "ArgumentException"; }
  const char* FullTypeName() const noexcept override { return "System.ArgumentException"; }

 private:
  std::string _paramName;
};

class ArgumentNullException : public ArgumentException {
 public:
  static constexpr const char* DefaultMessage = "Value cannot be null.";
  ArgumentNullException() : ArgumentException(DefaultMessage) {}
  // (paramName) and (paramName, message), in the managed order.
  explicit ArgumentNullException(std::string paramName)
      : ArgumentException(DefaultMessage, std::move(paramName)) {}
  ArgumentNullException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const noexcept override { return "ArgumentNullException"; }
  const char* FullTypeName() const noexcept override { return "System.ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  static constexpr const char* DefaultMessage =
      "Specified argument was out of the range of valid values.";
  ArgumentOutOfRangeException() : ArgumentException(DefaultMessage) {}
  // (paramName) and (paramName, message), in the managed order.
  explicit ArgumentOutOfRangeException(std::string paramName)
      : ArgumentException(DefaultMessage, std::move(paramName)) {}
  ArgumentOutOfRangeException(std::string paramName, std::string message)
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* TypeName() const noexcept override { return "ArgumentOutOfRangeException"; }
  const char* FullTypeName() const noexcept override {
    return "System.ArgumentOutOfRangeException";
  }
};

class ObjectDisposedException : public InvalidOperationException {
 public:
  static constexpr const char* DefaultMessage = "Cannot access a disposed object.";
  // (objectName) and (objectName, message), in the managed order.
  explicit ObjectDisposedException(std::string objectName)
      : InvalidOperationException(DefaultMessage), _objectName(std::move(objectName)) {}
  ObjectDisposedException(std::string objectName, std::string message)
      : InvalidOperationException(std::move(message)), _objectName(std::move(objectName)) {}
  const std::string& ObjectName() const noexcept { return _objectName; }
  const char* TypeName() const noexcept override { return "ObjectDisposedException"; }
  const char* FullTypeName() const noexcept override { return "System.ObjectDisposedException"; }

 private:
  std::string _objectName;
};

// The name the engine logs an exception under: the managed simple name for our own types, the
// demangled C++ type name for anything else ("std::out_of_range"), "Exception" when even that
// cannot be had.
std::string ExceptionTypeName(const std::exception& e);

// The demangled name of a C++ type ("std::vector<int, std::allocator<int> >").
std::string DemangledTypeName(const std::type_info& type);

}  // namespace alder
