// What SQLGetInfo says the driver can do, each claim exercised through the Driver Manager: a
// capability bit is reported exactly when an application can use what it stands for, and no bit
// is reported that is not exercised here. Applications trust these answers: one that believes
// SQLGetData works in a block of rows, or that scrolling works, fails where the driver refuses.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/OdbcConnection.h"
#include "Integration/Support/OdbcError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcStatement;
using Pelta::Test::ReadDiagnostics;

namespace {

/// Whether the application gets what it asked for.
using Probe = std::function<bool(OdbcConnection&)>;

/// Three rows of two columns, a text and an integer.
constexpr const char* ORDERS = "select region, order_id from sample_orders order by region, order_id";

// SQLExecDirect and the catalog functions take the text as a non-const SQLCHAR pointer, so const
// is cast away here; the caller's string must stay alive for the whole call.
SQLCHAR* Text(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

// Runs in_sql with SQL_NTS, so the driver measures the null-terminated text itself, and returns
// the raw code unchecked so each probe judges success on its own terms.
SQLRETURN ExecDirect(const OdbcStatement& in_statement, const std::string& in_sql)
{
    return SQLExecDirect(in_statement.Handle(), Text(in_sql.c_str()), SQL_NTS);
}

/// A numeric information value, read as wide as the driver wrote it.
SQLUINTEGER ReadInfo(OdbcConnection& io_connection, SQLUSMALLINT in_infoType)
{
    // Eight zeroed bytes hold either a SQLUSMALLINT or a SQLUINTEGER, and any bytes the driver
    // does not write stay zero.
    unsigned char value[8] = {};
    SQLSMALLINT length = 0;
    // EXPECT rather than ASSERT: a failed read is recorded and the caller goes on with a zero
    // value, and the info type is streamed so the failure names it.
    EXPECT_EQ(SQLGetInfo(io_connection.Handle(), in_infoType, value, sizeof value, &length), SQL_SUCCESS) << in_infoType;
    // The width comes from the length the driver returned. If it wrote 2 bytes holding 5, the
    // 16-bit read gives 5 on any host; a 4-byte read of those bytes would give 5 only on a
    // little-endian host.
    if (length == sizeof(SQLUSMALLINT))
    {
        SQLUSMALLINT narrow = 0;
        std::memcpy(&narrow, value, sizeof narrow);
        return narrow;
    }
    // Any other length is read as four bytes, including a failed call. In that case the buffer is
    // still zero, so every bit reads as not reported.
    SQLUINTEGER wide = 0;
    std::memcpy(&wide, value, sizeof wide);
    return wide;
}

/// A statement of the connection, with the orders selected.
OdbcStatement SelectOrders(OdbcConnection& io_connection)
{
    // Check is given the return code and the function name, so a failed select of the orders is
    // reported against SQLExecDirect.
    OdbcStatement statement = io_connection.NewStatement();
    statement.Check(ExecDirect(statement, ORDERS), "SQLExecDirect");
    // Returned by value, so the caller owns the statement, whose open cursor sits before the first
    // of the three rows.
    return statement;
}

/// A table of its own with the rows 1, 2 and 3, dropped with the object.
class ScratchTable
{
public:
    // Creates the table and inserts its three rows on a statement of its own. Callers pass
    // distinct names so that no two probes share a table.
    ScratchTable(OdbcConnection& io_connection, std::string in_name)
        : m_name(std::move(in_name)), m_statement(io_connection.NewStatement())
    {
        m_statement.Execute("create table " + m_name + " (id integer)");
        m_statement.Execute("insert into " + m_name + " values (1), (2), (3)");
    }
    // The drop's return code is ignored, since a destructor has no way to report it; m_statement
    // is still alive here because members are destroyed after this body runs.
    ~ScratchTable() { ExecDirect(m_statement, "drop table " + m_name); }

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    // Kept for the object's lifetime so the destructor has a statement to run the drop on.
    OdbcStatement m_statement;
};

// Makes SQLFetchScroll the first fetch of a fresh select. For example, SQL_FETCH_ABSOLUTE with
// offset 1 asks for the first of the three rows, and a success with info also counts.
bool FetchScrollWorks(OdbcConnection& io_connection, SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    OdbcStatement statement = SelectOrders(io_connection);
    return SQL_SUCCEEDED(SQLFetchScroll(statement.Handle(), in_orientation, in_offset));
}

// Makes SQLExtendedFetch the first fetch of a fresh select, with a row number of 1, and also
// requires that it report exactly one row fetched.
bool ExtendedFetchWorks(OdbcConnection& io_connection, SQLUSMALLINT in_orientation)
{
    OdbcStatement statement = SelectOrders(io_connection);
    SQLULEN fetched = 0;
    // One status entry, enough for the default row set size of one row.
    SQLUSMALLINT status[1] = {};
    return SQL_SUCCEEDED(SQLExtendedFetch(statement.Handle(), in_orientation, 1, &fetched, status)) && fetched == 1;
}

/// Whether a statement keeps the statement attribute's value and selects with it.
bool StatementAttributeHolds(OdbcConnection& io_connection, SQLINTEGER in_attribute, SQLULEN in_value)
{
    OdbcStatement statement = io_connection.NewStatement();
    // The set's return code is ignored; what the get reads back decides the result.
    SQLSetStmtAttr(statement.Handle(), in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
    // Presetting to the complement means a get that writes nothing cannot match by chance. For
    // example, SQL_CURSOR_FORWARD_ONLY (0) is preset to all ones.
    SQLULEN value = ~in_value;
    SQLGetStmtAttr(statement.Handle(), in_attribute, &value, 0, nullptr);
    // Keeping the value is not enough: the statement must also select the orders and fetch a first
    // row with plain SQL_SUCCESS.
    return value == in_value && SQL_SUCCEEDED(ExecDirect(statement, ORDERS)) && SQLFetch(statement.Handle()) == SQL_SUCCESS;
}

bool SetPosWorks(OdbcConnection& io_connection, SQLUSMALLINT in_operation)
{
    OdbcStatement statement = SelectOrders(io_connection);
    // The first row is fetched first so that row 1 of the row set exists for SQLSetPos to act on.
    return SQLFetch(statement.Handle()) == SQL_SUCCESS
        && SQL_SUCCEEDED(SQLSetPos(statement.Handle(), 1, in_operation, SQL_LOCK_NO_CHANGE));
}

bool BulkAddWorks(OdbcConnection& io_connection)
{
    OdbcStatement statement = SelectOrders(io_connection);
    // SQL_ADD is asked for on a fetched cursor that has no columns bound.
    return SQLFetch(statement.Handle()) == SQL_SUCCESS && SQL_SUCCEEDED(SQLBulkOperations(statement.Handle(), SQL_ADD));
}

bool BookmarksWork(OdbcConnection& io_connection)
{
    OdbcStatement statement = io_connection.NewStatement();
    unsigned char bookmark[16];
    SQLLEN length = 0;
    // Variable bookmarks must be switched on before the select runs. Column 0 is the bookmark
    // column, read into a 16-byte buffer as SQL_C_VARBOOKMARK.
    return SQL_SUCCEEDED(SQLSetStmtAttr(statement.Handle(), SQL_ATTR_USE_BOOKMARKS,
                                        reinterpret_cast<SQLPOINTER>(SQL_UB_VARIABLE), 0))
        && SQL_SUCCEEDED(ExecDirect(statement, ORDERS)) && SQLFetch(statement.Handle()) == SQL_SUCCESS
        && SQL_SUCCEEDED(SQLGetData(statement.Handle(), 0, SQL_C_VARBOOKMARK, bookmark, sizeof bookmark, &length));
}

/// A change through the cursor named by a select on another statement.
bool PositionedChangeWorks(OdbcConnection& io_connection, const std::string& in_change)
{
    // The table is declared before both statements, so it is destroyed after them: the drop runs
    // only once the cursor is closed.
    ScratchTable table(io_connection, "e2e_info_positioned");
    OdbcStatement cursor = io_connection.NewStatement();
    OdbcStatement change = io_connection.NewStatement();
    // The cursor is named before its select runs. With "delete from", the change becomes "delete
    // from e2e_info_positioned where current of info_cursor", aimed at the row the fetch landed
    // on.
    return SQL_SUCCEEDED(SQLSetCursorName(cursor.Handle(), Text("info_cursor"), SQL_NTS))
        && SQL_SUCCEEDED(ExecDirect(cursor, "select id from " + table.Name())) && SQLFetch(cursor.Handle()) == SQL_SUCCESS
        && SQL_SUCCEEDED(ExecDirect(change, in_change + " " + table.Name() + " where current of info_cursor"));
}

/// Whether SQL_ATTR_MAX_ROWS of 1 limits a change of the three rows of a table, named {t} in
/// in_change, to one.
bool MaxRowsLimitChange(OdbcConnection& io_connection, const std::string& in_change)
{
    ScratchTable table(io_connection, "e2e_info_max_rows");
    OdbcStatement statement = io_connection.NewStatement();
    // The set's return code is ignored; only the row count of the change decides.
    SQLSetStmtAttr(statement.Handle(), SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(1), 0);
    std::string sql = in_change;
    // Replaces every {t}. The search resumes at the start of the inserted name, which holds no
    // {t}, so "insert into {t} select id from {t}" gets the table name in both places.
    for (size_t at = sql.find("{t}"); at != std::string::npos; at = sql.find("{t}", at))
    {
        sql.replace(at, 3, table.Name());
    }
    // A preset of -1 means a row count that is never written cannot pass as 1. With three rows and
    // a limit of 1, only a count of exactly 1 shows the limit held.
    SQLLEN changed = -1;
    return SQL_SUCCEEDED(ExecDirect(statement, sql)) && SQL_SUCCEEDED(SQLRowCount(statement.Handle(), &changed)) && changed == 1;
}

/// Whether SQL_ATTR_MAX_ROWS of 1 limits the rows of in_start's result to one.
bool MaxRowsLimitRows(OdbcConnection& io_connection, const std::function<SQLRETURN(SQLHSTMT)>& in_start)
{
    OdbcStatement statement = io_connection.NewStatement();
    SQLSetStmtAttr(statement.Handle(), SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(1), 0);
    // in_start runs after the limit is set, so the limit applies to the result it opens.
    if (!SQL_SUCCEEDED(in_start(statement.Handle())))
    {
        return false;
    }
    int rows = 0;
    // Counts only fetches that return plain SQL_SUCCESS; the loop ends on SQL_NO_DATA, an error,
    // or a success with info.
    while (SQLFetch(statement.Handle()) == SQL_SUCCESS)
    {
        ++rows;
    }
    return rows == 1;
}

bool MaxRowsOfASelect(OdbcConnection& io_connection)
{
    // The lambda needs no capture because ORDERS is a constant at namespace scope.
    return MaxRowsLimitRows(io_connection, [](SQLHSTMT s) { return SQLExecDirect(s, Text(ORDERS), SQL_NTS); });
}

bool MaxRowsOfACatalogFunction(OdbcConnection& io_connection)
{
    return MaxRowsLimitRows(io_connection, [](SQLHSTMT s) {
        // Null catalog, schema and type arguments, with table name pattern "sample%".
        return SQLTables(s, nullptr, 0, nullptr, 0, Text("sample%"), SQL_NTS, nullptr, 0);
    });
}

bool CursorRowCountIsExact(OdbcConnection& io_connection)
{
    OdbcStatement statement = SelectOrders(io_connection);
    SQLLEN count = -1;
    // SQL_DIAG_CURSOR_ROW_COUNT is a header field, so record 0 is read. It must be exactly 3, the
    // number of orders, with -1 as the preset.
    return SQL_SUCCEEDED(SQLGetDiagField(SQL_HANDLE_STMT, statement.Handle(), 0, SQL_DIAG_CURSOR_ROW_COUNT, &count, 0,
                                         nullptr))
        && count == 3;
}

/// Reads in_columns with SQLGetData, in their order and each whole, after in_prepare (given the
/// statement) and the fetch of the first row.
bool GetDataWorks(OdbcConnection& io_connection,
                  const std::function<bool(SQLHSTMT)>& in_prepare,
                  const std::vector<SQLUSMALLINT>& in_columns)
{
    OdbcStatement statement = io_connection.NewStatement();
    // in_prepare runs before the select so that any binding it makes applies to the fetch. A false
    // from it fails the probe without running the select.
    if (!in_prepare(statement.Handle()) || !SQL_SUCCEEDED(ExecDirect(statement, ORDERS))
        || !SQL_SUCCEEDED(SQLFetch(statement.Handle())))
    {
        return false;
    }
    for (const SQLUSMALLINT column : in_columns)
    {
        char value[32];
        SQLLEN length = 0;
        // Only plain SQL_SUCCESS passes. A value truncated to the 32-byte buffer returns success
        // with info and fails the probe. For example, GetData(BindNumber, {1}) binds column 2 and
        // then reads column 1.
        if (SQLGetData(statement.Handle(), column, SQL_C_CHAR, value, sizeof value, &length) != SQL_SUCCESS)
        {
            return false;
        }
    }
    return true;
}

/// Column buffers the probes bind; never read.
char g_boundText[2][32];
// Globals, so the bound addresses stay valid as long as any statement uses them. Each holds two
// entries so that a row set of two rows has room; both binds share g_boundLength.
SQLINTEGER g_boundNumber[2];
SQLLEN g_boundLength[2];

bool BindNumber(SQLHSTMT in_statement)
{
    // Binds column 2 as a 32-bit integer.
    return SQL_SUCCEEDED(SQLBindCol(in_statement, 2, SQL_C_SLONG, g_boundNumber, 0, g_boundLength));
}

bool BindText(SQLHSTMT in_statement)
{
    // Binds column 1 as text, with a 32-byte element per row.
    return SQL_SUCCEEDED(SQLBindCol(in_statement, 1, SQL_C_CHAR, g_boundText, sizeof g_boundText[0], g_boundLength));
}

bool GetDataInABlockWorks(OdbcConnection& io_connection)
{
    OdbcStatement statement = io_connection.NewStatement();
    const SQLHSTMT handle = statement.Handle();
    char value[32];
    SQLLEN length = 0;
    // A row array of 2 makes the fetch return a block of two rows. SQLSetPos then moves to row 2
    // of the block, and the unbound column 1 must be read from there with plain SQL_SUCCESS.
    return SQL_SUCCEEDED(SQLSetStmtAttr(handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0))
        && BindNumber(handle) && SQL_SUCCEEDED(ExecDirect(statement, ORDERS)) && SQL_SUCCEEDED(SQLFetch(handle))
        && SQL_SUCCEEDED(SQLSetPos(handle, 2, SQL_POSITION, SQL_LOCK_NO_CHANGE))
        && SQLGetData(handle, 1, SQL_C_CHAR, value, sizeof value, &length) == SQL_SUCCESS;
}

bool OutputParameterWorks(OdbcConnection& io_connection)
{
    OdbcStatement statement = io_connection.NewStatement();
    SQLINTEGER value = 0;
    SQLLEN length = 0;
    // Binds parameter 1 as SQL_PARAM_OUTPUT_STREAM; only whether the select then executes is
    // judged.
    return SQL_SUCCEEDED(SQLBindParameter(statement.Handle(), 1, SQL_PARAM_OUTPUT_STREAM, SQL_C_SLONG, SQL_INTEGER, 0,
                                          0, &value, 0, &length))
        && SQL_SUCCEEDED(ExecDirect(statement, "select ? as p"));
}

bool BatchOfSelectsWorks(OdbcConnection& io_connection)
{
    OdbcStatement statement = io_connection.NewStatement();
    // Two selects in one text, and SQLMoreResults must succeed in moving to the second result.
    return SQL_SUCCEEDED(ExecDirect(statement, "select 1 as a; select 2 as b"))
        && SQL_SUCCEEDED(SQLMoreResults(statement.Handle()));
}

bool ReadUncommittedHolds(OdbcConnection& io_connection)
{
    SQLUINTEGER level = 0;
    // The isolation level must both be accepted and read back unchanged from the connection.
    return SQL_SUCCEEDED(SQLSetConnectAttr(io_connection.Handle(), SQL_ATTR_TXN_ISOLATION,
                                           reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_UNCOMMITTED), 0))
        && SQL_SUCCEEDED(SQLGetConnectAttr(io_connection.Handle(), SQL_ATTR_TXN_ISOLATION, &level, 0, nullptr))
        && level == SQL_TXN_READ_UNCOMMITTED;
}

/// The probes of the table, one a kind.
Probe FetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    // Captures by value, so the returned Probe can be stored in the static table after the
    // arguments are gone.
    return [=](OdbcConnection& c) { return FetchScrollWorks(c, in_orientation, in_offset); };
}

Probe ExtendedFetch(SQLUSMALLINT in_orientation)
{
    return [=](OdbcConnection& c) { return ExtendedFetchWorks(c, in_orientation); };
}

Probe CursorType(SQLULEN in_type)
{
    // SQL_ATTR_CURSOR_TYPE is set on a fresh statement and read back, and the select must then run
    // and fetch with it.
    return [=](OdbcConnection& c) { return StatementAttributeHolds(c, SQL_ATTR_CURSOR_TYPE, in_type); };
}

Probe Concurrency(SQLULEN in_concurrency)
{
    // Like CursorType, but for SQL_ATTR_CONCURRENCY.
    return [=](OdbcConnection& c) { return StatementAttributeHolds(c, SQL_ATTR_CONCURRENCY, in_concurrency); };
}

Probe SetPos(SQLUSMALLINT in_operation)
{
    return [=](OdbcConnection& c) { return SetPosWorks(c, in_operation); };
}

Probe PositionedChange(std::string in_change)
{
    // in_change is copied into the lambda, so the text is held by the Probe itself.
    return [=](OdbcConnection& c) { return PositionedChangeWorks(c, in_change); };
}

Probe MaxRowsChange(std::string in_change)
{
    return [=](OdbcConnection& c) { return MaxRowsLimitChange(c, in_change); };
}

Probe GetData(std::function<bool(SQLHSTMT)> in_prepare, std::vector<SQLUSMALLINT> in_columns)
{
    // Both the prepare function and the column list are copied into the lambda.
    return [=](OdbcConnection& c) { return GetDataWorks(c, in_prepare, in_columns); };
}

// One row of the table: an info type, one bit of its value, a name for the trace, and the probe
// that shows whether the application can use that bit.
struct CapabilityBit
{
    SQLUSMALLINT m_infoType;
    SQLUINTEGER m_bit;
    const char* m_name;
    Probe m_works;
};

// Fills the first three fields. INFO_BIT(SQL_LOCK_TYPES, SQL_LCK_NO_CHANGE) gives both constants
// and, through stringizing and literal concatenation, the name "SQL_LOCK_TYPES SQL_LCK_NO_CHANGE".
#define INFO_BIT(infoType, bit) infoType, bit, #infoType " " #bit

// Several bits share one probe, and one info type can appear in many rows. The test ORs every bit
// of a type together to decide which bits are covered.
const CapabilityBit CAPABILITY_BITS[] = {
    {INFO_BIT(SQL_GETDATA_EXTENSIONS, SQL_GD_ANY_COLUMN), GetData(BindNumber, {1})},
    {INFO_BIT(SQL_GETDATA_EXTENSIONS, SQL_GD_ANY_ORDER), GetData([](SQLHSTMT) { return true; }, {2, 1})},
    {INFO_BIT(SQL_GETDATA_EXTENSIONS, SQL_GD_BLOCK), GetDataInABlockWorks},
    {INFO_BIT(SQL_GETDATA_EXTENSIONS, SQL_GD_BOUND), GetData(BindText, {1})},
    {INFO_BIT(SQL_GETDATA_EXTENSIONS, SQL_GD_OUTPUT_PARAMS), OutputParameterWorks},

    {INFO_BIT(SQL_SCROLL_OPTIONS, SQL_SO_FORWARD_ONLY), CursorType(SQL_CURSOR_FORWARD_ONLY)},
    {INFO_BIT(SQL_SCROLL_OPTIONS, SQL_SO_STATIC), CursorType(SQL_CURSOR_STATIC)},
    {INFO_BIT(SQL_SCROLL_OPTIONS, SQL_SO_KEYSET_DRIVEN), CursorType(SQL_CURSOR_KEYSET_DRIVEN)},
    {INFO_BIT(SQL_SCROLL_OPTIONS, SQL_SO_DYNAMIC), CursorType(SQL_CURSOR_DYNAMIC)},
    // A cursor type that cannot be had has no attributes at all.
    {INFO_BIT(SQL_STATIC_CURSOR_ATTRIBUTES1, SQL_CA1_NEXT), CursorType(SQL_CURSOR_STATIC)},
    {INFO_BIT(SQL_STATIC_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY), CursorType(SQL_CURSOR_STATIC)},
    {INFO_BIT(SQL_KEYSET_CURSOR_ATTRIBUTES1, SQL_CA1_NEXT), CursorType(SQL_CURSOR_KEYSET_DRIVEN)},
    {INFO_BIT(SQL_KEYSET_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY), CursorType(SQL_CURSOR_KEYSET_DRIVEN)},
    {INFO_BIT(SQL_DYNAMIC_CURSOR_ATTRIBUTES1, SQL_CA1_NEXT), CursorType(SQL_CURSOR_DYNAMIC)},
    {INFO_BIT(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY), CursorType(SQL_CURSOR_DYNAMIC)},

    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_NEXT), FetchScroll(SQL_FETCH_NEXT, 0)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_ABSOLUTE), FetchScroll(SQL_FETCH_ABSOLUTE, 1)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_RELATIVE), FetchScroll(SQL_FETCH_RELATIVE, 1)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_BOOKMARK), BookmarksWork},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_LOCK_NO_CHANGE), SetPos(SQL_POSITION)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POS_POSITION), SetPos(SQL_POSITION)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POS_UPDATE), SetPos(SQL_UPDATE)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POS_DELETE), SetPos(SQL_DELETE)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POS_REFRESH), SetPos(SQL_REFRESH)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POSITIONED_UPDATE), PositionedChange("update")},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_POSITIONED_DELETE), PositionedChange("delete from")},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1, SQL_CA1_BULK_ADD), BulkAddWorks},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY), Concurrency(SQL_CONCUR_READ_ONLY)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_LOCK_CONCURRENCY), Concurrency(SQL_CONCUR_LOCK)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_OPT_ROWVER_CONCURRENCY), Concurrency(SQL_CONCUR_ROWVER)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_OPT_VALUES_CONCURRENCY), Concurrency(SQL_CONCUR_VALUES)},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_MAX_ROWS_SELECT), MaxRowsOfASelect},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_MAX_ROWS_CATALOG), MaxRowsOfACatalogFunction},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_MAX_ROWS_INSERT), MaxRowsChange("insert into {t} select id from {t}")},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_MAX_ROWS_UPDATE), MaxRowsChange("update {t} set id = id + 10")},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_MAX_ROWS_DELETE), MaxRowsChange("delete from {t}")},
    {INFO_BIT(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_CRC_EXACT), CursorRowCountIsExact},

    {INFO_BIT(SQL_POS_OPERATIONS, SQL_POS_POSITION), SetPos(SQL_POSITION)},
    {INFO_BIT(SQL_POS_OPERATIONS, SQL_POS_REFRESH), SetPos(SQL_REFRESH)},
    {INFO_BIT(SQL_LOCK_TYPES, SQL_LCK_NO_CHANGE), SetPos(SQL_POSITION)},
    {INFO_BIT(SQL_STATIC_SENSITIVITY, SQL_SS_ADDITIONS), BulkAddWorks},
    {INFO_BIT(SQL_STATIC_SENSITIVITY, SQL_SS_UPDATES), SetPos(SQL_UPDATE)},
    {INFO_BIT(SQL_POSITIONED_STATEMENTS, SQL_PS_POSITIONED_UPDATE), PositionedChange("update")},
    {INFO_BIT(SQL_POSITIONED_STATEMENTS, SQL_PS_POSITIONED_DELETE), PositionedChange("delete from")},
    {INFO_BIT(SQL_BOOKMARK_PERSISTENCE, SQL_BP_SCROLL), BookmarksWork},

    {INFO_BIT(SQL_FETCH_DIRECTION, SQL_FD_FETCH_NEXT), ExtendedFetch(SQL_FETCH_NEXT)},
    {INFO_BIT(SQL_FETCH_DIRECTION, SQL_FD_FETCH_FIRST), ExtendedFetch(SQL_FETCH_FIRST)},
    {INFO_BIT(SQL_FETCH_DIRECTION, SQL_FD_FETCH_LAST), ExtendedFetch(SQL_FETCH_LAST)},
    {INFO_BIT(SQL_FETCH_DIRECTION, SQL_FD_FETCH_ABSOLUTE), ExtendedFetch(SQL_FETCH_ABSOLUTE)},
    {INFO_BIT(SQL_SCROLL_CONCURRENCY, SQL_SCCO_READ_ONLY), Concurrency(SQL_CONCUR_READ_ONLY)},
    {INFO_BIT(SQL_SCROLL_CONCURRENCY, SQL_SCCO_LOCK), Concurrency(SQL_CONCUR_LOCK)},
    {INFO_BIT(SQL_SCROLL_CONCURRENCY, SQL_SCCO_OPT_VALUES), Concurrency(SQL_CONCUR_VALUES)},

    {INFO_BIT(SQL_BATCH_SUPPORT, SQL_BS_SELECT_EXPLICIT), BatchOfSelectsWorks},
    {INFO_BIT(SQL_TXN_ISOLATION_OPTION, SQL_TXN_READ_UNCOMMITTED), ReadUncommittedHolds},
};

