#pragma once
// Arguments that a command line must carry whole, each with the text it is written as: blanks,
// quotes, backslashes before quotes, inside and at the end, empty arguments, line breaks and
// text beyond Latin. The unit test splits the lines with the platform's rules; the Windows test
// hands them to the system's CommandLineToArgvW.

#include <string>
#include <vector>

namespace command_line_cases {

struct Quoted {
    std::u16string argument;
    std::u16string written;  // as QuoteCommandLineArgument writes it
};

inline const std::vector<Quoted>& QuotedArguments() {
    static const std::vector<Quoted> cases = {
        {u"plain", u"plain"},
        {u"/visio=4242", u"/visio=4242"},
        {uR"(C:\dir\file.txt)", uR"(C:\dir\file.txt)"},
        {uR"(a\\b)", uR"(a\\b)"},
        {u"", u"\"\""},
        {u"two words", u"\"two words\""},
        {u"tab\there", u"\"tab\there\""},
        {u"line\nbreak", u"\"line\nbreak\""},
        {u"say \"hi\"", uR"("say \"hi\"")"},
        {u"\"", uR"("\"")"},
        {u"\"\"", uR"("\"\"")"},
        {uR"(C:\Program Files\)", uR"("C:\Program Files\\")"},
        {uR"(trailing\\)", uR"(trailing\\)"},
        {uR"(trailing \\)", uR"("trailing \\\\")"},
        {uR"(a\"b)", uR"("a\\\"b")"},
        {uR"(a\\"b c)", uR"("a\\\\\"b c")"},
        {uR"(\)", uR"(\)"},
        {uR"(\ )", uR"("\ ")"},
        {u"Procédé 水 \U0001F600", u"\"Procédé 水 \U0001F600\""},
        {u"Daderud 38.0 EquipmentDiagrams", u"\"Daderud 38.0 EquipmentDiagrams\""},
        {u"a;b&c|d<e>f^g%h%", u"a;b&c|d<e>f^g%h%"},
    };
    return cases;
}

// Whole argument lists, the program first.
inline const std::vector<std::vector<std::u16string>>& ArgumentLists() {
    static const std::vector<std::vector<std::u16string>> cases = {
        {uR"(C:\Program Files\Add-ons\draw.exe)", u"", u"x y", uR"(end\)", u""},
        {uR"(C:\dir with blanks\)", uR"("quoted")", uR"(\\server\share\)"},
        {uR"(C:\水\программа.exe)", u"Procédé", u"\t", u" "},
        {u"prog"},
    };
    return cases;
}

}  // namespace command_line_cases
