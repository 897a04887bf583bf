// Calls between processes: values both ways, objects as references, failures, dead servers.

#include <systemd/sd-bus.h>

#include <signal.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/afx/settings.h"
#include "platform/com/com_apartment.h"
#include "platform/com/com_bus.h"
#include "platform/com/dispatch_object.h"
#include "tests/platform/com/com_runtime_fixture.h"
#include "tests/platform/com/counted_object.h"

namespace {

using namespace com_test;
using namespace std::string_literals;

class CallsTest : public ComRuntimeTest {
protected:
    void SetUp() override {
        ComRuntimeTest::SetUp();
        m_server = StartServer();
        m_app = Attach();
        ASSERT_TRUE(m_app);
    }
    void TearDown() override {
        m_app.Release();
        ComRuntimeTest::TearDown();
    }

    daderud_test::ChildProcess m_server;
    CComPtr<IDispatch> m_app;
};

std::vector<std::u16string> Texts() {
    std::u16string big;
    for (int i = 0; i < 32 * 1024; ++i) {
        big += static_cast<char16_t>(u'a' + i % 26);
    }
    big[1000] = 0;
    return {
        u"",
        u"plain",
        u"\"quoted\" and 'single'",
        u"C:\\Program Files\\Daderud\\bin;C:\\Daderud\\Debug;",
        u"line 1\nline 2\r\nline 3\r",
        u"\0"s,
        u"zero\0inside\0\0twice"s,
        u"-leading dash",
        u"\u00e9\u00df\u6c34\U0001F600",
        std::u16string(1, static_cast<char16_t>(0xD800)) + u"lone surrogates" +
            static_cast<char16_t>(0xDC00),
        big,
    };
}

TEST_F(CallsTest, TextsCrossIntactBothWays) {
    for (const std::u16string& text : Texts()) {
        SCOPED_TRACE(text.size());
        CComVariant echoed;
        ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(text)}, &echoed));
        EXPECT_EQ(text, TextOf(echoed));
        ASSERT_EQ(S_OK, Call(m_app.get(), u"Text", DISPATCH_PROPERTYPUT, {CComVariant(text)}));
        CComVariant read;
        ASSERT_EQ(S_OK, Call(m_app.get(), u"Text", DISPATCH_PROPERTYGET, {}, &read));
        EXPECT_EQ(text, TextOf(read));
    }
}

// A message larger than the bus carries is refused by its sender, and both ends go on: a
// request as a failed call, a reply as a failed call's answer.
TEST_F(CallsTest, MessagesTooLargeForTheBusAreRefusedByTheirSender) {
    const std::u16string longName(100000, u'n');
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Text", DISPATCH_PROPERTYPUT, {CComVariant(longName)}));
    CComVariant copies;
    // 100 copies (20 MB) travel; 200 (40 MB) are more than a message may hold.
    ASSERT_EQ(S_OK,
              Call(m_app.get(), u"Repeat", DISPATCH_METHOD, {CComVariant(LONG{100})}, &copies));
    EXPECT_EQ(100u, copies.parray->cElements);
    copies.Clear();
    EXPECT_EQ(DISP_E_OVERFLOW,
              Call(m_app.get(), u"Repeat", DISPATCH_METHOD, {CComVariant(LONG{200})}, &copies));
    EXPECT_EQ(VT_EMPTY, copies.vt);
    const std::u16string huge(20u << 20, u'h');  // 40 MB of UTF-16
    CComVariant echoed;
    EXPECT_EQ(DISP_E_OVERFLOW,
              Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(huge)}, &echoed));
    // The server is still on the bus and answers.
    EXPECT_LT(0, LongOf(m_app.get(), u"Pid"));
}

