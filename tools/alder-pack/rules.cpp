/*
 * Turns the JSON rules file into a checked Rules value, or throws a PackError that names the file
 * and the place in it. ReadRules parses the text, then passes each section to ReadVersion,
 * ReadBundle or ReadResources, which share one Reader for typed access and error messages. A
 * section is checked for being an object, then for unknown keys, then value by value. Checks that
 * span bundles, such as duplicate names and dependencies, stay in ReadRules because they need the
 * collected names. The kind functions map between names, file suffixes and ContentKind.
 */
#include "tools/alder-pack/rules.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <utility>

#include "tools/alder-pack/file_io.hpp"
#include "tools/alder-pack/json_text.hpp"
#include "tools/alder-pack/pack_error.hpp"
#include "tools/alder-pack/path_names.hpp"

namespace alder::pack {

namespace {

using nlohmann::json;

// Both ParseContentKind and ContentKindName search this table, so a new ContentKind needs a row
// here and a larger array size. The spelling is matched exactly: "Text" is a kind, "text" is not.
constexpr std::array<std::pair<const char*, ContentKind>, 8> kKindNames{{
    {"Text", ContentKind::Text},
    {"Bytes", ContentKind::Bytes},
    {"Texture", ContentKind::Texture},
    {"Sprite", ContentKind::Sprite},
    {"AudioClip", ContentKind::AudioClip},
    {"Template", ContentKind::Template},
    {"Scene", ContentKind::Scene},
    {"Table", ContentKind::Table},
}};

// The size test must come first: for "a" and ".png" the unsigned 1 - 4 would wrap to a huge
// offset, and substr would throw.
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Every message starts with the rules file and the place inside it.
class Reader {
 public:
  explicit Reader(std::filesystem::path file) : _file(std::move(file)) {}

  // An empty `where` stands for the top level and drops the middle part of the message. Callers go
  // on to use the checked value without an else, which relies on this never returning.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw PackError(_file.string() + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // Rejects misspelled keys, which would otherwise fall back to a default silently. Callers check
  // is_object() first, since items() on an array yields the indexes as keys.
  void CheckKeys(const json& object, const std::string& where,
                 std::initializer_list<const char*> known) const {
    for (const auto& [key, value] : object.items()) {
      bool found = false;
      for (const char* name : known) found = found || key == name;
      if (!found) Fail(where, "unknown key \"" + key + "\"");
    }
  }

  // A key set to null counts as absent, so `"package": null` reads like no package at all. The
  // pointer refers into `object` and is valid only as long as the parsed document lives.
  const json* Member(const json& object, const char* key) const {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
  }

