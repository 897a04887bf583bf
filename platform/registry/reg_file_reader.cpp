// Reading registry files (reg_file.h): decoding, lines, sections and value lines.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/afx/cstring.h"
#include "platform/registry/reg_file.h"

namespace {

constexpr std::u16string_view kBlanks = u" \t";

std::u16string_view TrimLeft(std::u16string_view s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    return first == std::u16string_view::npos ? std::u16string_view() : s.substr(first);
}

std::u16string_view TrimRight(std::u16string_view s) {
    const std::size_t last = s.find_last_not_of(kBlanks);
    return last == std::u16string_view::npos ? std::u16string_view() : s.substr(0, last + 1);
}

std::u16string_view Trim(std::u16string_view s) {
    return TrimRight(TrimLeft(s));
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && RegNamesEqual(s.substr(0, prefix.size()), prefix);
}

std::string Utf8(std::u16string_view s) {
    return CString(s).ToUtf8();
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// A number of 1 to 8 hexadecimal digits.
std::optional<DWORD> ParseHexNumber(std::u16string_view s) {
    if (s.empty() || s.size() > 8) {
        return std::nullopt;
    }
    DWORD value = 0;
    for (char16_t c : s) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<DWORD>(d);
    }
    return value;
}

struct Line {
    std::u16string_view text;
    int number = 0;
};

// Reads one file's lines into sections; Fail records the first fault.
class RegFileReader {
public:
    RegFileReader(const std::string& file, RegFileError& error) : m_file(file), m_error(error) {}

    bool Read(std::string_view bytes, std::vector<RegFileSection>& sections) {
        return Decode(bytes) && SplitLines() && CheckHeader() && ReadSections(sections);
    }

private:
    bool Fail(int line, std::string message) {
        m_error.file = m_file;
        m_error.line = line;
        m_error.message = std::move(message);
        return false;
    }

    bool Decode(std::string_view bytes) {
        if (bytes.empty()) {
            return Fail(1, "the file is empty");
        }
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        if (bytes.size() < 2 || byte(0) != 0xFF || byte(1) != 0xFE) {
            std::string message = "the file is not UTF-16LE text with a byte-order mark";
            if (bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
                message += " (it is big-endian UTF-16)";
            } else if (bytes.size() >= 2 && byte(1) != 0) {
                message += " (it looks like 8-bit text)";
            }
            return Fail(1, message);
        }
        const std::size_t units = (bytes.size() - 2) / 2;
        m_text.resize(units);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(m_text.data(), bytes.data() + 2, 2 * units);
        } else {
            for (std::size_t i = 0; i < units; ++i) {
                m_text[i] = static_cast<char16_t>(byte(2 + 2 * i) | (byte(3 + 2 * i) << 8));
            }
        }
        if (bytes.size() % 2 != 0) {
            int line = 1;
            for (char16_t c : m_text) {
                line += c == u'\n' ? 1 : 0;
            }
            return Fail(line,
                        "the file is not UTF-16: it ends in the middle of a character "
                        "(truncated)");
        }
        return true;
    }

    bool SplitLines() {
        const char16_t* const text = m_text.data();
        const std::size_t size = m_text.size();
        m_lines.reserve(size / 32 + 1);
        std::size_t start = 0;
        int number = 1;
        for (std::size_t i = 0; i < size; ++i) {
            const char16_t c = text[i];
            if (c == u'\n') {
                std::size_t end = i;
                if (end > start && text[end - 1] == u'\r') {
                    --end;
                }
                m_lines.push_back(Line{std::u16string_view(text + start, end - start), number});
                ++number;
                start = i + 1;
            } else if ((c & 0xF800) == 0xD800) {
                // A high surrogate followed by a low one is a character beyond the BMP.
                if (c <= 0xDBFF && i + 1 < size && (text[i + 1] & 0xFC00) == 0xDC00) {
                    ++i;
                } else {
                    return Fail(number, "the text is not UTF-16: it holds a lone surrogate");
                }
            }
        }
        if (start < size) {
            return Fail(number, "the file ends in the middle of a line (truncated)");
        }
        return true;
    }

    bool CheckHeader() {
        if (m_lines.empty() || TrimRight(m_lines[0].text) != kRegFileHeader) {
            return Fail(1, "the first line is not \"" + Utf8(kRegFileHeader) + "\"");
        }
        return true;
    }

