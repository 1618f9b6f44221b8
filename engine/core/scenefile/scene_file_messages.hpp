#pragma once
// Every line the scene file code logs, in one place so that docs/scene-format.md and the tests
// can hold them to their exact text.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace alder::scenefile {

enum class FileKind { Scene, Template };

// "Scene file 'Level1': " or "Template file 'Bullet': ".
std::string Prefix(FileKind kind, std::string_view name);

// A JSON value as a message shows it: a scalar as its JSON text (cut after 120 characters), a
// container as {...} or [...], so a hostile file cannot make a log line arbitrarily long.
std::string Describe(const nlohmann::json& value);

std::string InvalidJson(std::size_t byte);
std::string NumberOutOfRange();
std::string NotASceneDocument();
std::string UnsupportedVersion(const nlohmann::json* version);
// `where` is "objects[2]", "objects[2].components[0]" or empty for the document itself; `key`
// is empty when the entry itself has the wrong kind.
std::string MustBe(std::string_view where, std::string_view key, std::string_view kind);
std::string DuplicateId(std::int64_t id);
std::string ParentCycle(std::string_view objectName, std::int64_t id);
std::string NestedTooDeep(std::string_view objectName, std::int64_t id, std::size_t limit);
std::string TemplateRootCount(std::size_t roots);

std::string UnknownParent(std::string_view objectName, std::int64_t parentId);
std::string UnknownComponentType(std::string_view typeName, std::string_view objectName);
std::string NotAddableComponent(std::string_view typeName, std::string_view objectName);
std::string UnknownField(std::string_view field, std::string_view typeName,
                         std::string_view objectName);
std::string BadFieldValue(std::string_view field, std::string_view typeName,
                          std::string_view objectName);
std::string UnresolvedReference(const nlohmann::json& reference, std::string_view field,
                                std::string_view typeName, std::string_view objectName);

std::string WriterUnregisteredComponent(std::string_view typeName, std::string_view objectName);
std::string WriterFieldNotWritable(std::string_view field, std::string_view typeName,
                                   std::string_view objectName);

std::string RejectedName(std::string_view name);
std::string CannotRead(std::string_view path);

}  // namespace alder::scenefile
