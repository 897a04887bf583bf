// The COM client of the Windows build against a real local server of another process
// (com_test_server.exe, registered here in the test's own Wine prefix): activation, the running
// object, calls by name with their arguments in order, texts, arrays, objects both ways, the
// member ids kept per object, failures, a server that dies, and the end of the thread's COM.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx/message_filter.h"
#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"
#include "platform/com/dispatch_object.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/registry/registry.h"
#include "tests/support/test_ui.h"
#include "tests/windows/com_test_support.h"

namespace {

// Activation takes the binary id while the registry is given kClassText, so the two must spell the
// same GUID and be changed together.
constexpr CLSID kServerClass = MakeGuid("5D2F3B1A-6C4E-4F8A-9B7D-2E1C0A9F8D61");
// Differs from kServerClass in its last digit alone and is never registered, so that activating it
// has to fail.
constexpr CLSID kUnregisteredClass = MakeGuid("5D2F3B1A-6C4E-4F8A-9B7D-2E1C0A9F8D62");
constexpr char16_t kClassText[] = u"{5D2F3B1A-6C4E-4F8A-9B7D-2E1C0A9F8D61}";
// The same server under a class of its own, for the server that dies: Wine keeps the class
// object of a server that died registered, so that class cannot be activated again.
constexpr CLSID kCrashingClass = MakeGuid("5D2F3B1A-6C4E-4F8A-9B7D-2E1C0A9F8D63");
constexpr char16_t kCrashingClassText[] = u"{5D2F3B1A-6C4E-4F8A-9B7D-2E1C0A9F8D63}";
constexpr char16_t kProgId[] = u"Daderud.ComClientTest";

using daderud_test::SetClassesDefault;
using daderud_test::Text;

// The elements start zeroed and the tests count on it: a BSTR nobody sets stays null and a VARIANT
// nobody sets stays VT_EMPTY.
CComVariant Array(VARTYPE vt, LONG lowerBound, ULONG count) {
    CComVariant v;
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = SafeArrayCreateVector(vt, lowerBound, count);
    return v;
}

// An object of this process.
class LocalObject : public CDispatchObject {
public:
    LocalObject() {
        AddProperty(u"Name", [](VARIANT* result) {
            PutText(result, u"local");
            return S_OK;
        });
    }
};

// Each test runs with COM initialised on its thread and the server's application object in
// m_server. The tests expect a server in its starting state: its name is "application" and
// Refusals counts from zero, so a server left over from the test before would upset the numbers.
class ComClientTest : public testing::Test {
protected:
    // googletest runs this once per suite, so once more for BusyServerTest, which inherits it;
    // writing the same registration again does no harm. Both classes name the same executable.
    static void SetUpTestSuite() {
        for (const char16_t* clsid : {kClassText, kCrashingClassText}) {
            daderud_test::RegisterLocalServer(clsid, DADERUD_COM_TEST_SERVER);
        }
        // CLSIDFromProgID finds the class through the default value of the CLSID key under the
        // program id.
        SetClassesDefault(std::u16string(kProgId) + u"\\CLSID", kClassText);
    }

    void SetUp() override {
        // S_OK and not S_FALSE: a thread on which an earlier test left COM initialised would be
        // noticed here.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&m_server)),
                  S_OK);
    }

    void TearDown() override {
        // googletest calls TearDown even after a failed SetUp, and then there may be no server to
        // quit.
        if (m_server) {
            EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, S_OK);
        }
        // Released by hand because the member itself is destroyed only after TearDown, when the
        // thread's COM has already ended.
        m_server.Release();
        CoUninitialize();
    }

    // Invoke takes the member's name, so the lookup of its id happens behind it. The arguments are
    // given in the order of the call. No EXCEPINFO is passed, so a test that wants the texts of an
    // exception has to call Invoke itself.
    static std::pair<HRESULT, CComVariant> Call(IDispatch* object, const char16_t* name,
                                                std::vector<CComVariant> args,
                                                WORD flags = DISPATCH_METHOD) {
        CComVariant result;
        const HRESULT hr = object->Invoke(name, flags, args.data(), static_cast<UINT>(args.size()),
                                          result.Receive(), nullptr);
        return {hr, result};
    }

    static CComVariant Get(IDispatch* object, const char16_t* name) {
        auto [hr, result] = Call(object, name, {}, DISPATCH_PROPERTYGET);
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT: after a
        // failed read the test goes on with whatever result holds.
        EXPECT_EQ(hr, S_OK) << "reading "
                            << std::string(name, name + std::char_traits<char16_t>::length(name));
        return result;
    }

    CComPtr<IDispatch> m_server;
};

