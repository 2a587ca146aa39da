#pragma once
// The real executable in a process of its own, as a user starts it from a
// shell: no display, the C locale, standard streams where the test puts
// them, and what the user may do meanwhile (Ctrl+C, a kill, a time limit).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_fixture.h"

extern "C" char** environ;

namespace stp::testing {

struct ProcessSpec {
    std::vector<std::string> args;
    std::vector<std::string> env;  // added to (and replacing in) this process's environment
    std::string stdin_path = "/dev/null";
    std::string stdout_path;  // empty: captured into CliResult::out
    // Ends the process with SIGKILL after this long (a hang fails the test,
    // it does not hold it).
    std::chrono::milliseconds limit{120000};
    // Called every 10 ms while the process runs, with its id; returns true
    // once it has done what it came for (sent a signal, started a second
    // run).
    std::function<bool(pid_t)> meanwhile;
    rlim_t address_space = RLIM_INFINITY;  // a memory limit for the process
};

struct ProcessResult : CliResult {
    bool killed_at_limit = false;
    std::chrono::milliseconds took{0};
};

// Runs the executable `STP_EXECUTABLE` in `dir` with the display variables
// removed and LC_ALL=C, unless `spec.env` says otherwise.
inline ProcessResult Execute(const std::filesystem::path& dir, const ProcessSpec& spec) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "LC_ALL" ||
            name == "LANG")
            continue;
        env.push_back(var);
    }
    std::vector<std::string> added = {"LC_ALL=C"};
    added.insert(added.end(), spec.env.begin(), spec.env.end());
    for (const std::string& var : added) {  // a later setting of a name replaces an earlier one
        const std::string name = var.substr(0, var.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        env.push_back(var);
    }
    std::vector<std::string> args = spec.args;
    args.insert(args.begin(), STP_EXECUTABLE);

    static int serial = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const std::filesystem::path out_path =
        spec.stdout_path.empty() ? std::filesystem::temp_directory_path() / ("stp-out-" + tag)
                                 : std::filesystem::path(spec.stdout_path);
    const std::filesystem::path err_path = std::filesystem::temp_directory_path() / ("stp-err-" + tag);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int in = open(spec.stdin_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (spec.address_space != RLIM_INFINITY) {
            const rlimit limit{spec.address_space, spec.address_space};
            setrlimit(RLIMIT_AS, &limit);
            // threads take stacks of this size, whatever the shell's limit
            const rlimit stack{rlim_t{8} << 20, rlim_t{8} << 20};
            setrlimit(RLIMIT_STACK, &stack);
        }
        // the signals a shell leaves to the program
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ProcessResult r;
    int wstatus = 0;
    bool done_meanwhile = !spec.meanwhile;
    for (;;) {
        const pid_t got = waitpid(pid, &wstatus, WNOHANG);
        if (got == pid) break;
        if (std::chrono::steady_clock::now() - start > spec.limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            r.killed_at_limit = true;
            break;
        }
        if (!done_meanwhile) done_meanwhile = spec.meanwhile(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    if (spec.stdout_path.empty()) {
        r.out = ReadBytes(out_path);
        std::filesystem::remove(out_path);
    }
    r.err = ReadBytes(err_path);
    std::filesystem::remove(err_path);
    return r;
}

// The same with nothing to do meanwhile.
inline ProcessResult Execute(const std::filesystem::path& dir, std::vector<std::string> args,
                             const std::vector<std::string>& env = {}) {
    ProcessSpec spec;
    spec.args = std::move(args);
    spec.env = env;
    return Execute(dir, spec);
}

}  // namespace stp::testing
