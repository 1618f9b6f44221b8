#pragma once
// A header value kept as the server's text and converted to T on first use, so that an entry
// read from the index or a response costs no parsing until a decision needs the value. A null
// pointer to one means "the header was absent".
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace CorvidFramework::Core {

template <class T>
class StringToValue {
 public:
  StringToValue() = default;
  explicit StringToValue(std::string text) : text(std::move(text)) {}
  explicit StringToValue(const char* text) : text(text ? text : "") {}
  struct FromValue {};
  StringToValue(FromValue, T v) : value(std::move(v)), converted(true) {}
  virtual ~StringToValue() = default;

  const std::string& GetText() {
    if (converted && text.empty()) text = ConvertText(value);
    return text;
  }
  const T& GetValue() {
    if (!converted && !text.empty()) {
      try {
        value = ConvertValue(text);
        converted = true;
      } catch (...) {
        SetText("");
      }
    }
    return value;
  }
  void SetText(std::string newText) {
    if (newText == text) return;
    text = std::move(newText);
    value = T{};
    converted = false;
  }
  void SetValue(T newValue) {
    if (!(newValue == value)) text.clear();
    value = std::move(newValue);
    converted = true;
  }
  bool Equals(StringToValue& other) { return this == &other || GetValue() == other.GetValue(); }

  std::string text;
  T value{};
  bool converted = false;

 protected:
  virtual std::string ConvertText(const T& v) const = 0;
  // Throws on text that does not convert.
  virtual T ConvertValue(const std::string& t) const = 0;
};

// Age and max-age: decimal seconds.
class StringToValueInt : public StringToValue<int> {
 public:
  using StringToValue<int>::StringToValue;
  static std::shared_ptr<StringToValueInt> Present(int v) {
    return std::make_shared<StringToValueInt>(FromValue{}, v);
  }
  // Null or empty text is an absent value.
  static std::shared_ptr<StringToValueInt> FromText(std::string_view t) {
    if (t.empty()) return nullptr;
    return std::make_shared<StringToValueInt>(std::string(t));
  }

 protected:
  std::string ConvertText(const int& v) const override { return std::to_string(v); }
  int ConvertValue(const std::string& t) const override;
};

// The value of an optional integer: 0 when absent.
inline int ValueOf(const std::shared_ptr<StringToValueInt>& v) { return v ? v->GetValue() : 0; }

}  // namespace CorvidFramework::Core
