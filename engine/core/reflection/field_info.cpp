#include "engine/core/reflection/field_info.hpp"

#include "engine/core/reflection/type_name.hpp"

namespace alder {

std::string FieldInfo::ValueTypeName() const { return TypeDisplayName(_valueType); }

}  // namespace alder
