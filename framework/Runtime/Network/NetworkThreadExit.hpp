#pragma once
// The network modules whose ticking thread runs, stopped and joined when the process exits:
// before the statics a pass may use (the logger, the engine) are destroyed.
namespace CorvidFramework::Core {
class NetworkManager;
}

namespace CorvidFramework::Core::detail {

void JoinAtExit(NetworkManager* manager);
void ForgetAtExit(NetworkManager* manager);

}  // namespace CorvidFramework::Core::detail
