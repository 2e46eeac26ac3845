// Any bytes as a sequence of ODBC calls through the driver's exports over the canned store
// (Tests/Sequence): each call's return code one that ODBC allows it, a record for every error,
// the states the driver documents, nothing written past a buffer, and no sanitizer report. A
// failed check stops the run with the calls made; a sanitizer's report prints them too.

#include "Sequence/CannedDriver.h"
#include "Sequence/SequenceInput.h"
#include "Sequence/SequenceRunner.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

Pelta::Test::SequenceRunner& Runner()
{
    static Pelta::Test::SequenceRunner runner(Pelta::Test::CannedDriver(), Pelta::Test::CannedStatements());
    return runner;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Runner().SetLabel("of this input");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    Pelta::Test::SequenceInput input(in_data, in_size);
    const std::string failure = Runner().Run(input);
    if (!failure.empty())
    {
        std::fprintf(stderr, "\nproperty failed: %s", failure.c_str());
        std::fflush(stderr);
        std::abort();
    }
    return 0;
}
