#include "platform/registry/reg_tree.h"

#include <algorithm>

namespace {

// Upper case of one UTF-16 code unit, for the alphabets the registry folds.
char16_t FoldUnit(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) {  // Latin-1 letters
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: upper and lower case in pairs
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
            return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
        }
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) {
            return c;
        }
        return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) {  // Greek
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0x3C2) {
        return 0x3A3;
    }
    if (c >= 0x430 && c <= 0x44F) {  // Cyrillic
        return static_cast<char16_t>(c - 0x20);
    }
    if (c >= 0x450 && c <= 0x45F) {
        return static_cast<char16_t>(c - 0x50);
    }
    if (c >= 0xFF41 && c <= 0xFF5A) {  // full-width Latin
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

}  // namespace

const char16_t* RegHiveName(RegHive hive) {
    switch (hive) {
        case RegHive::ClassesRoot:
            return u"HKEY_CLASSES_ROOT";
        case RegHive::CurrentUser:
            return u"HKEY_CURRENT_USER";
        case RegHive::LocalMachine:
            return u"HKEY_LOCAL_MACHINE";
    }
    return u"";
}

bool ParseRegHiveName(std::u16string_view name, RegHive& hive) {
    struct Entry {
        const char16_t* full;
        const char16_t* abbreviated;
        RegHive hive;
    };
    static const Entry entries[] = {
        {u"HKEY_CLASSES_ROOT", u"HKCR", RegHive::ClassesRoot},
        {u"HKEY_CURRENT_USER", u"HKCU", RegHive::CurrentUser},
        {u"HKEY_LOCAL_MACHINE", u"HKLM", RegHive::LocalMachine},
    };
    for (const Entry& e : entries) {
        if (RegNamesEqual(name, e.full) || RegNamesEqual(name, e.abbreviated)) {
            hive = e.hive;
            return true;
        }
    }
    return false;
}

std::u16string RegFoldName(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = FoldUnit(c);
    }
    return folded;
}

bool RegNamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldUnit(a[i]) != FoldUnit(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::u16string_view> SplitRegKeyPath(std::u16string_view path) {
    std::vector<std::u16string_view> names;
    while (!path.empty()) {
        const std::size_t cut = path.find(u'\\');
        names.push_back(path.substr(0, cut));
        if (cut == std::u16string_view::npos) {
            break;
        }
        path.remove_prefix(cut + 1);
    }
    return names;
}

RegPathFault FindRegKeyPathFault(std::u16string_view path, std::size_t depthAbove) {
    if (path.empty()) {
        return depthAbove > kMaxKeyDepth ? RegPathFault::TooDeep : RegPathFault::None;
    }
    std::size_t depth = depthAbove;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = path.find(u'\\', start);
        const std::size_t end = cut == std::u16string_view::npos ? path.size() : cut;
        if (end == start) {
            return RegPathFault::EmptyName;
        }
        if (end - start > kMaxKeyNameChars) {
            return RegPathFault::LongName;
        }
        if (++depth > kMaxKeyDepth) {
            return RegPathFault::TooDeep;
        }
        if (cut == std::u16string_view::npos) {
            return RegPathFault::None;
        }
        start = cut + 1;
    }
}

bool CheckRegKeyPath(std::u16string_view path, std::size_t depthAbove) {
    return FindRegKeyPathFault(path, depthAbove) == RegPathFault::None;
}

std::string DescribeRegPathFault(RegPathFault fault) {
    switch (fault) {
        case RegPathFault::None:
            break;
        case RegPathFault::EmptyName:
            return "a key name in the path is empty";
        case RegPathFault::LongName:
            return "a key name is longer than " + std::to_string(kMaxKeyNameChars) + " characters";
        case RegPathFault::TooDeep:
            return "the key would be more than " + std::to_string(kMaxKeyDepth) + " levels deep";
    }
    return {};
}

std::size_t RegKeyDepth(std::u16string_view path) {
    if (path.empty()) {
        return 0;
    }
    std::size_t depth = 1;
    for (char16_t c : path) {
        depth += c == u'\\' ? 1 : 0;
    }
    return depth;
}

