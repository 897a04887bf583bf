// The product as a user and an integrator get it: this build installed (cmake --install) into a
// folder of the test's own and moved elsewhere, the README's whole tour run from there with no
// setting of the product's in the environment; a host built against the installed headers and
// libraries with find_package and with pkg-config; and the Debian package that CPack makes,
// unpacked (dpkg-deb -x) and run the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_processes.h"

// Runs the installed programs and the build's tools as child processes and judges them by exit
// status, output and the files they leave. Each test first gets a tree, by installing the build or
// by unpacking the package, and then checks the files in it and runs programs from it or against
// it. Tool runs what has to succeed; User runs what a user would start, in a cleaned environment,
// and leaves the judging to its caller. The commands of the tour build on each other through the
// demo folder, the registry in the test's configuration folder and a Visio that stays running, so
// their order matters.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using daderud_test::ProgramRun;

// The key that the tour queries with daderud-reg to see which program the demo registered.
constexpr const char* kVisioClassKey =
    "HKCR\\CLSID\\{00021A20-0000-0000-C000-000000000046}\\LocalServer32";
// The tour looks for this text in the error output, once to be there and once to be absent, so it
// has to match the program's wording exactly.
constexpr const char* kRestartQuestion = "Would you like to restart visio now?";

// Splits at blanks and line ends, so several in a row or a trailing newline give no empty word.
// Quotes have no meaning here: a flag or header name with a space in it would come out as two
// words.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Whether a file is an ELF program or library (by its first four bytes).
bool IsElf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    constexpr char kElf[4] = {0x7f, 'E', 'L', 'F'};
    // A file of fewer than four bytes, or one that cannot be opened, fails the read and counts as
    // not ELF.
    return in.read(magic, sizeof magic) && std::equal(magic, magic + 4, kElf);
}

// A Windows path as the product writes it for a native one (Z: is /).
std::string WindowsPathOf(const fs::path& native) {
    // For example, /tmp/t/bin becomes Z:\tmp\t\bin.
    std::string text = "Z:" + native.string();
    for (char& c : text) {
        c = c == '/' ? '\\' : c;
    }
    return text;
}