TEST_F(ComClientTest, ActivationAndTheRunningObjectAreTheSystemsOwn) {
    CLSID fromProgId{};
    ASSERT_EQ(CLSIDFromProgID(kProgId, &fromProgId), S_OK);
    EXPECT_EQ(fromProgId, kServerClass);

    // The running object is the server's application, the object activation answered.
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(GetActiveObject(kServerClass, nullptr, &unknown), S_OK);
    CComPtr<IDispatch> active;
    ASSERT_EQ(unknown.QueryInterface(IID_IDispatch, active), S_OK);
    // Written through the running object and read through m_server: the new name can show up there
    // only if both lead to the same application.
    EXPECT_EQ(Call(active.get(), u"Name", {CComVariant(u"renamed")}, DISPATCH_PROPERTYPUT).first,
              S_OK);
    EXPECT_EQ(Text(Get(m_server.get(), u"Name")), u"renamed");

    // A second activation reaches the same running server.
    CComPtr<IDispatch> again;
    ASSERT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&again)),
              S_OK);
    EXPECT_EQ(Text(Get(again.get(), u"Name")), u"renamed");
}

TEST_F(ComClientTest, ActivationFailuresAreTheSystemsAnswers) {
    CComPtr<IDispatch> none;
    EXPECT_EQ(CoCreateInstance(kUnregisteredClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(none);
    CComPtr<IUnknown> notRunning;
    EXPECT_EQ(GetActiveObject(kUnregisteredClass, nullptr, &notRunning), MK_E_UNAVAILABLE);
    EXPECT_FALSE(notRunning);
    // The interface is asked of the object the class creates, not of its class object, so
    // IClassFactory is refused although the server is running.
    EXPECT_EQ(CoCreateInstance(kServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IClassFactory,
                               reinterpret_cast<void**>(&none)),
              E_NOINTERFACE);

    // A thread whose COM is not initialised is told so.
    HRESULT created = S_OK;
    HRESULT active = S_OK;
    // COM is initialised per thread, so a new thread has none whatever SetUp did. Both results
    // start as S_OK, which would fail the checks if the calls did not set them, and join makes
    // them readable here.
    std::thread([&] {
        CComPtr<IDispatch> object;
        created = CoCreateInstance(kServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object));
        CComPtr<IUnknown> unknown;
        active = GetActiveObject(kServerClass, nullptr, &unknown);
    }).join();
    EXPECT_EQ(created, CO_E_NOTINITIALIZED);
    EXPECT_EQ(active, CO_E_NOTINITIALIZED);
}

TEST_F(ComClientTest, ArgumentsArriveInCallOrderWithTheirKinds) {
    auto [hr, result] = Call(m_server.get(), u"Describe",
                             {CComVariant(std::int16_t{7}), CComVariant(LONG{-5}), CComVariant(2.5),
                              CComVariant(true), CComVariant(u"abc"), CComVariant()});
    ASSERT_EQ(hr, S_OK);
    // Each argument is described as its VARTYPE number, a colon and its value: 2 is VT_I2, 3
    // VT_I4, 5 VT_R8, 11 VT_BOOL, 8 VT_BSTR and 0 VT_EMPTY, which has no value.
    EXPECT_EQ(Text(result), u"2:7|3:-5|5:2.5|11:true|8:abc|0:");
}

TEST_F(ComClientTest, TextsComeBackWhole) {
    // A zero inside the text, characters outside ASCII with one that takes a surrogate pair, and
    // no text at all. The first needs its length of 3, or it would end at the zero.
    const std::u16string texts[] = {std::u16string(u"a\0b", 3), u"Réacteur 漢字 \U0001F600", u""};
    for (const std::u16string& text : texts) {
        auto [hr, result] = Call(m_server.get(), u"Echo", {CComVariant(std::u16string_view(text))});
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(Text(result), text);
    }
}

TEST_F(ComClientTest, ArraysCrossAsTheSystemsSafeArrays) {
    CComVariant doubles = Array(VT_R8, 0, 2);
    static_cast<double*>(doubles.parray->pvData)[0] = 1.5;
    static_cast<double*>(doubles.parray->pvData)[1] = -2;
    CComVariant longs = Array(VT_I4, 1, 3);
    for (LONG i = 0; i < 3; ++i) {
        // pvData counts from zero whatever the lower bound is, so i = 0 is the element with index
        // 1 here.
        static_cast<LONG*>(longs.parray->pvData)[i] = 100000 * (i + 1);
    }
    CComVariant shorts = Array(VT_I2, 0, 2);
    static_cast<std::int16_t*>(shorts.parray->pvData)[0] = 1;
    static_cast<std::int16_t*>(shorts.parray->pvData)[1] = -32768;
    CComVariant texts = Array(VT_BSTR, 0, 3);
    // Element 1 is left null on purpose; it has to be described like an empty text, "8:". The
    // array owns the strings stored in it.
    static_cast<BSTR*>(texts.parray->pvData)[0] = SysAllocString(u"Width");
    static_cast<BSTR*>(texts.parray->pvData)[2] = SysAllocStringLen(u"x\0y", 3);
    CComVariant mixed = Array(VT_VARIANT, 0, 2);
    LONG index = 0;
    CComVariant first(u"=GUARD(2)");
    // SafeArrayPutElement stores a copy, so first and second still own their values.
    ASSERT_EQ(SafeArrayPutElement(mixed.parray, &index, &first), S_OK);
    index = 1;
    CComVariant second(LONG{4});
    ASSERT_EQ(SafeArrayPutElement(mixed.parray, &index, &second), S_OK);
    CComVariant empty = Array(VT_R8, 0, 0);

    // The cases refer to the arrays above instead of copying them. In a description 8192 is
    // VT_ARRAY, the number after the plus the element type and the one after the @ the lower
    // bound, so longs shows @1. The description of texts holds a zero character and is therefore
    // given its full length, 28.
    const struct {
        const CComVariant& array;
        std::u16string described;
    } cases[] = {
        {doubles, u"8192+5:1@0[5:1.5,5:-2]"},
        {longs, u"8192+3:1@1[3:100000,3:200000,3:300000]"},
        {shorts, u"8192+2:1@0[2:1,2:-32768]"},
        {texts, std::u16string(u"8192+8:1@0[8:Width,8:,8:x\0y]", 28)},
        {mixed, u"8192+12:1@0[8:=GUARD(2),3:4]"},
        {empty, u"8192+5:1@0[]"},
    };
    for (const auto& c : cases) {
        // Prints VT_ARRAY plus the element type, for example 8197 for VT_R8; doubles and empty
        // both show that number.
        SCOPED_TRACE(c.array.vt);
        auto [hr, described] = Call(m_server.get(), u"Describe", {c.array});
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(Text(described), c.described);

        // And back: the answer is the platform's array, equal to what was sent.
        auto [echoed, back] = Call(m_server.get(), u"Echo", {c.array});
        ASSERT_EQ(echoed, S_OK);
        ASSERT_EQ(back.vt, c.array.vt);
        const SAFEARRAY& sent = *c.array.parray;
        const SAFEARRAY& got = *back.parray;
        ASSERT_EQ(got.vt, sent.vt);
        EXPECT_EQ(got.lLbound, sent.lLbound);
        ASSERT_EQ(got.cElements, sent.cElements);
        for (ULONG i = 0; i < sent.cElements; ++i) {
            // SafeArrayGetElement counts from the lower bound, unlike pvData.
            const LONG at = sent.lLbound + static_cast<LONG>(i);
            CComVariant a;
            CComVariant b;
            // Variants and strings are compared by content, because their elements hold pointers,
            // which differ between equal arrays.
            if (sent.vt == VT_VARIANT) {
                ASSERT_EQ(SafeArrayGetElement(c.array.parray, &at, a.Receive()), S_OK);
                ASSERT_EQ(SafeArrayGetElement(back.parray, &at, b.Receive()), S_OK);
                ASSERT_EQ(a.vt, b.vt);
                if (a.vt == VT_BSTR) {
                    EXPECT_EQ(Text(a), Text(b));
                } else {
                    EXPECT_EQ(a.lVal, b.lVal);
                }
            } else if (sent.vt == VT_BSTR) {
                const BSTR x = static_cast<BSTR*>(sent.pvData)[i];
                const BSTR y = static_cast<BSTR*>(got.pvData)[i];
                // SysStringLen answers 0 for a null BSTR, and u"" stands in for its pointer, so a
                // null string that comes back empty counts as equal.
                EXPECT_EQ(std::u16string_view(x == nullptr ? u"" : x, SysStringLen(x)),
                          std::u16string_view(y == nullptr ? u"" : y, SysStringLen(y)));
            }
        }
        // Plain numbers are compared as bytes: 16 for doubles (2 of 8), 12 for longs, 4 for
        // shorts. Another element type in the cases needs its size added here, since whatever is
        // not VT_R8 or VT_I4 is taken as 2 bytes.
        if (sent.vt != VT_BSTR && sent.vt != VT_VARIANT && sent.cElements != 0) {
            const std::size_t size = sent.vt == VT_R8 ? 8 : sent.vt == VT_I4 ? 4 : 2;
            EXPECT_EQ(std::memcmp(sent.pvData, got.pvData, size * sent.cElements), 0);
        }
    }
}

TEST_F(ComClientTest, ObjectsAreWrappedAndUnwrapped) {
    CComVariant child = Get(m_server.get(), u"Child");
    ASSERT_EQ(child.vt, VT_DISPATCH);
    ASSERT_NE(child.pdispVal, nullptr);
    EXPECT_EQ(Text(Get(child.pdispVal, u"Name")), u"child of application");
    CComVariant grandchild = Get(child.pdispVal, u"Child");
    ASSERT_EQ(grandchild.vt, VT_DISPATCH);
    EXPECT_EQ(Text(Get(grandchild.pdispVal, u"Name")), u"child of child of application");

    // Handed back, the server's objects are its own again, not proxies of proxies; in arrays too.
    CComVariant objects = Array(VT_VARIANT, 0, 2);
    LONG at = 0;
    ASSERT_EQ(SafeArrayPutElement(objects.parray, &at, &child), S_OK);
    auto [hr, described] = Call(m_server.get(), u"Describe",
                                {child, CComVariant(static_cast<IDispatch*>(nullptr)), objects});
    ASSERT_EQ(hr, S_OK);
    // 9 is VT_DISPATCH. The array's second element was never set, so it arrives as VT_EMPTY, "0:",
    // and not as a null object.
    EXPECT_EQ(Text(described), u"9:own|9:null|8192+12:1@0[9:own,0:]");
    auto [echoed, same] = Call(m_server.get(), u"Echo", {grandchild});
    ASSERT_EQ(echoed, S_OK);
    ASSERT_EQ(same.vt, VT_DISPATCH);
    EXPECT_EQ(Text(Get(same.pdispVal, u"Name")), u"child of child of application");

    // An object of this process is served to the server as an object of another process.
    CComPtr<IDispatch> local;
    // Attach takes over the reference the new object starts with; assigning it would add one more.
    local.Attach(new LocalObject);
    auto [served, seen] = Call(m_server.get(), u"Describe", {CComVariant(local.get())});
    ASSERT_EQ(served, S_OK);
    EXPECT_EQ(Text(seen), u"9:foreign");
}

TEST_F(ComClientTest, MemberIdsAreLookedUpOncePerNameAndObject) {
    // Reading the counter looks up the name Lookups itself, which before already includes. The
    // first Describe then adds one, and later rounds find both names known, so the sum stays at
    // before + 1.
    const LONG before = Get(m_server.get(), u"Lookups").lVal;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Call(m_server.get(), u"Describe", {CComVariant(LONG{i})}).first, S_OK);
        EXPECT_EQ(Get(m_server.get(), u"Lookups").lVal, before + 1);
    }
    // Another object asks for its own.
    CComVariant child = Get(m_server.get(), u"Child");
    ASSERT_EQ(Call(child.pdispVal, u"Describe", {}).first, S_OK);
    ASSERT_EQ(Call(child.pdispVal, u"Describe", {}).first, S_OK);
    // One lookup for Describe, whose second call uses the kept id, and one for Lookups itself.
    EXPECT_EQ(Get(child.pdispVal, u"Lookups").lVal, 2);
    // A name the object does not have is asked again each time, and never cached as found.
    EXPECT_EQ(Call(child.pdispVal, u"Missing", {}).first, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(child.pdispVal, u"Missing", {}).first, DISP_E_MEMBERNOTFOUND);
    // Two more for the two failed calls of Missing; Lookups is already known, so 2 + 2 = 4.
    EXPECT_EQ(Get(child.pdispVal, u"Lookups").lVal, 4);
}

