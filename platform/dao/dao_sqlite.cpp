// The SQLite edge of the DAO layer: preparing statements, the Access SQL translation, and text
// conversion between CString (UTF-16) and SQLite (UTF-8).

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/afx/settings.h"
#include "platform/dao/dao_internal.h"

namespace dao_detail {

namespace {

bool IsIdentStart(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
}

bool IsIdentChar(char16_t c) {
    return IsIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

bool EqualsNoCase(std::u16string_view word, std::u16string_view upper) {
    if (word.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        char16_t c = word[i];
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

Statement Prepare(sqlite3* db, std::string_view sql, const CString& databaseName,
                  const char16_t* source, bool persistent, bool single) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK) {
        RaiseEngine(db, rc, databaseName, source);
    }
    if (!statement) {
        Raise(DAO_ERR_SYNTAX, source, u"The SQL statement is empty.");
    }
    if (single) {
        const char* end = sql.data() + sql.size();
        while (tail != nullptr && tail < end) {
            sqlite3_stmt* next = nullptr;
            const char* nextTail = nullptr;
            rc = sqlite3_prepare_v3(db, tail, static_cast<int>(end - tail), 0, &next, &nextTail);
            if (next != nullptr || rc != SQLITE_OK) {
                sqlite3_finalize(next);
                Raise(DAO_ERR_TEXT_AFTER_STATEMENT, source,
                      u"Characters found after end of SQL statement.");
            }
            if (nextTail == tail) {
                break;
            }
            tail = nextTail;
        }
    }
    return statement;
}

void ExecInternal(sqlite3* db, const char* sql, const CString& databaseName,
                  const char16_t* source) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        RaiseEngine(db, rc, databaseName, source);
    }
}

void AssignFromUtf8(CString& out, const unsigned char* text, int bytes) {
    if (text == nullptr || bytes <= 0) {
        out.Empty();
        return;
    }
    thread_local std::u16string scratch;
    const auto n = static_cast<std::size_t>(bytes);
    scratch.resize(n);
    char16_t* dst = scratch.data();
    bool zero = false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = text[i];
        if (b >= 0x80) {
            out = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(text), n));
            return;
        }
        zero |= (b == 0);
        dst[i] = b;
    }
    if (zero) {
        out = CString(std::u16string_view(scratch.data(), n));
        return;
    }
    // Clearing keeps the text's storage, so a walk reuses it row after row.
    out.Empty();
    out += scratch.c_str();
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    for (const char16_t c : text) {
        if (c >= 0x80) {
            out += CString(text).ToUtf8();
            return;
        }
    }
    const std::size_t start = out.size();
    out.resize(start + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out[start + i] = static_cast<char>(text[i]);
    }
}

std::string TranslateAccessSql(std::u16string_view sql) {
    std::u16string out;
    out.reserve(sql.size() + 8);
    std::size_t i = 0;
    const std::size_t n = sql.size();
    auto copyUntil = [&](std::size_t from, std::u16string_view close) {
        // Copies from sql[from] through the closing text (or to the end) and returns the index
        // after it.
        const std::size_t at = sql.find(close, from);
        const std::size_t stop = at == std::u16string_view::npos ? n : at + close.size();
        out.append(sql.substr(i, stop - i));
        return stop;
    };
    while (i < n) {
        const char16_t c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A quoted text; a doubled quote inside stays inside.
            std::size_t j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const std::size_t stop = j < n ? j + 1 : n;
            out.append(sql.substr(i, stop - i));
            i = stop;
        } else if (c == u'[') {
            i = copyUntil(i + 1, u"]");
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            i = copyUntil(i + 2, u"\n");
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            i = copyUntil(i + 2, u"*/");
        } else if (IsIdentStart(c)) {
            std::size_t j = i + 1;
            while (j < n && IsIdentChar(sql[j])) {
                ++j;
            }
            const std::u16string_view word = sql.substr(i, j - i);
            const bool qualified = i > 0 && sql[i - 1] == u'.';
            if (!qualified && EqualsNoCase(word, u"TRUE")) {
                out += u"(-1)";
            } else if (!qualified && EqualsNoCase(word, u"FALSE")) {
                out += u"(0)";
            } else {
                out.append(word);
            }
            i = j;
        } else if (c >= u'0' && c <= u'9') {
            // A number, with any letters that belong to it (1e5, 0x1F).
            std::size_t j = i + 1;
            while (j < n && (IsIdentChar(sql[j]) || sql[j] == u'.')) {
                ++j;
            }
            out.append(sql.substr(i, j - i));
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    std::string utf8;
    AppendUtf8(utf8, out);
    return utf8;
}

std::u16string TableNameOfSource(std::u16string_view source) {
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!source.empty() && isBlank(source.front())) {
        source.remove_prefix(1);
    }
    while (!source.empty() && isBlank(source.back())) {
        source.remove_suffix(1);
    }
    if (source.size() >= 3 && source.front() == u'[' && source.back() == u']') {
        const std::u16string_view inner = source.substr(1, source.size() - 2);
        if (inner.find(u']') == std::u16string_view::npos &&
            inner.find(u'[') == std::u16string_view::npos) {
            return std::u16string(inner);
        }
        return {};
    }
    if (source.empty() || !IsIdentStart(source.front())) {
        return {};
    }
    for (const char16_t c : source) {
        if (!IsIdentChar(c)) {
            return {};
        }
    }
    if (EqualsNoCase(source, u"SELECT") || EqualsNoCase(source, u"WITH")) {
        return {};
    }
    return std::u16string(source);
}

int LockTimeoutMilliseconds() {
    if (auto value = GetSetting("DADERUD_DAO_LOCK_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(value->c_str(), &end, 10);
        if (end != value->c_str() && *end == '\0' && ms >= 0 && ms <= 600000) {
            return static_cast<int>(ms);
        }
    }
    return 5000;
}

}  // namespace dao_detail
