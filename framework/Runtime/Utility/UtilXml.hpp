#pragma once
// Util::Xml: a record saved as an XML file and read back, from a file or a text. Nothing is
// thrown for a bad argument or a failed read or write: each call reports once, before it
// returns, through the caller's callback with a ResponseCode, the record where there is one
// (nullopt standing for the managed default) and a message (nullopt for the managed null).
//
//   Util::Xml::SaveXmlToFile(path, settings, [](Util::Xml::ResponseCode code, const auto& message)
//   {}); Util::Xml::LoadXmlFromFile<Settings>(path, [](auto code, const std::optional<Settings>&
//   record,
//                                                 const auto& message) {});
//
// The record goes through the engine's reflection: its registered fields (ALDER_TYPE) and
// their JSON codecs decide what is written, and the XML form is that of UtilXmlDocument.hpp,
// rooted in an element named after the type. An empty callback is a NullReferenceException
// where it would be called; an exception thrown by the callback reaches the caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Utility/UtilXmlDocument.hpp"

namespace CorvidFramework::Util {

class Xml {
 public:
  Xml() = delete;

  enum class ResponseCode : std::int32_t {
    SUCCESS = 0,
    FILE_NOT_FOUND_ERROR = 1,  // LoadXmlFromFile got no path
    PATH_IS_NULL_ERROR = 2,    // SaveXmlToFile got no path
    DATA_IS_NULL_ERROR = 3,    // SaveXmlToFile got no record, LoadXmlFromText no text
    UNKNOWN_ERROR = 4,         // opening, writing, reading or converting failed
  };

  using Message = std::optional<std::string>;
  using SaveCallback = std::function<void(ResponseCode code, const Message& message)>;
  template <class T>
  using LoadCallback = std::function<void(ResponseCode code, const std::optional<T>& record,
                                          const Message& message)>;

  // Replaces the file (its folder must exist) with the record, UTF-8 with a byte-order mark.
  // PATH_IS_NULL_ERROR with the path as message for an empty or absent path,
  // DATA_IS_NULL_ERROR with no message for a null record, UNKNOWN_ERROR with the error's
  // message; SUCCESS with "".
  template <class T>
  static void SaveXmlToFile(const std::optional<std::string>& path, const T* data,
                            const SaveCallback& callback) {
    if (!path || path->empty()) return Call(callback, ResponseCode::PATH_IS_NULL_ERROR, path);
    if (!data) return Call(callback, ResponseCode::DATA_IS_NULL_ERROR, std::nullopt);
    Message failure;
    try {
      detail::WriteXmlFile(*path, detail::XmlTextFromJson(alder::ToJson(*data), RootName<T>()));
    } catch (const std::exception& error) {
      failure = detail::XmlErrorMessage(error);
    }
    if (failure) return Call(callback, ResponseCode::UNKNOWN_ERROR, failure);
    Call(callback, ResponseCode::SUCCESS, std::string());
  }
  template <class T>
  static void SaveXmlToFile(const std::optional<std::string>& path, const T& data,
                            const SaveCallback& callback) {
    SaveXmlToFile(path, &data, callback);
  }

  // FILE_NOT_FOUND_ERROR with the path as message for an empty or absent path; a file that
  // does not exist is UNKNOWN_ERROR with the file system's message.
  template <class T>
  static void LoadXmlFromFile(const std::optional<std::string>& path,
                              const LoadCallback<T>& callback) {
    if (!path || path->empty())
      return Call(callback, ResponseCode::FILE_NOT_FOUND_ERROR, std::nullopt, path);
    Read(callback, [&] { return detail::ReadXmlFile(*path); });
  }

  // DATA_IS_NULL_ERROR with no message for an empty or absent text.
  template <class T>
  static void LoadXmlFromText(const std::optional<std::string>& text,
                              const LoadCallback<T>& callback) {
    if (!text || text->empty())
      return Call(callback, ResponseCode::DATA_IS_NULL_ERROR, std::nullopt, std::nullopt);
    Read(callback, [&] { return *text; });
  }

 private:
  // The document element's name: the registered type's simple name.
  template <class T>
  static std::string RootName() {
    return detail::XmlRootName(alder::TypeRegistry::Get<T>().Name());
  }

  template <class T, class Source>
  static void Read(const LoadCallback<T>& callback, Source source) {
    std::optional<T> record;
    Message failure;
    try {
      T value{};
      alder::FromJson(detail::JsonFromXmlText(source(), RootName<T>()), value);
      record = std::move(value);
    } catch (const std::exception& error) {
      failure = detail::XmlErrorMessage(error);
    }
    if (failure) return Call(callback, ResponseCode::UNKNOWN_ERROR, std::nullopt, failure);
    Call(callback, ResponseCode::SUCCESS, record, std::string());
  }

  template <class Callback, class... Args>
  static void Call(const Callback& callback, const Args&... args) {
    if (!callback) throw alder::NullReferenceException();
    callback(args...);
  }
};

}  // namespace CorvidFramework::Util
