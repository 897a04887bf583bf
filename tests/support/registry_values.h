#pragma once
// Reading and seeding registry values in tests through the registry calls, so whichever backend
// is in use (the memory store, or the file store another process also writes) is what is read.

#include <optional>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/registry.h"

namespace daderud_test {

// The text values (REG_SZ) of a key, in the order the key keeps them: the order in which each
// name was first set. Empty when the key is missing. A value of another type fails the test.
std::vector<std::pair<CString, CString>> ReadTextValues(HKEY root, const CString& keyPath);

// One text value, or nothing when the key or the value is missing.
std::optional<CString> ReadTextValue(HKEY root, const CString& keyPath, const CString& name);

// Sets a text value, creating the key; fails the test when it cannot.
void WriteTextValue(HKEY root, const CString& keyPath, const CString& name, const CString& value);

// Deletes a key with everything below it; a missing key is no error.
void DeleteKeyTree(HKEY root, const CString& keyPath);

// The add-ons' parameter key of the current user.
std::vector<std::pair<CString, CString>> ReadParameters();
std::optional<CString> ReadParameter(const CString& name);
void WriteParameter(const CString& name, const CString& value);
void DeleteParameters();

}  // namespace daderud_test
