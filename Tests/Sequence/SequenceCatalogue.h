#pragma once

// Test helper: the table of the calls a sequence chooses from, one row a call kind: its name, how
// often a sequence drawn from a seed takes it, the function that chooses its arguments, calls and
// checks, and whether threads sharing the handles may take it. A step's first byte names its
// row; the fuzzer's dictionary (Tests/Fuzz/FuzzSequences.dict) holds that byte for each row.

#include "Sequence/SequenceCall.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pelta {
namespace Test {

struct CallKind
{
    const char* name;
    uint8_t weight;
    void (*run)(SequenceCall&);
    bool isShared;
};

/// The rows, in the order their first byte numbers them.
const std::vector<CallKind>& SequenceCatalogue();

/// The weights of the rows, for a SequenceInput drawn from a seed; those threads may not take are
/// 0 when in_isShared.
std::vector<uint8_t> CatalogueWeights(bool in_isShared);

} // namespace Test
} // namespace Pelta
