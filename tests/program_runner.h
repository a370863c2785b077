// Runs one of the built programs as a child process and collects what it printed.
#pragma once

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct ProgramRun {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string output;   // standard output
    double seconds = 0.0;
};

// `command` runs through the shell in the run directory; stderr goes to the test's stderr.
inline ProgramRun runProgram(const std::string& command)
{
    ProgramRun run;
    auto start = std::chrono::steady_clock::now();
    std::string full = std::string("cd '") + RUN_DIR + "' && " + command;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

// A folder of this test process's own below the temporary folder: ctest runs the cases of one
// file as parallel processes, which must not share their output.
inline std::filesystem::path scratchPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

// A fresh folder for `name` laid out like the run directory: its data/ holds a link to each file
// of the run directory's data/, so the loaders read the real data while whatever a case or a
// program writes there (saves, pictures, scratch sources) lands here and not in the shared run
// directory.
inline std::filesystem::path makeScratchRunFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path dir = scratchPath(name);
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RUN_DIR) / "data"))
        fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
    return dir;
}

// Folders made by this process that are still there, so a case that ends the process through
// exit() (a death test's child) removes its own as well. The pid keeps a forked child off its
// parent's folders.
inline std::vector<std::pair<pid_t, std::filesystem::path>>& liveScratchRunFolders()
{
    static auto* folders = [] {
        auto* made = new std::vector<std::pair<pid_t, std::filesystem::path>>;
        std::atexit([] {
            std::error_code ignored;
            for (const auto& [pid, dir] : liveScratchRunFolders())
                if (pid == getpid())
                    std::filesystem::remove_all(dir, ignored);
        });
        return made;
    }();
    return *folders;
}

// Works in a scratch run folder (makeScratchRunFolder) for the life of the object: the previous
// working folder comes back and the scratch folder goes when it ends.
class ScratchRunFolder {
public:
    explicit ScratchRunFolder(const std::string& name)
        : previous(std::filesystem::current_path()), root(makeScratchRunFolder(name))
    {
        liveScratchRunFolders().emplace_back(getpid(), root);
        std::filesystem::current_path(root);
    }
    ~ScratchRunFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(root, ignored);
        auto& folders = liveScratchRunFolders();
        folders.erase(std::remove(folders.begin(), folders.end(), std::make_pair(getpid(), root)), folders.end());
    }
    ScratchRunFolder(const ScratchRunFolder&) = delete;
    ScratchRunFolder& operator=(const ScratchRunFolder&) = delete;

    const std::filesystem::path previous;
    const std::filesystem::path root;
};

// Runs `command` like runProgram and, once its standard output holds `awaited`, sends it
// SIGTERM (the programs take it as a quit event); a run that never prints it is stopped the same
// way after `ceilingSeconds`. The command's last program must be started with exec, so that the
// signal reaches it rather than the shell.
inline ProgramRun runProgramUntilOutput(const std::string& command, const std::string& awaited,
                                        double ceilingSeconds)
{
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    const std::string full = std::string("cd '") + RUN_DIR + "' && " + command;
    int out[2];
    if (pipe(out) != 0)
        return run;
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl("/bin/sh", "sh", "-c", full.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    bool signalled = false;
    std::array<char, 4096> buffer;
    for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!signalled && elapsed >= ceilingSeconds) {
            kill(child, SIGTERM);
            signalled = true;
        }
        pollfd ready = {out[0], POLLIN, 0};
        if (poll(&ready, 1, signalled ? -1 : 100) < 0 && errno != EINTR)
            break;
        if (!(ready.revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t n = read(out[0], buffer.data(), buffer.size());
        if (n <= 0)
            break;
        run.output.append(buffer.data(), static_cast<size_t>(n));
        if (!signalled && run.output.find(awaited) != std::string::npos) {
            kill(child, SIGTERM);
            signalled = true;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

struct ChildRun {
    int exitStatus = -1;  // -1: ended by a signal, or killed at the ceiling
    bool killedAtCeiling = false;
    std::string err;  // all of stderr
};

// For runChild's `waitFor`: a program that prints nothing while it works gets its signal once
// it catches it (its handler is in place), read from /proc.
inline const std::string ONCE_IT_CATCHES_THE_SIGNAL = "<the signal caught>";

inline bool catchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Runs `command` through the shell in `dir`, its stderr read here. Once stderr holds `waitFor`
// (when not empty) the program gets `signal`. A run still going at `ceilingSeconds` is killed
// with every process it started (it runs in a process group of its own): the ceiling only keeps
// a broken program, or a child of it that never ends, from hanging the test.
inline ChildRun runChild(const std::string& dir, const std::string& command, const std::string& waitFor = "",
                         int signal = SIGTERM, double ceilingSeconds = 240.0)
{
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // As from a terminal: a test started in the background would pass SIGINT on ignored.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        const std::string script = "cd '" + dir + "' && exec " + command;
        execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    setpgid(pid, pid);  // as the child does, so the group exists whichever of the two runs first
    const auto start = std::chrono::steady_clock::now();
    bool signalled = waitFor.empty();
    for (;;) {
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, 20) > 0) {
            char block[4096];
            const ssize_t got = read(fds[0], block, sizeof block);
            if (got <= 0)
                break;  // the program has ended (nothing else holds the pipe)
            run.err.append(block, static_cast<size_t>(got));
        }
        if (!signalled && (waitFor == ONCE_IT_CATCHES_THE_SIGNAL ? catchesSignal(pid, signal)
                                                                 : run.err.find(waitFor) != std::string::npos)) {
            kill(pid, signal);
            signalled = true;
        }
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > ceilingSeconds) {
            kill(-pid, SIGKILL);
            run.killedAtCeiling = true;
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}
