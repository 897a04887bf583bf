#pragma once
// A fresh temporary folder for one test, removed with everything in it when the test ends.

#include <filesystem>
#include <string>

namespace daderud_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Reads a whole file as bytes.
std::string ReadFileBytes(const std::filesystem::path& file);
// Writes a whole file.
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace daderud_test
