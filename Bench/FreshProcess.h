#pragma once

// What the benchmarks that measure in a fresh process share: this program run again with other
// arguments, and what it wrote to its standard output.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace Bench {

/// Runs this program again with in_arguments (its name first) and this process's environment,
/// and returns its standard output once it has ended; ends the run when it could not be started
/// or did not exit with 0.
inline std::string RunSelf(const std::vector<std::string>& in_arguments)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
    {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : in_arguments)
    {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, arguments.data(), environ) != 0)
    {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    {
        output.append(buffer, static_cast<size_t>(count));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::string command;
        for (const std::string& argument : in_arguments)
        {
            command += (command.empty() ? "" : " ") + argument;
        }
        std::fprintf(stderr, "%s failed\n", command.c_str());
        std::exit(1);
    }
    return output;
}

} // namespace Bench
