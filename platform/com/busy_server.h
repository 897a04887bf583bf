#pragma once
// The rules of a call to a server that answers "retry later" (busy), the same whichever runtime
// carries the call: the call is sent again after pauses that grow from kFirstRetryPause to
// kLongestRetryPause until RetryTimeout() has passed since it was first sent; then, when the
// thread's OLE message filter has its busy dialog on, the user is asked whether to keep waiting
// (Yes: as long again), and otherwise (or on No) the call is rejected (RPC_E_CALL_REJECTED).

#include <chrono>
#include <string_view>

namespace com_busy {

inline constexpr auto kFirstRetryPause = std::chrono::milliseconds(5);
inline constexpr auto kLongestRetryPause = std::chrono::milliseconds(100);

// DADERUD_COM_RETRY_TIMEOUT_MS, default 10000.
std::chrono::milliseconds RetryTimeout();

// Asks the user through the thread's message filter's busy dialog; false when it is off (or the
// thread has no filter) or the user answers No.
bool AskToKeepWaiting();

// Says on standard error that the call `what` was rejected because its server stayed busy.
void ReportRejected(std::string_view what);

}  // namespace com_busy
