#pragma once
// Util::PlainJson: the framework's one door to JSON text. The version record, the asset maps
// and the settings store's record values all pass through here, never through a JSON library
// directly, so the text form stays the same everywhere and the mapper can be exchanged here.
//
//   std::string text = Util::PlainJson::ToJson(version);      // {"Version":"1.0.2",...}
//   auto again = Util::PlainJson::ToObject<GameVersion>(text);
//   Json::JsonData tree = Util::PlainJson::ToObject(text);     // untyped: tree["Version"]
//
// What an object graph looks like as text, and what a record is to the mapper (its registered
// fields, base class first, in registration order), is told in Json/JsonValueWriter.hpp and
// Json/JsonWriter.hpp; how text is read back in Json/JsonValueReader.hpp. Records must be
// registered with ALDER_TYPE and default-constructible.
//
// Nothing is caught here: malformed text and values of the wrong JSON type throw
// Json::JsonException with the texts given in those headers, an unregistered class the
// engine's NotSupportedException, a number out of range its OverflowException. Reading a whole
// text requires exactly one value in it; a JsonReader reads values one after another.
//
// Exporters and importers are process-wide and meant for start-up; the other calls may run on
// any thread.
#include <any>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/Utility/Json/JsonData.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"
#include "framework/Runtime/Utility/Json/JsonReader.hpp"
#include "framework/Runtime/Utility/Json/JsonValueReader.hpp"
#include "framework/Runtime/Utility/Json/JsonValueWriter.hpp"
#include "framework/Runtime/Utility/Json/JsonWrapper.hpp"
#include "framework/Runtime/Utility/Json/JsonWriter.hpp"

namespace CorvidFramework::Util {

class PlainJson {
 public:
  PlainJson() = delete;

  template <class T>
  static std::string ToJson(const T& obj) {
    Json::JsonWriter writer;
    Json::detail::WriteValue(writer, obj);
    return writer.TakeText();
  }
  // Into the caller's writer, which chooses the layout and collects the text.
  template <class T>
  static void ToJson(const T& obj, Json::JsonWriter& writer) {
    Json::detail::WriteValue(writer, obj);
  }

  // Untyped.
  static Json::JsonData ToObject(Json::JsonReader& reader);
  static Json::JsonData ToObject(std::istream& reader);
  static Json::JsonData ToObject(std::string_view json);

  // Into a new T.
  template <class T>
  static T ToObject(Json::JsonReader& reader) {
    return Json::detail::ReadTopLevel<T>(reader.ReadTree());
  }
  template <class T>
  static T ToObject(std::istream& reader) {
    Json::JsonReader source(reader);
    return ToObject<T>(source);
  }
  template <class T>
  static T ToObject(std::string_view json) {
    return Json::detail::ReadTopLevel<T>(Json::detail::ParseTree(json));
  }

  // Into a new instance of `convertType`, a registered record (NotSupportedException
  // otherwise); empty for the text null.
  static std::shared_ptr<void> ToObject(std::string_view json, const alder::TypeInfo& convertType);

  // The caller's value holders, made by `factory` (Json/JsonWrapper.hpp); empty for null.
  static std::shared_ptr<Json::IJsonWrapper> ToWrapper(const Json::WrapperFactory& factory,
                                                       Json::JsonReader& reader);
  static std::shared_ptr<Json::IJsonWrapper> ToWrapper(const Json::WrapperFactory& factory,
                                                       std::string_view json);

  // How values of T are written, wherever they appear; replaces an earlier exporter of T.
  template <class T>
  static void RegisterExporter(std::function<void(const T&, Json::JsonWriter&)> exporter) {
    auto shared =
        std::make_shared<std::function<void(const T&, Json::JsonWriter&)>>(std::move(exporter));
    Json::detail::SetExporter(typeid(T),
                              {[shared](const void* value, Json::JsonWriter& writer) {
                                 (*shared)(*static_cast<const T*>(value), writer);
                               },
                               [shared](const std::any& value, Json::JsonWriter& writer) {
                                 (*shared)(*std::any_cast<T>(&value), writer);
                               }});
  }

  // How a JSON value becomes a TValue. TJson names the JSON side: std::string (texts),
  // std::int32_t (integers that fit it; tried first), std::int64_t (other integers), double
  // (reals) or bool.
  template <class TJson, class TValue>
  static void RegisterImporter(std::function<TValue(const TJson&)> importer) {
    static_assert(
        std::is_same_v<TJson, std::string> || std::is_same_v<TJson, std::int32_t> ||
            std::is_same_v<TJson, std::int64_t> || std::is_same_v<TJson, double> ||
            std::is_same_v<TJson, bool>,
        "the JSON side of an importer is std::string, std::int32_t, std::int64_t, double or bool");
    Json::detail::SetImporter(
        typeid(TJson), typeid(TValue),
        [importer = std::move(importer)](const nlohmann::json& json) -> std::any {
          return importer(json.get<TJson>());
        });
  }

  // Drop every exporter or importer callers registered.
  static void UnregisterExporters();
  static void UnregisterImporters();
};

}  // namespace CorvidFramework::Util
