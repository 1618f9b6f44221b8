#pragma once
// Value holders of the caller's own kind, filled by the mapper (Util::PlainJson::ToWrapper):
// for every JSON value met, except null, the factory makes a holder and the mapper tells it
// what it holds. An object's members and an array's elements are made and filled first, then
// handed to their parent in text order. A JSON null is an empty pointer, for which the factory
// is not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CorvidFramework::Json {

enum class JsonType { None, Object, Array, String, Int, Long, Double, Boolean };

class IJsonWrapper {
 public:
  virtual ~IJsonWrapper() = default;

  // Called first for objects and arrays, before their members or elements arrive.
  virtual void SetJsonType(JsonType type) = 0;
  virtual void SetBoolean(bool value) = 0;
  // Integers that fit 32 bits.
  virtual void SetInt(std::int32_t value) = 0;
  // Other integers up to the 64-bit signed limit; beyond it the number arrives as a double.
  virtual void SetLong(std::int64_t value) = 0;
  virtual void SetDouble(double value) = 0;
  virtual void SetString(std::string value) = 0;
  // An array's next element (empty for null).
  virtual void Add(std::shared_ptr<IJsonWrapper> element) = 0;
  // An object's member (empty for null).
  virtual void Set(const std::string& name, std::shared_ptr<IJsonWrapper> value) = 0;
};

using WrapperFactory = std::function<std::shared_ptr<IJsonWrapper>()>;

}  // namespace CorvidFramework::Json
