// Util::Alder's debug drawing.
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

void Alder::DrawString(std::string_view, const alder::Vector3&, const alder::Color&, int, int) {}

}  // namespace CorvidFramework::Util
