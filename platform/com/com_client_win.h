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
//   system's object it wraps. An object of this process is not served to others by this client:
//   passing one answers DISP_E_TYPEMISMATCH.
// - Answers are the platform's: an unknown member is DISP_E_MEMBERNOTFOUND, and a server that is
//   gone (the system's RPC_S_SERVER_UNAVAILABLE, RPC_S_CALL_FAILED, RPC_E_SERVER_DIED...)
//   RPC_E_DISCONNECTED.
// - When the thread's COM ends (its last CoUninitialize), every wrapper of the thread lets its
//   object go; later calls answer RPC_E_DISCONNECTED.
IDispatch* Wrap(void* dispatch);

// Lets go of every object the calling thread's wrappers hold.
void DisconnectThread();

}  // namespace com_client
