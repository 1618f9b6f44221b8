/*
 * Says whether a message that reaches no receiver is logged.
 */
#pragma once
namespace alder {
enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };
}
