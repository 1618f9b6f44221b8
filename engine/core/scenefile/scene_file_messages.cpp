/*
 * Builds the texts that the scene file code logs; it returns strings and logs nothing itself. Load
 * messages are fragments that the caller puts after Prefix, while the writer and folder messages
 * carry their own lead and are complete. Names are shown through Quoted and JSON values through
 * Describe, which bounds their length.
 */
#include "engine/core/scenefile/scene_file_messages.hpp"

#include <nlohmann/json.hpp>

namespace alder::scenefile {

namespace {
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }
// Shared tail of the field messages, as in "field 'speed' of component 'Mover' on object 'Box'".
std::string OnComponent(std::string_view field, std::string_view typeName,
                        std::string_view objectName) {
  return "field " + Quoted(field) + " of component " + Quoted(typeName) + " on object " +
         Quoted(objectName);
}
}  // namespace

std::string Prefix(FileKind kind, std::string_view name) {
  return std::string(kind == FileKind::Scene ? "Scene file " : "Template file ") + Quoted(name) +
         ": ";
}

std::string Describe(const nlohmann::json& value) {
  if (value.is_object()) return "{...}";
  if (value.is_array()) return "[...]";
  // An indent of -1 keeps the text on one line, and `replace` swaps invalid UTF-8 for a
  // replacement character where the default would throw in the middle of reporting an error.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  constexpr std::size_t kLongest = 120;
  // A string of 200 plain letters dumps to 202 bytes with its quotes and is shown as the first 120
  // of them plus "...".
  if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
  return text;
}

std::string InvalidJson(std::size_t byte) { return "invalid JSON at byte " + std::to_string(byte); }

std::string NumberOutOfRange() { return "invalid JSON: a number is out of range"; }

std::string NotASceneDocument() { return "not an alder-scene document"; }

// A null pointer means the key is absent and shows "none"; a JSON null in the file shows "null".
std::string UnsupportedVersion(const nlohmann::json* version) {
  return "unsupported version " + (version ? Describe(*version) : std::string("none")) +
         " (this engine reads version 1)";
}

// Both leading parts are optional: "objects[2]" with the key "layer" gives 'objects[2]: "layer"
// must be an integer from 0 to 31', and an empty key gives 'objects[2]: must be an object'.
std::string MustBe(std::string_view where, std::string_view key, std::string_view kind) {
  std::string text(where);
  if (!text.empty()) text += ": ";
  if (!key.empty()) text += "\"" + std::string(key) + "\" ";
  return text + "must be " + std::string(kind);
}

std::string DuplicateId(std::int64_t id) { return "duplicate id " + std::to_string(id); }

std::string ParentCycle(std::string_view objectName, std::int64_t id) {
  return "parent cycle through object " + Quoted(objectName) + " (id " + std::to_string(id) + ")";
}

std::string NestedTooDeep(std::string_view objectName, std::int64_t id, std::size_t limit) {
  return "object " + Quoted(objectName) + " (id " + std::to_string(id) +
         ") is nested deeper than " + std::to_string(limit) + " levels";
}

std::string TemplateRootCount(std::size_t roots) {
  return "a template needs exactly one root object, found " + std::to_string(roots);
}

std::string UnknownParent(std::string_view objectName, std::int64_t parentId) {
  return "object " + Quoted(objectName) + " names parent id " + std::to_string(parentId) +
         ", which is no object in this file; it is loaded as a root";
}

std::string UnknownComponentType(std::string_view typeName, std::string_view objectName) {
  return "unknown component type " + Quoted(typeName) + " on object " + Quoted(objectName);
}

// Differs from UnknownComponentType: the registry knows this type, but no component of it could be
// made.
std::string NotAddableComponent(std::string_view typeName, std::string_view objectName) {
  return "type " + Quoted(typeName) + " on object " + Quoted(objectName) +
         " is not a component that can be added";
}

std::string UnknownField(std::string_view field, std::string_view typeName,
                         std::string_view objectName) {
  return "unknown " + OnComponent(field, typeName, objectName);
}

std::string BadFieldValue(std::string_view field, std::string_view typeName,
                          std::string_view objectName) {
  return "bad value for " + OnComponent(field, typeName, objectName);
}

std::string UnresolvedReference(const nlohmann::json& reference, std::string_view field,
                                std::string_view typeName, std::string_view objectName) {
  std::string shown;
  // Only the exact shape {"ref": x} or {"asset": x} with a scalar x is echoed, so {"ref":7}
  // appears as written while {"ref":7,"n":1} becomes "a malformed reference".
  if (reference.is_object() && reference.size() == 1) {
    auto it = reference.begin();
    if ((it.key() == "ref" || it.key() == "asset") && !it->is_structured())
      shown = "{\"" + it.key() + "\":" + Describe(*it) + "}";
  }
  // Still empty means the shape did not match; a bare scalar such as 7 is shown as its JSON text.
  if (shown.empty())
    shown = reference.is_structured() ? "a malformed reference" : Describe(reference);
  return "unresolved reference " + shown + " in " + OnComponent(field, typeName, objectName) +
         "; set to null";
}

std::string WriterUnregisteredComponent(std::string_view typeName, std::string_view objectName) {
  return "Scene writer: component type " + Quoted(typeName) + " on object " + Quoted(objectName) +
         " is not registered; it is left out";
}

std::string WriterFieldNotWritable(std::string_view field, std::string_view typeName,
                                   std::string_view objectName) {
  return "Scene writer: " + OnComponent(field, typeName, objectName) +
         " cannot be written; it is left out";
}

std::string RejectedName(std::string_view name) {
  return "Scene folder: rejected name " + Quoted(name) +
         "; a name may not be empty or contain '/', '\\' or '..'";
}

std::string CannotRead(std::string_view path) {
  return "Scene folder: cannot read " + Quoted(path);
}

}  // namespace alder::scenefile
