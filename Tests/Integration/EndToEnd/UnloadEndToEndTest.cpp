// The driver unloaded by the Driver Manager at each disconnect, as "DontDLClose = 0" asks: each
// unload gives back what its load took, memory and descriptors, and leaves no leak behind.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/OdbcProfile.h"
#include "Integration/Support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::EnvironmentWith;
using Pelta::Test::OdbcProfile;
using Pelta::Test::ProgramRun;
using Pelta::Test::RunProgram;

namespace {

/// What ConnectCycles tells after a number of cycles.
struct Figures
{
    int cycles = 0;
    long long allocated = 0;
    long long resident = 0;
    int descriptors = 0;
};

std::vector<Figures> ReadFigures(const std::string& in_output)
{
    std::vector<Figures> read;
    std::istringstream lines(in_output);
    for (std::string line; std::getline(lines, line);)
    {
        Figures figures;
        if (std::sscanf(line.c_str(), "after %d cycles: %lld bytes allocated, %lld bytes resident, %d descriptors open",
                        &figures.cycles, &figures.allocated, &figures.resident, &figures.descriptors)
            == 4)
        {
            read.push_back(figures);
        }
    }
    return read;
}

// Before the driver gave back what its loads took, each load kept about 180 KB of heap and a
// descriptor on its message file: the 270 cycles between the two counts grew the heap by some
// 48 MB and the resident size by some 100 MB.
TEST(UnloadEndToEndTest, EachUnloadGivesBackWhatItsLoadTook)
{
    const OdbcProfile profile(PELTA_ODBCINST_TEMPLATE, PELTA_LIBRARY,
                              {{"Cycles", "Servers = " + EndToEndEnvironment::Server().Address()}},
                              {{"DontDLClose", "0"}});
    const ProgramRun run = RunProgram({PELTA_CYCLES_PROGRAM, "DSN=Cycles", "30", "300"},
                                      EnvironmentWith(profile.Variables(), "detect_leaks=1"),
                                      std::chrono::seconds(500));
    ASSERT_EQ(run.End(), "clean") << run.output.substr(0, 8000);
    const std::vector<Figures> figures = ReadFigures(run.output);
    ASSERT_EQ(figures.size(), 2u) << run.output;
    const Figures& early = figures[0];
    const Figures& late = figures[1];
    EXPECT_LT(late.allocated - early.allocated, 2LL << 20);
    EXPECT_EQ(late.descriptors, early.descriptors);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Under a sanitizer, each load at a new place adds the shadow of its globals.
    EXPECT_LT(late.resident - early.resident, 16LL << 20);
#endif
}

} // namespace