TEST_F(ComClientTest, PropertiesAndFailuresAnswerAsThePlatformDoes) {
    // A write names its value DISPID_PROPERTYPUT, which the server insists on.
    EXPECT_EQ(Call(m_server.get(), u"Name", {CComVariant(u"Tank 1")}, DISPATCH_PROPERTYPUT).first,
              S_OK);
    EXPECT_EQ(Text(Get(m_server.get(), u"Name")), u"Tank 1");
    // A property called as a method, a method read as a property, an unknown member.
    EXPECT_EQ(Call(m_server.get(), u"Name", {}).first, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(m_server.get(), u"Describe", {}, DISPATCH_PROPERTYGET).first,
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(m_server.get(), u"NoSuchMember", {}).first, DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(m_server->Invoke(nullptr, DISPATCH_METHOD, nullptr, 0, nullptr, nullptr),
              E_INVALIDARG);

    EXCEPINFO info;
    CComVariant result;
    // Invoked directly because Call passes no EXCEPINFO; the texts filled in belong to the caller
    // until ClearExcepInfo frees them.
    ASSERT_EQ(m_server->Invoke(u"Fail", DISPATCH_METHOD, nullptr, 0, result.Receive(), &info),
              DISP_E_EXCEPTION);
    EXPECT_EQ(std::u16string(info.bstrSource), u"TestServer");
    EXPECT_EQ(std::u16string(info.bstrDescription), u"The shape is locked — état");
    EXPECT_EQ(info.scode, E_ACCESSDENIED);
    EXPECT_EQ(result.vt, VT_EMPTY);
    ClearExcepInfo(info);
    // Without a place for them, the texts are freed.
    EXPECT_EQ(Call(m_server.get(), u"Fail", {}).first, DISP_E_EXCEPTION);
}

TEST_F(ComClientTest, ADeadServerAnswersDisconnected) {
    CComPtr<IDispatch> crashing;
    ASSERT_EQ(CoCreateInstance(kCrashingClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&crashing)),
              S_OK);
    // Fetched while the server still lives, to see afterwards that its other objects are cut off
    // too.
    CComVariant child = Get(crashing.get(), u"Child");
    ASSERT_EQ(child.vt, VT_DISPATCH);
    // The call in progress, every later one, and those of the server's other objects.
    EXPECT_EQ(Call(crashing.get(), u"Crash", {}).first, RPC_E_DISCONNECTED);
    EXPECT_EQ(Call(crashing.get(), u"Name", {}, DISPATCH_PROPERTYGET).first, RPC_E_DISCONNECTED);
    EXPECT_EQ(Call(child.pdispVal, u"Describe", {CComVariant(u"x")}).first, RPC_E_DISCONNECTED);
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(GetActiveObject(kCrashingClass, nullptr, &unknown), MK_E_UNAVAILABLE);
    // The other server is not touched.
    EXPECT_EQ(Text(Get(m_server.get(), u"Name")), u"application");
}

