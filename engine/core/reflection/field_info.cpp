#include "engine/core/reflection/field_info.hpp"

#include "engine/core/reflection/type_name.hpp"

namespace alder {

std::string FieldInfo::ValueTypeName() const { return detail::DisplayName(_valueType); }

}  // namespace alder
