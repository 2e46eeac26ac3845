#pragma once

// Test helper: the faults the sequences found whose mends have not landed yet. Until they land,
// the sequence tests leave out the calls that show them, so that the sequences go on finding
// others, and skip their plain sequences. PELTA_SEQUENCE_AVOID names the findings to leave out,
// by the names below, separated by commas: "all" (the tests' default), "none" (the fuzzer's
// default), or a list.

#include <cstdlib>
#include <cstring>
#include <string>

namespace Pelta {
namespace Test {

enum KnownFinding : unsigned
{
    /// The implementation row descriptor read after its result is gone.
    ROWS_DESCRIBED_AFTER_RESULT = 1U << 0,
    /// An explicit row descriptor shared by two statements, unbound by one.
    SHARED_ROW_DESCRIPTOR = 1U << 1,
    /// A prepared statement executed again from its row count stays without its rows.
    EXECUTED_AGAIN_FROM_ROW_COUNT = 1U << 2,
    /// The connection's SQL_ATTR_ASYNC_ENABLE clears its statements' records.
    ASYNC_SWITCH_CLEARS_RECORDS = 1U << 3,
    /// The ANSI diagnostics functions check a negative length before the handle.
    ANSI_DIAGNOSTICS_LENGTH_FIRST = 1U << 4,
    /// A statement attribute set on the connection reaches a statement being freed.
    STATEMENT_ATTRIBUTE_AT_FREE = 1U << 5,
    /// A row descriptor's bindings flag written by its descriptor's and its statement's calls at once.
    ROW_DESCRIPTOR_FLAG_RACE = 1U << 6,
    /// A catalog function reads the current catalog that the connection's SQLSetConnectAttr frees.
    CURRENT_CATALOG_RACE = 1U << 7,
    /// A catalog function reads the statement's SQL_ATTR_METADATA_ID that SQLSetStmtAttr frees.
    METADATA_ID_RACE = 1U << 8,
    /// A new statement reads the connection's statement attributes that SQLSetConnectAttr frees.
    INHERITED_ATTRIBUTE_RACE = 1U << 9,
};

struct KnownFindingName
{
    KnownFinding finding;
    const char* name;
};

constexpr KnownFindingName KNOWN_FINDING_NAMES[] = {
    {ROWS_DESCRIBED_AFTER_RESULT, "rows-described-after-result"},
    {SHARED_ROW_DESCRIPTOR, "shared-row-descriptor"},
    {EXECUTED_AGAIN_FROM_ROW_COUNT, "executed-again-from-row-count"},
    {ASYNC_SWITCH_CLEARS_RECORDS, "async-switch-clears-records"},
    {ANSI_DIAGNOSTICS_LENGTH_FIRST, "ansi-diagnostics-length-first"},
    {STATEMENT_ATTRIBUTE_AT_FREE, "statement-attribute-at-free"},
    {ROW_DESCRIPTOR_FLAG_RACE, "row-descriptor-flag-race"},
    {CURRENT_CATALOG_RACE, "current-catalog-race"},
    {METADATA_ID_RACE, "metadata-id-race"},
    {INHERITED_ATTRIBUTE_RACE, "inherited-attribute-race"},
};

constexpr unsigned ALL_KNOWN_FINDINGS = (1U << std::size(KNOWN_FINDING_NAMES)) - 1;

/// The findings PELTA_SEQUENCE_AVOID names, or in_default when it is not set.
inline unsigned AvoidedFindings(unsigned in_default)
{
    const char* text = std::getenv("PELTA_SEQUENCE_AVOID");
    if (text == nullptr)
    {
        return in_default;
    }
    const std::string list = std::string(",") + text + ",";
    if (list == ",all,")
    {
        return ALL_KNOWN_FINDINGS;
    }
    unsigned avoided = 0;
    for (const KnownFindingName& entry : KNOWN_FINDING_NAMES)
    {
        if (list.find(std::string(",") + entry.name + ",") != std::string::npos)
        {
            avoided |= entry.finding;
        }
    }
    return avoided;
}

} // namespace Test
} // namespace Pelta
