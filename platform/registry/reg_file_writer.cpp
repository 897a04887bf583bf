// Writing registry files (reg_file.h).

#include <bit>
#include <cstring>
#include <vector>

#include "platform/afx/cstring.h"
#include "platform/registry/reg_file.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
// A hex line is broken after the comma that brings it to this many characters.
constexpr std::size_t kHexLineChars = 77;

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends a name or text in the quoted form, with "\\" and "\"" escaped. Answers false, with
// out as it was, when the quoted form cannot hold the text: a line break, a zero character or a
// lone surrogate in it.
bool AppendQuoted(std::u16string& out, std::u16string_view s) {
    const std::size_t start = out.size();
    out.resize(start + 2 * s.size() + 2);  // room for every character escaped; trimmed after
    char16_t* p = out.data();
    std::size_t at = start;
    p[at++] = u'"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c <= u'\r' || (c & 0xF800) == 0xD800) {
            const bool pair = IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1]);
            if (c == u'\r' || c == u'\n' || c == 0 || (c >= 0xD800 && !pair)) {
                out.resize(start);
                return false;
            }
            if (pair) {
                p[at++] = c;
                p[at++] = s[++i];
                continue;
            }
        } else if (c == u'\\' || c == u'"') {
            p[at++] = u'\\';
        }
        p[at++] = c;
    }
    p[at++] = u'"';
    out.resize(at);
    return true;
}

// Appends a string value in the quoted form when that holds it exactly: an even size and one
// terminating zero character at the end of a text that fits in a line.
bool AppendQuotedValue(std::u16string& out, const std::vector<BYTE>& data, std::u16string& text) {
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 ||
        data[data.size() - 2] != 0) {
        return false;
    }
    text.resize(data.size() / 2 - 1);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), data.data(), 2 * text.size());
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        }
    }
    return AppendQuoted(out, text);
}

