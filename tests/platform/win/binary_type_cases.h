#pragma once
// The table of files whose executable type GetBinaryTypeW is asked for, with the answers Windows
// and Wine give: crafted headers of every kind, cut at each boundary the decision depends on,
// damaged fields, names that decide for files without a DOS header, folders and missing files.
// The unit test holds our answers to it; the Wine conformance test holds Wine's.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/win/binary_type.h"
#include "tests/support/pe_image.h"
#include "tests/support/temp_dir.h"

namespace binary_type_cases {

enum class Entry { File, Folder, Absent };

struct Case {
    std::string name;  // path below the case folder, with "/" between its parts
    Entry entry = Entry::File;
    std::string bytes;
    bool executable = false;
    DWORD type = 0;   // when executable
    DWORD error = 0;  // the last error when not executable
};

inline Case Yes(std::string name, std::string bytes, DWORD type) {
    return {std::move(name), Entry::File, std::move(bytes), true, type, 0};
}

inline Case No(std::string name, std::string bytes) {
    return {std::move(name), Entry::File, std::move(bytes), false, 0, ERROR_BAD_EXE_FORMAT};
}

inline std::string Patched(std::string bytes, std::size_t at, std::uint64_t value, int width) {
    daderud_test::pe_image_detail::Put(bytes, at, value, width);
    return bytes;
}

inline std::vector<Case> Cases() {
    using namespace daderud_test;
    const std::string pe32 = PeImage(Pe32Spec());
    const std::string pe64 = PeImage(Pe32PlusSpec());
    // Where the PE32 file's parts end: its file header, its optional header, its section table.
    const std::size_t fileHeaderEnd = 0x40 + 24;
    const std::size_t tableStart = fileHeaderEnd + 0xE0;
    const std::size_t tableEnd = tableStart + 40;

    auto spec = [](PeImageSpec s, auto change) {
        change(s);
        return PeImage(s);
    };
    std::vector<Case> c = {
        Yes("pe32.exe", pe32, SCS_32BIT_BINARY),
        Yes("pe64.exe", pe64, SCS_64BIT_BINARY),
        Yes("pe32", pe32, SCS_32BIT_BINARY),
        Yes("pe64.pif", pe64, SCS_64BIT_BINARY),
        No("pe32.dll", spec(Pe32Spec(), [](auto& s) { s.characteristics |= 0x2000; })),
        No("pe64.dll", spec(Pe32PlusSpec(), [](auto& s) { s.characteristics |= 0x2000; })),
        No("i386-pe32plus.exe", spec(Pe32Spec(), [](auto& s) { s.magic = 0x20B; })),
        No("amd64-pe32.exe", spec(Pe32PlusSpec(), [](auto& s) { s.magic = 0x10B; })),
        No("arm64.exe", spec(Pe32PlusSpec(), [](auto& s) { s.machine = 0xAA64; })),
        No("arm.exe", spec(Pe32Spec(), [](auto& s) { s.machine = 0x01C4; })),
        No("unknown-machine.exe", spec(Pe32Spec(), [](auto& s) { s.machine = 0x1234; })),
        No("bad-magic.exe", spec(Pe32Spec(), [](auto& s) { s.magic = 0x107; })),
        No("no-optional-header.exe", spec(Pe32Spec(), [](auto& s) { s.optionalHeaderSize = 0; })),
        Yes("no-sections.exe", spec(Pe32Spec(), [](auto& s) { s.sections = 0; }), SCS_32BIT_BINARY),
        No("sections-past-end.exe", Patched(pe32, 0x40 + 6, 40, 2)),
        No("sections-past-image.exe", spec(Pe32Spec(), [](auto& s) { s.sizeOfImage = 0; })),
        Yes("image-one-byte.exe", spec(Pe32Spec(), [](auto& s) { s.sizeOfImage = 1; }),
            SCS_32BIT_BINARY),
        Yes("image-last-page.exe",
            spec(Pe32PlusSpec(), [](auto& s) { s.sizeOfImage = 0xFFFFF000; }), SCS_64BIT_BINARY),
        No("image-wraps.exe", spec(Pe32PlusSpec(), [](auto& s) { s.sizeOfImage = 0xFFFFF001; })),
        No("optional-header-past-end.exe",
           spec(Pe32Spec(), [](auto& s) { s.optionalHeaderSize = 0xFFFF; })),
        Yes("far-header.exe",
            spec(Pe32Spec(),
                 [](auto& s) {
                     s.peOffset = 0x2000;
                     s.sizeOfImage = 0x3000;
                 }),
            SCS_32BIT_BINARY),
        No("far-header-small-image.exe", spec(Pe32Spec(),
                                              [](auto& s) {
                                                  s.peOffset = 0x2000;
                                                  s.sizeOfImage = 0x1000;
                                              })),

        // A PE32 file cut at each boundary.
        No("cut-63.exe", pe32.substr(0, 63)),
        Yes("cut-64.exe", pe32.substr(0, 64), SCS_DOS_BINARY),
        Yes("cut-in-signature.exe", pe32.substr(0, 0x42), SCS_DOS_BINARY),
        Yes("cut-in-file-header.exe", pe32.substr(0, fileHeaderEnd - 1), SCS_DOS_BINARY),
        No("cut-after-file-header.exe", pe32.substr(0, fileHeaderEnd)),
        No("cut-in-magic.exe", pe32.substr(0, fileHeaderEnd + 1)),
        No("cut-in-optional-header.exe", pe32.substr(0, fileHeaderEnd + 100)),
        No("cut-before-sections.exe", pe32.substr(0, tableStart)),
        No("cut-in-sections.exe", pe32.substr(0, tableEnd - 1)),
        Yes("cut-after-sections.exe", pe32.substr(0, tableEnd), SCS_32BIT_BINARY),
        Yes("cut-in-code.exe", pe32.substr(0, 0x201), SCS_32BIT_BINARY),

        // DOS headers with nothing, or something else, after them.
        Yes("mz-only.exe", DosHeader(0), SCS_DOS_BINARY),
        Yes("mz-offset-past-end.exe", DosHeader(0x10000) + std::string(64, '\0'), SCS_DOS_BINARY),
        Yes("mz-negative-offset.exe", DosHeader(0x80000000) + std::string(300, '\0'),
            SCS_DOS_BINARY),
        Yes("mz-offset-inside.exe", DosHeader(2) + std::string(300, '\0'), SCS_DOS_BINARY),
        Yes("mz-other-signature.exe", DosHeader(0x40) + "XXXX" + std::string(200, '\0'),
            SCS_DOS_BINARY),
        Yes("le.exe", DosHeader(0x40) + "LE" + std::string(200, '\0'), SCS_DOS_BINARY),
        Yes("lx.exe", DosHeader(0x40) + "LX" + std::string(200, '\0'), SCS_DOS_BINARY),
        Yes("ne-windows.exe", NeImage(2), SCS_WOW_BINARY),
        Yes("ne-os2.exe", NeImage(1), SCS_OS216_BINARY),
        Yes("ne-unknown.exe", NeImage(0), SCS_OS216_BINARY),
        Yes("ne-windows386.exe", NeImage(4), SCS_OS216_BINARY),
        Yes("ne-dos-extender.exe", NeImage(5), SCS_DOS_BINARY),
        Yes("ne-cut-before-target.exe", NeImage(2).substr(0, 0x40 + 24), SCS_OS216_BINARY),
        Yes("ne-cut-short.exe", NeImage(2).substr(0, 0x40 + 23), SCS_DOS_BINARY),
        Yes("ne.pif", NeImage(2), SCS_WOW_BINARY),

        // Files without a DOS header: their names decide.
        No("elf", Patched(std::string("\x7F"
                                      "ELF\x02\x01\x01",
                                      7) +
                              std::string(120, '\0'),
                          16, 0x3E0002, 4)),
        No("text.exe", "this is not a program\n"),
        No("zm.exe", "ZM" + DosHeader(0).substr(2)),
        No("empty.exe", ""),
        No("empty.com", ""),
        No("script.bat", "echo hi\n"),
        No("name.com.txt", "hi\n"),
        Yes("text.com", "hi\n", SCS_DOS_BINARY),
        Yes("TEXT.COM", "hi\n", SCS_DOS_BINARY),
        Yes("two.dots.com", "hi\n", SCS_DOS_BINARY),
        Yes("one-byte.com", "M", SCS_DOS_BINARY),
        Yes("cut-63.com", pe32.substr(0, 63), SCS_DOS_BINARY),
        Yes("text.pif", "hi\n", SCS_PIF_BINARY),
        Yes("mz-only.com", DosHeader(0), SCS_DOS_BINARY),
        Yes("pe32.com", pe32, SCS_32BIT_BINARY),

        // Folders and missing files.
        {"folder", Entry::Folder, "", false, 0, ERROR_ACCESS_DENIED},
        {"folder.com", Entry::Folder, "", false, 0, ERROR_ACCESS_DENIED},
        {"missing.exe", Entry::Absent, "", false, 0, ERROR_FILE_NOT_FOUND},
        {"missing.com", Entry::Absent, "", false, 0, ERROR_FILE_NOT_FOUND},
        {"no-folder/missing.exe", Entry::Absent, "", false, 0, ERROR_PATH_NOT_FOUND},
        {"pe32.exe/inside.exe", Entry::Absent, "", false, 0, ERROR_PATH_NOT_FOUND},
    };
    return c;
}

// Makes the files and folders of the table in folder.
inline void MakeCaseFiles(const std::filesystem::path& folder, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        if (c.entry == Entry::File) {
            daderud_test::WriteFileBytes(folder / c.name, c.bytes);
        } else if (c.entry == Entry::Folder) {
            std::filesystem::create_directories(folder / c.name);
        }
    }
}

// The Windows path of a case below folder, through drive Z: ("Z:\tmp\...\pe32.exe").
inline CString WindowsPath(const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
    // The native path is a Windows path already.
    const std::wstring native = (folder / name).native();
    return CString(std::u16string(native.begin(), native.end()));
#else
    CString text = CString::FromUtf8("Z:" + (folder / name).string());
    text.Replace(u'/', u'\\');
    return text;
#endif
}

}  // namespace binary_type_cases
