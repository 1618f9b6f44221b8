/*
 * Turns JSON text, or the next value of a reader, into untyped data, a new instance of a
 * registered type or a wrapper made by a factory. Input is first parsed into a whole value, which
 * the mapper in Json::detail then converts. No state is kept here: registered exporters and
 * importers live with the mapper, and dropping them is only forwarded.
 */
#include "framework/Runtime/Utility/UtilPlainJson.hpp"

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Json/JsonHooks.hpp"
#include "framework/Runtime/Utility/Json/JsonWrapperFill.hpp"

namespace CorvidFramework::Util {

Json::JsonData PlainJson::ToObject(Json::JsonReader& reader) { return reader.ReadData(); }

Json::JsonData PlainJson::ToObject(std::istream& reader) {
  Json::JsonReader source(reader);
  return source.ReadData();
}

Json::JsonData PlainJson::ToObject(std::string_view json) { return Json::detail::ParseData(json); }

std::shared_ptr<void> PlainJson::ToObject(std::string_view json,
                                          const alder::TypeInfo& convertType) {
  if (!convertType.IsRegistered()) {
    throw alder::NotSupportedException("Type '" + convertType.FullName() +
                                       "' has no JSON codec and is not registered.");
  }
  const nlohmann::json tree = Json::detail::ParseTree(json);
  // The text null ends here, before an instance is made, so an empty pointer means null and not a
  // failure.
  if (tree.is_null()) return nullptr;
  std::shared_ptr<void> instance = convertType.CreateInstance();
  try {
    // A text such as 5 parses well but holds no fields. Checking inside the try lets the handler
    // below report it with the type's name, as it does for a mismatch within a field.
    if (!tree.is_object()) Json::detail::Mismatch(tree);
    Json::detail::ReadRecord(tree, convertType, instance.get());
  } catch (const Json::detail::ValueMismatch& mismatch) {
    Json::detail::ThrowTopLevelMismatch(mismatch, convertType.FullName());
  }
  return instance;
}

std::shared_ptr<Json::IJsonWrapper> PlainJson::ToWrapper(const Json::WrapperFactory& factory,
                                                         Json::JsonReader& reader) {
  return Json::detail::FillWrapper(factory, reader.ReadData());
}

std::shared_ptr<Json::IJsonWrapper> PlainJson::ToWrapper(const Json::WrapperFactory& factory,
                                                         std::string_view json) {
  return Json::detail::FillWrapper(factory, Json::detail::ParseData(json));
}

void PlainJson::UnregisterExporters() { Json::detail::ClearExporters(); }

void PlainJson::UnregisterImporters() { Json::detail::ClearImporters(); }

}  // namespace CorvidFramework::Util
