#pragma once
// The version of the product's programs, as `--version` shows it. The build checks that it is
// the version of the project (CMakeLists.txt), which names the shared libraries.

#include <string>

inline constexpr const char* kProgramVersion = "38.0";

// The line a program prints for --version: "daderud-reg 38.0".
inline std::string ProgramVersionLine(const std::string& program) {
    return program + " " + kProgramVersion;
}
