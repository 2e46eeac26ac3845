#pragma once

// Test helper: runs call sequences against a driver's functions. A sequence begins with an
// environment of the ODBC version it chooses, a connection and a statement, takes its steps from
// the catalogue, and ends by freeing all it made; each call's outcome is checked as it comes (see
// SequenceCall). A failed check ends the sequence and is reported with every call made. While a
// sequence runs, a sanitizer's report or a call that hangs prints the calls made so far, with
// the sequence's label, before the process ends.

#include "Sequence/OdbcFunctions.h"
#include "Sequence/SequenceInput.h"
#include "Sequence/SequencePool.h"
#include "Sequence/SequenceStore.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

class SequenceRunner
{
public:
    /// Calls in_odbc's functions against in_store; both must outlive the runner.
    SequenceRunner(const OdbcFunctions& in_odbc, const SequenceStore& in_store);
    ~SequenceRunner();

    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    /// Names the next sequences in reports, e.g. "seed 42".
    void SetLabel(std::string in_label) { m_label = std::move(in_label); }

    /// Prints every call as it is made (also when PELTA_SEQUENCE_TRACE is set).
    void SetEcho(bool in_isEchoed) { m_isEchoed = in_isEchoed; }

    /// Runs one sequence on handles of its own. Returns "" or the failure with the calls made.
    std::string Run(SequenceInput& io_input);

    /// Runs the steps of io_input on io_pool's handles, which other threads call on too: only
    /// what no interleaving allows fails. Returns "" or the failure with the calls made.
    std::string RunShared(SequencePool& io_pool, SequenceInput& io_input);

    /// Allocates io_pool's environment (of in_version), connection and statements, for threads
    /// to share; "" or what failed.
    static std::string OpenShared(const OdbcFunctions& in_odbc, const SequenceStore& in_store, SequencePool& io_pool,
                                  SQLINTEGER in_version);

    /// Frees what the threads left of io_pool; "" or what failed.
    static std::string CloseShared(const OdbcFunctions& in_odbc, const SequenceStore& in_store, SequencePool& io_pool);

    /// What threads sharing one pool did: the sequences they ran and what failed, each failure
    /// with its calls.
    struct ThreadsOutcome
    {
        uint64_t sequences = 0;
        std::vector<std::string> failures;
    };

    /// Opens a pool of in_version, runs sequences of in_steps steps on in_threads threads sharing
    /// it until in_duration has passed (a thread stops at its first failure), and closes it.
    static ThreadsOutcome RunThreads(const OdbcFunctions& in_odbc,
                                     const SequenceStore& in_store,
                                     SQLINTEGER in_version,
                                     int in_threads,
                                     size_t in_steps,
                                     std::chrono::milliseconds in_duration);

    /// The calls of the last sequence, one line each.
    const std::vector<std::string>& GetTrace() const { return m_trace; }

    /// How long one step may take before the sequence counts as hung.
    static void SetHangLimit(int in_seconds);

private:
    friend struct ActiveRunners;

    std::string Report(const std::string& in_failure) const;
    void BeginStep(const char* in_name);

    const OdbcFunctions& m_odbc;
    const SequenceStore& m_store;
    std::string m_label;
    bool m_isEchoed = false;
    std::vector<std::string> m_trace;
    /// When the current step began (steady clock, ns), 0 between sequences.
    std::atomic<int64_t> m_stepBegan{0};
    /// The call kind of the current step.
    std::atomic<const char*> m_stepName{""};
};

} // namespace Test
} // namespace Pelta
