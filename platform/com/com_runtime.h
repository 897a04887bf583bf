#pragma once
// COM between processes. The transport is a D-Bus message bus (sd-bus over a dbus-daemon); the
// calls keep the shape and the result codes that Windows gives them. (The Windows build's client
// calls are the system's own, with the same contract: com_runtime_win.cpp, com_client_win.h.)
//
// - A thread calls CoInitialize (or CoInitializeEx) before any other call here and
//   CoUninitialize when done; calls on a thread that has not initialised answer
//   CO_E_NOTINITIALIZED. Each thread has its own bus connection, made on first need; objects
//   and proxies belong to the thread that made them, as in a single-threaded apartment. The
//   apartment ends with its thread (the main thread's before static objects are destroyed):
//   COM state a static object keeps is released harmlessly after it (its proxies answer
//   RPC_E_DISCONNECTED, CoUninitialize does nothing, CoInitialize answers E_UNEXPECTED).
// - Running object table: a server registers its running object (RegisterActiveObject) and
//   its class object (CoRegisterClassObject) by owning a well-known bus name derived from the
//   class identifier. GetActiveObject asks the owner of that name; the bus drops the name when
//   the process dies, so a crashed server is never running. A second process registering the
//   same class waits behind the first and takes over when it goes.
// - Activation: CoCreateInstance asks a running class object for a new instance, or starts the
//   server named by the default value of HKEY_CLASSES_ROOT\CLSID\{...}\LocalServer32 (split by
//   Windows' command-line rules, its program mapped from its Windows path and found whatever
//   the letter case of its names, as Windows finds it, started directly
//   with "-Embedding" appended, as a process of its own that outlives its client) and waits,
//   bounded, for it to register its class object.
// - Calls: an object of another process is reached through a proxy (an IDispatch whose Invoke
//   is one synchronous bus call; its QueryInterface answers from the interface list that came
//   with the reference). A call waits until its deadline (below); when the server goes, the
//   pending call and every later call on its objects answer RPC_E_DISCONNECTED. A served
//   object whose Invoke answers RPC_E_SERVERCALL_RETRYLATER is busy: the call is sent again
//   after short pauses until the retry time is up; then, when the thread's OLE message filter
//   has its busy dialog on, the user is asked whether to keep waiting, and otherwise (or on
//   No) the call answers RPC_E_CALL_REJECTED. Interface references in VARIANTs (VT_DISPATCH,
//   VT_UNKNOWN) cross as proxies; an object a served member answers is served from then on,
//   until its last remote reference is released or its holder leaves the bus.
// - While a thread waits for an answer, it serves calls that come in (a server calling back,
//   for one), so a call being served may itself call out and wait.
// - Which bus: DADERUD_BUS_ADDRESS when set, else the session bus, else a private bus of the
//   user's, started on first need and found again by later processes (com_bus.h).
//
// - Deadlines: a call waits for its reply at most its deadline, then answers RPC_E_TIMEOUT
//   (the late reply is dropped). DADERUD_COM_CALL_TIMEOUT_MS sets them, in milliseconds, as
//   entries "kind=ms" or "Member=ms" separated by commas, over the defaults
//   "get=30000,put=30000,call=300000,Run=3600000": property reads (and the runtime's own
//   calls), property writes, methods, and members by name (any case), such as Run, which
//   runs a program that may draw for minutes; a bare number sets all of them; 0 waits
//   without bound.
//
// Settings: DADERUD_COM_ACTIVATION_TIMEOUT_MS (default 30000) bounds the wait for a started
// server; DADERUD_COM_RETRY_TIMEOUT_MS (default 10000) bounds the retries of a busy server;
// DADERUD_COM_SERVER_LOG names a file for the output of started servers (default: none);
// DADERUD_COM_DIRECT=0 keeps every call on the bus, without direct connections (com_apartment.h).

#include "platform/com/com_types.h"
#include "platform/com/unknown.h"

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();

// The running object registered for clsid, or MK_E_UNAVAILABLE.
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** unknown);

// A new object of class clsid, asked for interface iid. Only local servers are started
// (CLSCTX_LOCAL_SERVER, or CLSCTX_ALL); aggregation is refused (CLASS_E_NOAGGREGATION).
// REGDB_E_CLASSNOTREG when the class has no LocalServer32 program; CO_E_SERVER_EXEC_FAILURE
// when the program cannot be started, exits before it registers, or does not register in time
// (the started process is then ended).
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsContext, REFIID iid,
                         void** object);

// The class object of a server: CoCreateInstance in another process reaches CreateInstance.
inline constexpr IID IID_IClassFactory = MakeGuid("00000001-0000-0000-C000-000000000046");
struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// Server side. A registration is held until revoked (or the process ends); the cookie names it.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD clsContext, DWORD flags,
                              DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD flags, DWORD* registration);
HRESULT RevokeActiveObject(DWORD registration, void* reserved);

// Serves incoming calls on this thread until CoStopServing is called (from a call being
// served, for example Quit); answers the exit code given there, or -1 when the bus cannot be
// reached or goes away. A stop asked for before serving ends the next serving at once.
int CoServeCalls();
void CoStopServing(int exitCode);

// The deadline of a call of member with flags (see Deadlines above), in milliseconds;
// 0xFFFFFFFF when it waits without bound. A server that waits on work for a call uses it too.
DWORD CoCallTimeout(LPCOLESTR member, WORD flags);

// What CoWaitForMultipleHandles waits on. On Linux a file descriptor, signalled when it is
// readable (a pidfd becomes readable when its process exits); on Windows a kernel object's
// HANDLE (a process, a thread, an event...), signalled as the system signals it.
#ifdef _WIN32
using WaitHandle = void*;
#else
using WaitHandle = int;
#endif

// Waits until one of the handles is signalled, serving incoming calls meanwhile, as a server
// does while it waits on work. timeoutMs of 0xFFFFFFFF waits without bound. index receives the
// position of the signalled handle (the first, when several are). Answers S_OK when one is
// signalled and S_FALSE when the time passed first (Windows' own call answers
// RPC_S_CALLPENDING then); E_INVALIDARG for no handles, E_POINTER for no index,
// CO_E_NOTINITIALIZED on a thread without COM, and on Windows the system's answer for a handle
// that is none (the wait's error, 0x80070006 for a closed one). flags are ignored.
HRESULT CoWaitForMultipleHandles(DWORD flags, DWORD timeoutMs, ULONG count,
                                 const WaitHandle* handles, DWORD* index);