TEST_F(ComClientTest, TheEndOfTheThreadsComLetsGoOfItsObjects) {
    CComVariant child = Get(m_server.get(), u"Child");
    // A second initialisation is counted; the objects live on until the last one ends.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    // Balances only the second initialisation, so the proxies still work; the next CoUninitialize
    // is the last one and cuts them off.
    CoUninitialize();
    EXPECT_EQ(Text(Get(child.pdispVal, u"Name")), u"child of application");
    CoUninitialize();
    EXPECT_EQ(Call(child.pdispVal, u"Name", {}, DISPATCH_PROPERTYGET).first, RPC_E_DISCONNECTED);
    EXPECT_EQ(Call(m_server.get(), u"Quit", {}).first, RPC_E_DISCONNECTED);
    // The pointers stay valid after COM has ended and merely answer RPC_E_DISCONNECTED, so they
    // can still be released here.
    child.Clear();
    m_server.Release();

    // COM again: the server is still running, and Quit ends it.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CComPtr<IUnknown> unknown;
    ASSERT_EQ(GetActiveObject(kServerClass, nullptr, &unknown), S_OK);
    // Puts the fixture back as TearDown expects it: COM initialised once and m_server set.
    // GetActiveObject starts nothing, so its success shows that the server outlived its client.
    ASSERT_EQ(unknown.QueryInterface(IID_IDispatch, m_server), S_OK);
}

}  // namespace

