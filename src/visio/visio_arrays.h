#pragma once
// What the wrappers' bulk calls share: arrays made from the caller's values, shown to a call as
// its arguments, and answers checked and taken apart. For the wrappers' own files.

#include <memory>
#include <span>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace visio_arrays {

// An array the wrapper made or received, destroyed with its scope.
struct ArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// New arrays holding copies of the values (null when out of memory).
ArrayPtr ShortArray(std::span<const short> values);
ArrayPtr DoubleArray(std::span<const double> values);
ArrayPtr TextArray(std::span<const CComBSTR> texts);

// A VARIANT that shows an array it does not own, to pass it as an argument.
VARIANT ArrayArgument(SAFEARRAY* array);

// The number of keys in an array of `width` shorts a key, or 0 when it is not a VT_I2 array of
// whole keys.
std::size_t KeyCount(const SAFEARRAY* keys, std::size_t width);

// Takes an answer that must be an array of count elements of type vt (VT_VARIANT arrays holding
// VT_BSTR texts only) out of result; DISP_E_TYPEMISMATCH for anything else.
HRESULT TakeArrayAnswer(VARIANT& result, VARTYPE vt, std::size_t count, SAFEARRAY** array);

// Moves the texts out of a VT_VARIANT array of VT_BSTR texts.
void MoveTexts(SAFEARRAY& array, std::vector<CComBSTR>& texts);

}  // namespace visio_arrays
