/*
 * Tests fetching over the fake back end: rowsets larger than the result, row-wise and column-wise
 * binding, packed rows at odd addresses, per-row conversion diagnostics and statuses, cancelling
 * from another thread, bulk fetching through fake converters, and fetch loops that must not
 * allocate. Each test opens a statement over a FakeResult with CursorStatementTest::Open and binds
 * application buffers. It fetches through Counted, so each call is counted as the dispatcher would
 * count it, then compares the outcome line, the statuses, the diagnostic records and the bytes
 * written. BulkFetchTest installs bulk converter factory hooks for its lifetime and serves each
 * bulk fetch in batches of at most two rows.
 */
#include "ODBC/Cursors/BulkColumn.h"
#include "ODBC/Descriptors/AppDescriptorBase.h"

#include "BulkFakes.h"
#include "Unit/TypedDataWrapper/AllocationCounter.h"
#include "CursorStatementTest.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;
namespace DSI = Orvik::DSI;

namespace {

// Rows of one integer cell each, holding ten times the row's number: in_count 4 gives 10, 20, 30,
// 40. A count of zero or less gives no rows.
std::vector<std::vector<Cell>> IntegerRows(int32_t in_count)
{
    std::vector<std::vector<Cell>> rows;
    for (int32_t value = 1; value <= in_count; ++value)
    {
        rows.push_back({ValueOf<int32_t>(value * 10)});
    }
    return rows;
}

using FetchTest = CursorStatementTest;

/// SQLCancel of io_statement from a thread of its own, as an application's other thread calls it
/// while this one fetches; returns once it has.
void CancelFromAnotherThread(Statement& io_statement)
{
    // Joining before returning means the cancel has finished by the time the fetch's callback
    // (m_onMove or m_bulkFetch) returns, so the fetch still under way is the one that must notice
    // it.
    std::thread canceller([&io_statement] { EXPECT_EQ(SQL_SUCCESS, io_statement.SQLCancel()); });
    canceller.join();
}

/// How the rows of a rowset after its first in_converted rows look: "" when rows 1 to
/// in_converted have status 0, the indicator 4 and a value in_firstValue + 10 per row, and every
/// later row SQL_ROW_NOROW and an untouched value and indicator (-1); else the first row that
/// does not.
template <typename Value, typename Indicator>
std::string RowsetShape(const std::vector<SQLUSMALLINT>& in_statuses,
                        size_t in_converted,
                        int32_t in_firstValue,
                        Value&& in_value,
                        Indicator&& in_indicator)
{
    // Rows are counted from 0 here but reported from 1. For example, with in_converted 2 and
    // in_firstValue 10, rows 0 and 1 must have status 0, values 10 and 20 and indicator 4. Row 2
    // onward must have status SQL_ROW_NOROW and keep the -1 the cancel tests fill their buffers
    // with.
    for (size_t row = 0; row < in_statuses.size(); ++row)
    {
        const bool isConverted = row < in_converted;
        const int32_t value = isConverted ? in_firstValue + static_cast<int32_t>(row) * 10 : -1;
        if (in_statuses[row] != (isConverted ? SQL_ROW_SUCCESS : SQL_ROW_NOROW) || in_value(row) != value
            || in_indicator(row) != (isConverted ? 4 : -1))
        {
            return "row " + std::to_string(row + 1) + ": status " + std::to_string(in_statuses[row]) + ", value "
                   + std::to_string(in_value(row)) + ", indicator " + std::to_string(in_indicator(row));
        }
    }
    return "";
}

// Four rows in a rowset of ten: only four are counted. The six missing rows are marked
// SQL_ROW_NOROW (3), and their values and lengths keep their zero fill.
TEST_F(FetchTest, ARowsetLargerThanTheResultMarksTheMissingRowsAndTheNextFetchFindsNoData)
{
    Statement& statement = Open({SQL_INTEGER}, IntegerRows(4));
    UseRowsets(statement, 10);
    int32_t values[10] = {};
    SQLLEN lengths[10] = {};
    ASSERT_EQ(SQL_SUCCESS, statement.SQLBindCol(1, SQL_C_SLONG, values, 0, lengths));
    EXPECT_EQ("OK S6 fetched 4", Fetch(statement));
    EXPECT_EQ("0 0 0 0 3 3 3 3 3 3", Statuses(10));
    EXPECT_EQ((std::vector<int32_t>{10, 20, 30, 40, 0}), std::vector<int32_t>(values, values + 5));
    EXPECT_EQ(4, lengths[3]);
    EXPECT_EQ(0, lengths[4]);
    EXPECT_EQ(1u, GetAttribute(statement, SQL_ATTR_ROW_NUMBER));

    // The status is reset so the next check shows that a fetch finding no data writes no status at
    // all.
    m_statuses[0] = 99;
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));
    EXPECT_EQ(99, m_statuses[0]);
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));
}

// An empty result writes no status on either fetch. Since no row was ever positioned, asking for
// SQL_ATTR_ROW_NUMBER fails with 24000 and leaves the state at S6.
TEST_F(FetchTest, AnEmptyResultFindsNoDataAndLeavesTheStatusesAlone)
{
    Statement& statement = Open({SQL_INTEGER}, {});
    UseRowsets(statement, 3);
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));
    EXPECT_EQ("99 99 99", Statuses(3));
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));
    EXPECT_EQ("24000 S6", Outcome(statement, statement.SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &m_rowsFetched, 0, nullptr)));
}

