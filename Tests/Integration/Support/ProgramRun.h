#pragma once

// Test helper: another program run to its end, as a test starts the programs that end a
// process in ways a test process must not (returning from main while a thread calls, unloading
// the driver over and over), and reads what they wrote.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

/// A program run to its end: its exit status and what it wrote on its standard output and error.
struct ProgramRun
{
    int status = -1;
    bool isTimedOut = false;
    std::string output;

    /// "clean" for status 0 and no sanitizer report in the output; else "hung", "signal N",
    /// "status N" or "report".
    std::string End() const;
};

/// Runs in_command (a program and its arguments) with in_environment ("NAME=value" each), its
/// standard output and error read together; killed after in_bound.
ProgramRun RunProgram(const std::vector<std::string>& in_command,
                      const std::vector<std::string>& in_environment,
                      std::chrono::seconds in_bound);

/// This process's environment with in_changes in place of the variables they name, and
/// in_sanitizerOptions added to ASAN_OPTIONS.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& in_changes,
                                         const std::string& in_sanitizerOptions);

} // namespace Test
} // namespace Pelta
