// The main-thread hand-off calls of Util::Alder, forwarded to AlderThreadSync.
#include <utility>

#include "framework/Runtime/Utility/AlderThread/AlderThreadSync.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

void Alder::PostToAlderThread(alder::Action<std::any> postCallback) {
  AlderThreadSync::Instance()->PostToAlderThread(std::move(postCallback));
}

void Alder::SendToAlderThread(alder::Action<std::any> postCallback) {
  AlderThreadSync::Instance()->SendToAlderThread(std::move(postCallback));
}

}  // namespace CorvidFramework::Util
