#pragma once
// What both add-ons share: how Visio starts them and how they reach it back, how they read their
// registry parameters, and how they fail.
//
// Visio runs an add-on as a program with two arguments: the argument text the component gave
// the add-on's Run, and "/visio=<process id>", the process of the Visio that runs it. The add-on
// reaches that Visio as the running Visio application on the same bus and checks that it is the
// process named. Everything an add-on cannot do is an AddonError: RunAddon prints it on
// standard error, led by the add-on's name, and the program exits with status 1, which Visio
// answers to the component as a failed run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/afx/cstring.h"
#include "platform/com/com_types.h"
#include "src/visio/visio_wrappers.h"

class AddonError : public std::runtime_error {
public:
    explicit AddonError(const std::string& message) : std::runtime_error(message) {}
};

struct AddonStart {
    CString argument;       // the argument text of the run
    long visioProcess = 0;  // the process of the Visio that runs the add-on
};

// Reads the two arguments; a missing or malformed "/visio=" argument is an AddonError.
AddonStart ParseAddonArguments(int argc, const char* const* argv);

// COM on the add-on's thread and the Visio application that runs it, for the add-on's life.
class VisioConnection {
public:
    explicit VisioConnection(long visioProcess);
    ~VisioConnection();
    VisioConnection(const VisioConnection&) = delete;
    VisioConnection& operator=(const VisioConnection&) = delete;

    const CVisioApplication& App() const { return m_app; }

private:
    CVisioApplication m_app;
};

// Runs an add-on's body: answers 0 when it returns, 1 after printing the failure on standard
// error ("<name>: <message>") when it throws an AddonError, a database error or any other
// exception.
int RunAddon(const char* name, int argc, const char* const* argv,
             const std::function<void(const AddonStart&)>& body);

// A failed Visio call is an AddonError naming what was being done and the failure code.
void CheckVisio(HRESULT hr, const std::string& what);

// The value of the add-ons' parameter key (Software\Verovevu\Daderud\38.0\DADERUD\Visio under
// the current user); a missing one is an AddonError that names it.
CString RequireParameter(const CString& name);
std::optional<CString> OptionalParameter(const CString& name);

// A Windows path of the parameters as a path of this file system.
std::filesystem::path NativePath(const CString& windowsPath);

// A number as a formula text: up to four decimals, without trailing zeros ("2.5", "-0.125").
CString Number(double value);
// A length in points, and a colour reference (0x00BBGGRR) as Visio's RGB() formula.
CString Points(double points);
CString ColorFormula(int colorRef);

// How long each phase of a run took, for the benchmarks: when the setting DADERUD_ADDON_TIMES
// names a file, Write appends one line to it, "<phase>=<milliseconds> ..." for each phase marked
// (the time since the previous mark, or since the object was made), then "total=<milliseconds>".
class PhaseTimes {
public:
    PhaseTimes();
    void Mark(const char* phase);
    void Write() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_last;
    std::string m_line;
};

// Text from and for the model and the drawing.
std::string Utf8(const CString& text);
CString Text(const std::string& utf8);