#undef INFO_BIT

TEST(InfoEndToEndTest, EachCapabilityBitIsReportedExactlyWhenTheApplicationCanUseIt)
{
    // All probes share this one connection, so any connection attribute a probe sets is still in
    // force for the probes after it.
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    std::map<SQLUSMALLINT, SQLUINTEGER> exercised;
    for (const CapabilityBit& row : CAPABILITY_BITS)
    {
        SCOPED_TRACE(row.m_name);
        // The bit is counted as exercised before it is checked, so it is covered even if its check
        // fails.
        exercised[row.m_infoType] |= row.m_bit;
        const bool isReported = (ReadInfo(connection, row.m_infoType) & row.m_bit) != 0;
        // A bit must be reported exactly when its probe works: a reported bit whose probe fails,
        // or a working probe whose bit is missing, both fail here.
        EXPECT_EQ(isReported, row.m_works(connection));
    }
    for (const auto& type : exercised)
    {
        // Any reported bit of a covered type that has no row fails. For example, if the driver
        // also reported SQL_POS_UPDATE under SQL_POS_OPERATIONS, where only POSITION and REFRESH
        // have rows, the masked value is nonzero. Info types with no rows are not checked.
        EXPECT_EQ(ReadInfo(connection, type.first) & ~type.second, 0u) << "an unexercised bit of info type " << type.first;
    }
}

