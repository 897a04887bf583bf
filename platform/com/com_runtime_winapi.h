#pragma once
// The ole32 and oleaut32 calls of COM between processes in the Windows build, through plain types
// only (com_runtime_winapi.cpp alone includes <windows.h>). An object is the system's interface
// pointer, opaque here; texts are oleaut32's BSTRs (the platform's BSTRs in the Windows build).
// Kinds of values (VT_*) have the same numbers on both sides.

#include <cstdint>

namespace comwin {

// A SAFEARRAY of oleaut32's, opaque here.
struct Array;

// One value of an automation call. Which member holds it follows from vt: i2 for VT_I2 and
// VT_BOOL, i4 for VT_I4 and VT_ERROR, r8 for VT_R8, text for VT_BSTR, object (the system's
// IDispatch) for VT_DISPATCH and VT_UNKNOWN, array for VT_ARRAY | element kind. A value handed
// to the bridge as an argument is only read; a value the bridge hands back is owned by the
// receiver (ClearValue frees it).
struct Value {
    std::uint16_t vt = 0;
    union {
        std::int16_t i2;
        std::int32_t i4;
        double r8;
        char16_t* text;
        void* object;
        Array* array;
    };
};

// What a call that answered DISP_E_EXCEPTION said: the texts (oleaut32's BSTRs, possibly null)
// belong to the receiver.
struct Failure {
    std::uint16_t code = 0;
    std::int32_t scode = 0;
    char16_t* source = nullptr;
    char16_t* description = nullptr;
};

std::int32_t Initialize(std::uint32_t coInit);
void Uninitialize();

// The calling thread's message filter (CoRegisterMessageFilter): a call that the server refused
// (rejectType 1, SERVERCALL_REJECTED) or asked to retry later (2, SERVERCALL_RETRYLATER) asks
// decide, with the milliseconds since the call was first sent, for what RetryRejectedCall
// answers: -1 gives the call up (it fails with RPC_E_CALL_REJECTED), a number below 100 tries
// again at once, another one after that many milliseconds. Incoming calls are all handled.
using RetryDecision = std::int32_t (*)(std::uint32_t elapsedMs, std::uint32_t rejectType);
std::int32_t RegisterMessageFilter(RetryDecision decide);
void RevokeMessageFilter();
// Waits ms milliseconds, handling the thread's window messages (and so the calls that come in)
// meanwhile.
void Pause(std::uint32_t ms);

// A new object of the class (16 bytes), as its IDispatch.
std::int32_t CreateInstance(const void* clsid, std::uint32_t context, void** dispatch);
// The running object of the class, as its IDispatch.
std::int32_t GetActive(const void* clsid, void** dispatch);
void Release(void* object);
// Whether the system's object answers QueryInterface for the interface (16 bytes): S_OK, else
// the system's answer (the interface it answers is let go of at once).
std::int32_t QueryFor(void* object, const void* iid);

// The DISPID of the member name of the object (GetIDsOfNames with one name).
std::int32_t MemberId(void* dispatch, const char16_t* name, std::int32_t* id);
// Invoke of member id: args in call order (reversed here into DISPPARAMS; a property write's last
// argument is its value, named DISPID_PROPERTYPUT). result may be null. failure is filled when
// the call answers DISP_E_EXCEPTION.
std::int32_t Invoke(void* dispatch, std::int32_t id, std::uint16_t flags, const Value* args,
                    std::uint32_t count, Value* result, Failure* failure);
// Frees what a value the bridge handed back holds.
void ClearValue(Value* value);

// One-dimensional arrays. NewArray makes one of count zero elements of kind vt (VT_I2, VT_I4,
// VT_R8, VT_BOOL, VT_BSTR, VT_VARIANT), null when it cannot. ArrayShape answers false for an array
// of more than one dimension. ArrayData is the first element (the elements lie one after the
// other). PutArrayValue copies value into element i of a VT_VARIANT array; TakeArrayValue moves
// element i out of one, leaving it empty.
Array* NewArray(std::uint16_t vt, std::int32_t lowerBound, std::uint32_t count);
void FreeArray(Array* array);
bool ArrayShape(Array* array, std::uint16_t* vt, std::int32_t* lowerBound, std::uint32_t* count);
void* ArrayData(Array* array);
std::int32_t PutArrayValue(Array* array, std::uint32_t i, const Value& value);
std::int32_t TakeArrayValue(Array* array, std::uint32_t i, Value* value);

// A copy of value that the receiver owns (texts, arrays and objects copied or referenced anew).
std::int32_t CopyValue(const Value& value, Value* copy);

// Serving. An object of this process, as the system's IDispatch reaches it: member ids come from
// MemberId; Invoke has the arguments in call order (a property write's value last), which the
// callee may move out of (the bridge frees what is left), and fills result (when not null) with
// a value the bridge then owns.
class Served {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual std::int32_t MemberId(const char16_t* name, std::int32_t* id) = 0;
    virtual std::int32_t Invoke(std::int32_t id, std::uint16_t flags, Value* args,
                                std::uint32_t count, Value* result, Failure* failure) = 0;
    // Whether the object answers the interface (16 bytes) besides IUnknown and IDispatch; the
    // system's IDispatch then answers QueryInterface for it with itself (an interface the system
    // is to carry to other processes needs Interface\{iid}\ProxyStubClsid32 in the registry,
    // PSDispatch's {00020420-0000-0000-C000-000000000046} for a dispatch interface).
    virtual bool Supports(const void* iid) = 0;

protected:
    ~Served() = default;
};
// The system's IDispatch for served, a new reference (it holds one of served's).
void* Serve(Served* served);
// The object of this process behind the system's IDispatch (one Serve made), else null.
Served* ServedBehind(void* dispatch);
// A new reference to the system's IDispatch that Serve made, when it is still served (not yet
// let go of by everyone); else null. dispatch need not be live: it is only compared with those
// that are.
void* ServedAgain(void* dispatch);

// A class object of this process: CreateInstance answers the system's IDispatch of a new object.
class ServedClass {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual std::int32_t CreateInstance(void** dispatch) = 0;
    virtual std::int32_t LockServer(bool lock) = 0;

protected:
    ~ServedClass() = default;
};
// CoRegisterClassObject and CoRevokeClassObject with the system's class object for served.
std::int32_t RegisterClassObject(const void* clsid, ServedClass* served, std::uint32_t context,
                                 std::uint32_t flags, std::uint32_t* cookie);
std::int32_t RevokeClassObject(std::uint32_t cookie);
// RegisterActiveObject and RevokeActiveObject of the system's object dispatch.
std::int32_t RegisterActive(void* dispatch, const void* clsid, std::uint32_t flags,
                            std::uint32_t* registration);
std::int32_t RevokeActive(std::uint32_t registration);

// CoWaitForMultipleHandles (no flags) on the system's handles: S_OK with the position of the
// signalled one in index, RPC_S_CALLPENDING when the time passed first, else the system's
// failure. The thread's messages, and so the calls that come in, are handled meanwhile.
std::int32_t WaitForHandles(std::uint32_t timeoutMs, std::uint32_t count, void* const* handles,
                            std::uint32_t* index);

// Handles the calling thread's window messages, and so the calls that come in, until StopServing
// (from any thread) and then until every object served has been let go of (the answer to the
// call that asked for the stop is sent meanwhile), at most 5 seconds more; answers the code given
// there. A stop asked for before serving ends the next serving as soon as nothing is served.
int ServeCalls();
void StopServing(int exitCode);

}  // namespace comwin