TEST_F(CallsTest, ScalarsAndArraysKeepTheirKindAndValue) {
    const CComVariant scalars[] = {
        CComVariant(),
        CComVariant(std::int16_t{-32768}),
        CComVariant(LONG{-2147483647 - 1}),
        CComVariant(6.02214076e23),
        CComVariant(-0.0),
        CComVariant(true),
        CComVariant(false),
    };
    for (const CComVariant& v : scalars) {
        SCOPED_TRACE(v.vt);
        CComVariant back;
        ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {v}, &back));
        ASSERT_EQ(v.vt, back.vt);
        EXPECT_EQ(0, std::memcmp(&v.dblVal, &back.dblVal, sizeof(double)));
    }

    // Addresses as shorts from index 1, and a variant array holding a text array: the shapes
    // of bulk cell calls.
    VARIANT shorts;
    VariantInit(&shorts);
    shorts.vt = VT_ARRAY | VT_I2;
    shorts.parray = SafeArrayCreateVector(VT_I2, 1, 3);
    for (LONG i = 1; i <= 3; ++i) {
        const std::int16_t value = static_cast<std::int16_t>(-i);
        SafeArrayPutElement(shorts.parray, &i, &value);
    }
    VARIANT texts;
    VariantInit(&texts);
    texts.vt = VT_ARRAY | VT_BSTR;
    texts.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG zero = 0;
    LONG one = 1;
    SafeArrayPutElement(texts.parray, &zero, CComBSTR(u"=Width*0.5").get());
    SafeArrayPutElement(texts.parray, &one, CComBSTR(u"a\0b"s).get());
    VARIANT mixed;
    VariantInit(&mixed);
    mixed.vt = VT_ARRAY | VT_VARIANT;
    mixed.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    const CComVariant number(LONG{7});
    SafeArrayPutElement(mixed.parray, &zero, &number);
    SafeArrayPutElement(mixed.parray, &one, &texts);
    const CComVariant arg(mixed);
    VariantClear(&mixed);
    VariantClear(&texts);

    CComVariant back;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(shorts)}, &back));
    VariantClear(&shorts);
    ASSERT_EQ(VT_ARRAY | VT_I2, back.vt);
    ASSERT_EQ(3u, back.parray->cElements);
    EXPECT_EQ(1, back.parray->lLbound);
    EXPECT_EQ(-3, static_cast<const std::int16_t*>(back.parray->pvData)[2]);

    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {arg}, &back));
    ASSERT_EQ(VT_ARRAY | VT_VARIANT, back.vt);
    const auto* items = static_cast<const VARIANT*>(back.parray->pvData);
    EXPECT_EQ(7, items[0].lVal);
    ASSERT_EQ(VT_ARRAY | VT_BSTR, items[1].vt);
    EXPECT_EQ(u"a\0b"s, std::u16string(static_cast<BSTR*>(items[1].parray->pvData)[1], 3));
    EXPECT_EQ(VT_EMPTY, items[2].vt);
}

