#pragma once
// Internal to platform/dao: the connect string and the database password gate.
//
// Connect string: segments separated by ";", each "KEY=value"; keys are compared without
// regard to case and with blanks around them ignored; a value runs from just after the first
// "=" to the next ";" and is taken exactly as written (blanks included). A password therefore
// may hold any character except ";" (and the zero character). Segments without "=" (such as the
// empty type segment before the first ";") and unknown keys are ignored; a key given twice counts
// with its last value. Keys read: DATABASE (the database, used only when Open gets no name) and
// PWD (the password). Create reads the same syntax from its locale text (";LANGID=...;pwd=...").
//
// Password gate: a protected database holds the table __daderud_security with one row, the
// password's salted hash in the text form of libsodium's crypto_pwhash_str (Argon2id with its
// parameters). Opening checks the connect string's password against it with
// crypto_pwhash_str_verify.
//
// What the gate stops: every open through this layer (the component, its tools, other programs
// built on it) without the right password, and reading the password back from the file (only a
// slow salted hash of it is stored, though a weak password can still be guessed from that
// offline). What it does not stop: the file is an ordinary SQLite file, not encrypted, so anyone
// who can read it reads every table with any SQLite tool, anyone who can write it changes any
// table, and deleting the gate table opens it to every password. The file's mode is the
// protection against other users: Create makes a protected database readable and writable by its
// owner alone (0600; its journal and its lock file take the same mode); NewPassword leaves the
// mode of an existing file as it is.
//
// The work factor of new hashes is the setting DADERUD_DAO_PWHASH_LIMITS: "interactive" (the
// default), "moderate", or "min" (for tests; verification always uses the parameters stored with
// the hash).
//
// The password lives only in SecretText buffers, which are wiped when they are destroyed; it is
// never passed to SQLite, never written in the clear and never put in an error description.

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/afx/cstring.h"

namespace dao_detail {

inline constexpr const char* kGateTable = "__daderud_security";

// UTF-8 bytes that are wiped from memory when the object goes.
class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::u16string_view text);
    ~SecretText();
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    const char* data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    void Wipe();
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
};

struct ConnectInfo {
    bool hasDatabase = false;
    std::u16string database;
    bool hasPassword = false;
    SecretText password;
};

ConnectInfo ParseConnect(std::u16string_view connect);

// The salted hash of a password (crypto_pwhash_str's text), with the configured work factor.
std::string HashPassword(const SecretText& password);
bool VerifyPassword(const std::string& hash, const SecretText& password);

// Whether the database has a gate; when it has, hash receives the stored hash (empty when the
// gate table holds no row, which no password passes).
bool ReadGate(sqlite3* db, const CString& databaseName, std::string& hash);
// Stores a gate with the hash, replacing any earlier one; an empty hash removes the gate.
void WriteGate(sqlite3* db, const CString& databaseName, const std::string& hash);

}  // namespace dao_detail
