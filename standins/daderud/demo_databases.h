#pragma once
// The databases of the demo project, made new from the schema files and the demo plant: the
// project file, its layout database (from the template, with the demo's preferences), the
// password-protected projects database, a step database per step and a language database.
// Each replaces a file of the same name. Database errors leave as CDaoException.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/cstring.h"
#include "standins/daderud/demo_model.h"

namespace demo {

// The schema texts the program carries (made from db/schema at build time).
namespace schema {
const char* Layout();
const char* Project();
const char* Projects();
const char* Step();
const char* Language();
}  // namespace schema

void WriteProjectFile(const std::filesystem::path& file, const Plant& plant);
void WriteLayoutDatabase(const std::filesystem::path& file,
                         const std::filesystem::path& templateFile);
void WriteProjectsDatabase(const std::filesystem::path& file, const CString& password,
                           const Plant& plant);
void WriteStepDatabase(const std::filesystem::path& file, const Step& step);
void WriteLanguageDatabase(const std::filesystem::path& file);

// The demo's preferences, as VisOptions rows (option key, text): the previous layout used, at
// most seven steps a page (one page per process), the heat duties of utilities in their
// composition labels, capacities in the labels and a title box on each page. Every option
// without a row keeps its default.
const std::vector<std::pair<std::string, std::string>>& DemoOptionRows();

}  // namespace demo
