#pragma once

// Test helper: the driver's exports linked into the program, over the canned store. The first
// call starts the driver with settings of its own (the message files of the source tree, no
// data source of the machine) and keeps an environment allocated, so that the driver stays
// started between sequences.

#include "Sequence/OdbcFunctions.h"
#include "Sequence/SequenceStore.h"

namespace Pelta {
namespace Test {

/// The exported functions, the driver started over the canned store.
const OdbcFunctions& CannedDriver();

/// The canned store's connection string and statements.
const SequenceStore& CannedStatements();

} // namespace Test
} // namespace Pelta
