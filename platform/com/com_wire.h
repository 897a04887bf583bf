#pragma once
// How COM values travel in bus messages. Internal to the runtime.
//
// - A VARIANT is the struct (qv): its type, and the value in a bus variant: VT_EMPTY and
//   VT_NULL carry the byte 0, VT_I2 an int16, VT_I4 and VT_ERROR an int32, VT_R8 a double,
//   VT_BOOL a boolean, VT_BSTR its UTF-16 code units as an array of uint16 (so zeros and lone
//   surrogates cross intact), VT_DISPATCH and VT_UNKNOWN an object reference, and an array
//   (VT_ARRAY | element type) a struct of its lower bound and its elements: numbers as one
//   array of the bus type ((ian) for VT_I2, (iai) VT_I4, (iad) VT_R8), texts as an array of
//   arrays of UTF-16 code units ((iaaq)), and elements of any other type each as a VARIANT
//   ((ia(qv))), so that bulk calls carry thousands of numbers and texts cheaply.
// - An object reference is the struct (soasb): the unique bus name of the process that serves
//   the object (empty for a null reference), its object path, the interfaces it answers, and
//   whether that list is complete (then a proxy answers QueryInterface without asking).

#include <systemd/sd-bus.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/variant.h"

namespace com_internal {

// The bus names, paths and interface of the runtime.
inline constexpr const char* kInterface = "org.daderud.Com";
inline constexpr const char* kServerPath = "/org/daderud/Com";
inline constexpr const char* kObjectPathPrefix = "/org/daderud/Com/o";
// The well-known name owned while a class object (CoRegisterClassObject) or a running object
// (RegisterActiveObject) of clsid is registered.
std::string ClassBusName(REFCLSID clsid);
std::string ActiveBusName(REFCLSID clsid);

// The text of an identifier for the bus ("{...}"), and back.
std::string GuidText(REFGUID guid);
bool ParseGuidText(const char* text, GUID& guid);

struct WireRef {
    std::string owner;  // empty: no object
    std::string path;
    std::vector<IID> interfaces;
    bool complete = false;
};

// Turns interface references into wire references and back, for one peer.
class RefMarshaller {
public:
    // The wire reference of object, sent to the peer (a reference the peer now holds).
    virtual HRESULT Marshal(IUnknown* object, WireRef& ref) = 0;
    // A new reference to what ref names: a proxy, or a local object (null for a null ref).
    virtual HRESULT Unmarshal(const WireRef& ref, IUnknown** object) = 0;

protected:
    ~RefMarshaller() = default;
};

struct MessageUnref {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using MessagePtr = std::unique_ptr<sd_bus_message, MessageUnref>;

// Appends or reads one VARIANT (type "(qv)"). A failed read leaves value VT_EMPTY; types that
// cannot travel answer DISP_E_BADVARTYPE, a damaged message E_UNEXPECTED.
HRESULT AppendVariant(sd_bus_message* m, const VARIANT& value, RefMarshaller& refs);
HRESULT ReadVariant(sd_bus_message* m, VARIANT& value, RefMarshaller& refs);

// The most bytes a message may have on the runtime's buses: the bus configuration of a private
// bus sets the daemon's limit to it (com_bus.h), and a sender refuses a call or a reply whose
// values would make it larger, with DISP_E_OVERFLOW, rather than have the daemon drop its
// connection. The body may take all but kMessageHeaderRoom of it.
inline constexpr std::size_t kMaxMessageBytes = 32u << 20;
inline constexpr std::size_t kMessageHeaderRoom = 64u << 10;
// An upper bound of the bytes value takes in a message body (alignment included).
std::size_t WireBytes(const VARIANT& value);
std::size_t WireBytes(std::u16string_view text);
// S_OK when a body of bytes fits in a message; DISP_E_OVERFLOW otherwise.
HRESULT CheckWireBytes(std::size_t bytes);

// UTF-16 text as an array of uint16 ("aq").
HRESULT AppendText(sd_bus_message* m, std::u16string_view text);
HRESULT ReadText(sd_bus_message* m, BSTR* text);

HRESULT AppendRef(sd_bus_message* m, const WireRef& ref);
HRESULT ReadRef(sd_bus_message* m, WireRef& ref);

// An HRESULT for a failure of an sd-bus call (a negative errno).
HRESULT FromErrno(int r);

}  // namespace com_internal