  // `required` only demands that the key is present; an empty string passes here and is left to
  // the caller's own check.
  std::string String(const json& object, const char* key, const std::string& where,
                     bool required) const {
    const json* value = Member(object, key);
    if (!value) {
      if (required) Fail(where, std::string("\"") + key + "\" is missing");
      return {};
    }
    // Checking the type before get() turns a mismatch into a PackError with the place, instead of
    // the JSON library's own exception.
    if (!value->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
    return value->get<std::string>();
  }

  bool Bool(const json& object, const char* key, const std::string& where, bool fallback) const {
    const json* value = Member(object, key);
    if (!value) return fallback;
    if (!value->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
    return value->get<bool>();
  }

  // A missing key and an empty array both give an empty vector; callers that must tell them apart
  // ask Member first.
  std::vector<std::string> Strings(const json& object, const char* key,
                                   const std::string& where) const {
    std::vector<std::string> out;
    const json* value = Member(object, key);
    if (!value) return out;
    if (!value->is_array()) Fail(where, std::string("\"") + key + "\" must be an array of strings");
    for (const json& item : *value) {
      if (!item.is_string())
        Fail(where, std::string("\"") + key + "\" must be an array of strings");
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  void CheckPath(const std::string& name, const std::string& where, const char* what) const {
    if (!IsSafeRelativePath(name)) {
      Fail(where,
           std::string(what) + " '" + name + "' is not a relative path of [A-Za-z0-9._-] segments");
    }
  }

 private:
  std::filesystem::path _file;
};

VersionRule ReadVersion(const Reader& reader, const json& object) {
  const std::string where = "gameVersion";
  if (!object.is_object()) reader.Fail(where, "must be an object");
  reader.CheckKeys(
      object, where,
      {"Version", "AssetRemoteAddress", "EnableHotUpdate", "EnablePackage", "SubPackage"});
  VersionRule rule;
  rule.version = reader.String(object, "Version", where, true);
  if (!IsDottedVersion(rule.version))
    reader.Fail(where, "\"Version\" '" + rule.version + "' is not dotted numbers");
  rule.remoteAddress = reader.String(object, "AssetRemoteAddress", where, false);
  rule.enableHotUpdate = reader.Bool(object, "EnableHotUpdate", where, false);
  rule.enablePackage = reader.Bool(object, "EnablePackage", where, false);
  // Keeps absent and empty apart: without the key subPackages stays unset, while `[]` sets it to
  // an empty list.
  if (reader.Member(object, "SubPackage")) {
    rule.subPackages = reader.Strings(object, "SubPackage", where);
    for (const std::string& name : *rule.subPackages)
      reader.CheckPath(name, where, "sub-package name");
  }
  return rule;
}

BundleRule ReadBundle(const Reader& reader, const json& object, std::size_t index) {
  // Messages use the position, such as "bundles[2]", until the name has been read and checked;
  // from then on they use the name.
  std::string where = "bundles[" + std::to_string(index) + "]";
  if (!object.is_object()) reader.Fail(where, "must be an object");
  reader.CheckKeys(object, where,
                   {"name", "assets", "kinds", "dependencies", "package", "deflate"});
  BundleRule rule;
  rule.name = reader.String(object, "name", where, true);
  reader.CheckPath(rule.name, where, "bundle name");
  where = "bundle '" + rule.name + "'";
  rule.assets = reader.Strings(object, "assets", where);
  // Catches a missing "assets" key as well as an empty array.
  if (rule.assets.empty()) reader.Fail(where, "\"assets\" lists no pattern");
  if (const json* kinds = reader.Member(object, "kinds")) {
    if (!kinds->is_object()) reader.Fail(where, "\"kinds\" must map patterns to kind names");
    for (const auto& [pattern, value] : kinds->items()) {
      if (!value.is_string()) reader.Fail(where, "\"kinds\" must map patterns to kind names");
      // The kind is resolved while reading, so a misspelled one fails with its bundle and pattern
      // rather than later in the build.
      const std::optional<ContentKind> kind = ParseContentKind(value.get<std::string>());
      if (!kind)
        reader.Fail(where, "unknown kind '" + value.get<std::string>() + "' for '" + pattern + "'");
      rule.kinds.push_back({pattern, *kind});
    }
  }
  rule.dependencies = reader.Strings(object, "dependencies", where);
  rule.package = reader.String(object, "package", where, false);
  // An empty package is a valid value, the application package, so only a given name is checked as
  // a path.
  if (!rule.package.empty()) reader.CheckPath(rule.package, where, "package name");
  rule.deflate = reader.Bool(object, "deflate", where, true);
  return rule;
}

ResourceRule ReadResources(const Reader& reader, const json& object, std::size_t index) {
  const std::string where = "resources[" + std::to_string(index) + "]";
  if (!object.is_object()) reader.Fail(where, "must be an object");
  reader.CheckKeys(object, where, {"root", "assets"});
  ResourceRule rule;
  rule.root = reader.String(object, "root", where, false);
  // An empty root means the content folder itself and skips the path check.
  if (!rule.root.empty()) reader.CheckPath(rule.root, where, "resource root");
  rule.assets = reader.Strings(object, "assets", where);
  if (rule.assets.empty()) reader.Fail(where, "\"assets\" lists no pattern");
  return rule;
}

}  // namespace

std::optional<ContentKind> ParseContentKind(std::string_view name) {
  for (const auto& [text, kind] : kKindNames) {
    if (name == text) return kind;
  }
  return std::nullopt;
}

// The text is a literal from the table, so the pointer stays valid; a value without a row gives
// "?".
const char* ContentKindName(ContentKind kind) {
  for (const auto& [text, value] : kKindNames) {
    if (value == kind) return text;
  }
  return "?";
}

// Suffixes are compared case-sensitively. "hero.sprite.json" gives Sprite and "hero.json" gives
// Text, while "hero.PNG" gives no kind.
std::optional<ContentKind> KindFromFileName(std::string_view fileName) {
  // The two-part suffixes first: they end in ".json" too.
  if (EndsWith(fileName, ".sprite.json")) return ContentKind::Sprite;
  if (EndsWith(fileName, ".template.json")) return ContentKind::Template;
  if (EndsWith(fileName, ".scene.json")) return ContentKind::Scene;
  if (EndsWith(fileName, ".txt") || EndsWith(fileName, ".json")) return ContentKind::Text;
  if (EndsWith(fileName, ".bytes")) return ContentKind::Bytes;
  if (EndsWith(fileName, ".png")) return ContentKind::Texture;
  if (EndsWith(fileName, ".wav") || EndsWith(fileName, ".ogg") || EndsWith(fileName, ".flac")) {
    return ContentKind::AudioClip;
  }
  if (EndsWith(fileName, ".xlsx") || EndsWith(fileName, ".xls")) return ContentKind::Table;
  return std::nullopt;
}

// Returns only a complete Rules value; the first problem found ends the read with an exception.
Rules ReadRules(const std::filesystem::path& file) {
  const std::string text = ReadFileText(file);
  const Reader reader(file);
  const json document = ParseJsonText(text, file);
  if (!document.is_object()) reader.Fail("", "the rules must be a JSON object");
  reader.CheckKeys(document, "", {"gameVersion", "bundles", "resources", "projectSettings"});

  Rules rules;
  rules.file = file;
  rules.projectSettings = reader.String(document, "projectSettings", "", false);
  if (!rules.projectSettings.empty())
    reader.CheckPath(rules.projectSettings, "", "project settings path");
  const json* version = reader.Member(document, "gameVersion");
  if (!version) reader.Fail("", "\"gameVersion\" is missing");
  rules.gameVersion = ReadVersion(reader, *version);

  std::set<std::string> names;
  if (const json* bundles = reader.Member(document, "bundles")) {
    if (!bundles->is_array()) reader.Fail("", "\"bundles\" must be an array");
    for (std::size_t i = 0; i < bundles->size(); ++i) {
      BundleRule bundle = ReadBundle(reader, (*bundles)[i], i);
      // insert() copies the name and reports false when it was already there, so the bundle can
      // still be moved into the list afterwards.
      if (!names.insert(bundle.name).second)
        reader.Fail("", "bundle '" + bundle.name + "' is listed twice");
      rules.bundles.push_back(std::move(bundle));
    }
  }
  // The manifest bundle carries the platform folder's name; a bundle of that name would replace it.
  if (names.count("Android"))
    reader.Fail("", "bundle name 'Android' is taken by the manifest bundle");
  // Runs after all bundles are read, so a bundle may depend on one listed further down.
  for (const BundleRule& bundle : rules.bundles) {
    for (const std::string& dependency : bundle.dependencies) {
      if (!names.count(dependency)) {
        reader.Fail("bundle '" + bundle.name + "'",
                    "depends on unknown bundle '" + dependency + "'");
      }
    }
  }
  if (const json* resources = reader.Member(document, "resources")) {
    if (!resources->is_array()) reader.Fail("", "\"resources\" must be an array");
    for (std::size_t i = 0; i < resources->size(); ++i)
      rules.resources.push_back(ReadResources(reader, (*resources)[i], i));
  }
  return rules;
}

}  // namespace alder::pack
