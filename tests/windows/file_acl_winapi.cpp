// The access list of a file, through advapi32 (file_acl_winapi.h).

#include "tests/windows/file_acl_winapi.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <vector>

namespace daderud_test {

namespace {

// The user the process runs as, as a copy of its SID.
std::vector<unsigned char> ProcessUser() {
    // Stays empty when the token cannot be opened or read; the caller tests for that before
    // comparing.
    std::vector<unsigned char> sid;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return sid;
    }
    // The first query has no buffer and is expected to fail; it is made for the size it reports.
    // If that stays 0, the second query is skipped.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        // This pointer leads into buffer, which ends with the function, hence the copy into sid.
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
        const DWORD length = ::GetLengthSid(user);
        sid.resize(length);
        ::CopySid(length, sid.data(), user);
    }
    ::CloseHandle(token);
    return sid;
}

}  // namespace

FileAccess ReadFileAccess(const std::u16string& path) {
    FileAccess access;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // On success dacl points inside descriptor, so only descriptor is freed, and not before the
    // entries have been read.
    if (::GetNamedSecurityInfoW(reinterpret_cast<LPCWSTR>(path.c_str()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                                &descriptor) != ERROR_SUCCESS) {
        return access;
    }
    access.read = true;
    if (dacl != nullptr) {
        void* ace = nullptr;
        const std::vector<unsigned char> user = ProcessUser();
        // Authority 5 with the single sub-authority 18 makes S-1-5-18, the local system account.
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID system = nullptr;
        ::AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            if (!::GetAce(dacl, i, &ace)) {
                continue;
            }
            // Allowing and denying entries share this layout, with the SID stored in place from
            // SidStart on, so one cast serves to read both.
            const auto* entry = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            PSID sid = const_cast<DWORD*>(&entry->SidStart);
            LPSTR text = nullptr;
            if (::ConvertSidToStringSidA(sid, &text)) {
                access.sids += std::string(text) + " ";
                ::LocalFree(text);
            }
            // With no user SID to compare, the user's own entry counts as someone else's.
            const bool theUser =
                !user.empty() && ::EqualSid(sid, const_cast<unsigned char*>(user.data()));
            const bool theSystem = system != nullptr && ::EqualSid(sid, system);
            // Denying entries and empty masks grant nothing, so they appear in sids without
            // counting here. The system account is exempt like the user: entries for those two
            // leave othersAllowed false, while one more that lets Everyone (S-1-1-0) read makes it
            // true.
            if (entry->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && entry->Mask != 0 && !theUser &&
                !theSystem) {
                access.othersAllowed = true;
            }
        }
        if (system != nullptr) {
            ::FreeSid(system);
        }
    }
    ::LocalFree(descriptor);
    return access;
}

}  // namespace daderud_test