// 4 + 4 + 8 + 16 + 8 + 8 = 48 bytes where SQLLEN is 8 bytes wide; m_padding puts m_idLength on an
// 8-byte boundary without relying on the compiler.
TEST_F(FetchTest, RowWiseBindingWritesEachRowOneRowSizeFurtherAfterTheBindOffset)
{
    struct Row
    {
        int32_t m_id;
        int32_t m_padding;
        SQLLEN m_idLength;
        char m_name[16];
        SQLLEN m_nameLength;
        SQLLEN m_spare;
    };
    static_assert(sizeof(Row) == 48, "rows of 48 bytes");
    Statement& statement = Open({SQL_INTEGER, SQL_VARCHAR},
                                {{ValueOf<int32_t>(1), Bytes("a")}, {ValueOf<int32_t>(2), Bytes("bb")}, {ValueOf<int32_t>(3), Bytes("ccc")}});
    Row rows[5];
    // The 0x5A fill marks bytes the fetch must not touch, checked on the first two rows at the
    // end.
    std::memset(rows, 0x5A, sizeof(rows));
    // The bind offset is added to every bound address, so rowset row 0 lands at rows[2] (96 bytes
    // in), row 1 at rows[3] and row 2 at rows[4].
    SQLLEN offset = 2 * sizeof(Row);
    UseRowsets(statement, 3);
    SetAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, sizeof(Row));
    SetAttribute(statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(&offset));
    statement.SQLBindCol(1, SQL_C_SLONG, &rows[0].m_id, 0, &rows[0].m_idLength);
    statement.SQLBindCol(2, SQL_C_CHAR, rows[0].m_name, sizeof(rows[0].m_name), &rows[0].m_nameLength);
    EXPECT_EQ("OK S6 fetched 3", Fetch(statement));
    for (int row = 0; row < 3; ++row)
    {
        const Row& written = rows[row + 2];
        EXPECT_EQ(row + 1, written.m_id);
        EXPECT_EQ(4, written.m_idLength);
        // Row 0's name is "a", row 1's "bb", row 2's "ccc", each with the length written as the
        // character count.
        EXPECT_EQ(std::string(static_cast<size_t>(row + 1), static_cast<char>('a' + row)), written.m_name);
        EXPECT_EQ(row + 1, written.m_nameLength);
    }
    const std::string untouched(2 * sizeof(Row), '\x5A');
    EXPECT_EQ(untouched, std::string(reinterpret_cast<const char*>(rows), 2 * sizeof(Row)));
}

/// Rows without padding, as some applications pack them: a flag byte, a double, its length and
/// indicator, four characters, their length and indicator. Everything after the flag lies at an
/// odd address.
struct PackedRows
{
    // Offsets within a row, where SQLLEN is 8 bytes: the value at 1, its length at 9, the name at
    // 17, its length at 21, and a row of 29 bytes. Each field after the flag is therefore at an
    // odd offset from an 8-aligned start.
    static constexpr size_t VALUE = 1;
    static constexpr size_t VALUE_LENGTH = VALUE + sizeof(double);
    static constexpr size_t NAME = VALUE_LENGTH + sizeof(SQLLEN);
    static constexpr size_t NAME_LENGTH = NAME + 4;
    static constexpr size_t ROW = NAME_LENGTH + sizeof(SQLLEN);
    static_assert(ROW % 2 == 1, "an odd row size");

    PackedRows() { std::memset(m_bytes, 0x5A, sizeof(m_bytes)); }

    // The pointer may be misaligned for any type wider than a byte, so Length's result is only
    // handed to the driver. Values are read back with memcpy in LengthValue and Value, never
    // through that pointer.
    unsigned char* At(size_t in_row, size_t in_field) { return m_bytes + in_row * ROW + in_field; }

    SQLLEN* Length(size_t in_row, size_t in_field) { return reinterpret_cast<SQLLEN*>(At(in_row, in_field)); }

    SQLLEN LengthValue(size_t in_row, size_t in_field)
    {
        SQLLEN value;
        std::memcpy(&value, At(in_row, in_field), sizeof(value));
        return value;
    }

    double Value(size_t in_row)
    {
        double value;
        std::memcpy(&value, At(in_row, VALUE), sizeof(value));
        return value;
    }

    // Reads up to the terminator the driver writes after the characters.
    std::string Name(size_t in_row) { return reinterpret_cast<const char*>(At(in_row, NAME)); }

    // Five rows, aligned to 8 so the offsets above keep their parity as addresses.
    alignas(8) unsigned char m_bytes[5 * ROW];
};

// Three rows go into packed rows 1 to 3, since the bind offset is one row. Row 2's value is NULL,
// and its name "bcdef" is cut to "bcd" in a 4-byte buffer, which gives 01004 and status 6 for that
// row only, with the full length 5. Row 3's name is NULL.
TEST_F(FetchTest, PackedRowsAreWrittenWhereverTheirValuesAndLengthsLie)
{
    Statement& statement = Open({SQL_DOUBLE, SQL_VARCHAR},
                                {{ValueOf(1.5), Bytes("a")}, {Cell(), Bytes("bcdef")}, {ValueOf(-3.25), Cell()}});
    PackedRows rows;
    // The bind offset of one row lies at an odd address too.
    alignas(8) unsigned char offset[1 + sizeof(SQLLEN)];
    const SQLLEN oneRow = PackedRows::ROW;
    // memcpy is used because the offset's storage starts at an odd address, where a direct SQLLEN
    // store would be misaligned.
    std::memcpy(offset + 1, &oneRow, sizeof(oneRow));
    UseRowsets(statement, 3);
    SetAttribute(statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(offset + 1));
    SetAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, PackedRows::ROW);
    statement.SQLBindCol(1, SQL_C_DOUBLE, rows.At(0, PackedRows::VALUE), 0, rows.Length(0, PackedRows::VALUE_LENGTH));
    statement.SQLBindCol(2, SQL_C_CHAR, rows.At(0, PackedRows::NAME), 4, rows.Length(0, PackedRows::NAME_LENGTH));
    EXPECT_EQ("INFO 01004 S6 fetched 3", Fetch(statement));
    EXPECT_EQ("0 6 0", Statuses(3));
    EXPECT_EQ(1.5, rows.Value(1));
    EXPECT_EQ(8, rows.LengthValue(1, PackedRows::VALUE_LENGTH));
    EXPECT_EQ("a", rows.Name(1));
    EXPECT_EQ(1, rows.LengthValue(1, PackedRows::NAME_LENGTH));
    EXPECT_EQ(SQL_NULL_DATA, rows.LengthValue(2, PackedRows::VALUE_LENGTH));
    EXPECT_EQ("bcd", rows.Name(2));
    EXPECT_EQ(5, rows.LengthValue(2, PackedRows::NAME_LENGTH));
    EXPECT_EQ(-3.25, rows.Value(3));
    EXPECT_EQ(SQL_NULL_DATA, rows.LengthValue(3, PackedRows::NAME_LENGTH));
    // Packed row 0 lies before the bind offset and must keep its fill entirely.
    EXPECT_EQ(std::string(PackedRows::ROW, '\x5A'), std::string(reinterpret_cast<char*>(rows.At(0, 0)), PackedRows::ROW));
}

