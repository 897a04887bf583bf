#pragma once
// The content of one registry hive in memory: a tree of keys, each with its values in the order
// they were first set and its sub-keys in the order Windows enumerates them (by their names in
// upper case). Names compare without regard to case and keep the case they were first given.
// Both registry backends keep their hives in this form; the file store reads it from and writes
// it to the hive's file for every change.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry.h"

// The three hives the platform keeps.
enum class RegHive { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2 };
inline constexpr int kRegHiveCount = 3;

// The full name of a hive's root key, e.g. u"HKEY_CURRENT_USER".
const char16_t* RegHiveName(RegHive hive);
// The hive named by a root key name in full or short form (HKCU, HKLM, HKCR), in any case.
bool ParseRegHiveName(std::u16string_view name, RegHive& hive);

// Longest key name and value name Windows accepts, in characters, and the deepest key: a key
// path below a root holds at most this many names.
inline constexpr std::size_t kMaxKeyNameChars = 255;
inline constexpr std::size_t kMaxValueNameChars = 16383;
inline constexpr std::size_t kMaxKeyDepth = 512;

// The form in which registry names compare: upper case, as the registry folds letters of the
// Latin, Greek and Cyrillic alphabets and the full-width Latin letters; other characters are
// compared as they stand.
std::u16string RegFoldName(std::u16string_view name);
bool RegNamesEqual(std::u16string_view a, std::u16string_view b);

// Splits a key path of names separated by "\" (already checked by CheckRegKeyPath).
std::vector<std::u16string_view> SplitRegKeyPath(std::u16string_view path);

// What is wrong with a key path, if anything.
enum class RegPathFault { None, EmptyName, LongName, TooDeep };
// Checks a key path below a key that lies depthAbove levels below its root: names separated by
// single "\", none empty, none longer than kMaxKeyNameChars, and the key it names no more than
// kMaxKeyDepth levels below the root. The empty path is the key itself.
RegPathFault FindRegKeyPathFault(std::u16string_view path, std::size_t depthAbove = 0);
bool CheckRegKeyPath(std::u16string_view path, std::size_t depthAbove = 0);
// The fault in words, such as "a key name is longer than 255 characters".
std::string DescribeRegPathFault(RegPathFault fault);
// The number of names in a checked key path.
std::size_t RegKeyDepth(std::u16string_view path);

struct RegValue {
    std::u16string name;  // empty for the default value
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegKeyNode {
public:
    explicit RegKeyNode(std::u16string name = {}) : m_name(std::move(name)) {}
    RegKeyNode(const RegKeyNode& other);
    RegKeyNode& operator=(const RegKeyNode& other);
    RegKeyNode(RegKeyNode&&) noexcept = default;
    RegKeyNode& operator=(RegKeyNode&&) noexcept = default;

    const std::u16string& Name() const { return m_name; }

    // Values, in the order they were first set.
    const std::vector<RegValue>& Values() const { return m_values; }
    const RegValue* FindValue(std::u16string_view name) const;
    // Replaces the value of that name in its place, keeping the name's first spelling, or adds
    // it at the end.
    void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::u16string_view name);

    // Sub-keys, keyed by their folded names.
    using SubKeyMap = std::map<std::u16string, std::unique_ptr<RegKeyNode>>;
    const SubKeyMap& SubKeys() const { return m_subkeys; }
    const RegKeyNode* FindSubKey(std::u16string_view name) const;
    RegKeyNode* FindSubKey(std::u16string_view name);
    // Finds the sub-key or adds an empty one; created tells which.
    RegKeyNode& AddSubKey(std::u16string_view name, bool& created);
    bool RemoveSubKey(std::u16string_view name);

    // The key at a path below this one (see CheckRegKeyPath), or null.
    const RegKeyNode* Find(std::u16string_view path) const;
    RegKeyNode* Find(std::u16string_view path);
    // Finds or creates the key at a path below this one with every missing key on the way.
    RegKeyNode& Create(std::u16string_view path, bool& created);
    // The path of the key below this one as its names are spelled in the tree; false when missing.
    bool Spell(std::u16string_view path, std::u16string& spelled) const;

    // Removes every value and sub-key.
    void Clear();

    // The key's value lines as the registry file writer last wrote them, kept until a value
    // changes; null when there are none kept. Like every other use of a tree, the writer runs
    // under its backend's lock, so keeping them in a const tree races with nothing.
    const std::u16string* KeptValueLines() const { return m_linesKept ? &m_lines : nullptr; }
    void KeepValueLines(std::u16string lines) const {
        m_lines = std::move(lines);
        m_linesKept = true;
    }

    friend bool operator==(const RegKeyNode& a, const RegKeyNode& b);

private:
    std::u16string m_name;
    std::vector<RegValue> m_values;
    std::vector<std::u16string> m_folded;  // folded names of m_values, in the same order
    SubKeyMap m_subkeys;
    mutable std::u16string m_lines;
    mutable bool m_linesKept = false;
};

// One hive's content.
using RegTree = RegKeyNode;
