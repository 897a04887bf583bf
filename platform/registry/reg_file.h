#pragma once
// Registry files in the export format of the registry editor, version 5.00: UTF-16LE text with
// a byte-order mark and CRLF line ends, the header line "Windows Registry Editor Version 5.00",
// then one section per key:
//
//     [HKEY_CURRENT_USER\Software\Example]
//     @="default value"
//     "Text"="C:\\Program Files\\ and a \"quote\""
//     "Count"=dword:0000000a
//     "Bytes"=hex:01,02,03,...,1e,\   (a long line goes on after "\" on the next
//       1f,20                         line, indented by two blanks)
//     "Path"=hex(2):25,00,...        (REG_EXPAND_SZ; hex(7) REG_MULTI_SZ, hex(b) REG_QWORD,
//                                     hex(N) any other type N, in hexadecimal)
//
// The writer keeps every value exactly and writes only what both Windows' and Wine's editors
// read: in quoted texts only the escapes \\ and \", so a string value that the quoted form
// cannot hold that way (a line break, a zero character inside, no terminating zero, an odd
// size, a lone surrogate) is written as hex(1). The reader accepts what either editor writes
// (Wine's writes line breaks in quoted texts as \n and \r; \0 is read as a zero character)
// and what a person typing such a file would write (LF line ends, comment lines starting with
// ";", short root names such as HKCU, "[-KEY]" and "name"=- deletions), and rejects everything
// else with the file and line: any other escape, a key name longer than 255 characters, a key
// more than 512 levels deep.

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/reg_tree.h"

inline constexpr const char16_t* kRegFileHeader = u"Windows Registry Editor Version 5.00";

// One value line of a section.
struct RegFileEntry {
    std::u16string name;  // empty for the default value, written "@"
    bool remove = false;  // "name"=-
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// One section: a key and the values set in it, or a key deletion ("[-KEY]").
struct RegFileSection {
    RegHive hive = RegHive::CurrentUser;
    std::u16string path;  // below the root; empty for the root key itself
    bool remove = false;
    int line = 0;  // the line of the section's [KEY] in its file
    std::vector<RegFileEntry> entries;
};

// Why a registry file cannot be read: the file, the line (from 1) and what is wrong there.
struct RegFileError {
    std::string file;
    int line = 0;
    std::string message;
    // "Cannot read the registry file FILE, line N: MESSAGE"
    std::string Text() const;
};

// Reads the bytes of a registry file named fileName (for the error). False on the first fault.
bool ParseRegFile(std::string_view bytes, const std::string& fileName,
                  std::vector<RegFileSection>& sections, RegFileError& error);

// Applies sections to the tree of their hive (sections of other hives are skipped): creates each
// section's key with the keys above it, sets and deletes its values, deletes "[-KEY]" keys.
void ApplyRegSections(RegTree& tree, RegHive hive, const std::vector<RegFileSection>& sections);
// The same, taking the values' data over from the sections.
void ApplyRegSections(RegTree& tree, RegHive hive, std::vector<RegFileSection>&& sections);

// The file for the key at path below a hive's root (as spelled there, empty for the root) and
// every key below it. False, with the reason in error, when a key or value name cannot be
// written in this format (a line break or a lone surrogate in it).
bool FormatRegFile(RegHive hive, const RegKeyNode& key, std::u16string_view path,
                   std::string& bytes, std::string& error);

// UTF-16 text and the little-endian bytes of the registry.
std::u16string RegBytesToText(const std::vector<BYTE>& bytes);
std::vector<BYTE> RegTextToBytes(std::u16string_view text, bool terminate);