// SQLGetData writes the double and its length at the same odd offsets as the packed rows. The NULL
// varchar only sets its length slot to SQL_NULL_DATA.
TEST_F(FetchTest, GetDataWritesAValueAndItsLengthAtOddAddresses)
{
    Statement& statement = Open({SQL_DOUBLE, SQL_VARCHAR}, {{ValueOf(2.5), Cell()}});
    ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLFetch());
    PackedRows cell;
    EXPECT_EQ(SQL_SUCCESS, Counted(statement)->SQLGetData(1, SQL_C_DOUBLE, cell.At(0, PackedRows::VALUE), 0,
                                                cell.Length(0, PackedRows::VALUE_LENGTH)));
    EXPECT_EQ(2.5, cell.Value(0));
    EXPECT_EQ(8, cell.LengthValue(0, PackedRows::VALUE_LENGTH));
    EXPECT_EQ(SQL_SUCCESS, Counted(statement)->SQLGetData(2, SQL_C_CHAR, cell.At(0, PackedRows::NAME), 4,
                                                cell.Length(0, PackedRows::NAME_LENGTH)));
    EXPECT_EQ(SQL_NULL_DATA, cell.LengthValue(0, PackedRows::NAME_LENGTH));
}

// In column-wise binding, each value array steps by its element size (6 bytes for names, the
// struct size for dates) and each length array by one SQLLEN.
TEST_F(FetchTest, ColumnWiseBindingStepsByTheElementSizeAndLengthsBySQLLEN)
{
    Statement& statement = Open({SQL_VARCHAR, SQL_INTEGER, SQL_TYPE_DATE, SQL_VARCHAR},
                                {{Bytes("one"), ValueOf<int32_t>(1), ValueOf(DATE_STRUCT{2024, 2, 29}),
                                  Bytes("00000001-0002-0003-0405-060708090a0b")},
                                 {Bytes("two"), ValueOf<int32_t>(2), ValueOf(DATE_STRUCT{1999, 12, 31}),
                                  Bytes("10000001-0002-0003-0405-060708090a0b")}});
    UseRowsets(statement, 2);
    char names[2][6];
    SQLLEN nameLengths[2];
    int32_t numbers[2];
    SQLLEN numberLengths[2];
    DATE_STRUCT dates[2];
    SQLLEN dateLengths[2];
    // A fixed-length type's elements are its structure's size, whatever buffer length is given.
    SQLGUID guids[3];
    // The fill on the third GUID shows that the two-row rowset stepped 16 bytes per GUID despite
    // the buffer length of 5, and wrote nothing past guids[1].
    std::memset(guids, 0x5A, sizeof(guids));
    SQLLEN guidLengths[2];
    statement.SQLBindCol(1, SQL_C_CHAR, names, sizeof(names[0]), nameLengths);
    statement.SQLBindCol(2, SQL_C_SLONG, numbers, 0, numberLengths);
    statement.SQLBindCol(3, SQL_C_TYPE_DATE, dates, 0, dateLengths);
    statement.SQLBindCol(4, SQL_C_GUID, guids, 5, guidLengths);
    EXPECT_EQ("OK S6 fetched 2", Fetch(statement));
    // The GUID text converts group by group: the first group becomes Data1 and the last byte of
    // the text becomes Data4[7].
    EXPECT_EQ(0x00000001u, guids[0].Data1);
    EXPECT_EQ(0x10000001u, guids[1].Data1);
    EXPECT_EQ(0x0b, guids[1].Data4[7]);
    EXPECT_EQ(0x5A5A5A5Au, guids[2].Data1);
    EXPECT_EQ(16, guidLengths[1]);
    EXPECT_EQ("one", std::string(names[0]));
    EXPECT_EQ("two", std::string(names[1]));
    EXPECT_EQ(3, nameLengths[1]);
    EXPECT_EQ(2, numbers[1]);
    EXPECT_EQ(4, numberLengths[1]);
    EXPECT_EQ(1999, dates[1].year);
    EXPECT_EQ(31, dates[1].day);
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(DATE_STRUCT)), dateLengths[0]);
}

