#pragma once
// How long a call waits for its reply: DADERUD_COM_CALL_TIMEOUT_MS (com_runtime.h, Deadlines),
// read where it is needed, in both builds: by the bus's calls, and by servers that wait on work
// for a call (CoCallTimeout).

#include <chrono>
#include <string_view>

#include "platform/com/com_types.h"

namespace com_internal {

// By the member's name when the setting names it, else by kind (flags: a property read, a
// property write, or a method). The runtime's own calls (QueryInterface, Lend, the running
// object and class objects) are property reads. Zero: without bound.
std::chrono::milliseconds CallTimeout(std::u16string_view member, WORD flags);

}  // namespace com_internal
