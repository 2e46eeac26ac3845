#pragma once

// Test helper: the NoDescriptorLeft program (Integration/Exit) run to its end, and what it writes
// when the calls it makes with no descriptor left fail as they must and work again once the
// descriptors are back.

#include "Integration/Support/ProgramRun.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

/// The program's output for in_arguments (its mode and what follows), with the environment
/// variables of in_changes in place of this process's; or how it ended, when that was not
/// cleanly, followed by the output.
inline std::string RunNoDescriptorLeft(const std::string& in_program,
                                       const std::vector<std::string>& in_arguments,
                                       const std::map<std::string, std::string>& in_changes)
{
    std::vector<std::string> command{in_program};
    command.insert(command.end(), in_arguments.begin(), in_arguments.end());
    const ProgramRun run = RunProgram(command, EnvironmentWith(in_changes, ""), std::chrono::seconds(120));
    return run.End() == "clean" ? run.output : run.End() + ": " + run.output;
}

/// The output when the connect fails with in_connectRecord, the execution with the transport's
/// HY000 and the system's reason, and both work once the descriptors are back.
inline std::string StarvedThenFreedOutput(const std::string& in_connectRecord)
{
    const std::string noSocket = std::string("Couldn't connect to server (") + std::strerror(EMFILE) + ")";
    return "starved connect: -1\nrecord: " + in_connectRecord + "\nstarved execute: -1\n"
           "record: HY000:[Pelta][Pelta] (1) The request to the server failed: " + noSocket + "\n"
           "freed connect: 0\nfreed execute: 0\nvalue: 1\n";
}

/// The record of a connect to in_server that found no descriptor for its socket.
inline std::string NoServerAnsweredRecord(const std::string& in_server)
{
    return "08001:[Pelta][Pelta] (34) None of the 1 configured server(s) answered. " + in_server +
           " failed with: [Pelta][Pelta] (1) The request to the server failed: Couldn't connect to server (" +
           std::strerror(EMFILE) + ")";
}

} // namespace Test
} // namespace Pelta
