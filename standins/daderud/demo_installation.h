#pragma once
// `daderud-vis demo DIR`: a demo installation and project in DIR, made current. Everything is
// made anew each time, so running it again brings the demo back to where it started:
//
//   DIR/install/   the installation folder: bin/ with the two add-ons under their Visio names
//                  (links to the add-on programs of this installation), LayoutTemplate.VDB,
//                  help/USERMANUAL.CHM, language/English.mdb
//   DIR/project/   the project: Riverside.prj (the project file), Riverside.VDB (its layout
//                  database), Projects.mdb (the projects database, password protected), the
//                  step databases ZEDIZU_<step>.mdb, and work/ (the working project folder)
//   DIR/.daderud-demo  the list of what the demo made
//
// and, in the user's registry, this installation's Visio stand-in registered (/RegServer) and
// Visio's add-ons path left holding the installation's development folder (DIR\install\Debug;),
// so that the first diagram shows the path being put right and Visio's restart. A Visio that
// runs (an earlier demo's) is quit first. DIR must be new, empty or an earlier demo's: a folder
// that holds anything else (anything the demo's list does not name, other than the drawings its
// actions make) is refused and left as it is. The projects database password is the one
// configured (DADERUD_PROJECTS_DB_PASSWORD or the machine value); when none is, one is made at
// random and kept as the machine value, and never shown.

#include <filesystem>
#include <ostream>
#include <string>

#include "standins/daderud/vis_settings.h"

struct DemoResult {
    CurrentProject project;
    std::filesystem::path workingFolder;
    std::filesystem::path visioProgram;
};

// Makes the demo, telling out when a running Visio was quit; false with error when the folder is
// refused or a part cannot be made (nothing is made current then).
bool MakeDemo(const std::filesystem::path& folder, DemoResult& result, std::ostream& out,
              std::string& error);
