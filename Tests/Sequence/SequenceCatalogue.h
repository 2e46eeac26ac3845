#pragma once

// Test helper: the table of the calls a sequence chooses from, one row a call kind: its name, its
// weight, the function that chooses its arguments, calls and checks, and whether threads sharing
// the handles may take it. A step's first byte names its row: the 256 byte values are shared out
// among the rows in order, in proportion to their weights, so that drawn and fuzzed bytes alike
// take the rows as often as their weights say. The fuzzer's dictionary
// (Tests/Fuzz/FuzzSequences.dict) holds the first byte of each row.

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

/// The rows, in the order their bytes take.
const std::vector<CallKind>& SequenceCatalogue();

/// The row a step's first byte names; among the rows threads may take when in_isShared.
const CallKind& CallOfByte(uint8_t in_byte, bool in_isShared);

} // namespace Test
} // namespace Pelta
