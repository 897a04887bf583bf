#include "platform/com/call_deadlines.h"

#include <cstdlib>
#include <string>

#include "platform/afx/settings.h"
#include "platform/com/com_runtime.h"

namespace com_internal {

namespace {

char16_t Folded(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool SameName(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Folded(a[i]) != Folded(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The entries of DADERUD_COM_CALL_TIMEOUT_MS after the defaults: "kind=ms" or "Member=ms",
// separated by commas; a bare number sets every kind and every member.
constexpr const char* kDefaultCallTimeouts = "get=30000,put=30000,call=300000,Run=3600000";

}  // namespace

std::chrono::milliseconds CallTimeout(std::u16string_view member, WORD flags) {
    const char* kind = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 ? "put"
                       : flags == DISPATCH_PROPERTYGET                                 ? "get"
                                                                                       : "call";
    std::string list = kDefaultCallTimeouts;
    if (auto setting = GetSetting("DADERUD_COM_CALL_TIMEOUT_MS")) {
        list += "," + *setting;
    }
    long long byKind = -1;
    long long byMember = -1;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = entry.find('=');
        const std::string name = equals == std::string::npos ? "" : entry.substr(0, equals);
        const std::string number = equals == std::string::npos ? entry : entry.substr(equals + 1);
        char* stop = nullptr;
        const long long value = std::strtoll(number.c_str(), &stop, 10);
        if (number.empty() || *stop != 0 || value < 0) {
            continue;  // not an entry: ignored
        }
        if (name.empty()) {
            byKind = byMember = value;
        } else if (name == kind) {
            byKind = value;
        } else if (!member.empty() && SameName(member, name)) {
            byMember = value;
        }
    }
    return std::chrono::milliseconds(byMember >= 0 ? byMember : byKind >= 0 ? byKind : 0);
}

}  // namespace com_internal

DWORD CoCallTimeout(LPCOLESTR member, WORD flags) {
    const auto timeout =
        com_internal::CallTimeout(member == nullptr ? u"" : std::u16string_view(member), flags);
    if (timeout.count() <= 0 || timeout.count() >= 0xFFFFFFFFll) {
        return 0xFFFFFFFF;
    }
    return static_cast<DWORD>(timeout.count());
}