    bool ReadSections(std::vector<RegFileSection>& sections) {
        RegFileSection* current = nullptr;
        for (m_index = 1; m_index < m_lines.size(); ++m_index) {
            const Line& line = m_lines[m_index];
            const std::u16string_view text = Trim(line.text);
            if (text.empty() || text.front() == u';') {
                continue;
            }
            if (text.front() == u'[') {
                RegFileSection section;
                if (!ReadSectionLine(text, line.number, section)) {
                    return false;
                }
                sections.push_back(std::move(section));
                current = &sections.back();
            } else if (text.front() == u'"' || text.front() == u'@') {
                if (current == nullptr) {
                    return Fail(line.number, "a value line comes before the first [key] line");
                }
                if (current->remove) {
                    return Fail(line.number, "a value line follows a [-key] deletion");
                }
                RegFileEntry entry;
                if (!ReadValueLine(text, line.number, entry)) {
                    return false;
                }
                current->entries.push_back(std::move(entry));
            } else {
                return Fail(line.number, "expected a [key] line or a \"name\"=value line");
            }
        }
        return true;
    }

    bool ReadSectionLine(std::u16string_view text, int number, RegFileSection& section) {
        if (text.size() < 2 || text.back() != u']') {
            return Fail(number, "the [key] line has no closing \"]\"");
        }
        std::u16string_view inner = text.substr(1, text.size() - 2);
        section.line = number;
        if (!inner.empty() && inner.front() == u'-') {
            section.remove = true;
            inner.remove_prefix(1);
        }
        const std::size_t cut = inner.find(u'\\');
        const std::u16string_view root = inner.substr(0, cut);
        if (!ParseRegHiveName(root, section.hive)) {
            return Fail(number, "unknown root key \"" + Utf8(root) + "\"");
        }
        const std::u16string_view path =
            cut == std::u16string_view::npos ? std::u16string_view() : inner.substr(cut + 1);
        if (cut != std::u16string_view::npos && path.empty()) {
            return Fail(number, "the key path ends in \"\\\"");
        }
        if (const RegPathFault fault = FindRegKeyPathFault(path); fault != RegPathFault::None) {
            return Fail(number, "invalid key path: " + DescribeRegPathFault(fault));
        }
        if (section.remove && path.empty()) {
            return Fail(number, "a root key cannot be deleted");
        }
        section.path = std::u16string(path);
        return true;
    }

    // A quoted text at text[pos], which is '"'; pos ends after the closing quote. The escapes
    // are those the registry editors write: \\ and \" (both editors), \n and \r (line
    // breaks, as Wine's editor writes them) and \0 (a zero character).
    bool ReadQuoted(std::u16string_view text, std::size_t& pos, int number, std::u16string& out) {
        ++pos;
        for (;;) {
            std::size_t stop = pos;
            while (stop < text.size() && text[stop] != u'"' && text[stop] != u'\\') {
                ++stop;
            }
            if (stop == text.size()) {
                stop = std::u16string_view::npos;
            }
            if (stop == std::u16string_view::npos) {
                return Fail(number, "the quoted text has no closing '\"' (truncated?)");
            }
            out.append(text.substr(pos, stop - pos));
            if (text[stop] == u'"') {
                pos = stop + 1;
                return true;
            }
            if (stop + 1 >= text.size()) {
                return Fail(number, "the quoted text has no closing '\"' (truncated?)");
            }
            const char16_t next = text[stop + 1];
            switch (next) {
                case u'\\':
                case u'"':
                    out += next;
                    break;
                case u'n':
                    out += u'\n';
                    break;
                case u'r':
                    out += u'\r';
                    break;
                case u'0':
                    out += u'\0';
                    break;
                default:
                    return Fail(number, "the escape \"\\" + Utf8(text.substr(stop + 1, 1)) +
                                            "\" is not allowed in a quoted text (only \\\\, "
                                            "\\\", \\n, \\r and \\0 are)");
            }
            pos = stop + 2;
        }
    }