// Arrays of numbers and of texts travel packed, the others element by element; each comes
// back with its kind, its lower bound and every element, also empty, also with a null text.
TEST_F(CallsTest, ArraysOfEveryKindComeBackWhole) {
    const auto echo = [this](SAFEARRAY* array) {
        VARIANT raw;
        VariantInit(&raw);
        raw.vt = static_cast<VARTYPE>(VT_ARRAY | array->vt);
        raw.parray = array;
        const CComVariant sent(raw);
        VariantClear(&raw);
        CComVariant back;
        EXPECT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {sent}, &back));
        EXPECT_EQ(sent.vt, back.vt);
        EXPECT_EQ(-2, back.vt == sent.vt ? back.parray->lLbound : -2);
        return back;
    };
    const std::int16_t shorts[] = {-32768, 1, 32767};
    const LONG longs[] = {-2147483647 - 1, 0, 2147483647};
    const double doubles[] = {-0.0, 1e-300, 6.02214076e23};
    const struct {
        VARTYPE vt;
        const void* values;
        std::size_t bytes;
    } numbers[] = {{VT_I2, shorts, sizeof shorts},
                   {VT_I4, longs, sizeof longs},
                   {VT_R8, doubles, sizeof doubles}};
    for (const auto& n : numbers) {
        for (const ULONG count : {0u, 3u}) {
            SCOPED_TRACE(std::to_string(n.vt) + " x" + std::to_string(count));
            SAFEARRAY* array = SafeArrayCreateVector(n.vt, -2, count);
            if (count != 0) {
                std::memcpy(array->pvData, n.values, n.bytes);
            }
            const CComVariant back = echo(array);
            ASSERT_EQ(VT_ARRAY | n.vt, back.vt);
            ASSERT_EQ(count, back.parray->cElements);
            if (count != 0) {
                EXPECT_EQ(0, std::memcmp(n.values, back.parray->pvData, n.bytes));
            }
        }
    }

    const std::vector<std::u16string> texts = {u"a\0b"s, u"", u"\xd800 alone"s};
    for (const ULONG count : {0u, 3u}) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, -2, count);
        for (ULONG i = 0; i < count; ++i) {
            // The second text is a null one, which is the empty text.
            static_cast<BSTR*>(array->pvData)[i] =
                i == 1 ? nullptr
                       : SysAllocStringLen(texts[i].data(), static_cast<UINT>(texts[i].size()));
        }
        const CComVariant back = echo(array);
        ASSERT_EQ(VT_ARRAY | VT_BSTR, back.vt);
        ASSERT_EQ(count, back.parray->cElements);
        for (ULONG i = 0; i < count; ++i) {
            const BSTR b = static_cast<BSTR*>(back.parray->pvData)[i];
            EXPECT_EQ(texts[i], std::u16string(b == nullptr ? u"" : b, SysStringLen(b))) << i;
        }
    }

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, -2, 2);
    static_cast<VARIANT*>(variants->pvData)[0].vt = VT_I4;
    static_cast<VARIANT*>(variants->pvData)[0].lVal = 7;
    const CComVariant back = echo(variants);
    ASSERT_EQ(VT_ARRAY | VT_VARIANT, back.vt);
    ASSERT_EQ(2u, back.parray->cElements);
    EXPECT_EQ(7, static_cast<const VARIANT*>(back.parray->pvData)[0].lVal);
    EXPECT_EQ(VT_EMPTY, static_cast<const VARIANT*>(back.parray->pvData)[1].vt);
}

TEST_F(CallsTest, ObjectsCrossAsReferences) {
    CComVariant child;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    ASSERT_EQ(VT_DISPATCH, child.vt);
    CComVariant name;
    ASSERT_EQ(S_OK, Call(child.pdispVal, u"Name", DISPATCH_PROPERTYGET, {}, &name));
    EXPECT_EQ(u"child 1", TextOf(name));
    CComPtr<IUnknown> asChild;
    EXPECT_EQ(S_OK,
              child.pdispVal->QueryInterface(IID_ITestChild, reinterpret_cast<void**>(&asChild)));
    CComPtr<IUnknown> asApp;
    EXPECT_EQ(E_NOINTERFACE,
              child.pdispVal->QueryInterface(IID_ITestApp, reinterpret_cast<void**>(&asApp)));

    // Sent back to its server and returned, it is the same proxy again.
    CComVariant back;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {child}, &back));
    ASSERT_EQ(VT_DISPATCH, back.vt);
    EXPECT_EQ(child.pdispVal, back.pdispVal);

    // An object of this process, called back by the server while this process waits for the
    // server's answer.
    auto tally = std::make_shared<Tally>();
    CComPtr<IDispatch> mine;
    mine.Attach(CountedObject::Create(tally));
    CComVariant answer;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"CallBack", DISPATCH_METHOD,
                         {CComVariant(mine.get()), CComVariant(u"Answer")}, &answer));
    EXPECT_EQ(VT_I4, answer.vt);
    EXPECT_EQ(42, answer.lVal);
    // Echoed, our own object comes back as itself, not as a proxy.
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(mine.get())}, &back));
    EXPECT_EQ(mine.get(), back.pdispVal);
    back.Clear();
    answer.Clear();
    // The server released what it held of ours: only this test's reference is left. Its
    // releases were sent before the answer of this call.
    EXPECT_EQ(S_OK, Call(m_app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &answer));
    EXPECT_EQ(1, tally->refs);
}