namespace {

// Has to match the message filter's question, as the tests hand it to ExpectMessage.
const CString kBusyQuestion(
    u"This action cannot be completed because the other program is busy.\n\n"
    u"Do you want to keep waiting for it?");

// A server that turns calls away, through the thread's message filter.
class BusyServerTest : public ComClientTest {
protected:
    void TearDown() override {
        // The base goes first, so that its Quit is still called with the thread's OLE set up.
        ComClientTest::TearDown();
        AfxOleTerm();
    }
    HRESULT ReadName() { return Call(m_server.get(), u"Name", {}, DISPATCH_PROPERTYGET).first; }
    void BusyFor(LONG calls) {
        // A failed ASSERT leaves only this helper, not the test that called it. The server must
        // let this call through even while it is busy, or the state could not be ended early.
        ASSERT_EQ(Call(m_server.get(), u"BusyFor", {CComVariant(calls)}).first, S_OK);
    }
    LONG Refusals() { return Get(m_server.get(), u"Refusals").lVal; }

    daderud_test::TestUi m_ui;  // any message box nobody expects fails the test
};

TEST_F(BusyServerTest, RetriedUntilFreeWithoutAskingWhenTheDialogIsOff) {
    AfxOleInit();
    AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
    BusyFor(8);
    EXPECT_EQ(ReadName(), S_OK);
    // Eight calls turned away and the ninth let in, all within the one ReadName.
    EXPECT_EQ(Refusals(), 8);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

TEST_F(BusyServerTest, RejectedWhenTheTimeIsUpAndNobodyIsAsked) {
    // With no time to retry, the first refusal already counts as time up, and the test need not
    // wait.
    ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
    // No OLE message filter on the thread, then one with its dialog switched off.
    BusyFor(1000000);
    EXPECT_EQ(ReadName(), RPC_E_CALL_REJECTED);
    AfxOleInit();
    AfxOleGetMessageFilter()->EnableBusyDialog(FALSE);
    EXPECT_EQ(ReadName(), RPC_E_CALL_REJECTED);
    EXPECT_TRUE(m_ui.Boxes().empty());
    // Far fewer than 1000000 calls were turned away, so the busy state has to be ended by hand.
    BusyFor(0);
    EXPECT_EQ(ReadName(), S_OK);
}

TEST_F(BusyServerTest, TheUserKeepsWaitingOrGivesUp) {
    ScopedSetting retry("DADERUD_COM_RETRY_TIMEOUT_MS", "0");
    AfxOleInit();  // the busy dialog is on
    BusyFor(2);
    // One answer for each refusal: two calls are turned away, each followed by a question, and the
    // third gets through.
    m_ui.ExpectMessage(kBusyQuestion, IDYES);
    m_ui.ExpectMessage(kBusyQuestion, IDYES);
    EXPECT_EQ(ReadName(), S_OK);
    // ASSERT, because the next line reads the first box.
    ASSERT_EQ(m_ui.Boxes().size(), 2u);
    EXPECT_EQ(m_ui.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));

    BusyFor(5);
    m_ui.ExpectMessage(kBusyQuestion, IDNO);
    EXPECT_EQ(ReadName(), RPC_E_CALL_REJECTED);
    // The boxes add up over the test: two from before and this one. The No at the first refusal
    // ends the call.
    EXPECT_EQ(m_ui.Boxes().size(), 3u);
    // Clears the refusals left from the 5 before TearDown calls Quit.
    BusyFor(0);
}

TEST_F(BusyServerTest, ACallRefusedOutrightIsNotRetried) {
    AfxOleInit();
    ASSERT_EQ(Call(m_server.get(), u"RefuseNext", {}).first, S_OK);
    EXPECT_EQ(ReadName(), RPC_E_CALL_REJECTED);
    // The result is the same as when the time is up, so the count tells them apart: a retry would
    // have got through, as only the next call is refused.
    EXPECT_EQ(Refusals(), 1);
    EXPECT_TRUE(m_ui.Boxes().empty());
}

}  // namespace