// Out-of-range doubles (1e10) fail their row with 22003 and status 5, and a fractional one (2.5)
// gives 01S07 and status 6. The fetch returns with info while some row converts cleanly, and
// errors when every fetched row failed.
TEST_F(FetchTest, ConversionProblemsMarkTheirRowsAndAnAllErrorRowsetFails)
{
    struct Case
    {
        std::vector<double> m_values;
        SQLULEN m_rowsetSize;
        const char* m_outcome;
        const char* m_statuses;
        std::vector<std::string> m_records;
    };
    const Case cases[] = {
        {{1.0, 1e10, 2.5}, 3, "INFO 22003 01S07 S6 fetched 3", "0 5 6", {"22003@2,2", "01S07@3,2"}},
        {{1e10, 1e11}, 3, "22003 22003 S6 fetched 2", "5 5 3", {"22003@1,2", "22003@2,2"}},
        {{1e10, 7.0}, 2, "INFO 22003 S6 fetched 2", "5 0", {"22003@1,2"}},
    };
    for (const Case& test : cases)
    {
        std::vector<std::vector<Cell>> rows;
        for (double value : test.m_values)
        {
            // Ids run 1, 2, ... since rows.size() is read before the push.
            rows.push_back({ValueOf<int32_t>(static_cast<int32_t>(rows.size()) + 1), ValueOf<double>(value)});
        }
        Statement& statement = Open({SQL_INTEGER, SQL_DOUBLE}, rows);
        UseRowsets(statement, test.m_rowsetSize);
        int32_t ids[3];
        int32_t values[3];
        SQLLEN lengths[3];
        statement.SQLBindCol(1, SQL_C_SLONG, ids, 0, nullptr);
        statement.SQLBindCol(2, SQL_C_SLONG, values, 0, lengths);
        const SQLRETURN result = Counted(statement)->SQLFetch();
        const std::vector<std::string> records = Records(statement);
        EXPECT_EQ(test.m_outcome, Outcome(statement, result) + " fetched " + std::to_string(m_rowsFetched));
        EXPECT_EQ(test.m_statuses, Statuses(test.m_rowsetSize));
        EXPECT_EQ(test.m_records, records);
        // The last fetched row's id equals the row count, so the id column is written even in rows
        // whose value column failed (case two's last row).
        EXPECT_EQ(test.m_values.size(), static_cast<size_t>(ids[test.m_values.size() - 1]));
    }
}

// Row 2 overflows both 4-byte buffers. The text keeps three characters plus a terminator and
// reports its full length 8, while the binary keeps four bytes and reports SQL_NO_TOTAL. Each cut
// adds 01004 at its row and column.
TEST_F(FetchTest, ABoundValueThatIsCutWarnsAtItsRowWithItsFullLengthWhereKnown)
{
    Statement& statement =
        Open({SQL_VARCHAR, SQL_VARBINARY}, {{Bytes("xy"), Bytes("01")}, {Bytes("abcdefgh"), Bytes("0123456789")}});
    UseRowsets(statement, 2);
    char text[2][4];
    SQLLEN textLengths[2];
    char bytes[2][4];
    SQLLEN byteLengths[2];
    statement.SQLBindCol(1, SQL_C_CHAR, text, sizeof(text[0]), textLengths);
    statement.SQLBindCol(2, SQL_C_BINARY, bytes, sizeof(bytes[0]), byteLengths);
    EXPECT_EQ("INFO 01004 01004 S6 fetched 2", Fetch(statement));
    EXPECT_EQ((std::vector<std::string>{"01004@2,1", "01004@2,2"}), Records(statement));
    EXPECT_EQ("0 6", Statuses(2));
    EXPECT_EQ("xy", std::string(text[0]));
    EXPECT_EQ("abc", std::string(text[1]));
    EXPECT_EQ(8, textLengths[1]);
    EXPECT_EQ("0123", std::string(bytes[1], 4));
    EXPECT_EQ(SQL_NO_TOTAL, byteLengths[1]);
    EXPECT_EQ(2, byteLengths[0]);
}

// NULL with an indicator writes SQL_NULL_DATA and leaves the value at 7. NULL without an indicator
// fails only its row with 22002, so the fetch as a whole still returns info.
TEST_F(FetchTest, NullGoesToTheIndicatorAndWithoutOneIsAnErrorOfItsRow)
{
    Statement& statement = Open({SQL_INTEGER, SQL_VARCHAR}, {{Cell(), Bytes("a")}, {ValueOf<int32_t>(5), Cell()}});
    UseRowsets(statement, 2);
    int32_t numbers[2] = {7, 7};
    SQLLEN indicators[2] = {0, 0};
    char text[2][8];
    statement.SQLBindCol(1, SQL_C_SLONG, numbers, 0, indicators);
    statement.SQLBindCol(2, SQL_C_CHAR, text, sizeof(text[0]), nullptr);
    EXPECT_EQ("INFO 22002 S6 fetched 2", Fetch(statement));
    EXPECT_EQ((std::vector<std::string>{"22002@2,2"}), Records(statement));
    EXPECT_EQ("0 5", Statuses(2));
    EXPECT_EQ(SQL_NULL_DATA, indicators[0]);
    EXPECT_EQ(7, numbers[0]);
    EXPECT_EQ(5, numbers[1]);
}

// Every orientation but SQL_FETCH_NEXT is refused with HY106 and leaves the statement in S5. The
// next-row fetch afterwards shows the refusals moved nothing.
TEST_F(FetchTest, OnlyFetchingForwardIsServed)
{
    Statement& statement = Open({SQL_INTEGER}, IntegerRows(2));
    for (SQLSMALLINT orientation : {SQL_FETCH_PRIOR, SQL_FETCH_FIRST, SQL_FETCH_LAST, SQL_FETCH_ABSOLUTE, SQL_FETCH_RELATIVE})
    {
        EXPECT_EQ("HY106 S5", Outcome(statement, Counted(statement)->SQLFetchScroll(orientation, 1))) << orientation;
    }
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetchScroll(SQL_FETCH_NEXT, 0)));
}

