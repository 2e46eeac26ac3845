// Any bytes as a sequence of ODBC calls through the driver's exports over the canned store
// (Tests/Sequence): each call's return code one that ODBC allows it, a record for every error,
// the states the driver documents, nothing written past a buffer, and no sanitizer report. A
// failed check stops the run with the calls made; a sanitizer's report prints them too. Inputs
// are mutated a step at a time as well as a byte at a time (SequenceMutator).

#include "Sequence/CannedDriver.h"
#include "Sequence/SequenceInput.h"
#include "Sequence/SequenceRunner.h"
#include "SequenceMutator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

Pelta::Test::SequenceRunner& Runner()
{
    static Pelta::Test::SequenceRunner runner(Pelta::Test::CannedDriver(), Pelta::Test::CannedStatements());
    return runner;
}

Pelta::Test::SequenceMutator& Mutator()
{
    static Pelta::Test::SequenceMutator mutator([](const uint8_t* in_data, size_t in_size) {
        Pelta::Test::SequenceInput input(in_data, in_size);
        Runner().Run(input);
        return input.GetStepStarts();
    });
    return mutator;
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
    Mutator().Remember(in_data, in_size, input.GetStepStarts());
    if (!failure.empty())
    {
        std::fprintf(stderr, "\nproperty failed: %s", failure.c_str());
        std::fflush(stderr);
        std::abort();
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* io_data, size_t in_size, size_t in_maxSize, unsigned int in_seed)
{
    return Mutator().Mutate(io_data, in_size, in_maxSize, in_seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* in_first, size_t in_firstSize, const uint8_t* in_second,
                                            size_t in_secondSize, uint8_t* out_data, size_t in_maxSize,
                                            unsigned int in_seed)
{
    return Mutator().CrossOver(in_first, in_firstSize, in_second, in_secondSize, out_data, in_maxSize, in_seed);
}
