/*
 * Runs a command as a child process with an explicit environment and gathers its standard output
 * and error from one pipe until end of file or a time bound. It then reaps the child and keeps its
 * wait status. End turns the status, timeout flag and output into one word. EnvironmentWith builds
 * the child's environment from given changes over this process's variables.
 */
#include "Integration/Support/ProgramRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The current process's environment, walked by EnvironmentWith.
extern char** environ;

namespace Pelta {
namespace Test {

using Clock = std::chrono::steady_clock;

std::string ProgramRun::End() const
{
    const bool isReport =
        output.find("Sanitizer") != std::string::npos || output.find("runtime error") != std::string::npos;
    // Order matters: a killed hung child also shows signal 9, and WEXITSTATUS means nothing for a
    // signaled one. Sanitizer text only counts when the exit status is 0, so an exit of 0 with
    // "runtime error" in the output gives "report".
    return isTimedOut                 ? "hung"
           : WIFSIGNALED(status)      ? "signal " + std::to_string(WTERMSIG(status))
           : WEXITSTATUS(status) != 0 ? "status " + std::to_string(WEXITSTATUS(status))
           : isReport                 ? "report"
                                      : "clean";
}

ProgramRun RunProgram(const std::vector<std::string>& in_command,
                      const std::vector<std::string>& in_environment,
                      std::chrono::seconds in_bound)
{
    // Everything the child needs is made before fork: between fork and exec only
    // async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& argument : in_command)
    {
        // execve takes non-const pointers. The strings stay alive because in_command outlives the
        // exec.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : in_environment)
    {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    int pipeEnds[2];
    ProgramRun run;
    if (pipe(pipeEnds) != 0)
    {
        run.output = "pipe failed";
        return run;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        // Both streams share one pipe, so their writes interleave in a single output string.
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // execve does not search PATH, so in_command[0] must be a path. If it fails, _exit(127)
        // ends the child, which End shows as "status 127".
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent drops its write end; otherwise read would never return 0 and only the deadline
    // would end the loop.
    close(pipeEnds[1]);
    const Clock::time_point deadline = Clock::now() + in_bound;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
        {
            run.isTimedOut = true;
            kill(child, SIGKILL);
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A timeout or interrupted poll goes back to the deadline check.
        if (poll(&readable, 1, static_cast<int>(left)) <= 0)
        {
            continue;
        }
        char buffer[4096];
        const ssize_t length = read(pipeEnds[0], buffer, sizeof buffer);
        // Zero is end of file. A read interrupted by a signal appends nothing and retries.
        if (length <= 0 && errno != EINTR)
        {
            break;
        }
        run.output.append(buffer, static_cast<size_t>(length > 0 ? length : 0));
    }
    close(pipeEnds[0]);
    // Reaps the child, including one killed by SIGKILL, retrying when a signal interrupts the
    // wait.
    while (waitpid(child, &run.status, 0) < 0 && errno == EINTR)
    {
    }
    return run;
}

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& in_changes,
                                         const std::string& in_sanitizerOptions)
{
    std::map<std::string, std::string> variables(in_changes);
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const char* equals = std::strchr(*variable, '=');
        if (equals != nullptr)
        {
            // emplace keeps a change that names the variable.
            variables.emplace(std::string(*variable, static_cast<size_t>(equals - *variable)), std::string(equals + 1));
        }
    }
    // operator[] adds an empty ASAN_OPTIONS if none exists. Existing "detect_leaks=0" plus
    // "abort_on_error=1" gives "detect_leaks=0:abort_on_error=1".
    std::string& options = variables["ASAN_OPTIONS"];
    options += (options.empty() ? "" : ":") + in_sanitizerOptions;
    std::vector<std::string> environment;
    // Entries come out sorted by variable name, as the map keeps them.
    for (const auto& variable : variables)
    {
        environment.push_back(variable.first + "=" + variable.second);
    }
    return environment;
}

} // namespace Test
} // namespace Pelta
