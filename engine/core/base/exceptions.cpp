/*
 * Names exceptions by type: engine types answer through a virtual call, others have their runtime
 * type name demangled.
 */
#include "engine/core/base/exceptions.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace alder {

std::string DemangledTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns malloc'd memory, so the deleter must be free, not delete.
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ExceptionTypeName(const std::exception& e) {
  if (const auto* ours = dynamic_cast<const Exception*>(&e)) return ours->TypeName();
  // std::exception is polymorphic, so typeid yields the dynamic type behind the reference.
  std::string name = DemangledTypeName(typeid(e));
  return name.empty() ? std::string("Exception") : name;
}

}  // namespace alder
