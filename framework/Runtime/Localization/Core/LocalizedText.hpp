#pragma once
// The answer of a text lookup of the localization module: none, or a text. It reads like a
// std::optional<std::string> and turns into one; a plain lookup points at the table's own text
// instead of copying it, so asking every frame allocates nothing. That text stays valid until
// the table is read again (Localization::Load(true)): keep a copy, not the answer, across a
// reload. A formatted text is held by the answer itself.
//
//   if (auto text = local->GetTextFromId("UI_Start")) label->set_text(*text);
//   std::string shown = local->GetTextFromId("UI_Quit").value_or("");
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace CorvidFramework::Core {

class LocalizedText {
 public:
  LocalizedText() noexcept = default;
  LocalizedText(std::nullopt_t) noexcept {}
  static LocalizedText Pointing(const std::string& stored) noexcept {
    LocalizedText text;
    text._stored = &stored;
    return text;
  }
  static LocalizedText Holding(std::string owned) {
    LocalizedText text;
    text._owned = std::move(owned);
    return text;
  }

  bool has_value() const noexcept { return _owned || _stored; }
  explicit operator bool() const noexcept { return has_value(); }
  // Only when there is a text, as with std::optional.
  const std::string& operator*() const noexcept { return _owned ? *_owned : *_stored; }
  const std::string* operator->() const noexcept { return &**this; }
  // std::bad_optional_access when there is none.
  const std::string& value() const {
    if (!has_value()) throw std::bad_optional_access();
    return **this;
  }
  std::string value_or(std::string_view fallback) const {
    return has_value() ? **this : std::string(fallback);
  }
  operator std::optional<std::string>() const {
    if (!has_value()) return std::nullopt;
    return **this;
  }

  friend bool operator==(const LocalizedText& text, std::nullopt_t) noexcept {
    return !text.has_value();
  }
  friend bool operator==(const LocalizedText& text, std::string_view other) noexcept {
    return text.has_value() && *text == other;
  }
  friend bool operator==(const LocalizedText& text, const char* other) noexcept {
    return text == std::string_view(other);
  }
  friend bool operator==(const LocalizedText& text,
                         const std::optional<std::string>& other) noexcept {
    return other ? text == std::string_view(*other) : !text.has_value();
  }
  friend bool operator==(const LocalizedText& a, const LocalizedText& b) noexcept {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  friend std::ostream& operator<<(std::ostream& out, const LocalizedText& text) {
    return text.has_value() ? out << '"' << *text << '"' : out << "(none)";
  }

 private:
  const std::string* _stored = nullptr;
  std::optional<std::string> _owned;
};

}  // namespace CorvidFramework::Core