// Rowsets of two start at rows 1 and 3; after shrinking to one row the next rowset starts at row
// 5. The result is told a rowset size only when it changes, giving {2, 1}.
TEST_F(FetchTest, TheRowNumberNamesTheFirstRowOfTheRowset)
{
    Statement& statement = Open({SQL_INTEGER}, IntegerRows(5));
    UseRowsets(statement, 2);
    EXPECT_EQ("OK S6 fetched 2", Fetch(statement));
    EXPECT_EQ(1u, GetAttribute(statement, SQL_ATTR_ROW_NUMBER));
    EXPECT_EQ("OK S6 fetched 2", Fetch(statement));
    EXPECT_EQ(3u, GetAttribute(statement, SQL_ATTR_ROW_NUMBER));
    SetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, 1);
    EXPECT_EQ("OK S6 fetched 1", Fetch(statement));
    EXPECT_EQ(5u, GetAttribute(statement, SQL_ATTR_ROW_NUMBER));
    EXPECT_EQ((std::vector<uint64_t>{2, 1}), m_result->m_rowsetSizes);
}

// SQLCancel from another thread while a large rowset converts: the fetch ends with HY008 after
// the block of rows under way, with only the rows it converted counted, marked and written, and
// closes the cursor, as the Driver Manager takes the cancel to do; the statement executes again.
TEST_F(FetchTest, ACancelEndsALargeRowsetAtTheRowsConvertedAndClosesTheCursor)
{
    enum class Call
    {
        FETCH,
        FETCH_SCROLL,
        EXTENDED_FETCH
    };
    struct Case
    {
        const char* m_name;
        Call m_call;
        bool m_isRowWise;
        bool m_isPrepared;
    };
    const Case cases[] = {
        {"SQLFetch, column-wise", Call::FETCH, false, false},
        {"SQLFetchScroll, row-wise, prepared", Call::FETCH_SCROLL, true, true},
        {"SQLExtendedFetch, column-wise", Call::EXTENDED_FETCH, false, false},
    };
    // The cancel comes when the result moves to row 1000 (counted from 0), well inside a 5000-row
    // rowset of a 6000-row result.
    constexpr int32_t ROWS = 6000;
    constexpr size_t ROWSET = 5000;
    constexpr int64_t CANCEL_AT = 1000;
    struct Row
    {
        int32_t m_value;
        SQLLEN m_indicator;
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_name);
        Statement& statement = Open({SQL_INTEGER}, IntegerRows(ROWS), test.m_isPrepared);
        // Every buffer starts at -1, or status 99, so RowsetShape can tell the converted rows from
        // the untouched ones.
        std::vector<Row> rows(ROWSET, Row{-1, -1});
        std::vector<int32_t> values(ROWSET, -1);
        std::vector<SQLLEN> indicators(ROWSET, -1);
        std::vector<SQLUSMALLINT> statuses(ROWSET, 99);
        SQLULEN fetched = 12345;
        if (test.m_isRowWise)
        {
            SetAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, sizeof(Row));
            statement.SQLBindCol(1, SQL_C_SLONG, &rows[0].m_value, 0, &rows[0].m_indicator);
        }
        else
        {
            statement.SQLBindCol(1, SQL_C_SLONG, values.data(), 0, indicators.data());
        }
        const auto valueAt = [&](size_t in_row) { return test.m_isRowWise ? rows[in_row].m_value : values[in_row]; };
        const auto indicatorAt = [&](size_t in_row) {
            return test.m_isRowWise ? rows[in_row].m_indicator : indicators[in_row];
        };
        const bool isExtended = test.m_call == Call::EXTENDED_FETCH;
        // SQLExtendedFetch takes its rowset size from SQL_ROWSET_SIZE and gets its status array
        // and count as arguments. The attribute pointers are therefore set to 0 in that case, so
        // only the arguments are written.
        SetAttribute(statement, isExtended ? SQL_ROWSET_SIZE : SQL_ATTR_ROW_ARRAY_SIZE, ROWSET);
        SetAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, isExtended ? 0 : reinterpret_cast<SQLULEN>(statuses.data()));
        SetAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, isExtended ? 0 : reinterpret_cast<SQLULEN>(&fetched));
        const auto fetch = [&] {
            switch (test.m_call)
            {
            case Call::FETCH:
                return Counted(statement)->SQLFetch();
            case Call::FETCH_SCROLL:
                return Counted(statement)->SQLFetchScroll(SQL_FETCH_NEXT, 0);
            default:
                return Counted(statement)->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &fetched, statuses.data());
            }
        };
        m_result->m_onMove = [&](int64_t in_row) {
            if (in_row == CANCEL_AT)
            {
                CancelFromAnotherThread(statement);
            }
        };
        // After the cancel closes the cursor, a directly executed statement falls back to S1 and a
        // prepared one to S3.
        const std::string closed = test.m_isPrepared ? "S3" : "S1";

        EXPECT_EQ("HY008 " + closed, Outcome(statement, fetch()));
        // The fetch finishes the block of rows it was converting, so the count lies past row 1000
        // but short of the rowset.
        EXPECT_GT(fetched, static_cast<SQLULEN>(CANCEL_AT));
        EXPECT_LT(fetched, ROWSET);
        EXPECT_EQ("", RowsetShape(statuses, fetched, 10, valueAt, indicatorAt));

        // With the cursor closed, fetching is a sequence error (HY010) and closing the cursor
        // again reports 24000. Executing again reopens it, and a full rowset then converts, its
        // last value 5000 × 10.
        EXPECT_EQ("HY010 " + closed, Outcome(statement, fetch()));
        EXPECT_EQ("24000 " + closed, Outcome(statement, statement.SQLCloseCursor()));
        EXPECT_EQ("OK S5", Outcome(statement, test.m_isPrepared ? statement.SQLExecute() : ExecDirect(statement, u"canned")));
        // A rowset fetched by SQLExtendedFetch leaves the statement in S7, the other calls in S6.
        EXPECT_EQ(isExtended ? "OK S7" : "OK S6", Outcome(statement, fetch()));
        EXPECT_EQ(ROWSET, fetched);
        EXPECT_EQ(ROWSET * 10, static_cast<size_t>(valueAt(ROWSET - 1)));
    }
}

