/*
 * Writes records, JSON trees and std::any values to a JsonWriter. WriteRecord follows the type's
 * plan, and WriteMember picks an exporter, a known codec, a nested record or the engine's codec
 * for each value. The engine's codec yields a tree, which WriteCodecTree replays in declaration
 * order where it can. WriteTree replays a tree in its own order, and WriteAny chooses by the type
 * held at run time. All of them recurse into nested values and close each array or object they
 * start, unless an exception cuts them short.
 */
#include <map>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/json_context.hpp"
#include "framework/Runtime/Utility/Json/JsonData.hpp"
#include "framework/Runtime/Utility/Json/JsonRecordPlan.hpp"
#include "framework/Runtime/Utility/Json/JsonValueWriter.hpp"

namespace CorvidFramework::Json::detail {

namespace {

void WriteMember(JsonWriter& writer, const MemberPlan& member, const void* instance) {
  const alder::FieldInfo& field = *member.field;
  // Asked first, so an exporter overrides even the types the mapper knows and registered records.
  // The order of the choices matches ReadMember.
  if (const auto exporter = ExporterFor(field.ValueType())) {
    exporter->write(field.Address(instance), writer);
  } else if (member.codec != nullptr) {
    member.codec->write(writer, field.Address(instance));
  } else if (member.record != nullptr) {
    WriteRecord(writer, *member.record, field.Address(instance));
  } else {
    WriteCodecTree(writer, field.ToJson(instance, alder::JsonWriteContext{}));
  }
}

// Serves both tree types, which share nlohmann's value_t enumeration. Callers deal with arrays and
// objects first, so those never arrive here.
template <class Tree>
void WriteScalar(JsonWriter& writer, const Tree& tree) {
  switch (tree.type()) {
    case nlohmann::json::value_t::boolean:
      writer.Write(tree.template get<bool>());
      break;
    case nlohmann::json::value_t::number_integer:
      writer.Write(tree.template get<std::int64_t>());
      break;
    case nlohmann::json::value_t::number_unsigned:
      writer.Write(tree.template get<std::uint64_t>());
      break;
    case nlohmann::json::value_t::number_float:
      writer.Write(tree.template get<double>());
      break;
    case nlohmann::json::value_t::string:
      writer.Write(std::string_view(tree.template get_ref<const std::string&>()));
      break;
    // Parsed JSON text never yields this kind, but a tree built in code can. It becomes an array
    // with one element per byte.
    case nlohmann::json::value_t::binary:
      writer.WriteArrayStart();
      for (const std::uint8_t byte : tree.get_binary()) writer.Write(byte);
      writer.WriteArrayEnd();
      break;
    default:
      writer.WriteNull();
      break;
  }
}

}  // namespace

void WriteRecord(JsonWriter& writer, const alder::TypeInfo& type, const void* self) {
  writer.WriteObjectStart();
  // Every member is written, even one that still has its default value. An inherited one needs the
  // pointer moved onto its base first, since the field's address is reckoned from the declaring
  // class.
  for (const MemberPlan& member : PlanOf(type).members) {
    writer.WritePropertyName(member.field->Name());
    WriteMember(writer, member,
                member.inherited ? type.Upcast(self, member.field->DeclaringType()) : self);
  }
  writer.WriteObjectEnd();
}

void WriteCodecTree(JsonWriter& writer, const nlohmann::json& tree) {
  if (tree.is_array()) {
    writer.WriteArrayStart();
    for (const nlohmann::json& element : tree) WriteCodecTree(writer, element);
    writer.WriteArrayEnd();
  } else if (tree.is_object()) {
    writer.WriteObjectStart();
    // For a record declaring width before height, the tree iterates height first; the list found
    // here restores width, height. With no match, the members go out sorted by name.
    if (const std::vector<std::string>* order = DeclaredOrderOf(tree)) {
      for (const std::string& name : *order) {
        writer.WritePropertyName(name);
        // The find cannot miss, because a list is returned only when its names are exactly those
        // of the object.
        WriteCodecTree(writer, tree.find(name).value());
      }
    } else {
      for (const auto& [name, value] : tree.items()) {
        writer.WritePropertyName(name);
        WriteCodecTree(writer, value);
      }
    }
    writer.WriteObjectEnd();
  } else {
    WriteScalar(writer, tree);
  }
}

// This tree type keeps the order in which members were inserted, so no declared order is looked
// up.
void WriteTree(JsonWriter& writer, const nlohmann::ordered_json& tree) {
  if (tree.is_array()) {
    writer.WriteArrayStart();
    for (const nlohmann::ordered_json& element : tree) WriteTree(writer, element);
    writer.WriteArrayEnd();
  } else if (tree.is_object()) {
    writer.WriteObjectStart();
    for (const auto& [name, value] : tree.items()) {
      writer.WritePropertyName(name);
      WriteTree(writer, value);
    }
    writer.WriteObjectEnd();
  } else {
    WriteScalar(writer, tree);
  }
}

void WriteAny(JsonWriter& writer, const std::any& value) {
  // Must come first: an empty std::any reports the type void, which would otherwise fall through
  // to the exception at the end.
  if (!value.has_value()) {
    writer.WriteNull();
    return;
  }
  // Types are compared exactly, with no conversions, and an exporter also overrides the containers
  // and trees handled further down.
  if (const auto exporter = ExporterFor(value.type())) {
    exporter->writeAny(value, writer);
  } else if (const FieldCodec* codec = KnownFieldCodec(value.type())) {
    codec->writeAny(writer, value);
  } else if (value.type() == typeid(JsonData)) {
    WriteTree(writer, *std::any_cast<JsonData>(&value));
  } else if (value.type() == typeid(std::vector<std::any>)) {
    writer.WriteArrayStart();
    // Each element is chosen afresh by its own type, so a list may mix numbers, texts and further
    // lists, and exporters apply at every depth.
    for (const std::any& element : *std::any_cast<std::vector<std::any>>(&value))
      WriteAny(writer, element);
    writer.WriteArrayEnd();
  } else if (value.type() == typeid(std::map<std::string, std::any>)) {
    writer.WriteObjectStart();
    for (const auto& [name, element] : *std::any_cast<std::map<std::string, std::any>>(&value)) {
      writer.WritePropertyName(name);
      WriteAny(writer, element);
    }
    writer.WriteObjectEnd();
  } else if (value.type() == typeid(const char*)) {
    writer.Write(*std::any_cast<const char*>(&value));
  } else {
    // When this comes from a nested element, the arrays and objects around it have been started
    // and are not closed here, so the writer is left with incomplete output.
    throw alder::NotSupportedException(
        "A value of type '" + alder::DemangledTypeName(value.type()) +
        "' held in a std::any has no JSON form; register an exporter for it.");
  }
}

}  // namespace CorvidFramework::Json::detail
