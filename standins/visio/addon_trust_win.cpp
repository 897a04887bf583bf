// The Windows form of addon_trust.cpp: programs are ".exe" files, and trust is read from each
// file's and folder's owner and access list (addon_trust_winapi.h).

#include <string>

#include "standins/visio/addon_trust.h"
#include "standins/visio/addon_trust_winapi.h"

namespace visio_standin {

namespace {

// On Windows a path's native text is UTF-16 held in wchar_t, so its units are copied over
// unchanged.
std::u16string Wide(const std::filesystem::path& p) {
    const std::wstring& native = p.native();
    return std::u16string(native.begin(), native.end());
}

// u8string gives UTF-8 whatever the system's code page, which string() would depend on.
std::string Utf8(const std::filesystem::path& p) {
    const std::u8string text = p.u8string();
    return std::string(text.begin(), text.end());
}

// The groups of users by name, anyone else by SID.
std::string WriterName(const std::string& sid) {
    if (sid == "S-1-1-0") {
        return "Everyone";
    }
    if (sid == "S-1-5-32-545") {
        return "Users";
    }
    return sid == "S-1-5-11" ? "Authenticated Users" : sid;
}

}  // namespace

bool IsAddonProgram(const std::filesystem::path& file) {
    const std::u16string name = Wide(file.filename());
    // The name ".exe" alone is no program, and the substr below needs at least four characters.
    if (name.size() <= 4) {
        return false;
    }
    std::u16string extension = name.substr(name.size() - 4);
    for (char16_t& c : extension) {
        c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    // The name is tested first, so the file's attributes are read only for names with the right
    // ending.
    return extension == u".exe" && addon_trust_winapi::IsRegularFile(Wide(file).c_str());
}

std::string OwnershipProblem(const std::filesystem::path& p) {
    const addon_trust_winapi::FileSecurity security =
        addon_trust_winapi::ReadFileSecurity(Wide(p).c_str());
    // Must come first: after an error the other fields hold their defaults, and ownerTrusted being
    // false would blame an owner that was never read.
    if (security.error != 0) {
        return Utf8(p) + " cannot be read (its security: error " + std::to_string(security.error) +
               ")";
    }
    if (!security.ownerTrusted) {
        return Utf8(p) + " is owned by another user (" + security.owner + ")";
    }
    // A list that exists but has no entries is another case: it allows nobody anything and passes
    // here.
    if (!security.accessList) {
        return Utf8(p) + " may be written by anyone (it has no access list)";
    }
    if (!security.writer.empty()) {
        return Utf8(p) + " may be written by others than its owner (" +
               WriterName(security.writer) + ")";
    }
    return {};
}

}  // namespace visio_standin
