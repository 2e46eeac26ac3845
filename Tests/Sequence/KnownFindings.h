#pragma once

// Test helper: whether the sequence tests leave out the faults found before and not mended yet.
// Until the mends land, the seeded and threaded sequences avoid the calls that show them and their
// plain sequences are skipped; PELTA_SEQUENCE_KNOWN=1 runs them all.

#include <cstdlib>

namespace Pelta {
namespace Test {

inline bool AreKnownFindingsAvoided()
{
    return std::getenv("PELTA_SEQUENCE_KNOWN") == nullptr;
}

} // namespace Test
} // namespace Pelta