// An integer column cannot convert to SQL_C_GUID, so the fetch fails with 07006 before moving. The
// record's row -1 names no row, and the state stays S5, so rebinding to SQL_C_SLONG still fetches
// the first row (10).
TEST_F(FetchTest, AConversionTheBindingCannotHaveFailsBeforeAnyRowIsFetched)
{
    Statement& statement = Open({SQL_INTEGER}, IntegerRows(2));
    SQLGUID guid;
    statement.SQLBindCol(1, SQL_C_GUID, &guid, sizeof(guid), nullptr);
    EXPECT_EQ("07006 S5", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ((std::vector<std::string>{"07006@-1,1"}), Records(statement));
    int32_t value = 0;
    statement.SQLBindCol(1, SQL_C_SLONG, &value, 0, nullptr);
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(10, value);
}

// Bindings added between fetches take effect on the next rowset: column 2 is read only from the
// second fetch on.
TEST_F(FetchTest, NewBindingsAndAnotherDescriptorAreReadBeforeTheNextRowset)
{
    Statement& statement = Open({SQL_INTEGER, SQL_INTEGER}, {{ValueOf<int32_t>(1), ValueOf<int32_t>(2)},
                                                             {ValueOf<int32_t>(3), ValueOf<int32_t>(4)},
                                                             {ValueOf<int32_t>(5), ValueOf<int32_t>(6)},
                                                             {ValueOf<int32_t>(7), ValueOf<int32_t>(8)}});
    int32_t first = 0;
    int32_t second = 0;
    statement.SQLBindCol(1, SQL_C_SLONG, &first, 0, nullptr);
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(1, first);
    statement.SQLBindCol(2, SQL_C_SLONG, &second, 0, nullptr);
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(3, first);
    EXPECT_EQ(4, second);

    // An explicit descriptor, bound on its own; when it goes, the statement's own ARD is read again.
    SQLHANDLE descriptor = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_DESC, &descriptor));
    SetAttribute(statement, SQL_ATTR_APP_ROW_DESC, reinterpret_cast<SQLULEN>(descriptor));
    int32_t other = 0;
    statement.SQLBindCol(2, SQL_C_SLONG, &other, 0, nullptr);
    // With the explicit descriptor in place, only its binding of column 2 is written (row 3's 6);
    // first keeps 3 from the earlier fetch.
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(6, other);
    EXPECT_EQ(3, first);
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    // Freeing the explicit descriptor brings back the statement's own ARD with both of its
    // bindings, so row 4 fills first and second.
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(7, first);
    EXPECT_EQ(8, second);
}

TEST_F(FetchTest, ARowsetOfAResultWithoutColumnsOnlyCountsRows)
{
    // Three rows of no cells. Without select columns, a rowset of two and then the one remaining
    // row are only counted, and the last status marks the missing row.
    Statement& statement = Open({}, {{}, {}, {}});
    m_result->m_hasColumns = false;
    UseRowsets(statement, 2);
    EXPECT_EQ("OK S6 fetched 2", Fetch(statement));
    EXPECT_EQ("OK S6 fetched 1", Fetch(statement));
    EXPECT_EQ("0 3", Statuses(2));
}

// A result that fetches in bulk: each BulkFetch hands over at most two rows of its one integer
// column, in the strided layout.
class BulkFetchTest : public CursorStatementTest
{
protected:
    // The hooks stay installed only for the test's lifetime; clearing them in the destructor keeps
    // other fixtures on value-by-value conversion.
    BulkFetchTest() { DSI::DSIConnection::SetBulkConverterFactoryHooks(&MakeFactory, &DeleteFactory); }
    ~BulkFetchTest() override { DSI::DSIConnection::SetBulkConverterFactoryHooks(nullptr, nullptr); }

    Statement& OpenBulk(const std::vector<int32_t>& in_values)
    {
        std::vector<std::vector<Cell>> rows;
        for (int32_t value : in_values)
        {
            // FakeBulkConverter::NULL_VALUE stands for a NULL cell in the value-by-value rows as
            // well.
            rows.push_back({value == FakeBulkConverter::NULL_VALUE ? Cell() : ValueOf(value)});
        }
        Statement& statement = Open({SQL_INTEGER}, rows);
        m_next = 0;
        m_batches.clear();
        m_result->m_acceptsBulk = true;
        // in_values is captured by copy, so the values pointer placed in m_strided points into the
        // lambda's own vector, which lives as long as m_bulkFetch.
        m_result->m_bulkFetch = [this, in_values](uint64_t in_wanted, const DSI::BulkFetchColumns& in_columns) {
            // Each batch is the smallest of the rows wanted, 2 and the rows still unserved. For
            // example, for a rowset of 4 over 6 values the batches are 2, 2, then 2 and 0 on later
            // fetches.
            const uint64_t count = std::min<uint64_t>({in_wanted, 2, in_values.size() - m_next});
            m_batches.push_back(count);
            std::vector<int64_t> lengths;
            for (uint64_t row = 0; row < count; ++row)
            {
                lengths.push_back(in_values[m_next + row] == FakeBulkConverter::NULL_VALUE ? BulkSqlData::NULL_LENGTH : 4);
            }
            BulkSqlData data;
            data.m_layout = BulkSqlData::LAYOUT_STRIDED;
            data.m_rowCount = count;
            // Values are 4 bytes apart and lengths 8 bytes apart, matching the int32_t values and
            // int64_t lengths.
            data.m_strided = {in_values.data() + m_next, 4, lengths.data(), 8};
            for (BulkColumn* column : in_columns)
            {
                column->Fill(data);
            }
            // m_next advances only after the columns are filled, so a callback that checks it sees
            // how many rows were handed over before this batch.
            m_next += count;
            return count;
        };
        return statement;
    }