TEST_F(CallsTest, FailuresAndTheirDescriptionsCross) {
    EXCEPINFO info;
    EXPECT_EQ(DISP_E_EXCEPTION, Call(m_app.get(), u"Fail", DISPATCH_METHOD, {}, nullptr, &info));
    EXPECT_EQ(u"It failed as asked.", std::u16string(info.bstrDescription));
    EXPECT_EQ(u"com-test-server", std::u16string(info.bstrSource));
    EXPECT_EQ(E_ACCESSDENIED, info.scode);
    ClearExcepInfo(info);
    CComVariant result(u"left over");
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(m_app.get(), u"Nothing", DISPATCH_METHOD, {}, &result));
    EXPECT_EQ(VT_EMPTY, result.vt);
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {}, &result));
    // A value that cannot travel is refused before anything is sent.
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x4000 | VT_I4;  // by reference
    EXPECT_EQ(DISP_E_BADVARTYPE,
              m_app->Invoke(u"Echo", DISPATCH_METHOD, &odd, 1, &result, nullptr));
}

TEST_F(CallsTest, ACallOnAKilledServerFailsAtOnce) {
    CComVariant child;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Child", DISPATCH_METHOD, {}, &child));
    m_bus.Kill(m_server);
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(m_app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(child.pdispVal, u"Name", DISPATCH_PROPERTYGET, {}, &result));
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(m_app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result))
        << "and every later call";
}

class CrashingServerTest : public ComRuntimeTest {};

TEST_F(CrashingServerTest, ACallPendingWhenTheServerDiesFails) {
    daderud_test::ChildProcess server = StartServer({"--crash-in=Echo"});
    CComPtr<IDispatch> app = Attach();
    ASSERT_TRUE(app);
    CComVariant result;
    EXPECT_EQ(RPC_E_DISCONNECTED,
              Call(app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(LONG{1})}, &result));
    EXPECT_EQ(128 + SIGKILL, m_bus.WaitExit(server));
    EXPECT_EQ(RPC_E_DISCONNECTED, Call(app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
}

}  // namespace

namespace {

using namespace com_test;

// A raw call on an object of the server from conn, its body made by write: the reply's HRESULT,
// or failed when the bus answered with an error instead (no such object, for one).
HRESULT RawCall(sd_bus* conn, const std::string& owner, const std::string& path, const char* member,
                const std::function<void(sd_bus_message*)>& write,
                HRESULT failed = E_ACCESSDENIED) {
    sd_bus_message* m = nullptr;
    sd_bus_message_new_method_call(conn, &m, owner.c_str(), path.c_str(), com_internal::kInterface,
                                   member);
    write(m);
    sd_bus_error e = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call(conn, m, 0, &e, &reply);
    sd_bus_message_unref(m);
    std::int32_t hr = failed;
    if (r >= 0) {
        sd_bus_message_read_basic(reply, 'i', &hr);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&e);
    return hr;
}

// A call written by hand on a connection of the test's own, as a damaged or hostile peer
// would send it.
class RawCallsTest : public CallsTest {
protected:
    void SetUp() override {
        CallsTest::SetUp();
        std::string error;
        m_raw = com_internal::ConnectBus(m_bus.Address(), error);
        ASSERT_NE(nullptr, m_raw) << error;
        // The application's path, as GetActiveObject hands it out.
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        ASSERT_GE(sd_bus_call_method(m_raw, com_internal::ActiveBusName(CLSID_TestServer).c_str(),
                                     com_internal::kServerPath, com_internal::kInterface,
                                     "GetActiveObject", &e, &reply, "s",
                                     com_internal::GuidText(CLSID_TestServer).c_str()),
                  0);
        std::int32_t hr = 0;
        com_internal::WireRef ref;
        sd_bus_message_read_basic(reply, 'i', &hr);
        ASSERT_EQ(S_OK, hr);
        ASSERT_EQ(S_OK, com_internal::ReadRef(reply, ref));
        m_owner = ref.owner;
        m_path = ref.path;
        sd_bus_message_unref(reply);
    }
    void TearDown() override {
        sd_bus_flush_close_unref(m_raw);
        CallsTest::TearDown();
    }

