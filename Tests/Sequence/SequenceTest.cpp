// Random call sequences through the driver's exports over the canned store: the sequences of a
// fixed seed, each call's outcome within what ODBC allows and no sanitizer report; and threads
// that share two connections, their statements and descriptors, disconnecting and connecting
// them under each other's calls, for a bounded time.
//
// A failure names the sequence's seed; to run it again alone, with every call printed:
//   PELTA_SEQUENCE_SEED=<seed> build/asan/Tests/Sequence/SequenceTests --gtest_filter='*Seeded*'
// A kept input (a fuzzer's, or Tests/Fuzz/Corpus/FuzzSequences/*) runs the same way with
//   PELTA_SEQUENCE_INPUT=<file>
// PELTA_SEQUENCE_FIRST, PELTA_SEQUENCE_COUNT, PELTA_SEQUENCE_STEPS and
// PELTA_SEQUENCE_THREAD_SECONDS change what runs;
// PELTA_SEQUENCE_SAVE=<directory> keeps each seed's sequence there as bytes (seed-<seed>), as a
// fuzzer's input.

#include "Common/TimeBudget.h"
#include "Sequence/CannedDriver.h"
#include "Sequence/SequenceCatalogue.h"
#include "Sequence/SequenceRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Pelta::Test::CannedDriver;
using Pelta::Test::CannedStatements;
using Pelta::Test::SequenceInput;
using Pelta::Test::SequencePool;
using Pelta::Test::SequenceRunner;

namespace {

constexpr uint64_t FIRST_SEED = 1;
constexpr size_t STEPS = 60;
constexpr int SHARED_STEPS = 40;

uint64_t Setting(const char* in_name, uint64_t in_default)
{
    const char* text = std::getenv(in_name);
    return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : in_default;
}

/// The steps of io_input with step in_step left out.
std::string Without(const std::string& in_bytes, const std::vector<size_t>& in_starts, size_t in_step)
{
    const size_t end = in_step + 1 < in_starts.size() ? in_starts[in_step + 1] : in_bytes.size();
    return in_bytes.substr(0, in_starts[in_step]) + in_bytes.substr(end);
}

/// The smallest sequence found by leaving steps out of io_bytes one at a time while it still
/// fails (left in io_bytes); its report.
std::string Minimise(SequenceRunner& io_runner, std::string& io_bytes, std::string in_report)
{
    std::string& in_bytes = io_bytes;
    for (bool isSmaller = true; isSmaller;)
    {
        isSmaller = false;
        SequenceInput whole(reinterpret_cast<const uint8_t*>(in_bytes.data()), in_bytes.size());
        io_runner.Run(whole);
        const std::vector<size_t> starts = whole.GetStepStarts();
        for (size_t step = starts.size(); step-- > 0;)
        {
            const std::string bytes = Without(in_bytes, starts, step);
            SequenceInput input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            const std::string report = io_runner.Run(input);
            if (!report.empty())
            {
                in_bytes = bytes;
                in_report = report;
                isSmaller = true;
                break;
            }
        }
    }
    return in_report;
}

std::string ReadFile(const char* in_path)
{
    std::ifstream file(in_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// Undefined behaviour aborts with its stack, so that the calls of the sequence are printed too.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:abort_on_error=1";
}

TEST(SequenceTest, SeededSequencesStayWithinWhatOdbcAllows)
{
    SequenceRunner runner(CannedDriver(), CannedStatements());
    if (const char* path = std::getenv("PELTA_SEQUENCE_INPUT"))
    {
        const std::string bytes = ReadFile(path);
        SequenceInput input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        runner.SetLabel(std::string("from ") + path);
        runner.SetEcho(true);
        const std::string failure = runner.Run(input);
        if (!failure.empty())
        {
            ADD_FAILURE() << failure;
        }
        return;
    }
    const uint64_t only = Setting("PELTA_SEQUENCE_SEED", 0);
    const uint64_t first = only != 0 ? only : Setting("PELTA_SEQUENCE_FIRST", FIRST_SEED);
    const char* saved = std::getenv("PELTA_SEQUENCE_SAVE");
    const uint64_t count = only != 0 ? 1 : Setting("PELTA_SEQUENCE_COUNT", 8000);
    runner.SetEcho(only != 0 || std::getenv("PELTA_SEQUENCE_TRACE") != nullptr);
    for (uint64_t seed = first; seed < first + count; ++seed)
    {
        SequenceInput input(seed, Setting("PELTA_SEQUENCE_STEPS", STEPS));
        runner.SetLabel("of seed " + std::to_string(seed) + " (alone: PELTA_SEQUENCE_SEED=" + std::to_string(seed) + ")");
        const std::string failure = runner.Run(input);
        if (saved != nullptr)
        {
            std::ofstream(std::string(saved) + "/seed-" + std::to_string(seed), std::ios::binary) << input.GetBytes();
        }
        if (!failure.empty())
        {
            runner.SetEcho(false);
            std::string bytes = input.GetBytes();
            const std::string smallest = Minimise(runner, bytes, failure);
            if (saved != nullptr)
            {
                std::ofstream(std::string(saved) + "/failure-" + std::to_string(seed), std::ios::binary) << bytes;
            }
            ADD_FAILURE() << failure << "\nLeft with the steps it needs:\n" << smallest;
            return;
        }
    }
}

TEST(SequenceTest, ThreadsSharingHandlesNeitherCrashNorHang)
{
    const auto duration = Orvik::Testing::TimeBudget(Orvik::Testing::SEQUENCE_THREAD_SECONDS, std::chrono::seconds(8));
    for (const SQLINTEGER version : {SQL_OV_ODBC3_80, SQL_OV_ODBC2})
    {
        const SequenceRunner::ThreadsOutcome outcome =
            SequenceRunner::RunThreads(CannedDriver(), CannedStatements(), version, 4, SHARED_STEPS, duration / 2);
        for (const std::string& failure : outcome.failures)
        {
            ADD_FAILURE() << failure;
        }
        EXPECT_GT(outcome.sequences, 4U);
    }
}
