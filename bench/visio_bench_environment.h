#pragma once
// What the benchmarks that talk to a Visio stand-in share: a bus and a registry of the run's own.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/settings.h"
#include "platform/com/com_bus.h"
#include "platform/com/com_runtime.h"

extern char** environ;

// Starts a program (args[0]) with its output and errors thrown away; answers its process, or -1.
inline pid_t StartQuietly(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Waits for a started program; answers its exit status, or -1 when it did not exit normally.
inline int WaitForExit(pid_t pid) {
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private dbus-daemon for the run, a registry folder of its own and, when a stand-in program
// is named, that Visio stand-in registered in it; COM initialised on the thread.
class VisioBenchEnvironment {
public:
    explicit VisioBenchEnvironment(const char* visio) {
        char pattern[] = "/tmp/daderud-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        m_registry =
            std::make_unique<ScopedSetting>("DADERUD_REGISTRY_DIR", (m_dir / "registry").string());
        const std::filesystem::path config = m_dir / "bus.conf";
        std::ofstream(config) << com_internal::BusConfiguration(m_dir / "bus.socket");
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            std::abort();
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string configArg = "--config-file=" + config.string();
        const char* argv[] = {
            "/usr/bin/dbus-daemon", configArg.c_str(),   "--nofork", "--nopidfile",
            "--nosyslog",           "--print-address=1", nullptr};
        posix_spawn(&m_bus, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string address;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            address += c;
        }
        close(out[0]);
        m_address = std::make_unique<ScopedSetting>("DADERUD_BUS_ADDRESS", address);
        if (visio != nullptr) {
            const char* reg[] = {visio, "/RegServer", nullptr};
            pid_t pid = 0;
            int status = 0;
            posix_spawn(&pid, visio, nullptr, nullptr, const_cast<char**>(reg), environ);
            waitpid(pid, &status, 0);
        }
        CoInitialize(nullptr);
    }

    ~VisioBenchEnvironment() {
        CoUninitialize();
        if (m_bus > 0) {
            kill(m_bus, SIGTERM);
            waitpid(m_bus, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    const std::filesystem::path& Folder() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::unique_ptr<ScopedSetting> m_registry;
    std::unique_ptr<ScopedSetting> m_address;
    pid_t m_bus = 0;
};