// Information values that name one behaviour among several, each shown to be what happens.
TEST(InfoEndToEndTest, EachCapabilityValueIsWhatTheDriverDoes)
{
    // Each case compares the whole value, not a bit of it, and then runs a probe to show the
    // behaviour happens.
    OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString());
    const struct
    {
        SQLUSMALLINT m_infoType;
        SQLUINTEGER m_value;
        const char* m_name;
        Probe m_holds;
    } cases[] = {
        {SQL_ASYNC_MODE, SQL_AM_STATEMENT, "statements run asynchronously",
         [](OdbcConnection& c) {
             OdbcStatement statement = c.NewStatement();
             // The return code of enabling is ignored; the probe then requires that the select
             // actually be polled.
             SQLSetStmtAttr(statement.Handle(), SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
             // The text must outlive the polling, which reads it on the driver's thread.
             SQLRETURN result = SQLExecDirect(statement.Handle(), Text(ORDERS), SQL_NTS);
             // The first call must return SQL_STILL_EXECUTING; a select that finishes at once does
             // not prove asynchronous execution.
             const bool wasPolled = result == SQL_STILL_EXECUTING;
             while (result == SQL_STILL_EXECUTING)
             {
                 // Polling repeats the same call with the same text until a final result arrives.
                 result = SQLExecDirect(statement.Handle(), Text(ORDERS), SQL_NTS);
             }
             return wasPolled && result == SQL_SUCCESS;
         }},
        // unixODBC cannot poll a connect (it starts another at every call), but once connected
        // the connection's functions run asynchronously.
        {SQL_ASYNC_DBC_FUNCTIONS, SQL_ASYNC_DBC_CAPABLE, "connection functions run asynchronously",
         [](OdbcConnection&) {
             // A connection of its own, so switching on asynchronous connection functions does not
             // reach the shared connection used by the later cases.
             OdbcConnection own(EndToEndEnvironment::DataSourceConnectionString());
             const auto enable = [&](SQLUINTEGER in_value) {
                 return SQLSetConnectAttr(own.Handle(), SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_value)), SQL_IS_UINTEGER);
             };
             if (enable(SQL_ASYNC_DBC_ENABLE_ON) != SQL_SUCCESS)
             {
                 return false;
             }
             // The commit is the connection function that gets polled, in the same way as the
             // statement case above.
             SQLRETURN result = SQLEndTran(SQL_HANDLE_DBC, own.Handle(), SQL_COMMIT);
             const bool wasPolled = result == SQL_STILL_EXECUTING;
             while (result == SQL_STILL_EXECUTING)
             {
                 result = SQLEndTran(SQL_HANDLE_DBC, own.Handle(), SQL_COMMIT);
             }
             // Switching asynchronous mode back off must also succeed for the case to hold.
             return wasPolled && result == SQL_SUCCESS && enable(SQL_ASYNC_DBC_ENABLE_OFF) == SQL_SUCCESS;
         }},
        {SQL_PARAM_ARRAY_ROW_COUNTS, SQL_PARC_NO_BATCH, "an array of parameter sets has one row count, their sum",
         [](OdbcConnection& c) {
             ScratchTable table(c, "e2e_info_array");
             OdbcStatement statement = c.NewStatement();
             // Three parameter sets, 4, 5 and 6, go into the table's rows 1, 2 and 3. The null
             // indicator passes each fixed-size integer as not null.
             SQLINTEGER ids[3] = {4, 5, 6};
             SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0);
             SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, ids, 0, nullptr);
             SQLLEN rows = -1;
             // One row count of 3 for all three sets, and SQLMoreResults finding no further
             // result, show that the counts are summed rather than given set by set.
             return SQL_SUCCEEDED(ExecDirect(statement, "insert into " + table.Name() + " values (?)"))
                 && SQL_SUCCEEDED(SQLRowCount(statement.Handle(), &rows)) && rows == 3
                 && SQLMoreResults(statement.Handle()) == SQL_NO_DATA;
         }},
        {SQL_PARAM_ARRAY_SELECTS, SQL_PAS_NO_SELECT, "a select with an array of parameter sets is refused",
         [](OdbcConnection& c) {
             OdbcStatement statement = c.NewStatement();
             SQLINTEGER values[2] = {1, 2};
             SQLUSMALLINT statuses[2] = {};
             SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0);
             // The status array receives one entry per parameter set, and both entries must read
             // SQL_PARAM_ERROR.
             SQLSetStmtAttr(statement.Handle(), SQL_ATTR_PARAM_STATUS_PTR, statuses, 0);
             SQLBindParameter(statement.Handle(), 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, values, 0, nullptr);
             const bool isRefused = ExecDirect(statement, "select ? as p") == SQL_ERROR;
             const auto records = ReadDiagnostics(SQL_HANDLE_STMT, statement.Handle());
             // Refusal means SQL_ERROR, HYC00 as the first diagnostic record, and both parameter
             // sets marked as errors.
             return isRefused && !records.empty() && records[0].state == "HYC00" && statuses[0] == SQL_PARAM_ERROR
                 && statuses[1] == SQL_PARAM_ERROR;
         }},
        // Level 2 has SQLSetPos, which the driver does not export.
        {SQL_ODBC_API_CONFORMANCE, SQL_OAC_LEVEL1, "the functions of level 1, and not SQLSetPos",
         [](OdbcConnection& c) {
             bool holds = true;
             for (const SQLUSMALLINT function :
                  {SQL_API_SQLCOLUMNS, SQL_API_SQLDRIVERCONNECT, SQL_API_SQLGETDATA, SQL_API_SQLGETFUNCTIONS,
                   SQL_API_SQLGETINFO, SQL_API_SQLGETTYPEINFO, SQL_API_SQLPARAMDATA, SQL_API_SQLPUTDATA,
                   SQL_API_SQLSPECIALCOLUMNS, SQL_API_SQLSTATISTICS, SQL_API_SQLTABLES, SQL_API_SQLSETPOS,
                   SQL_API_SQLBULKOPERATIONS})
             {
                 // Preset to SQL_FALSE, so a function id the call does not write reads as
                 // unsupported.
                 SQLUSMALLINT supported = SQL_FALSE;
                 SQLGetFunctions(c.Handle(), function, &supported);
                 const bool isLevel1 = function != SQL_API_SQLSETPOS && function != SQL_API_SQLBULKOPERATIONS;
                 // Each function other than SQLSetPos and SQLBulkOperations must be reported as
                 // supported, and those two must not be. A single mismatch makes holds false.
                 holds = holds && (supported == SQL_TRUE) == isLevel1;
             }
             // Beyond what SQLGetFunctions reports, SQLSetPos must actually fail when called
             // through the Driver Manager.
             return holds && !SetPosWorks(c, SQL_POSITION);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The exact value is checked first, then the probe, each failure labelled by the case's
        // description through the trace.
        EXPECT_EQ(ReadInfo(connection, c.m_infoType), c.m_value);
        EXPECT_TRUE(c.m_holds(connection));
    }
}

} // namespace
