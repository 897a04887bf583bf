#pragma once
// The pieces of daderud-reg (reg_command.h) shared by its commands.

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry/reg_command.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_backend.h"

namespace reg_command {

// A failure of a command; its text follows "daderud-reg: ERROR: " on the error stream.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The failure of a registry call: the registry's own reason when it gave one, else the
    // meaning of the error code for what (such as "the key HKEY_CURRENT_USER\Software").
    static Failure FromCode(LONG code, const std::string& what);
};

struct Arguments {
    std::string command;
    std::vector<std::string> positional;
    std::optional<std::u16string> valueName;  // /v NAME, or empty for /ve
    bool defaultValue = false;                // /ve
    bool allValues = false;                   // /va
    std::optional<std::string> type;          // /t
    std::optional<std::u16string> data;       // /d
    std::optional<std::u16string> separator;  // /s of add
    bool recurse = false;                     // /s of query
    bool force = false;                       // /f
    bool overwrite = false;                   // /y
    RegQuestion ask;                          // the question to the user
};

struct KeyName {
    RegHive hive = RegHive::CurrentUser;
    std::u16string path;  // below the root
    std::u16string Full() const;
};

KeyName ParseKey(const std::string& text);
HKEY RootKey(RegHive hive);
// Asks the user a Yes/No question; true for Yes (No when there is nobody to ask).
bool Confirm(const Arguments& a, const std::string& question);

std::string Utf8(std::u16string_view text);
std::u16string Utf16(const std::string& text);

// An open key, closed when it goes.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY get() const { return m_key; }
    PHKEY out() { return &m_key; }

private:
    HKEY m_key = nullptr;
};

// Value types by name ("REG_SZ"), as reg names them; TypeFromName accepts the types add takes.
std::string TypeName(DWORD type);
DWORD TypeFromName(const std::string& name);
// The data of a value as reg shows it.
std::string Display(const RegValue& value);
// The data of a value of that type from the text of /d (and the separator of /s).
std::vector<BYTE> DataFor(DWORD type, const std::u16string& text, const std::u16string& separator);

void RunQuery(const Arguments& a, std::ostream& out);
void RunAdd(const Arguments& a, std::ostream& out);
void RunDelete(const Arguments& a, std::ostream& out);
void RunExport(const Arguments& a, std::ostream& out);
void RunImport(const Arguments& a, std::ostream& out);

}  // namespace reg_command
