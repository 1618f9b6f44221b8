/*
 * Interns property names in one table: a map leads from name to id and a vector from id back to
 * name. Both grow together, because an id is the name's index in the vector.
 */
#include "engine/render/shader.hpp"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
struct Names {
  // Heterogeneous lookup: asking for a known name builds no string.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
  // The empty entry occupies index 0, so the first interned name gets id 1.
  std::vector<std::string> names{""};
};
Names& Interned() {
  static Names names;
  return names;
}
}  // namespace

Shader::~Shader() = default;

int Shader::PropertyToID(std::string_view name) {
  Names& n = Interned();
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  // Must be read before the push: the size now is the index the new name will take.
  const int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  const Names& n = Interned();
  return id > 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : std::string();
}

}  // namespace alder

ALDER_TYPE(alder::Shader, alder::Object, "Alder.Shader");
