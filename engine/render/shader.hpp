#pragma once
// Shader property names as numbers: PropertyToID interns a name, so the same name gives the
// same id for the whole run and materials look properties up by id without strings.
#include <string>
#include <string_view>

#include "engine/core/object/object.hpp"

namespace alder {

class Shader : public Object {
 public:
  Shader() = default;
  explicit Shader(std::string name) : Object(std::move(name)) {}
  ~Shader() override;

  // Never 0 for a known name; the first call for a name allocates, later calls do not.
  static int PropertyToID(std::string_view name);
  // The name an id was made from ("" for an id never given out).
  static std::string PropertyName(int id);
};

}  // namespace alder
