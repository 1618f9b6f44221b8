#pragma once
// Calls of an engine object's registered methods by name: SendMessage, Invoke and animation
// events all come through here.
#include <any>
#include <string_view>
#include <vector>

namespace alder {

class Object;

// Calls `method` with `args`. False when the object's type has no method of that name; an
// exception thrown by the method is logged with the object as context.
bool CallByName(Object& target, std::string_view method, const std::vector<std::any>& args);

// The message form: a method that takes one parameter receives `value`; one that takes none
// is called without it. False when there is no such method.
bool CallMessage(Object& target, std::string_view method, const std::any& value);

}  // namespace alder