// Fixture for the three tests: everything they make lies under Folder(), and the programs run by
// User share one bus and one configuration folder, so what one command registers is there for the
// next.
class InstallTest : public daderud_test::TestBus, public testing::Test {
protected:
    // The environment of a user of an installed tree: none of the product's settings, the
    // test's bus as the session bus, the configuration (with the registry) in the test's folder.
    daderud_test::ProgramOptions UserEnvironment() const {
        daderud_test::ProgramOptions options;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            // rfind from position 0 can match only at the start, so this tests for a prefix. An
            // entry without a value takes the variable away; the name is what stands before the
            // first '=', so DADERUD_UI=gui gives DADERUD_UI.
            if (entry.rfind("DADERUD_", 0) == 0) {
                options.environment.emplace_back(entry.substr(0, entry.find('=')), std::nullopt);
            }
        }
        options.environment.emplace_back("DBUS_SESSION_BUS_ADDRESS", Address());
        options.environment.emplace_back("XDG_CONFIG_HOME", (Folder() / "config").string());
        return options;
    }

    // The status goes back unchecked. Unlike Tool, this does not ask for the process group to be
    // ended on exit: the tour needs a Visio that outlives the command that started it, so that
    // "visio stop" has something to stop.
    ProgramRun User(const fs::path& program, const std::vector<std::string>& args) {
        fs::create_directories(Folder() / "scratch");
        return daderud_test::RunProgram(program, args, Folder() / "scratch", UserEnvironment());
    }

    // A tool of the build (cmake, cpack, the compiler); fails the test when it fails.
    ProgramRun Tool(const fs::path& program, const std::vector<std::string>& args,
                    const daderud_test::ProgramOptions& extra = {}) {
        // A caller's environment is kept, but the time limit and the ending of the group are set
        // here whatever extra says.
        daderud_test::ProgramOptions options = extra;
        options.timeLimit = std::chrono::minutes(3);
        options.endGroupOnExit = true;
        fs::create_directories(Folder() / "tools");
        ProgramRun run = daderud_test::RunProgram(program, args, Folder() / "tools", options);
        std::string line = program.filename().string();
        for (const std::string& a : args) {
            line += " " + a;
        }
        // A failed tool marks the test failed but does not stop it, as a fatal assertion cannot be
        // used in a function that returns a value. Callers go on with whatever the tool wrote.
        EXPECT_EQ(0, run.status) << line << "\n" << run.out << run.err;
        return run;
    }

    // Installs this build into prefix.
    void Install(const fs::path& prefix) {
        daderud_test::ProgramOptions options;
        // cmake --install puts DESTDIR in front of the prefix, so a value left in the caller's
        // environment would send the tree somewhere else.
        options.environment = {{"DESTDIR", std::nullopt}};
        Tool(DADERUD_CMAKE, {"--install", DADERUD_BUILD_DIR, "--prefix", prefix.string()}, options);
    }

    // Every ELF file of an installed tree finds its libraries through RUNPATH entries relative
    // to its own folder, and none through RPATH.
    void ExpectRelativeRunpaths(const fs::path& root) {
        int elves = 0;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            // is_regular_file follows links, so the links are left out by name; otherwise a
            // library would be read and counted again for each link to it.
            if (!entry.is_regular_file() || entry.is_symlink() || !IsElf(entry.path())) {
                continue;
            }
            ++elves;
            const ProgramRun run = Tool(DADERUD_READELF, {"-d", entry.path().string()});
            // The brackets matter: "(RUNPATH)" does not contain "(RPATH)", so the two kinds of
            // entry are not confused.
            EXPECT_FALSE(Contains(run.out, "(RPATH)")) << entry.path();
            std::istringstream lines(run.out);
            for (std::string line; std::getline(lines, line);) {
                if (!Contains(line, "(RUNPATH)")) {
                    continue;
                }
                // readelf prints the list in square brackets, separated by colons: from
                // [$ORIGIN/../lib:$ORIGIN] the loop below gets $ORIGIN/../lib and $ORIGIN. The
                // loader replaces $ORIGIN with the folder of the file itself, which is what lets
                // the tree be moved. A file with no RUNPATH line passes.
                const std::string paths = line.substr(line.find('[') + 1);
                std::istringstream each(paths.substr(0, paths.find(']')));
                for (std::string p; std::getline(each, p, ':');) {
                    EXPECT_EQ(0u, p.rfind("$ORIGIN", 0)) << entry.path() << ": " << p;
                }
            }
        }
        // Without a lower bound, a tree with no ELF files would pass, since the loop would have
        // checked nothing.
        EXPECT_GE(elves, 7) << "the programs, the add-ons and the libraries";
    }

    // No installed file other than the programs and libraries (whose debugging information may
    // say where they were built) names the build tree or the source tree.
    void ExpectNoBuildPaths(const fs::path& root) {
        // The source tree is taken to be two folders above the schema folder, so this line has to
        // change if that folder moves to another depth.
        const fs::path source = fs::path(DADERUD_SCHEMA_DIR).parent_path().parent_path();
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || IsElf(entry.path())) {
                continue;
            }
            std::string text = daderud_test::ReadFileBytes(entry.path());
            // A path inside compressed bytes would not be found by a plain search, so the text is
            // unpacked first. The check for empty text catches a gzip that failed, which would
            // otherwise look like a file without build paths.
            if (entry.path().extension() == ".gz") {
                daderud_test::ProgramOptions quiet;
                text = daderud_test::RunProgram("/bin/gzip", {"-dc", entry.path().string()},
                                                Folder(), quiet)
                           .out;
                EXPECT_NE("", text) << entry.path();
            }
            EXPECT_FALSE(Contains(text, DADERUD_BUILD_DIR)) << entry.path();
            // The slash keeps a longer name from matching: /w/app/ is not found in /w/app-data/x.
            EXPECT_FALSE(Contains(text, source.string() + "/")) << entry.path();
        }
    }

    // The README's tour, run with the installed daderud-vis in bin and the documentation in docs.
    void RunTour(const fs::path& bin, const fs::path& docs) {
        const fs::path vis = bin / "daderud-vis";
        const fs::path demo = Folder() / "demo";
        const fs::path work = demo / "project" / "work";

        ProgramRun run = User(vis, {"demo", demo.string()});
        // Fatal, since every later command works on the demo made here. It leaves only this
        // function, not the calling test.
        ASSERT_EQ(0, run.status) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, (bin / "daderud-visio").string() + " (registered)"))
            << run.out;

        // The first run repairs the add-ons path and asks to restart. The second is given no
        // answer and must not ask, which shows that the repair lasted from one run to the next.
        run = User(vis, {"equipment", "--answer", "yes"});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        EXPECT_TRUE(Contains(run.err, kRestartQuestion)) << run.err;
        EXPECT_TRUE(fs::is_regular_file(work / "Riverside_Equipment_Diagram.vsd")) << run.out;
        run = User(vis, {"equipment"});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        EXPECT_FALSE(Contains(run.err, kRestartQuestion)) << run.err;

        run = User(vis, {"block", "--process", "1"});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        EXPECT_TRUE(fs::is_regular_file(demo / "project" / "Process_1_Block_Diagram.vsd"));
        run = User(vis, {"block", "--step", "102"});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        EXPECT_TRUE(fs::is_regular_file(demo / "project" / "Step_102_Block_Diagram.vsd"));
        // Opens a drawing again for the process whose diagram was saved above, so it has to come
        // after that step.
        run = User(vis, {"block", "--process", "1", "--open"});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, "Block diagram opened:")) << run.out;

        // The script comes from the installed documentation, so this also shows that the example
        // shipped there works.
        run = User(vis, {"preferences", "--dialog-script",
                         (docs / "examples" / "preferences.txt").string()});
        EXPECT_EQ(0, run.status) << run.out << run.err;
        run = User(vis, {"bitness"});
        EXPECT_EQ("0\n", run.out) << run.err;

        // The stand-in registered and the add-ons linked are those of this tree.
        run = User(bin / "daderud-reg", {"query", kVisioClassKey});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_TRUE(Contains(run.out, WindowsPathOf(bin / "daderud-visio"))) << run.out;
        // canonical follows the link in the demo's folder to the real add-on, and throws if there
        // is none. The result must begin with the parent of bin, the root of this tree. As bin
        // itself is not resolved, the test's folder must not be reached through a link.
        const fs::path addon =
            fs::canonical(demo / "install" / "bin" / "Daderud 38.0 EquipmentDiagrams");
        EXPECT_EQ(0u, addon.string().rfind(bin.parent_path().string(), 0)) << addon;

        // What the tour left running ends on request.
        run = User(vis, {"visio", "stop"});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_TRUE(Contains(run.out, "has quit.")) << run.out;
        EXPECT_TRUE(RunningChildren().empty());
        // A second stop shows that the first really ended it: there is nothing left to stop, and
        // the program says so.
        run = User(vis, {"visio", "stop"});
        EXPECT_EQ("No Visio is running.\n", run.out);
    }

    // A small host of the component: the host's application object, OLE, VisInstance.
    fs::path WriteHost() {
        // Writes the source and its CMake project side by side and returns the path of the source;
        // the CMake test takes the project folder from its parent. The lines the host prints are
        // compared whole in ExpectHostRuns, so the two change together.
        const fs::path source = Folder() / "host" / "host.cpp";
        fs::create_directories(source.parent_path());
        daderud_test::WriteFileBytes(
            source,
            "#include <cstdio>\n"
            "#include \"platform/afx/app.h\"\n"
            "#include \"platform/afx/exceptions.h\"\n"
            "#include \"platform/afx/message_filter.h\"\n"
            "#include \"src/host/vis_instance.h\"\n"
            "int main(int, char** argv) {\n"
            "    CDaderudApp app;\n"
            "    AfxOleInit();\n"
            "    VisInstance vis;\n"
            "    vis.SetLayoutDBTemplate(CString::FromUtf8(argv[1]));\n"
            "    std::printf(\"template %s\\n\", vis.GetLayoutDBTemplate().ToUtf8().c_str());\n"
            "    try {\n"
            "        vis.InitEquipmentDiagram(u\"\", u\"\", u\"p.prj\", u\"\");\n"
            "    } catch (CInvalidArgException&) {\n"
            "        std::printf(\"empty folders refused\\n\");\n"
            "    }\n"
            "    std::printf(\"bitness %d\\n\", vis.getVisiolBitness());\n"
            "    AfxOleTerm();\n"
            "}\n");
        // No language standard is set here, so the build works only if the imported target asks
        // for C++20 itself. The template's path is written while configuring, without a newline,
        // so that the test can use the whole file as a path.
        daderud_test::WriteFileBytes(
            Folder() / "host" / "CMakeLists.txt",
            "cmake_minimum_required(VERSION 3.25)\n"
            "project(host CXX)\n"
            "find_package(Daderud 38 REQUIRED)\n"
            "add_executable(host host.cpp)\n"
            "target_link_libraries(host PRIVATE Daderud::component)\n"
            "file(WRITE ${CMAKE_BINARY_DIR}/template.txt ${Daderud_LAYOUT_TEMPLATE})\n");
        return source;
    }

    // Runs the host with the template as its argument and compares the complete output, so an
    // extra line fails as well as a missing one.
    void ExpectHostRuns(const fs::path& host, const fs::path& layoutTemplate) {
        const ProgramRun run = User(host, {layoutTemplate.string()});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ("template " + layoutTemplate.string() + "\nempty folders refused\nbitness 0\n",
                  run.out);
    }
};

