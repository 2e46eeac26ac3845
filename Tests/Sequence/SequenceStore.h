#pragma once

// Test helper: what a call sequence needs to know of the data store it runs against: how to
// connect, and the statements it may run with what each gives when it succeeds.

#include <string>
#include <vector>

namespace Pelta {
namespace Test {

struct SequenceStore
{
    /// The results a statement gives, in order, when it runs.
    enum class Results
    {
        ROWS,            ///< one result set
        COUNT,           ///< one row count
        ROWS_COUNT_ROWS, ///< a result set, a row count, a result set
        NONE             ///< its execution fails
    };

    struct Statement
    {
        std::string text;
        Results results;
        /// Its parameter markers.
        int markers;
    };

    std::string connectionString;
    std::vector<Statement> statements;
    /// The most bytes a value of the store takes in any C type: a length array of fetched values
    /// may hold it, and a parameter bound to that array reads that many bytes.
    size_t longestValue;
};

} // namespace Test
} // namespace Pelta