    static ISqlToCBulkConverterFactory* MakeFactory(DSI::DSIConnection&) { return new FakeBulkConverterFactory(); }
    static void DeleteFactory(ISqlToCBulkConverterFactory* in_factory) { delete in_factory; }

    size_t m_next = 0;
    std::vector<uint64_t> m_batches;
};

TEST_F(BulkFetchTest, ARowsetIsFetchedInBatchesStraightIntoTheBoundArray)
{
    Statement& statement = OpenBulk({1, FakeBulkConverter::OUT_OF_RANGE, FakeBulkConverter::FRACTION, 4, 5, 6});
    UseRowsets(statement, 4);
    int32_t values[4] = {};
    SQLLEN lengths[4] = {};
    statement.SQLBindCol(1, SQL_C_SLONG, values, 0, lengths);
    // Row 2's OUT_OF_RANGE gives 22003 and status 5, and row 3's FRACTION gives 01S07 and status
    // 6. The batches still write every row straight into the bound array.
    EXPECT_EQ("INFO 22003 01S07 S6 fetched 4", Fetch(statement));
    EXPECT_EQ((std::vector<std::string>{"22003@2,1", "01S07@3,1"}), Records(statement));
    EXPECT_EQ("0 5 6 0", Statuses(4));
    EXPECT_EQ(7, values[2]);
    EXPECT_EQ(4, values[3]);
    EXPECT_EQ(4, lengths[3]);
    // The result is asked once whether it can bulk-fetch, for column index 0, and the answer holds
    // for the later fetches (checked again below).
    EXPECT_EQ((std::vector<std::set<uint16_t>>{{0}}), m_result->m_bulkAsks);

    EXPECT_EQ("OK S6 fetched 2", Fetch(statement));
    // The second rowset gets only rows 5 and 6; its last two statuses mark missing rows.
    EXPECT_EQ("0 0 3 3", Statuses(4));
    EXPECT_EQ(6, values[1]);
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));
    EXPECT_EQ((std::vector<uint64_t>{2, 2, 2, 0}), m_batches);
    EXPECT_EQ(1u, m_result->m_bulkAsks.size());
}

// A cancel between two batches of a rowset fetched in bulk ends it, and closes the cursor, as it
// ends a value-by-value fetch.
TEST_F(BulkFetchTest, ACancelEndsTheRowsetAfterTheBatchUnderWay)
{
    // The cancel fires when 1000 rows have been handed over; the batch then starting still
    // completes, so 1002 rows count.
    constexpr int32_t ROWS = 3000;
    constexpr size_t ROWSET = 2000;
    constexpr size_t CANCEL_AT = 1000;
    std::vector<int32_t> source;
    for (int32_t value = 1; value <= ROWS; ++value)
    {
        source.push_back(value * 10);
    }
    Statement& statement = OpenBulk(source);
    std::vector<int32_t> values(ROWSET, -1);
    std::vector<SQLLEN> lengths(ROWSET, -1);
    std::vector<SQLUSMALLINT> statuses(ROWSET, 99);
    SQLULEN fetched = 12345;
    SetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, ROWSET);
    SetAttribute(statement, SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<SQLULEN>(statuses.data()));
    SetAttribute(statement, SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<SQLULEN>(&fetched));
    statement.SQLBindCol(1, SQL_C_SLONG, values.data(), 0, lengths.data());
    // The original server is kept by copy so the wrapper can call it after checking for the cancel
    // point.
    const auto serve = m_result->m_bulkFetch;
    m_result->m_bulkFetch = [&, serve](uint64_t in_wanted, const DSI::BulkFetchColumns& in_columns) {
        if (m_next == CANCEL_AT)
        {
            CancelFromAnotherThread(statement);
        }
        return serve(in_wanted, in_columns);
    };

    EXPECT_EQ("HY008 S1", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(CANCEL_AT + 2, fetched);
    EXPECT_EQ("", RowsetShape(statuses, fetched, 10, [&](size_t in_row) { return values[in_row]; },
                              [&](size_t in_row) { return lengths[in_row]; }));
    EXPECT_EQ("HY010 S1", Outcome(statement, Counted(statement)->SQLFetch()));
}

TEST_F(BulkFetchTest, PackedRowsTakeTheirLengthsAndIndicatorsWhereverTheyLie)
{
    Statement& statement = OpenBulk({1, FakeBulkConverter::NULL_VALUE, 3});
    UseRowsets(statement, 3);
    PackedRows rows;
    // One row of bind offset, so rows 0 to 2 land in packed rows 1 to 3 and packed row 0 is left
    // alone.
    SQLLEN offset = PackedRows::ROW;
    SetAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, PackedRows::ROW);
    SetAttribute(statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(&offset));
    statement.SQLBindCol(1, SQL_C_SLONG, rows.At(0, PackedRows::VALUE), 0, rows.Length(0, PackedRows::VALUE_LENGTH));
    EXPECT_EQ("OK S6 fetched 3", Fetch(statement));
    EXPECT_EQ(1u, m_result->m_bulkAsks.size());
    const int64_t expected[] = {4, SQL_NULL_DATA, 4};
    for (size_t row = 0; row < 3; ++row)
    {
        // The NULL row's length slot gets SQL_NULL_DATA at its odd address, and the others get the
        // integer's 4.
        EXPECT_EQ(expected[row], rows.LengthValue(row + 1, PackedRows::VALUE_LENGTH)) << row;
    }
    int32_t last;
    std::memcpy(&last, rows.At(3, PackedRows::VALUE), sizeof(last));
    EXPECT_EQ(3, last);
}