// Whether a key name can stand in a [key] line.
bool FitsInLine(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'\r' || c == u'\n' || c == 0 || IsLowSurrogate(c)) {
            return false;
        }
        if (IsHighSurrogate(c)) {
            if (i + 1 == s.size() || !IsLowSurrogate(s[i + 1])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

void AppendHexNumber(std::u16string& out, DWORD value, int minDigits) {
    static const char16_t digits[] = u"0123456789abcdef";
    char16_t buffer[8];
    int count = 0;
    do {
        buffer[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 || count < minDigits);
    while (count > 0) {
        out += buffer[--count];
    }
}

void AppendHexBytes(std::u16string& out, std::size_t lineStart, const std::vector<BYTE>& data) {
    static const char16_t digits[] = u"0123456789abcdef";
    // Room for "xx," per byte and a "\", CRLF and two blanks per line break, trimmed after.
    std::size_t at = out.size();
    std::size_t column = at - lineStart;
    out.resize(at + 3 * data.size() + 5 * (data.size() / 20 + 1));
    char16_t* p = out.data();
    for (std::size_t i = 0; i < data.size(); ++i) {
        p[at++] = digits[data[i] >> 4];
        p[at++] = digits[data[i] & 0xF];
        if (i + 1 == data.size()) {
            break;
        }
        p[at++] = u',';
        column += 3;
        if (column >= kHexLineChars) {
            p[at++] = u'\\';
            p[at++] = u'\r';
            p[at++] = u'\n';
            p[at++] = u' ';
            p[at++] = u' ';
            column = 2;
        }
    }
    out.resize(at);
}

class RegFileWriter {
public:
    explicit RegFileWriter(std::string& error) : m_error(error) {}

    // Writes the key at fullPath and every key below it, parents before their sub-keys, each
    // in the order the sub-keys enumerate. The walk keeps its own stack, so the depth of the
    // tree costs no call stack, and one path buffer that grows and shrinks by one name at a
    // time, so the cost is that of the output.
    bool WriteTree(const RegKeyNode& root, std::u16string fullPath) {
        struct Level {
            RegKeyNode::SubKeyMap::const_iterator next;
            RegKeyNode::SubKeyMap::const_iterator end;
            std::size_t pathSize;  // the size of fullPath before this level's sub-key's name
        };
        if (!FitsInLine(fullPath)) {
            return RefuseKeyName(fullPath);
        }
        std::vector<Level> stack;
        const RegKeyNode* key = &root;
        for (;;) {
            if (!WriteSection(*key, fullPath)) {
                return false;
            }
            stack.push_back(Level{key->SubKeys().begin(), key->SubKeys().end(), fullPath.size()});
            key = nullptr;
            while (!stack.empty()) {
                Level& level = stack.back();
                fullPath.resize(level.pathSize);
                if (level.next != level.end) {
                    key = (level.next++)->second.get();
                    if (!FitsInLine(key->Name())) {
                        return RefuseKeyName(fullPath + u'\\' + key->Name());
                    }
                    fullPath += u'\\';
                    fullPath += key->Name();
                    break;
                }
                stack.pop_back();
            }
            if (key == nullptr) {
                return true;
            }
        }
    }

    std::u16string& Out() { return m_out; }

private:
    bool RefuseKeyName(std::u16string_view name) {
        return Refuse("the key name \"" + CString(name).ToUtf8() +
                      "\" holds a line break or a lone surrogate");
    }

    // The [key] line of one key and its value lines.
    bool WriteSection(const RegKeyNode& key, std::u16string_view fullPath) {
        m_out += u'[';
        m_out += fullPath;
        m_out += u']';
        m_out += kLineEnd;
        if (const std::u16string* kept = key.KeptValueLines()) {
            m_out += *kept;
        } else {
            const std::size_t start = m_out.size();
            for (const RegValue& value : key.Values()) {
                if (!WriteValue(value)) {
                    return false;
                }
            }
            key.KeepValueLines(m_out.substr(start));
        }
        m_out += kLineEnd;
        return true;
    }

    bool Refuse(std::string message) {
        m_error = std::move(message);
        return false;
    }

    bool WriteValue(const RegValue& value) {
        const std::size_t lineStart = m_out.size();
        if (value.name.empty()) {
            m_out += u'@';
        } else if (!AppendQuoted(m_out, value.name)) {
            return Refuse("the value name \"" + CString(value.name).ToUtf8() +
                          "\" holds a line break or a lone surrogate");
        }
        m_out += u'=';
        WriteData(value, lineStart);
        m_out += kLineEnd;
        return true;
    }

    // The data of a value: a string in quotes when they hold it, a dword as dword:, anything
    // else as hex bytes.
    void WriteData(const RegValue& value, std::size_t lineStart) {
        if (value.type == REG_SZ && AppendQuotedValue(m_out, value.data, m_text)) {
            return;
        }
        if (value.type == REG_DWORD && value.data.size() == 4) {
            m_out += u"dword:";
            const DWORD number = static_cast<DWORD>(value.data[0]) |
                                 (static_cast<DWORD>(value.data[1]) << 8) |
                                 (static_cast<DWORD>(value.data[2]) << 16) |
                                 (static_cast<DWORD>(value.data[3]) << 24);
            AppendHexNumber(m_out, number, 8);
            return;
        }
        m_out += u"hex";
        if (value.type != REG_BINARY) {
            m_out += u'(';
            AppendHexNumber(m_out, value.type, 1);
            m_out += u')';
        }
        m_out += u':';
        AppendHexBytes(m_out, lineStart, value.data);
    }

    std::string& m_error;
    std::u16string m_out;
    std::u16string m_text;  // the text of the string value being written
};

}  // namespace

bool FormatRegFile(RegHive hive, const RegKeyNode& key, std::u16string_view path,
                   std::string& bytes, std::string& error) {
    RegFileWriter writer(error);
    std::u16string& out = writer.Out();
    out.reserve(16384);
    out += kRegFileHeader;
    out += kLineEnd;
    out += kLineEnd;
    std::u16string fullPath = RegHiveName(hive);
    if (!path.empty()) {
        fullPath += u'\\';
        fullPath += path;
    }
    if (!writer.WriteTree(key, std::move(fullPath))) {
        return false;
    }
    bytes.resize(2 + 2 * out.size());
    bytes[0] = static_cast<char>(0xFF);
    bytes[1] = static_cast<char>(0xFE);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data() + 2, out.data(), 2 * out.size());
    } else {
        for (std::size_t i = 0; i < out.size(); ++i) {
            bytes[2 + 2 * i] = static_cast<char>(out[i] & 0xFF);
            bytes[3 + 2 * i] = static_cast<char>(out[i] >> 8);
        }
    }
    return true;
}
