#pragma once

// Tests whose threads race each other over and over find a fault by chance: the longer they run,
// the likelier. Each such test runs for a time budget that keeps a CI run short (on two loaded
// cores too), and an environment variable lengthens it to look harder:
//
//   PELTA_THREAD_TEST_SECONDS=<seconds>     each bounded test of handles across threads
//                                           (ExportTests, EndToEndTests), shared among its parts
//   PELTA_SEQUENCE_THREAD_SECONDS=<seconds> each test of threaded call sequences (SequenceTests,
//                                           ExportTests), half of it for each ODBC version
//
// A test whose fault needs a number of rounds keeps it as its minimum: the budget only ever adds
// rounds.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Orvik {
namespace Testing {

/// The environment variable that lengthens the bounded tests of handles across threads.
constexpr char THREAD_TEST_SECONDS[] = "PELTA_THREAD_TEST_SECONDS";

/// The environment variable that lengthens the threaded call sequences.
constexpr char SEQUENCE_THREAD_SECONDS[] = "PELTA_SEQUENCE_THREAD_SECONDS";

/// The seconds that the environment variable in_name gives, or in_default when it is unset,
/// empty or no number of seconds.
inline std::chrono::milliseconds TimeBudget(const char* in_name, std::chrono::milliseconds in_default)
{
    const char* text = std::getenv(in_name);
    if (text == nullptr || *text == '\0')
    {
        return in_default;
    }
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    if (*end != '\0' || !(seconds >= 0))
    {
        return in_default;
    }
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

/// The rounds of a test: at least in_minimum, and more while in_budget has not passed since the
/// object was made.
class Rounds
{
public:
    Rounds(std::chrono::milliseconds in_budget, int in_minimum)
        : m_budget(in_budget), m_minimum(in_minimum), m_start(Clock::now())
    {
    }

    /// Whether another round runs; counts it when it does.
    bool Next()
    {
        if (m_count < m_minimum || Clock::now() - m_start < m_budget)
        {
            ++m_count;
            return true;
        }
        return false;
    }

    /// The rounds begun so far.
    int Count() const { return m_count; }

    /// "<rounds> rounds in <seconds> s", for a test's output: how far a run looked.
    std::string Summary() const
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start);
        return std::to_string(m_count) + " rounds in " + std::to_string(elapsed.count() / 1000) + "."
               + std::to_string(elapsed.count() % 1000 / 100) + " s";
    }

private:
    using Clock = std::chrono::steady_clock;

    const std::chrono::milliseconds m_budget;
    const int m_minimum;
    const Clock::time_point m_start;
    int m_count = 0;
};

/// The budget of a bounded test of handles across threads, shared among its parts: in_default,
/// or the seconds that PELTA_THREAD_TEST_SECONDS gives.
inline std::chrono::milliseconds ThreadTestBudget(std::chrono::milliseconds in_default)
{
    return TimeBudget(THREAD_TEST_SECONDS, in_default);
}

} // namespace Testing
} // namespace Orvik
