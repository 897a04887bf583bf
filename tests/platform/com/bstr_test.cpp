// BSTR: length-prefixed texts that may hold zeros, and their owner CComBSTR.

#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Bstr, KeepsItsLengthZerosIncludedAndEndsInAZero) {
    const std::u16string text = u"a\0b\0\0c"s;
    BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(6u, SysStringLen(b));
    EXPECT_EQ(12u, SysStringByteLen(b));
    EXPECT_EQ(0, std::memcmp(b, text.data(), 12));
    EXPECT_EQ(0, b[6]) << "a BSTR is also a zero-terminated text";
    // The byte length sits just before the characters, as callers of other languages expect.
    std::uint32_t prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(b) - 4, 4);
    EXPECT_EQ(12u, prefix);
    SysFreeString(b);
}

TEST(Bstr, FromZeroTerminatedTextsAndNothing) {
    BSTR b = SysAllocString(u"Visio");
    EXPECT_EQ(5u, SysStringLen(b));
    EXPECT_EQ(std::u16string(u"Visio"), std::u16string(b));
    SysFreeString(b);

    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    EXPECT_EQ(0u, SysStringByteLen(nullptr));
    SysFreeString(nullptr);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(nullptr, empty) << "the empty text is a BSTR of its own, not null";
    EXPECT_EQ(0u, SysStringLen(empty));
    SysFreeString(empty);

    // Without a text, the characters are zeros of the length asked for.
    BSTR zeros = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(nullptr, zeros);
    EXPECT_EQ(3u, SysStringLen(zeros));
    EXPECT_EQ(0, zeros[0] | zeros[1] | zeros[2] | zeros[3]);
    SysFreeString(zeros);
}

TEST(Bstr, RefusesALengthItCannotRecord) {
    EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, 0x80000000u));
    EXPECT_EQ(nullptr, SysAllocStringLen(nullptr, 0xFFFFFFFFu));
}

TEST(CComBstr, CopiesAreDeepAndKeepZeros) {
    const CComBSTR a(u"x\0y"s);
    CComBSTR b(a);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a.view(), b.view());
    EXPECT_EQ(3u, b.Length());
    CComBSTR c;
    c = a;
    EXPECT_NE(a.get(), c.get());
    EXPECT_EQ(u"x\0y"s, c.view());
    c = c;  // NOLINT: assignment to itself keeps the text
    EXPECT_EQ(u"x\0y"s, c.view());
    const CComBSTR none;
    EXPECT_EQ(nullptr, CComBSTR(none).get()) << "a copy of nothing is nothing";
    EXPECT_EQ(u"", none.view());
}

TEST(CComBstr, MovesAndOwnershipTransfers) {
    CComBSTR a(u"first");
    BSTR raw = a.get();
    CComBSTR b(std::move(a));
    EXPECT_EQ(raw, b.get());
    EXPECT_EQ(nullptr, a.get());  // NOLINT: a moved-from owner is empty

    CComBSTR c(u"second");
    c = std::move(b);
    EXPECT_EQ(raw, c.get());
    EXPECT_EQ(nullptr, b.get()) << "the moved-from owner holds nothing, not the old text";

    BSTR taken = c.Detach();
    EXPECT_EQ(nullptr, c.get());
    c.Attach(taken);
    EXPECT_EQ(u"first", c.view());
    // Receiving through & frees what was held (the sanitizer build catches a leak here).
    BSTR* slot = &c;
    EXPECT_EQ(nullptr, *slot);
    *slot = SysAllocString(u"received");
    EXPECT_EQ(u"received", c.view());
}

}  // namespace