TEST_F(BulkFetchTest, ARowsetOfOnlyErrorRowsFailsAndNoRowMarksEveryStatus)
{
    Statement& statement = OpenBulk({FakeBulkConverter::OUT_OF_RANGE, FakeBulkConverter::OUT_OF_RANGE});
    UseRowsets(statement, 3);
    int32_t values[3] = {};
    statement.SQLBindCol(1, SQL_C_SLONG, values, 0, nullptr);
    // Both fetched rows fail, so the fetch errors with one 22003 per row, and the missing third
    // row is marked 3.
    EXPECT_EQ("22003 22003 S6 fetched 2", Fetch(statement));
    EXPECT_EQ("5 5 3", Statuses(3));
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(statement));

    Statement& empty = OpenBulk({});
    UseRowsets(empty, 3);
    empty.SQLBindCol(1, SQL_C_SLONG, values, 0, nullptr);
    EXPECT_EQ("NO_DATA S6 fetched 0", Fetch(empty));
    // For an empty bulk result, every status is marked SQL_ROW_NOROW, unlike the value-by-value
    // empty fetch, which leaves them alone.
    EXPECT_EQ("3 3 3", Statuses(3));
}

TEST_F(BulkFetchTest, SingleRowsAndPairsWithoutABulkConverterGoValueByValue)
{
    Statement& statement = OpenBulk({1, 2, 3, 4});
    int32_t value = 0;
    statement.SQLBindCol(1, SQL_C_SLONG, &value, 0, nullptr);
    // A rowset of one row is fetched value by value: no batch is served and the result is never
    // asked about bulk fetching.
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLFetch()));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(m_batches.empty());
    EXPECT_TRUE(m_result->m_bulkAsks.empty());

    Statement& other = OpenBulk({1, 2});
    UseRowsets(other, 2);
    char text[2][8];
    other.SQLBindCol(1, SQL_C_CHAR, text, sizeof(text[0]), nullptr);
    // With SQL_C_CHAR bound, the two-row fetch fails with HY000 and the conversion message, and
    // the statement stays S5.
    EXPECT_EQ("HY000 S5", Outcome(other, Counted(other)->SQLFetch()));
    EXPECT_EQ("[Orvik][Support] (2038) Conversion from SQL_INTEGER to SQL_C_CHAR is not supported.", FirstText(other));
}

} // namespace

namespace {

// A fetch loop allocates nothing once its bindings are read: values go from the value holders
// straight into the application's buffers.
TEST_F(FetchTest, FetchingRowsetsAndReadingCellsAllocatesNothing)
{
    std::vector<std::vector<Cell>> rows;
    for (int32_t row = 0; row < 40; ++row)
    {
        rows.push_back({ValueOf<int32_t>(row), ValueOf<double>(row + 0.5), Bytes("text of row " + std::to_string(row)),
                        ValueOf(SQL_TIMESTAMP_STRUCT{2024, 1, 2, 3, 4, 5, 0})});
    }
    Statement& bound = Open({SQL_INTEGER, SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_TIMESTAMP}, rows);
    UseRowsets(bound, 4);
    int32_t integers[4];
    double doubles[4];
    char texts[4][32];
    SQL_TIMESTAMP_STRUCT timestamps[4];
    SQLLEN lengths[4][4];
    bound.SQLBindCol(1, SQL_C_SLONG, integers, 0, lengths[0]);
    bound.SQLBindCol(2, SQL_C_DOUBLE, doubles, 0, lengths[1]);
    bound.SQLBindCol(3, SQL_C_CHAR, texts, sizeof(texts[0]), lengths[2]);
    bound.SQLBindCol(4, SQL_C_TYPE_TIMESTAMP, timestamps, 0, lengths[3]);
    // The first fetch reads the bindings outside the counted span, so only the steady-state
    // rowsets are counted.
    ASSERT_EQ(SQL_SUCCESS, Counted(bound)->SQLFetch());
    AllocationCounter::Start();
    for (int fetch = 0; fetch < 5; ++fetch)
    {
        Counted(bound)->SQLFetch();
    }
    EXPECT_EQ(0, AllocationCounter::Stop());
    // Six rowsets of four have been fetched, so the last rowset starts at row 20 (counted from 0).
    EXPECT_EQ("text of row 20", std::string(texts[0]));

    Statement& cells = Open({SQL_INTEGER, SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_TIMESTAMP}, rows);
    const auto readRow = [&] {
        Counted(cells)->SQLFetch();
        Counted(cells)->SQLGetData(1, SQL_C_SLONG, integers, 0, lengths[0]);
        Counted(cells)->SQLGetData(2, SQL_C_DOUBLE, doubles, 0, lengths[1]);
        Counted(cells)->SQLGetData(3, SQL_C_CHAR, texts[0], sizeof(texts[0]), lengths[2]);
        Counted(cells)->SQLGetData(4, SQL_C_TYPE_TIMESTAMP, timestamps, 0, lengths[3]);
    };
    // One row is read before counting for the same reason: the first SQLGetData calls may set
    // things up.
    readRow();
    AllocationCounter::Start();
    for (int row = 0; row < 5; ++row)
    {
        readRow();
    }
    EXPECT_EQ(0, AllocationCounter::Stop());
    // Six rows have been read, so the last is row 5, whose integer is 5 and whose text names it.
    EXPECT_EQ("text of row 5", std::string(texts[0]));
    EXPECT_EQ(5, integers[0]);
}

} // namespace