    // Sends Invoke with a body made by write; answers the HRESULT of the reply, or E_FAIL when
    // the bus answered with an error.
    HRESULT Send(const std::function<void(sd_bus_message*)>& write) {
        return RawCall(m_raw, m_owner, m_path, "Invoke", write, E_FAIL);
    }

    sd_bus* m_raw = nullptr;
    std::string m_owner;
    std::string m_path;
};

// An object answers only the connections it was handed or lent to; it is lent only to a
// connection on the bus.
TEST_F(RawCallsTest, AnObjectAnswersOnlyTheConnectionsItWasHandedTo) {
    std::string error;
    sd_bus* stranger = com_internal::ConnectBus(m_bus.Address(), error);
    ASSERT_NE(nullptr, stranger) << error;
    const char* strangerName = nullptr;
    sd_bus_get_unique_name(stranger, &strangerName);
    const std::string strangerUnique = strangerName;
    const auto pid = [](sd_bus_message* m) {
        sd_bus_message_append(m, "sqa(qv)b", "Pid", DISPATCH_PROPERTYGET, 0, 1);
    };
    const auto lendTo = [](const std::string& peer) {
        return [peer](sd_bus_message* m) { sd_bus_message_append(m, "s", peer.c_str()); };
    };
    EXPECT_EQ(S_OK, RawCall(m_raw, m_owner, m_path, "Invoke", pid)) << "handed to this one";
    EXPECT_EQ(E_ACCESSDENIED, RawCall(stranger, m_owner, m_path, "Invoke", pid));
    EXPECT_EQ(E_ACCESSDENIED, RawCall(stranger, m_owner, m_path, "Lend", lendTo(strangerUnique)))
        << "a stranger cannot lend itself what it was never handed";
    // A peer that is not on the bus is lent nothing, so nothing is pinned for it.
    EXPECT_EQ(E_INVALIDARG, RawCall(m_raw, m_owner, m_path, "Lend", lendTo(":1.999999")));
    EXPECT_EQ(S_OK, RawCall(m_raw, m_owner, m_path, "Lend", lendTo(strangerUnique)));
    EXPECT_EQ(S_OK, RawCall(stranger, m_owner, m_path, "Invoke", pid)) << "lent to it now";
    sd_bus_flush_close_unref(stranger);
}

TEST_F(RawCallsTest, DamagedCallsAreAnsweredAndTheServerGoesOn) {
    const struct {
        const char* what;
        std::function<void(sd_bus_message*)> write;
        HRESULT hr;
    } cases[] = {
        {"no body", [](sd_bus_message*) {}, E_UNEXPECTED},
        {"a name only", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "Echo"); },
         E_UNEXPECTED},
        {"a text that says it is a number",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1, VT_I4, "s", "x", 1);
         },
         E_UNEXPECTED},
        {"a kind that cannot travel",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1, 36, "y", 0, 1);
         },
         DISP_E_BADVARTYPE},
        {"an array of the wrong elements",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1,
                                   VT_ARRAY | VT_DISPATCH, "(ia(qv))", 0, 1, VT_I4, "i", 5, 1);
         },
         E_UNEXPECTED},
        {"an array of numbers sent as variants",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1, VT_ARRAY | VT_I2,
                                   "(ia(qv))", 0, 1, VT_I2, "n", 5, 1);
         },
         E_UNEXPECTED},
        {"an array of numbers of another size",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1, VT_ARRAY | VT_R8,
                                   "(iai)", 0, 1, 5, 1);
         },
         E_UNEXPECTED},
        {"a reference to an object of nobody",
         [](sd_bus_message* m) {
             sd_bus_message_append(m, "sqa(qv)b", "Echo", DISPATCH_METHOD, 1, VT_DISPATCH,
                                   "(soasb)", ":1.999999", "/org/daderud/Com/o1", 0, 1, 1);
         },
         RPC_E_DISCONNECTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hr, Send(c.write));
        EXPECT_GT(LongOf(m_app.get(), u"Pid"), 0) << "the server still serves";
    }
}

}  // namespace

