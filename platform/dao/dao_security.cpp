#include "platform/dao/dao_security.h"

#include <sodium.h>

#include <cstring>

#include "platform/afx/settings.h"
#include "platform/dao/dao_internal.h"

namespace dao_detail {

namespace {

std::size_t Utf8Length(std::u16string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            n += 1;
        } else if (c < 0x800) {
            n += 2;
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            n += 4;
            ++i;
        } else {
            n += 3;
        }
    }
    return n;
}

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) {
        s.remove_suffix(1);
    }
    return s;
}

bool KeyIs(std::u16string_view key, std::u16string_view upper) {
    if (key.size() != upper.size()) {
        return false;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        char16_t c = key[i];
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
        if (c != upper[i]) {
            return false;
        }
    }
    return true;
}

void Limits(unsigned long long& ops, std::size_t& mem) {
    const auto setting = GetSetting("DADERUD_DAO_PWHASH_LIMITS");
    if (setting && *setting == "min") {
        ops = crypto_pwhash_OPSLIMIT_MIN;
        mem = crypto_pwhash_MEMLIMIT_MIN;
    } else if (setting && *setting == "moderate") {
        ops = crypto_pwhash_OPSLIMIT_MODERATE;
        mem = crypto_pwhash_MEMLIMIT_MODERATE;
    } else {
        ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
}

}  // namespace

SecretText::SecretText(std::u16string_view text) {
    m_size = Utf8Length(text);
    m_bytes = std::make_unique<char[]>(m_size + 1);
    char* out = m_bytes.get();
    auto put = [&](char32_t cp) {
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            put(0xFFFD);
        } else {
            put(c);
        }
    }
    *out = '\0';
}

SecretText::~SecretText() {
    Wipe();
}

SecretText::SecretText(SecretText&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_size(other.m_size) {
    other.m_size = 0;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        Wipe();
        m_bytes = std::move(other.m_bytes);
        m_size = other.m_size;
        other.m_size = 0;
    }
    return *this;
}

void SecretText::Wipe() {
    if (m_bytes) {
        sodium_memzero(m_bytes.get(), m_size + 1);
    }
    m_bytes.reset();
    m_size = 0;
}

ConnectInfo ParseConnect(std::u16string_view connect) {
    ConnectInfo info;
    std::size_t start = 0;
    while (start <= connect.size()) {
        std::size_t stop = connect.find(u';', start);
        if (stop == std::u16string_view::npos) {
            stop = connect.size();
        }
        const std::u16string_view segment = connect.substr(start, stop - start);
        const std::size_t eq = segment.find(u'=');
        if (eq != std::u16string_view::npos) {
            const std::u16string_view key = Trim(segment.substr(0, eq));
            const std::u16string_view value = segment.substr(eq + 1);
            if (KeyIs(key, u"PWD")) {
                info.hasPassword = true;
                info.password = SecretText(value);
            } else if (KeyIs(key, u"DATABASE")) {
                info.hasDatabase = true;
                info.database = std::u16string(value);
            }
        }
        start = stop + 1;
    }
    return info;
}

std::string HashPassword(const SecretText& password) {
    unsigned long long ops = 0;
    std::size_t mem = 0;
    Limits(ops, mem);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.empty() ? "" : password.data(), password.size(), ops,
                          mem) != 0) {
        Raise(DAO_ERR_RESOURCES, kSourceDatabase,
              u"System resource exceeded while protecting the database with a password.");
    }
    return std::string(out);
}

bool VerifyPassword(const std::string& hash, const SecretText& password) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    return crypto_pwhash_str_verify(hash.c_str(), password.empty() ? "" : password.data(),
                                    password.size()) == 0;
}

bool ReadGate(sqlite3* db, const CString& databaseName, std::string& hash) {
    hash.clear();
    Statement exists = Prepare(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '__daderud_security'",
        databaseName, kSourceDatabase);
    int rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) {
        return false;
    }
    if (rc != SQLITE_ROW) {
        RaiseEngine(db, rc, databaseName, kSourceDatabase);
    }
    Statement read = Prepare(db, "SELECT hash FROM __daderud_security ORDER BY rowid LIMIT 1",
                             databaseName, kSourceDatabase);
    rc = sqlite3_step(read.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(read.get(), 0);
        if (text != nullptr) {
            hash.assign(reinterpret_cast<const char*>(text),
                        static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 0)));
        }
    } else if (rc != SQLITE_DONE) {
        RaiseEngine(db, rc, databaseName, kSourceDatabase);
    }
    return true;
}

void WriteGate(sqlite3* db, const CString& databaseName, const std::string& hash) {
    if (hash.empty()) {
        ExecInternal(db, "DROP TABLE IF EXISTS __daderud_security", databaseName, kSourceDatabase);
        return;
    }
    ExecInternal(db, "CREATE TABLE IF NOT EXISTS __daderud_security (hash TEXT NOT NULL)",
                 databaseName, kSourceDatabase);
    ExecInternal(db, "DELETE FROM __daderud_security", databaseName, kSourceDatabase);
    Statement insert = Prepare(db, "INSERT INTO __daderud_security (hash) VALUES (?1)",
                               databaseName, kSourceDatabase);
    sqlite3_bind_text(insert.get(), 1, hash.data(), static_cast<int>(hash.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert.get());
    if (rc != SQLITE_DONE) {
        RaiseEngine(db, rc, databaseName, kSourceDatabase);
    }
}

}  // namespace dao_detail
