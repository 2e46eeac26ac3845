#pragma once

// Test helper: the host's side of the driver's step reports. This helper's object exports
// "Orvik_GetStepKey" from the program, which must be linked with its symbols exported
// (ENABLE_EXPORTS), so that the driver, loaded directly or by the Driver Manager, finds it at
// start-up. A thread that attaches itself to a host stops at each step the driver reports for it
// until the host reads the step and lets it go on.

#include <chrono>
#include <cstdint>
#include <string>

namespace Pelta {
namespace Test {

class StepHost
{
public:
    /// A host with its own pair of connected sockets; no thread attached.
    StepHost();

    /// Closes the host's end, which ends the reports of a thread still attached.
    ~StepHost();

    StepHost(const StepHost&) = delete;
    StepHost& operator=(const StepHost&) = delete;

    /// Makes the calling thread report its steps to this host, until it detaches itself. One
    /// thread at a time.
    void Attach();

    /// The calling thread reports no more steps.
    void Detach();

    /// The name of the next step reported, once one is, waiting at most in_bound; "" when none
    /// came. The reporting thread waits until Go.
    std::string Next(std::chrono::milliseconds in_bound);

    /// Lets the thread whose step Next read go on.
    void Go();

    /// Closes the host's end at once: a thread waiting at a step, or reporting one later, goes
    /// on without the host.
    void Close();

private:
    /// What the driver reads through the thread's key: its socket, then the empty prefix.
    struct Channel
    {
        int32_t m_socket = -1;
        char m_prefix[1] = {'\0'};
    };

    Channel m_channel;
    int m_host = -1;
};

} // namespace Test
} // namespace Pelta
