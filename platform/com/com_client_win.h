#pragma once
// The Windows build's client of the system's COM: the platform's IDispatch over an object of
// the system's (com_client_win.cpp).

#include "platform/com/unknown.h"

namespace com_client {

// The platform's IDispatch for the system's IDispatch object, whose reference it takes over.
// - Invoke looks a member's DISPID up once per name (as spelled) and object and keeps it; it
//   reverses the arguments into DISPPARAMS, a property write's value named DISPID_PROPERTYPUT.
// - Values: texts are oleaut32's BSTRs; arrays cross as oleaut32's SAFEARRAYs of VT_I2, VT_I4,
//   VT_R8, VT_BOOL, VT_BSTR or VT_VARIANT, made for the call and freed after it; an object
//   answered is wrapped again, and a wrapped object passed as an argument is handed over as the
//   system's object it wraps. An object of this process (a CDispatchObject) is served for the
//   call (Export), and one of the system's that is this process's own unwraps to it again; any
//   other object answers DISP_E_TYPEMISMATCH.
// - Answers are the platform's: an unknown member is DISP_E_MEMBERNOTFOUND, and a server that is
//   gone (the system's RPC_S_SERVER_UNAVAILABLE, RPC_S_CALL_FAILED, RPC_E_SERVER_DIED...)
//   RPC_E_DISCONNECTED.
// - A call that the object answers RPC_E_SERVERCALL_RETRYLATER (busy) is sent again by the
//   platform's rules (busy_server.h; RetryBusyCall below), and answers RPC_E_CALL_REJECTED when
//   they give it up.
// - When the thread's COM ends (its last CoUninitialize), every wrapper of the thread lets its
//   object go; later calls answer RPC_E_DISCONNECTED.
IDispatch* Wrap(void* dispatch);

// The system's IDispatch of an object of this process, a new reference: GetIDsOfNames and Invoke
// over the member table of a CDispatchObject (ids are positions in it, no type library), the
// arguments handed over in call order. One system object stands for an object as long as it is
// served (held by the system or anyone): exported again meanwhile, the object is the same system
// object, so that other processes see one object with one identity. Null for an object that is
// no CDispatchObject.
void* Export(IUnknown* object);

// Lets go of every object the calling thread's wrappers hold.
void DisconnectThread();

// The thread's message filter decides on a call that a busy server refused (com_runtime_winapi.h,
// RetryDecision): the platform's rules (busy_server.h), a retry later tried again after pauses
// growing from 5 to 100 ms (the system takes those under 100 ms as at once) until the retry time
// has passed, then the busy dialog's question; a call refused outright is given up at once.
std::int32_t RetryBusyCall(std::uint32_t elapsedMs, std::uint32_t rejectType);

}  // namespace com_client