    bool ReadValueLine(std::u16string_view text, int number, RegFileEntry& entry) {
        std::size_t pos = 0;
        if (text.front() == u'@') {
            pos = 1;
        } else {
            if (!ReadQuoted(text, pos, number, entry.name)) {
                return false;
            }
            if (entry.name.size() > kMaxValueNameChars) {
                return Fail(number, "the value name is longer than 16383 characters");
            }
        }
        std::u16string_view rest = TrimLeft(text.substr(pos));
        if (rest.empty() || rest.front() != u'=') {
            return Fail(number, "expected \"=\" after the value name");
        }
        rest = TrimLeft(rest.substr(1));
        if (!rest.empty() && rest.front() == u'"') {
            std::size_t at = 0;
            std::u16string value;
            if (!ReadQuoted(rest, at, number, value)) {
                return false;
            }
            if (!Trim(rest.substr(at)).empty()) {
                return Fail(number, "unexpected text after the closing '\"'");
            }
            entry.type = REG_SZ;
            entry.data = RegTextToBytes(value, true);
            return true;
        }
        if (rest == u"-") {
            entry.remove = true;
            return true;
        }
        if (StartsWithNoCase(rest, u"dword:")) {
            const auto value = ParseHexNumber(Trim(rest.substr(6)));
            if (!value) {
                return Fail(number, "a dword value needs 1 to 8 hexadecimal digits");
            }
            entry.type = REG_DWORD;
            entry.data = {static_cast<BYTE>(*value), static_cast<BYTE>(*value >> 8),
                          static_cast<BYTE>(*value >> 16), static_cast<BYTE>(*value >> 24)};
            return true;
        }
        if (StartsWithNoCase(rest, u"hex")) {
            return ReadHexValue(rest.substr(3), number, entry);
        }
        return Fail(number, "unknown kind of value (expected \"text\", dword:, hex: or hex(N):)");
    }

    // After "hex": an optional "(type)", ":" and the bytes, continued on the following lines
    // after a "\" at a line's end.
    bool ReadHexValue(std::u16string_view rest, int number, RegFileEntry& entry) {
        entry.type = REG_BINARY;
        if (!rest.empty() && rest.front() == u'(') {
            const std::size_t close = rest.find(u')');
            const auto type = close == std::u16string_view::npos
                                  ? std::nullopt
                                  : ParseHexNumber(rest.substr(1, close - 1));
            if (!type) {
                return Fail(number, "hex(N) needs a type N of 1 to 8 hexadecimal digits");
            }
            entry.type = *type;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != u':') {
            return Fail(number, "expected \":\" after hex");
        }
        // The list as one text: the rest of this line, or this line and its continuations.
        std::u16string_view all = TrimRight(rest.substr(1));
        std::u16string joined;
        bool continued = false;
        while (!all.empty() && all.back() == u'\\') {
            if (m_index + 1 >= m_lines.size()) {
                return Fail(m_lines[m_index].number,
                            "the file ends inside a continued value (truncated)");
            }
            if (continued) {
                joined.resize(all.size() - 1);  // all is the start of joined
            } else {
                joined.assign(all.substr(0, all.size() - 1));
                continued = true;
            }
            ++m_index;
            joined += TrimLeft(m_lines[m_index].text);
            all = TrimRight(joined);
        }
        return ReadHexBytes(TrimLeft(all), number, entry.data);
    }

    // Comma-separated bytes of one or two hexadecimal digits, blanks allowed around them.
    bool ReadHexBytes(std::u16string_view list, int number, std::vector<BYTE>& data) {
        data.reserve(list.size() / 3 + 1);
        std::size_t pos = 0;
        const std::size_t size = list.size();
        while (pos < size) {
            while (pos < size && (list[pos] == u' ' || list[pos] == u'\t')) {
                ++pos;
            }
            const int high = pos < size ? HexDigit(list[pos]) : -1;
            const int low = pos + 1 < size ? HexDigit(list[pos + 1]) : -1;
            std::size_t end = pos;
            if (high >= 0) {
                end = low >= 0 ? pos + 2 : pos + 1;
            }
            std::size_t after = end;
            while (after < size && (list[after] == u' ' || list[after] == u'\t')) {
                ++after;
            }
            if (high < 0 || (after < size && list[after] != u',')) {
                const std::size_t comma = list.find(u',', pos);
                const std::u16string_view item = Trim(list.substr(pos, comma - pos));
                return Fail(number, item.empty() ? std::string("a hex byte is missing")
                                                 : "\"" + Utf8(item) + "\" is not a hex byte");
            }
            data.push_back(static_cast<BYTE>(low >= 0 ? high * 16 + low : high));
            if (after >= size) {
                return true;
            }
            pos = after + 1;  // past the comma
            if (pos >= size) {
                return Fail(number, "a hex byte is missing");
            }
        }
        return true;
    }

    const std::string& m_file;
    RegFileError& m_error;
    std::u16string m_text;
    std::vector<Line> m_lines;
    std::size_t m_index = 0;
};

}  // namespace

std::string RegFileError::Text() const {
    return "Cannot read the registry file " + file + ", line " + std::to_string(line) + ": " +
           message;
}

bool ParseRegFile(std::string_view bytes, const std::string& fileName,
                  std::vector<RegFileSection>& sections, RegFileError& error) {
    sections.clear();
    RegFileReader reader(fileName, error);
    return reader.Read(bytes, sections);
}
