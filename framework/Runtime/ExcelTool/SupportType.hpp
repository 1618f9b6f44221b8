/*
 * Fixes the spellings that ParseUnwrapped compares a column's keyword with; the parsers also pass
 * them on as the element or group keyword of an array. A base word takes "[]" for one dimension
 * and "[][]" for two. A constant added here has no effect until ParseUnwrapped gets a branch for
 * it.
 */
#pragma once
// The type keywords of a sheet's first row. Matched exactly, letter case included.
#include <string_view>

namespace CorvidFramework::Core {

struct SupportType {
  static constexpr std::string_view INT = "int";
  static constexpr std::string_view LONG = "long";
  static constexpr std::string_view FLOAT = "float";
  static constexpr std::string_view DOUBLE = "double";
  // The short and the long spelling give the same result, for "obj" and "object" too, and in their
  // array forms.
  static constexpr std::string_view STRING = "str";
  static constexpr std::string_view STRINGFULL = "string";
  static constexpr std::string_view OBJ = "obj";
  static constexpr std::string_view OBJFULL = "object";
  static constexpr std::string_view ARRAY_INT = "int[]";
  static constexpr std::string_view ARRAY_LONG = "long[]";
  static constexpr std::string_view ARRAY_FLOAT = "float[]";
  static constexpr std::string_view ARRAY_DOUBLE = "double[]";
  static constexpr std::string_view ARRAY_STRING = "str[]";
  static constexpr std::string_view ARRAY_STRINGFULL = "string[]";
  static constexpr std::string_view ARRAY_OBJ = "obj[]";
  static constexpr std::string_view ARRAY_OBJFULL = "object[]";
  static constexpr std::string_view ARRAY_ARRAY_INT = "int[][]";
  static constexpr std::string_view ARRAY_ARRAY_LONG = "long[][]";
  static constexpr std::string_view ARRAY_ARRAY_FLOAT = "float[][]";
  static constexpr std::string_view ARRAY_ARRAY_DOUBLE = "double[][]";
  static constexpr std::string_view ARRAY_ARRAY_STRING = "str[][]";
  static constexpr std::string_view ARRAY_ARRAY_STRINGFULL = "string[][]";
  static constexpr std::string_view ARRAY_ARRAY_OBJ = "obj[][]";
  static constexpr std::string_view ARRAY_ARRAY_OBJFULL = "object[][]";
};

}  // namespace CorvidFramework::Core
