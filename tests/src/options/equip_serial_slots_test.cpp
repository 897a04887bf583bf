// The serializer interface's virtual slots: the shape cell first, then bool, int and double,
// with nothing declared ahead of them.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/options/equip_serial.h"

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// The virtual-table slot a pointer to a virtual member function names. Under the Itanium C++
// ABI on x86 such a pointer holds one plus the slot's byte offset in the table.
template <class Pmf>
std::ptrdiff_t SlotOf(Pmf pmf) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(Pmf) == sizeof(Representation));
    Representation r;
    std::memcpy(&r, &pmf, sizeof r);
    EXPECT_EQ(1u, r.ptr & 1u) << "not a virtual function";
    return static_cast<std::ptrdiff_t>((r.ptr - 1) / sizeof(void*));
}

TEST(EquipSerialSlots, TheFourOperationsTakeTheFirstFourSlotsInOrder) {
    EXPECT_EQ(0, SlotOf(&CEquipSerial::SerialCell));
    EXPECT_EQ(1, SlotOf(&CEquipSerial::SerialBool));
    EXPECT_EQ(2, SlotOf(&CEquipSerial::SerialInt));
    EXPECT_EQ(3, SlotOf(&CEquipSerial::SerialDouble));
}

#endif

}  // namespace