TEST_F(InstallTest, AnInstalledTreeRunsTheTourWhereverItIsMoved) {
    Install(Folder() / "staged");
    // After the rename nothing is left at the staged path, so a program that still looked there
    // would fail.
    fs::rename(Folder() / "staged", Folder() / "moved");
    const fs::path prefix = Folder() / "moved";
    ExpectRelativeRunpaths(prefix);
    ExpectNoBuildPaths(prefix);
    // The soname is what the linker records in programs built against the library. Reading it
    // through the unversioned name also shows that this name, which -l needs, was installed.
    const ProgramRun soname =
        Tool(DADERUD_READELF,
             {"-d", (prefix / DADERUD_INSTALLED_LIBDIR / "libdaderud_component.so").string()});
    EXPECT_TRUE(Contains(soname.out, "[libdaderud_component.so.38]")) << soname.out;
    for (const char* program : {"daderud-vis", "daderud-reg", "daderud-visio"}) {
        EXPECT_TRUE(
            fs::is_regular_file(prefix / "share/man/man1" / (std::string(program) + ".1.gz")))
            << program;
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/bash-completion/completions" / program))
            << program;
    }
    RunTour(prefix / DADERUD_INSTALLED_BINDIR, prefix / DADERUD_INSTALLED_DOCDIR);
}