namespace {

using namespace com_test;

// How long calls wait, by kind and by member, from the setting over the defaults.
TEST(CallTimeouts, ByKindByMemberAndFromTheSetting) {
    using std::chrono::milliseconds;
    const struct {
        std::optional<std::string> setting;
        const char16_t* member;
        WORD flags;
        long long ms;
    } cases[] = {
        {std::nullopt, u"Name", DISPATCH_PROPERTYGET, 30000},
        {std::nullopt, u"Name", DISPATCH_PROPERTYPUT, 30000},
        {std::nullopt, u"SaveAs", DISPATCH_METHOD, 300000},
        {std::nullopt, u"SaveAs", DISPATCH_METHOD | DISPATCH_PROPERTYGET, 300000},
        {std::nullopt, u"Run", DISPATCH_METHOD, 3600000},
        {std::nullopt, u"run", DISPATCH_METHOD, 3600000},
        {"get=100", u"Name", DISPATCH_PROPERTYGET, 100},
        {"get=100", u"SaveAs", DISPATCH_METHOD, 300000},
        {"500", u"Run", DISPATCH_METHOD, 500},
        {"500,Run=0", u"Run", DISPATCH_METHOD, 0},
        {"call=20,SaveAs=40", u"SaveAs", DISPATCH_METHOD, 40},
        {"call=20,SaveAs=40", u"Close", DISPATCH_METHOD, 20},
        {"get=oops,put=-5", u"Name", DISPATCH_PROPERTYGET, 30000},
    };
    for (const auto& c : cases) {
        ScopedSetting setting("DADERUD_COM_CALL_TIMEOUT_MS", c.setting);
        EXPECT_EQ(milliseconds(c.ms), com_internal::CallTimeout(c.member, c.flags))
            << c.setting.value_or("(none)") << " " << CString(c.member).ToUtf8();
    }
}

// A server that has stopped answering: each call fails at its deadline, and the server answers
// again once it goes on (the late replies are dropped).
TEST_F(CallsTest, ACallToAStoppedServerFailsAtItsDeadline) {
    const pid_t server = static_cast<pid_t>(LongOf(m_app.get(), u"Pid"));
    ASSERT_EQ(0, ::kill(server, SIGSTOP));
    {
        ScopedSetting deadline("DADERUD_COM_CALL_TIMEOUT_MS", "get=50,Echo=80");
        CComVariant result;
        EXPECT_EQ(RPC_E_TIMEOUT, Call(m_app.get(), u"Pid", DISPATCH_PROPERTYGET, {}, &result));
        EXPECT_EQ(RPC_E_TIMEOUT,
                  Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(LONG{5})}, &result));
        EXPECT_EQ(VT_EMPTY, result.vt);
    }
    ASSERT_EQ(0, ::kill(server, SIGCONT));
    CComVariant echoed;
    ASSERT_EQ(S_OK, Call(m_app.get(), u"Echo", DISPATCH_METHOD, {CComVariant(LONG{7})}, &echoed));
    EXPECT_EQ(7, echoed.lVal);
}

}  // namespace
