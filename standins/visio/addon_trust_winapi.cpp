// The security calls of the add-on trust check (addon_trust_winapi.h), through advapi32.

#include "standins/visio/addon_trust_winapi.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

// The casts of char16_t paths to LPCWSTR further down rest on this.
static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units on both sides");

namespace {

// The "?" matters to Judge: an empty writer means that nobody else can write, so a SID that cannot
// be put into text must still give a non-empty one. The system allocates the text, and LocalFree
// releases it once copied.
std::string SidText(PSID sid) {
    LPSTR text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text)) {
        return "?";
    }
    std::string copy(text);
    LocalFree(text);
    return copy;
}

// The user this process runs as (its token's user), as a copy of the SID.
std::vector<unsigned char> ProcessUser() {
    std::vector<unsigned char> sid;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        // Empty when the user cannot be found out; Judge then matches only the system's accounts.
        return sid;
    }
    DWORD size = 0;
    // Called without a buffer, this fails but stores the size needed, which the second call uses.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        // The SID lies inside buffer, which goes away on return, hence the copy.
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        sid.resize(GetLengthSid(user));
        CopySid(static_cast<DWORD>(sid.size()), sid.data(), user);
    }
    CloseHandle(token);
    return sid;
}

// A text that cannot be converted counts as different, so a failure here never makes an account
// trusted.
bool SameSid(PSID sid, const char* text) {
    PSID known = nullptr;
    if (!ConvertStringSidToSidA(text, &known)) {
        return false;
    }
    const bool same = EqualSid(sid, known) != FALSE;
    LocalFree(known);
    return same;
}

// Administrators, SYSTEM, TrustedInstaller.
constexpr const char* kSystemOwners[] = {
    "S-1-5-32-544", "S-1-5-18", "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"};
// One of these rights is enough to count as a writer. FILE_DELETE_CHILD lets its holder remove a
// folder's files, and WRITE_DAC or WRITE_OWNER let him give himself the other rights. The generic
// rights are named too, since an entry may hold them as they are.
constexpr ACCESS_MASK kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_DELETE_CHILD |
                                     DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The judgement of an owner and an access list.
addon_trust_winapi::FileSecurity Judge(PSID owner, PACL dacl) {
    addon_trust_winapi::FileSecurity security;
    const std::vector<unsigned char> user = ProcessUser();
    // The user, or one of the system's own accounts.
    const auto trusted = [&user](PSID sid) {
        bool is = !user.empty() && EqualSid(sid, const_cast<unsigned char*>(user.data()));
        for (const char* known : kSystemOwners) {
            is = is || SameSid(sid, known);
        }
        return is;
    };
    // Without an owner ownerTrusted stays false, so the file or folder is turned down.
    if (owner != nullptr) {
        security.owner = SidText(owner);
        security.ownerTrusted = trusted(owner);
    }
    security.accessList = dacl != nullptr;
    // Ends at the first writer found, as one is enough for a refusal. A null list has no entries
    // to read and is told by accessList alone.
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount && security.writer.empty(); ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) {
            continue;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        // Entries that only pass on to what a folder will hold do not apply to it; entries that
        // deny take nothing away from the judgement.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) {
            continue;
        }
        const auto* entry = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        // The SID is stored in the entry itself, beginning at SidStart, so the address of that
        // field is the SID.
        PSID sid = const_cast<DWORD*>(&entry->SidStart);
        // An entry that lets Users only read has none of these bits and is passed over; with
        // FILE_WRITE_DATA added, writer becomes S-1-5-32-545.
        if ((entry->Mask & kWriteRights) != 0 && !trusted(sid)) {
            security.writer = SidText(sid);
        }
    }
    return security;
}

}  // namespace

namespace addon_trust_winapi {

FileSecurity ReadFileSecurity(const char16_t* path) {
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error =
        GetNamedSecurityInfoW(reinterpret_cast<LPCWSTR>(path), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        FileSecurity failed;
        failed.error = error;
        return failed;
    }
    // owner and dacl point into descriptor, so it is freed only after Judge has copied what it
    // reports.
    FileSecurity security = Judge(owner, dacl);
    LocalFree(descriptor);
    return security;
}

// For "O:BAD:(A;;FA;;;WD)" the owner is Administrators and trusted, but Everyone has full access,
// so writer is S-1-1-0.
FileSecurity JudgeSecurityText(const char* descriptorText) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptorText, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        FileSecurity failed;
        // Read at once, before another system call can replace it.
        failed.error = GetLastError();
        return failed;
    }
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(descriptor, &owner, &defaulted);
    BOOL present = FALSE;
    PACL dacl = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // dacl is set only when present is true; a descriptor without an access list is judged like
    // one with a null list.
    FileSecurity security = Judge(owner, present ? dacl : nullptr);
    LocalFree(descriptor);
    return security;
}

bool IsRegularFile(const char16_t* path) {
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<LPCWSTR>(path));
    // A path that does not exist gives INVALID_FILE_ATTRIBUTES and so is no regular file.
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

}  // namespace addon_trust_winapi