RegKeyNode::RegKeyNode(const RegKeyNode& other)
    : m_name(other.m_name),
      m_values(other.m_values),
      m_folded(other.m_folded),
      m_lines(other.m_lines),
      m_linesKept(other.m_linesKept) {
    for (const auto& [folded, child] : other.m_subkeys) {
        m_subkeys.emplace(folded, std::make_unique<RegKeyNode>(*child));
    }
}

RegKeyNode& RegKeyNode::operator=(const RegKeyNode& other) {
    if (this != &other) {
        RegKeyNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const RegValue* RegKeyNode::FindValue(std::u16string_view name) const {
    const std::u16string folded = RegFoldName(name);
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (m_folded[i] == folded) {
            return &m_values[i];
        }
    }
    return nullptr;
}

void RegKeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    m_linesKept = false;
    std::u16string folded = RegFoldName(name);
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (m_folded[i] == folded) {
            m_values[i].type = type;
            m_values[i].data = std::move(data);
            return;
        }
    }
    m_values.push_back(RegValue{std::u16string(name), type, std::move(data)});
    m_folded.push_back(std::move(folded));
}

bool RegKeyNode::DeleteValue(std::u16string_view name) {
    m_linesKept = false;
    const std::u16string folded = RegFoldName(name);
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (m_folded[i] == folded) {
            m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(i));
            m_folded.erase(m_folded.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

const RegKeyNode* RegKeyNode::FindSubKey(std::u16string_view name) const {
    const auto it = m_subkeys.find(RegFoldName(name));
    return it == m_subkeys.end() ? nullptr : it->second.get();
}

RegKeyNode* RegKeyNode::FindSubKey(std::u16string_view name) {
    const auto it = m_subkeys.find(RegFoldName(name));
    return it == m_subkeys.end() ? nullptr : it->second.get();
}

RegKeyNode& RegKeyNode::AddSubKey(std::u16string_view name, bool& created) {
    std::u16string folded = RegFoldName(name);
    auto it = m_subkeys.find(folded);
    created = it == m_subkeys.end();
    if (created) {
        it =
            m_subkeys.emplace(std::move(folded), std::make_unique<RegKeyNode>(std::u16string(name)))
                .first;
    }
    return *it->second;
}

bool RegKeyNode::RemoveSubKey(std::u16string_view name) {
    return m_subkeys.erase(RegFoldName(name)) > 0;
}

const RegKeyNode* RegKeyNode::Find(std::u16string_view path) const {
    const RegKeyNode* node = this;
    for (std::u16string_view name : SplitRegKeyPath(path)) {
        node = node->FindSubKey(name);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

RegKeyNode* RegKeyNode::Find(std::u16string_view path) {
    return const_cast<RegKeyNode*>(static_cast<const RegKeyNode*>(this)->Find(path));
}

RegKeyNode& RegKeyNode::Create(std::u16string_view path, bool& created) {
    RegKeyNode* node = this;
    created = false;
    for (std::u16string_view name : SplitRegKeyPath(path)) {
        bool added = false;
        node = &node->AddSubKey(name, added);
        created = created || added;
    }
    return *node;
}

bool RegKeyNode::Spell(std::u16string_view path, std::u16string& spelled) const {
    spelled.clear();
    const RegKeyNode* node = this;
    for (std::u16string_view name : SplitRegKeyPath(path)) {
        node = node->FindSubKey(name);
        if (node == nullptr) {
            return false;
        }
        if (!spelled.empty()) {
            spelled += u'\\';
        }
        spelled += node->Name();
    }
    return true;
}

void RegKeyNode::Clear() {
    m_linesKept = false;
    m_values.clear();
    m_folded.clear();
    m_subkeys.clear();
}

bool operator==(const RegKeyNode& a, const RegKeyNode& b) {
    if (a.m_name != b.m_name || a.m_values != b.m_values ||
        a.m_subkeys.size() != b.m_subkeys.size()) {
        return false;
    }
    return std::equal(
        a.m_subkeys.begin(), a.m_subkeys.end(), b.m_subkeys.begin(),
        [](const auto& x, const auto& y) { return x.first == y.first && *x.second == *y.second; });
}
