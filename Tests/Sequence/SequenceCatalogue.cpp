/*
 * Turns a step's first byte into a call kind. SequenceCatalogue keeps one static table of rows,
 * each with a weight and the function that runs the call. CallOfByte walks that table twice: once
 * to total the weights, and once to find the row whose share of the 256 byte values holds the
 * byte. When threads share the handles, rows not marked shared weigh nothing.
 */
#include "Sequence/SequenceCatalogue.h"

#include "Sequence/SequenceCalls.h"

namespace Pelta {
namespace Test {

// The table is built once, on first use, and lives for the rest of the program. Its weights add up
// to 148, or 144 without the one row that threads may not take.
const std::vector<CallKind>& SequenceCatalogue()
{
    // New rows go at the end: a row's place is the byte that names it in kept sequences.
    static const std::vector<CallKind> CATALOGUE = {
        {"SQLPrepare", 6, &Prepare, true},
        {"SQLExecute", 6, &Execute, true},
        {"SQLExecDirect", 10, &ExecDirect, true},
        {"catalog function", 3, &Catalog, true},
        {"SQLMoreResults", 4, &MoreResults, true},
        {"SQLCancel", 2, &Cancel, true},
        {"SQLParamData", 2, &ParamData, true},
        {"SQLPutData", 2, &PutData, true},
        {"asynchronous call collected", 4, &Poll, false},
        {"SQLFetch", 12, &Fetch, true},
        {"SQLFetchScroll", 3, &FetchScroll, true},
        {"SQLGetData", 6, &GetData, true},
        {"SQLNumResultCols", 3, &NumResultCols, true},
        {"SQLDescribeCol", 4, &DescribeCol, true},
        {"SQLColAttribute", 4, &ColAttribute, true},
        {"SQLRowCount", 2, &RowCount, true},
        {"SQLNumParams", 2, &NumParams, true},
        {"SQLDescribeParam", 2, &DescribeParam, true},
        {"SQLBindCol", 6, &BindCol, true},
        {"SQLBindParameter", 5, &BindParameter, true},
        {"SQLFreeStmt", 5, &FreeStmt, true},
        {"SQLCloseCursor", 3, &CloseCursor, true},
        {"SQLSetStmtAttr", 7, &SetStmtAttr, true},
        {"SQLGetStmtAttr", 3, &GetStmtAttr, true},
        {"SQLSetConnectAttr", 2, &SetConnectAttr, true},
        {"SQLGetConnectAttr", 1, &GetConnectAttr, true},
        {"cursor name", 1, &CursorName, true},
        {"SQLGetInfo", 1, &GetInfo, true},
        {"SQLEndTran", 1, &EndTran, true},
        {"environment attribute", 1, &EnvAttr, true},
        {"SQLGetDescField", 5, &GetDescField, true},
        {"SQLSetDescField", 5, &SetDescField, true},
        {"SQLGetDescRec", 4, &GetDescRec, true},
        {"SQLSetDescRec", 3, &SetDescRec, true},
        {"SQLCopyDesc", 3, &CopyDesc, true},
        {"statement allocated", 1, &AllocStatement, true},
        {"statement freed", 1, &FreeStatement, true},
        {"descriptor allocated", 1, &AllocDescriptor, true},
        {"descriptor freed", 1, &FreeDescriptor, true},
        {"disconnect or connect", 1, &Reconnect, true},
        {"SQLGetDiagRec", 2, &GetDiagRec, true},
        {"SQLGetDiagField", 2, &GetDiagField, true},
        {"row or parameter descriptor switched", 1, &SwitchDescriptor, true},
        // The rows below take their weights from the one above, so that the bytes of every
        // other row stay.
        {"query run and its first row read", 1, &QueryAndFetch, true},
        {"detail query between two rows", 1, &DetailQuery, true},
        {"SQLNativeSql", 1, &NativeSql, true},
        {"asynchronous connection functions switched", 1, &SwitchAsyncFunctions, true},
        {"allocation and free beside a pending connection call", 1, &BesidePendingConnectionCall, true},
    };
    return CATALOGUE;
}

const CallKind& CallOfByte(uint8_t in_byte, bool in_isShared)
{
    const std::vector<CallKind>& catalogue = SequenceCatalogue();
    unsigned total = 0;
    for (const CallKind& kind : catalogue)
    {
        // A row that threads may not take counts as weight 0, so with in_isShared no byte reaches
        // it.
        total += in_isShared && !kind.isShared ? 0 : kind.weight;
    }
    // Row k takes the bytes from 256 * (the weights before it) / total on.
    unsigned before = 0;
    for (const CallKind& kind : catalogue)
    {
        before += in_isShared && !kind.isShared ? 0 : kind.weight;
        // Comparing products instead of dividing keeps the bounds exact. With total 148, byte 10
        // gives 1480, below 256 * 6 = 1536, so it takes SQLPrepare. Byte 11 gives 1628 and goes on
        // to SQLExecute at 256 * 12. With any nonzero total, byte 255 falls below 256 * total once
        // before reaches the total.
        if (static_cast<unsigned>(in_byte) * total < 256 * before)
        {
            return kind;
        }
    }
    // Reached only when total is 0, which the table's weights never give.
    return catalogue.back();
}

} // namespace Test
} // namespace Pelta