TEST_F(InstallTest, AHostBuildsAgainstTheInstalledTreeAlone) {
    const fs::path prefix = Folder() / "prefix";
    Install(prefix);
    const fs::path source = WriteHost();
    const fs::path include = prefix / DADERUD_INSTALLED_INCLUDEDIR;
    // When not empty, this goes into the compiling and linking of both hosts. The pkg-config build
    // passes it as a single argument, so it has to be one flag.
    const std::string sanitize = DADERUD_HOST_SANITIZE;

    // Each public header compiles on its own, with the installed include folder alone; the
    // headers say so when the language is older than C++20.
    const std::string headers = DADERUD_PUBLIC_HEADER_LIST;
    // One file is written anew for each header, so no header can lean on another included before
    // it. Warnings count as errors.
    for (const std::string& header : Words(headers)) {
        const fs::path unit = Folder() / "host" / "one_header.cpp";
        daderud_test::WriteFileBytes(unit, "#include \"" + header + "\"\n");
        Tool(DADERUD_CXX, {"-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                           "-I" + include.string(), unit.string()});
    }
    daderud_test::ProgramOptions quiet;
    quiet.endGroupOnExit = true;
    // Run directly and not through Tool, which would report the expected failure as an error.
    const ProgramRun old = daderud_test::RunProgram(
        DADERUD_CXX, {"-std=c++17", "-fsyntax-only", "-I" + include.string(), source.string()},
        Folder(), quiet);
    EXPECT_NE(0, old.status);
    EXPECT_TRUE(Contains(old.err, "need C++20")) << old.err;

    // find_package(Daderud): the target brings its include folder and C++20.
    const fs::path build = Folder() / "host" / "build";
    std::vector<std::string> configure = {
        "-S",
        source.parent_path().string(),
        "-B",
        build.string(),
        "-G",
        DADERUD_GENERATOR,
        "-DCMAKE_MAKE_PROGRAM=" + std::string(DADERUD_MAKE_PROGRAM),
        "-DCMAKE_CXX_COMPILER=" + std::string(DADERUD_CXX),
        "-DCMAKE_PREFIX_PATH=" + prefix.string()};
    if (!sanitize.empty()) {
        configure.push_back("-DCMAKE_CXX_FLAGS=" + sanitize);
        configure.push_back("-DCMAKE_EXE_LINKER_FLAGS=" + sanitize);
    }
    // Configuring writes template.txt, so it has to come before the file is read below.
    Tool(DADERUD_CMAKE, configure);
    Tool(DADERUD_CMAKE, {"--build", build.string()});
    const fs::path layoutTemplate = daderud_test::ReadFileBytes(build / "template.txt");
    EXPECT_TRUE(fs::is_regular_file(layoutTemplate)) << layoutTemplate;
    ExpectHostRuns(build / "host", layoutTemplate);

    // pkg-config, with the language level the headers ask for.
    daderud_test::ProgramOptions pc;
    // pkg-config searches these folders before its default ones, so a daderud.pc installed on the
    // system does not get in first.
    pc.environment = {
        {"PKG_CONFIG_PATH", (prefix / DADERUD_INSTALLED_LIBDIR / "pkgconfig").string()}};
    const ProgramRun flags = Tool(DADERUD_PKG_CONFIG, {"--cflags", "--libs", "daderud"}, pc);
    std::vector<std::string> compile = {"-std=c++20", source.string(), "-o",
                                        (Folder() / "host" / "host-pc").string()};
    // The flags follow the source file on the command line because the linker may pass over a
    // library named before the code that needs it.
    for (const std::string& flag : Words(flags.out)) {
        compile.push_back(flag);
    }
    // CMake gives programs in its build tree a path to the libraries they link; a plain compiler
    // call does not, so the host needs it here to start.
    compile.push_back("-Wl,-rpath," + (prefix / DADERUD_INSTALLED_LIBDIR).string());
    if (!sanitize.empty()) {
        compile.push_back(sanitize);
    }
    Tool(DADERUD_CXX, compile);
    const ProgramRun variable =
        Tool(DADERUD_PKG_CONFIG, {"--variable=layouttemplate", "daderud"}, pc);
    // Takes the first line without its newline, which would otherwise become part of the path.
    // With no newline, find gives npos and the whole text is kept.
    std::string pcTemplate = variable.out.substr(0, variable.out.find('\n'));
    EXPECT_TRUE(fs::is_regular_file(pcTemplate)) << pcTemplate;
    ExpectHostRuns(Folder() / "host" / "host-pc", fs::path(pcTemplate));
}

TEST_F(InstallTest, TheDebianPackageUnpacksAndRunsTheTour) {
    if (std::string(DADERUD_DPKG_DEB).empty()) {
        GTEST_SKIP() << "dpkg-deb is not installed";
    }
    const fs::path packages = Folder() / "packages";
    Tool(DADERUD_CPACK, {"--config", std::string(DADERUD_BUILD_DIR) + "/CPackConfig.cmake", "-G",
                         "DEB", "-B", packages.string()});
    fs::path deb;
    // Looks only at the top of the folder, not at the working folders cpack makes below it. If
    // there were several packages, the last one listed would be used.
    for (const auto& entry : fs::directory_iterator(packages)) {
        if (entry.path().extension() == ".deb") {
            deb = entry.path();
        }
    }
    ASSERT_FALSE(deb.empty()) << "cpack made no .deb";
    EXPECT_EQ(0u, deb.filename().string().rfind("daderud_38.0_", 0)) << deb;
    // Asked for more than one field, dpkg-deb prints each as "Name: value". The checks with a
    // closing newline therefore match the whole value: a package named daderud-dev would not pass.
    const ProgramRun fields =
        Tool(DADERUD_DPKG_DEB, {"-f", deb.string(), "Package", "Version", "Depends"});
    EXPECT_TRUE(Contains(fields.out, "Package: daderud\n")) << fields.out;
    EXPECT_TRUE(Contains(fields.out, "Version: 38.0\n")) << fields.out;
    // Parts of names are enough here, since package names and versions follow the distribution:
    // libsqlite3 also matches libsqlite3-0.
    for (const char* dependency : {"dbus-daemon", "libsqlite3", "libsodium", "libsystemd"}) {
        EXPECT_TRUE(Contains(fields.out, dependency)) << dependency << " in " << fields.out;
    }
    const fs::path root = Folder() / "root";
    // Only unpacks the files: no root rights are needed, no package scripts run, and the
    // dependencies must already be on the machine.
    Tool(DADERUD_DPKG_DEB, {"-x", deb.string(), root.string()});
    // Compared both ways: a build without man pages must not ship this one, and a build with them
    // must.
    EXPECT_EQ(DADERUD_MAN_PAGES != 0,
              fs::is_regular_file(root / "usr/share/man/man1/daderud-vis.1.gz"));
    // The library folder may be plain lib or one that the build chose, so either place will do.
    EXPECT_TRUE(
        fs::is_regular_file(root / "usr/lib/pkgconfig/daderud.pc") ||
        fs::is_regular_file(root / "usr" / DADERUD_INSTALLED_LIBDIR / "pkgconfig/daderud.pc"));
    ExpectRelativeRunpaths(root);
    RunTour(root / "usr" / DADERUD_INSTALLED_BINDIR, root / "usr" / DADERUD_INSTALLED_DOCDIR);
}

}  // namespace
