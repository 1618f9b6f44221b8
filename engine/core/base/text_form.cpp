/*
 * Turns a value held in std::any into text by looking up its runtime type in one process-wide
 * table of formatting functions. The table starts with the built-in types, and the two Register
 * functions add to it, one replacing an earlier entry and the other keeping it. Readers share a
 * lock and writers take it alone, so lookups and registrations may run on different threads.
 */
#include "engine/core/base/text_form.hpp"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"

namespace alder {

namespace text_forms {
std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(char value) { return std::string(1, value); }
std::string ToText(std::string_view value) { return std::string(value); }
std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
}  // namespace text_forms

namespace detail {

namespace {

class AnyTextForms {
 public:
  AnyTextForms() {
    AddOwn<bool>();
    AddOwn<char>();
    AddOwn<signed char>();
    AddOwn<unsigned char>();
    AddOwn<short>();
    AddOwn<unsigned short>();
    AddOwn<int>();
    AddOwn<unsigned int>();
    AddOwn<long>();
    AddOwn<unsigned long>();
    AddOwn<long long>();
    AddOwn<unsigned long long>();
    AddOwn<float>();
    AddOwn<double>();
    AddOwn<long double>();
    AddOwn<std::string>();
    AddOwn<std::string_view>();
    AddOwn<const char*>();
    AddOwn<char*>();
    AddOwn<std::nullptr_t>();
    AddOwn<DateTime>();
    AddOwn<TimeSpan>();
  }

  // The form is wrapped before the lock is taken, which keeps the allocation out of the locked
  // section. A replaced form lives on until the last Text call holding it returns.
  void Set(std::type_index type, AnyTextForm form) {
    auto shared = std::make_shared<const AnyTextForm>(std::move(form));
    std::unique_lock lock(_mutex);
    _forms[type] = std::move(shared);
  }

  void SetIfAbsent(std::type_index type, AnyTextForm form) {
    auto shared = std::make_shared<const AnyTextForm>(std::move(form));
    std::unique_lock lock(_mutex);
    _forms.try_emplace(type, std::move(shared));
  }

  std::string Text(const std::any& value, std::string_view format) const {
    // Called outside the lock: a text form may itself format an std::any or register one.
    std::shared_ptr<const AnyTextForm> form;
    {
      std::shared_lock lock(_mutex);
      auto it = _forms.find(std::type_index(value.type()));
      // Copying the shared_ptr keeps the form alive after the lock is released, even if Set
      // replaces the entry meanwhile.
      if (it != _forms.end()) form = it->second;
    }
    return form ? (*form)(value, format) : DemangledTypeName(value.type());
  }

 private:
  template <class T>
  void AddOwn() {
    // Runs only from the constructor, before another thread can reach the table, so it takes no
    // lock. The key is T itself, so the any_cast below finds a T and does not give null.
    _forms[typeid(T)] =
        std::make_shared<const AnyTextForm>([](const std::any& value, std::string_view format) {
          return text_forms::FormattedText(*std::any_cast<T>(&value), format);
        });
  }

  mutable std::shared_mutex _mutex;
  std::unordered_map<std::type_index, std::shared_ptr<const AnyTextForm>> _forms;
};

AnyTextForms& Forms() {
  static AnyTextForms forms;
  return forms;
}

}  // namespace

void RegisterAnyTextForm(std::type_index type, AnyTextForm form) {
  Forms().Set(type, std::move(form));
}

void RegisterAnyTextFormIfAbsent(std::type_index type, AnyTextForm form) {
  Forms().SetIfAbsent(type, std::move(form));
}

}  // namespace detail

std::string text_forms::AnyText(const std::any& value, std::string_view format) {
  // An empty std::any reports the type void, which would otherwise be looked up and printed as a
  // type name.
  if (!value.has_value()) return {};
  return detail::Forms().Text(value, format);
}

}  // namespace alder
