/*
 * Puts a data store inside the process under the back end's driver: CannedDriver makes
 * CannedEnvironment, which makes CannedConnection, CannedStatement and CannedDataEngine in turn.
 * The engine matches each SQL text exactly against CannedStore::TEXTS and builds a CannedExecutor
 * for the matching Script, or throws a syntax error. The executor holds a DSIResults list, which
 * is filled when the executor is made and then cleared and refilled on each Execute. The lists
 * hold CannedResultSet objects whose cells are computed by a row function at the moment they are
 * read. Every catalog function gets a CannedCatalogSource with the same two rows.
 */
#include "Sequence/CannedStore.h"

#include "DSI/Client/DSIColumn.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSIRowCountResult.h"
#include "DSI/Client/DSISimpleResultSet.h"
#include "DSI/Catalog/DSIMetadataColumnTag.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIStatement.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/OperationCanceledException.h"
#include "DSI/ParameterList.h"
#include "DSI/ParameterSet.h"
#include "DSI/ParameterSetIterator.h"
#include "DSI/ParameterSetStatus.h"
#include "DSI/ParameterSource.h"
#include "DSI/StatementPropertyKey.h"
#include "Pelta/PeltaCatalogValue.h"
#include "Pelta/PeltaCellConverter.h"
#include "Pelta/PeltaConnection.h"
#include "Pelta/PeltaDriver.h"
#include "Pelta/PeltaError.h"
#include "Pelta/PeltaTimeUtilities.h"
#include "Support/AttributeData.h"
#include "Support/OrvikSettingReader.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWTimestampValue.h"
#include "Support/TypedDataWrapper/TypedDataSingleton.h"
#include "Support/Variant.h"

#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using Orvik::Support::SqlData;
using Orvik::Support::orvik_wstring;

namespace Pelta {
namespace Test {

namespace {

/// A column of a canned result: its name and SQL type (a timestamp column takes the ODBC 2
/// code for an ODBC 2 application, as the back end's do).
struct CannedColumn
{
    const char* name;
    int16_t sqlType;
};

// These are columns 0 to 8 of the orders result; OrderCell switches on these positions, so a
// change of order must be made there too.
constexpr CannedColumn ORDER_COLUMNS[] = {
    {"id", SQL_INTEGER},     {"region", SQL_WVARCHAR}, {"amount", SQL_DOUBLE},
    {"placed", SQL_TYPE_TIMESTAMP}, {"paid", SQL_BIT}, {"items", SQL_SMALLINT},
    {"rank", SQL_TINYINT},   {"ref", SQL_BIGINT},      {"weight", SQL_REAL},
};
constexpr CannedColumn MANY_COLUMNS[] = {{"n", SQL_INTEGER}, {"label", SQL_WVARCHAR}, {"half", SQL_DOUBLE}};
constexpr CannedColumn EMPTY_COLUMNS[] = {{"a", SQL_INTEGER}, {"b", SQL_WVARCHAR}};
constexpr CannedColumn LONG_COLUMNS[] = {{"body", SQL_WVARCHAR}};
// These are the columns of the echo result: two parameter values and a fixed region, as built in
// AddResults.
constexpr CannedColumn ECHO_COLUMNS[] = {{"p1", SQL_WVARCHAR}, {"p2", SQL_WVARCHAR}, {"region", SQL_WVARCHAR}};

// These are the row counts the results report; LimitRows can lower them to the statement's max
// rows.
constexpr uint64_t ORDER_ROWS = 5;
constexpr uint64_t MANY_ROWS = 300;
constexpr uint64_t LONG_ROWS = 2;
// Row 1 of the long result is ten digits repeated 120 times, which gives 1200 characters.
constexpr size_t LONG_TEXT_REPEATS = 120;

/// One cell: NULL, a number or a text, as the column's type reads it.
struct Cell
{
    // Only the field that the column's type reads is set: integer for the whole-number, bit and
    // timestamp types, real for REAL and DOUBLE, and text for SQL_WVARCHAR.
    bool isNull = false;
    int64_t integer = 0;
    double real = 0;
    std::string text;
};

Cell Null()
{
    Cell cell;
    cell.isNull = true;
    return cell;
}

Cell Number(int64_t in_integer, double in_real = 0)
{
    Cell cell;
    cell.integer = in_integer;
    cell.real = in_real;
    return cell;
}

Cell Text(std::string in_text)
{
    Cell cell;
    cell.text = std::move(in_text);
    return cell;
}

// Computes the cells of the orders result from the 0-based row. The id is row + 1, and amount is
// 10.25 * row - 3.5 (17 at row 2). The placed values are epoch milliseconds one day apart, and
// paid alternates 0 and 1. Items and rank start at -32768 and -128, the lowest values of their
// types, and ref counts down from INT64_MAX.
Cell OrderCell(uint64_t in_row, uint16_t in_column)
{
    static const char* const REGIONS[] = {"north", "s\xc3\xbc\x64", "\xe6\x9d\xb1", "", "west"};
    const auto row = static_cast<int64_t>(in_row);
    // The last row is NULL but for its id; the third has an empty region.
    if (in_row + 1 == ORDER_ROWS && in_column != 0)
    {
        return Null();
    }
    switch (in_column)
    {
    case 0: return Number(row + 1);
    // REGIONS has one entry per row, ORDER_ROWS in all, so in_row indexes it directly.
    case 1: return Text(REGIONS[in_row]);
    case 2: return Number(0, 10.25 * static_cast<double>(row) - 3.5);
    case 3: return Number(1700000000123 + row * 86400000);
    case 4: return Number(row % 2);
    // At row 3 this gives 3 * 300 - 32768 = -31868, still in the int16_t range; rank at row 3 is
    // 52.
    case 5: return Number(row * 300 - 32768);
    case 6: return Number(row * 60 - 128);
    case 7: return Number(INT64_MAX - row);
    // This is column 8, weight: 0.5, 1.5 and so on.
    default: return Number(0, 0.5 + static_cast<double>(row));
    }
}

// Computes the cells of the 300-row result. The n column counts from 0, and label is NULL where
// row % 7 == 3 (rows 3, 10, 17 and so on). The half column is row / 2, for example 2.5 at row 5.
Cell ManyCell(uint64_t in_row, uint16_t in_column)
{
    switch (in_column)
    {
    case 0: return Number(static_cast<int64_t>(in_row));
    case 1: return in_row % 7 == 3 ? Null() : Text("row " + std::to_string(in_row));
    default: return Number(0, static_cast<double>(in_row) / 2);
    }
}

// The text depends only on the row: row 0 repeats multibyte characters, and every later row
// repeats digits.
Cell LongCell(uint64_t in_row, uint16_t)
{
    std::string text;
    for (size_t i = 0; i < LONG_TEXT_REPEATS; ++i)
    {
        // Characters of one, two, three and four bytes, so that pieces cut inside them.
        text += in_row == 0 ? "abc\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" : "0123456789";
    }
    return Text(std::move(text));
}

using CellMaker = Cell (*)(uint64_t, uint16_t);

/// A forward-only result over canned rows, its cells made when read.
class CannedResultSet : public Orvik::DSI::DSISimpleResultSet
{
public:
    // Takes the columns from a fixed array whose size N the template deduces; the cells come from
    // in_cells for row indexes 0 to in_rows - 1.
    template <size_t N>
    CannedResultSet(const CannedColumn (&in_columns)[N], uint64_t in_rows, CellMaker in_cells, bool in_isODBC3)
        : m_rows(in_rows), m_cells(in_cells)
    {
        for (const CannedColumn& column : in_columns)
        {
            AddColumn(column, in_isODBC3);
        }
    }

    /// A result with the columns of ECHO_COLUMNS whose one row holds in_values.
    CannedResultSet(std::vector<Cell> in_values, bool in_isODBC3) : m_rows(1), m_echo(std::move(in_values))
    {
        for (const CannedColumn& column : ECHO_COLUMNS)
        {
            AddColumn(column, in_isODBC3);
        }
    }

    /// A result of the back end's placeholder kind: no columns and no rows.
    CannedResultSet() = default;

    // Caps the rows at the statement's max rows, where 0 means no cap, and a cap above the real
    // count changes nothing. For example, MANY with a cap of 50 gives 50 rows, and with 500 it
    // still gives 300.
    void LimitRows(uint64_t in_maxRows)
    {
        if (in_maxRows != 0 && in_maxRows < m_rows)
        {
            m_rows = in_maxRows;
        }
    }

    // Reads a cell of the current row. The cell is computed again on each call, so reading a text
    // in pieces through in_offset sees the same value. Fixed-size values are copied whole and
    // return false.
    bool RetrieveData(uint16_t in_column, SqlData& io_target, int64_t in_offset, int64_t in_maxLength) override
    {
        // m_row is 0 before the first fetch and m_rows + 1 after the last. Both cases throw, as
        // does any column past the end and every read of an empty result.
        if (in_column >= m_types.size() || m_row == 0 || m_row > m_rows)
        {
            throw PeltaError("PeltaColumnOutOfBounds", {orvik_wstring(std::to_string(in_column))});
        }
        // The echo result has no row function and takes its one row from m_echo.
        const Cell cell = m_cells != nullptr ? m_cells(m_row - 1, in_column) : m_echo.at(in_column);
        if (cell.isNull)
        {
            io_target.SetNull(true);
            return false;
        }
        io_target.SetNull(false);
        // m_types holds the types as declared rather than their ODBC 2 mapping, so a timestamp
        // column always reaches the default case.
        switch (m_types[in_column])
        {
        case SQL_WVARCHAR: return PeltaCellConverter::WriteText(cell.text, io_target, in_offset, in_maxLength);
        case SQL_BIT: Store(io_target, static_cast<uint8_t>(cell.integer)); break;
        // Each value is narrowed to the width of its SQL type; SQL_TINYINT is stored signed, so
        // its range is -128 to 127.
        case SQL_TINYINT: Store(io_target, static_cast<int8_t>(cell.integer)); break;
        case SQL_SMALLINT: Store(io_target, static_cast<int16_t>(cell.integer)); break;
        case SQL_INTEGER: Store(io_target, static_cast<int32_t>(cell.integer)); break;
        case SQL_BIGINT: Store(io_target, cell.integer); break;
        case SQL_REAL: Store(io_target, static_cast<float>(cell.real)); break;
        case SQL_DOUBLE: Store(io_target, cell.real); break;
        default:
        {
            Orvik::Support::TDWTimestampValue value;
            // Epoch milliseconds become the timestamp's fields through the back end's own
            // conversion.
            PeltaTimeUtilities::EpochMillisToTimestamp(cell.integer, value);
            Store(io_target, value);
        }
        }
        return false;
    }

    bool HasRowCount() override { return true; }
    // Returns the count after LimitRows, which is known before any fetch.
    int64_t GetRowCount() override { return static_cast<int64_t>(m_rows); }
    Orvik::DSI::IColumns* GetSelectColumns() override { return &m_columns; }

protected:
    // Moves back to before the first row, so a later fetch starts again from row 1.
    void DoCloseCursor() override { m_row = 0; }

    // m_row stops at m_rows + 1. With 5 rows, calls move it to 1 through 5 and return true, then
    // move it to 6 and return false, and it stays there on later calls. With 0 rows, the first
    // call already returns false.
    bool MoveToNextRow() override
    {
        if (m_row <= m_rows)
        {
            ++m_row;
        }
        return m_row <= m_rows;
    }

private:
    template <class T>
    static void Store(SqlData& io_target, T in_value)
    {
        // Copies the sizeof(T) raw bytes of the value into the target's buffer.
        std::memcpy(io_target.GetBuffer(), &in_value, sizeof(T));
    }

    // Describes one column. Every column claims the table orders and a length of 4000, and only
    // text columns are case sensitive.
    void AddColumn(const CannedColumn& in_column, bool in_isODBC3)
    {
        auto attributes = std::make_unique<Orvik::DSI::DSIColumnMetadata>();
        attributes->m_label = orvik_wstring(in_column.name);
        attributes->m_name = attributes->m_label;
        attributes->m_tableName = orvik_wstring("orders");
        attributes->m_isUnnamed = false;
        attributes->m_isCaseSensitive = in_column.sqlType == SQL_WVARCHAR;
        attributes->m_columnLength = 4000;
        attributes->m_hasDefaultLength = false;
        // An application that is not ODBC 3 sees SQL_TIMESTAMP for a timestamp column; m_types
        // below keeps the declared code either way.
        const int16_t sqlType = in_column.sqlType == SQL_TYPE_TIMESTAMP && !in_isODBC3 ? SQL_TIMESTAMP : in_column.sqlType;
        std::unique_ptr<Orvik::Support::SqlTypeMetadata> metadata =
            Orvik::Support::TypedDataSingleton<Orvik::Support::SqlTypeMetadataFactory>::GetOrDefault()
                .CreateNewSqlTypeMetadata(sqlType, false, 0);
        m_columns.AddColumn(new Orvik::DSI::DSIColumn(std::move(metadata), std::move(attributes)));
        m_types.push_back(in_column.sqlType);
    }

    uint64_t m_rows = 0;
    /// The current row from 1; 0 before the first.
    uint64_t m_row = 0;
    // This is null for the echo result and the no-column placeholder; in the echo case, m_echo
    // serves the cells.
    CellMaker m_cells = nullptr;
    std::vector<Cell> m_echo;
    // Holds one SQL type per column, in column order, indexed by RetrieveData.
    std::vector<int16_t> m_types;
    Orvik::DSI::DSIResultSetColumns m_columns{true};
};

/// Which of CannedStore::TEXTS a statement is; the index of the text.
enum class Script
{
    // Prepare casts the index of the matched text to Script, so the enumerators must stay in the
    // order of CannedStore::TEXTS.
    ORDERS,
    MANY,
    EMPTY,
    LONG,
    ECHO,
    UPDATE,
    INSERT,
    SEVERAL,
    MISSING,
    SLOW,
};

bool IsQuery(Script in_script)
{
    // Everything but UPDATE and INSERT counts as a query, including MISSING, SLOW and SEVERAL.
    return in_script != Script::UPDATE && in_script != Script::INSERT;
}

uint16_t MarkersOf(Script in_script)
{
    // Gives the number of ? markers in the script's text: three in the echo query, one in the
    // update and none elsewhere. PopulateParameters, Execute and GetNumParams all rely on it.
    return in_script == Script::ECHO ? 3 : in_script == Script::UPDATE ? 1 : 0;
}

/// A parameter's value as the text the echo query shows: character values as they are, any
/// other as its bytes in hexadecimal; "NULL" and "DEFAULT" for those.
Cell DescribeValue(Orvik::DSI::ParameterSource& io_parameter)
{
    if (io_parameter.IsNull())
    {
        return Null();
    }
    if (io_parameter.IsDefault())
    {
        return Text("DEFAULT");
    }
    uint64_t length = 0;
    const auto* bytes = static_cast<const char*>(io_parameter.GetData(length));
    const int16_t type = io_parameter.GetSqlType();
    if (type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR
        || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR)
    {
        // Character data is decoded with the parameter's own encoding and kept as UTF-8.
        return Text(orvik_wstring(bytes, static_cast<int32_t>(length), io_parameter.GetEncoding()).GetAsUTF8());
    }
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first; for example, the int32 value
    // 1 on a little-endian host gives 01000000.
    for (uint64_t i = 0; i < length; ++i)
    {
        hex += DIGITS[static_cast<unsigned char>(bytes[i]) >> 4];
        hex += DIGITS[static_cast<unsigned char>(bytes[i]) & 15];
    }
    return Text(hex);
}

class CannedExecutor : public Orvik::DSI::IQueryExecutor
{
public:
    // The results are set as soon as the executor is made. UPDATE and INSERT get a row count of
    // -1, a direct query or MISSING gets an empty placeholder, and a prepared query gets its full
    // described result.
    CannedExecutor(Script in_script, bool in_isDirect, bool in_isODBC3, Orvik::DSI::DSIStatement& in_statement)
        : m_script(in_script), m_isODBC3(in_isODBC3), m_statement(in_statement)
    {
        if (!IsQuery(m_script))
        {
            m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(-1));
        }
        else if (in_isDirect || m_script == Script::MISSING)
        {
            // Described once it runs: until then, no columns.
            m_results.AddResult(std::make_unique<CannedResultSet>());
        }
        else
        {
            // For ECHO this describes one row of two empty texts and north, since no parameter
            // values are known yet.
            AddResults(0, {});
        }
    }

    // The flag is atomic so a cancel can set it while Execute polls it; only ClearCancel resets
    // it, and Execute never does.
    void CancelExecute() override { m_isCanceled = true; }
    void ClearCancel() override { m_isCanceled = false; }

    void PopulateParameters(Orvik::DSI::ParameterList& io_parameters) override
    {
        // Each of the script's markers, numbered from 1, is described as an input wide-character
        // parameter of size 4000.
        for (uint16_t number = 1; number <= MarkersOf(m_script); ++number)
        {
            Orvik::DSI::ParameterSource& parameter = io_parameters.GetParameter(number);
            parameter.SetConciseType(SQL_WVARCHAR);
            parameter.SetInputOutputType(SQL_PARAM_INPUT);
            parameter.SetColumnSize(4000);
        }
    }

    void PushParamData(uint64_t, Orvik::DSI::ParameterSource&) override {}
    void FinalizePushedParamData() override {}

    // Runs one execution: it reads every parameter set, applies the script's failure or delay, and
    // then rebuilds the results, capped at the statement's max rows.
    void Execute(Orvik::Support::WarningListener*,
                 Orvik::DSI::ParameterSetIterator& io_inputs,
                 Orvik::DSI::ParameterSetIterator&,
                 Orvik::DSI::ParameterSetStatus& io_status) override
    {
        // Each execution replaces the results of the one before, even when it then throws.
        m_results.Clear();
        std::vector<Cell> values;
        uint64_t sets = 0;
        std::vector<Orvik::DSI::ParameterSource*> parameters;
        // Sets are read only for scripts with markers. values keeps only the last set, and every
        // set is marked a success before any check below.
        while (MarkersOf(m_script) != 0 && io_inputs.MoveToNext())
        {
            ++sets;
            parameters.clear();
            io_inputs.GetCurrentSet().GetParameters(parameters);
            values.clear();
            for (Orvik::DSI::ParameterSource* parameter : parameters)
            {
                values.push_back(DescribeValue(*parameter));
            }
            io_status.SetStatus(io_inputs.GetCurrentRow(), Orvik::DSI::PARAM_STATUS_SUCCESS);
        }
        // With an array of three sets, the update reports 3 rows below, while the echo query
        // throws here.
        if (sets > 1 && IsQuery(m_script))
        {
            // As the back end: a query cannot take parameter arrays.
            throw PeltaStateError("PeltaSelectWithParameterArray", "HYC00", {});
        }
        // MISSING throws only here, after its parameters are read, so preparing it succeeds.
        if (m_script == Script::MISSING)
        {
            throw PeltaStateError("PeltaAPIError", "42S02", {orvik_wstring("4041"), orvik_wstring("unknown table orders2")});
        }
        if (m_script == Script::SLOW)
        {
            // Waits up to 3 ms in steps of 100 microseconds and checks the cancel flag between
            // steps, so a cancel ends the wait within about one step.
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
            while (!m_isCanceled && std::chrono::steady_clock::now() < end)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            if (m_isCanceled)
            {
                throw Orvik::DSI::OperationCanceledException(PELTA_COMPONENT_ID, u"PeltaRequestCanceled");
            }
        }
        // UPDATE and INSERT reach the default case of AddResults and add no result set; their row
        // counts follow below.
        AddResults(m_statement.GetProperty(Orvik::DSI::STMT_PROP_MAX_ROWS)->GetUIntNativeValue(), values);
        if (m_script == Script::UPDATE)
        {
            // Reports one row per parameter set: three sets give 3, and no set read gives 0.
            m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(static_cast<int64_t>(sets)));
        }
        else if (m_script == Script::INSERT)
        {
            m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(1));
        }
    }

    Orvik::DSI::DSIResults& GetResults() override { return m_results; }
    // This must agree with PopulateParameters, which describes this many markers.
    uint16_t GetNumParams() override { return MarkersOf(m_script); }

private:
    /// The results of the query, its rows up to in_maxRows (0: all).
    void AddResults(uint64_t in_maxRows, const std::vector<Cell>& in_values)
    {
        std::unique_ptr<CannedResultSet> result;
        switch (m_script)
        {
        case Script::ORDERS:
        case Script::SEVERAL:
        // SEVERAL and SLOW share the orders columns and rows; only their execution differs.
        case Script::SLOW: result = std::make_unique<CannedResultSet>(ORDER_COLUMNS, ORDER_ROWS, &OrderCell, m_isODBC3); break;
        case Script::MANY: result = std::make_unique<CannedResultSet>(MANY_COLUMNS, MANY_ROWS, &ManyCell, m_isODBC3); break;
        // The empty result has no row function; RetrieveData throws before it would ever call one,
        // because the result has no row.
        case Script::EMPTY: result = std::make_unique<CannedResultSet>(EMPTY_COLUMNS, 0, nullptr, m_isODBC3); break;
        case Script::LONG: result = std::make_unique<CannedResultSet>(LONG_COLUMNS, LONG_ROWS, &LongCell, m_isODBC3); break;
        case Script::ECHO:
        {
            // The first two parameter values become p1 and p2; resize drops the third value (the
            // id) or pads with empty texts, and region is always north. For example, the values a,
            // b, 7 give the row a, b, north.
            std::vector<Cell> row = in_values;
            row.resize(2);
            row.push_back(Text("north"));
            result = std::make_unique<CannedResultSet>(std::move(row), m_isODBC3);
            break;
        }
        default: return;
        }
        // Only the first result of SEVERAL is capped; the other two are added after the cap.
        result->LimitRows(in_maxRows);
        m_results.AddResult(std::move(result));
        if (m_script == Script::SEVERAL)
        {
            // SEVERAL yields three results in order: the orders rows, a count of 2, and an empty
            // result.
            m_results.AddResult(std::make_unique<Orvik::DSI::DSIRowCountResult>(2));
            m_results.AddResult(std::make_unique<CannedResultSet>(EMPTY_COLUMNS, 0, nullptr, m_isODBC3));
        }
    }

    Script m_script;
    bool m_isODBC3;
    Orvik::DSI::DSIStatement& m_statement;
    Orvik::DSI::DSIResults m_results;
    std::atomic<bool> m_isCanceled{false};
};

/// The rows of every catalog function: two, with texts in the columns that name things and
/// NULL elsewhere.
class CannedCatalogSource : public Orvik::DSI::DSIMetadataSource
{
public:
    using DSIMetadataSource::DSIMetadataSource;

    // Resets to before the first row, so the same two rows can be read again.
    void CloseCursor() override { m_row = 0; }

    // Writes texts for the catalog, schema, table and column name tags, and NULL for every other
    // tag. The table name is orders on row 1 and a different name on row 2.
    bool GetMetadata(int32_t in_tag, SqlData& io_target, int64_t in_offset, int64_t in_maxLength) override
    {
        using namespace Orvik::DSI;
        switch (in_tag)
        {
        case DSI_TAG_TABLE_CAT: return PeltaCatalogValue::WriteText("canned", io_target, in_offset, in_maxLength);
        case DSI_TAG_TABLE_SCHEM: return PeltaCatalogValue::WriteText("main", io_target, in_offset, in_maxLength);
        case DSI_TAG_TABLE_NAME:
            return PeltaCatalogValue::WriteText(m_row == 1 ? "orders" : "t\xc3\xa4gliche", io_target, in_offset, in_maxLength);
        case DSI_TAG_COLUMN_NAME: return PeltaCatalogValue::WriteText("region", io_target, in_offset, in_maxLength);
        default: return PeltaCatalogValue::WriteNull(io_target);
        }
    }

    // Ignores direction and offset: each call steps forward, returning true for rows 1 and 2 and
    // false after that.
    bool Move(int32_t, int64_t) override { return ++m_row <= 2; }

private:
    int m_row = 0;
};

class CannedDataEngine : public Orvik::DSI::DSIDataEngine
{
public:
    explicit CannedDataEngine(Orvik::DSI::DSIStatement* in_statement) : DSIDataEngine(in_statement) {}

    // Matches the UTF-8 text exactly, case and spacing included, and the first match's index
    // becomes the Script.
    std::unique_ptr<Orvik::DSI::IQueryExecutor> Prepare(const orvik_wstring& in_sql) override
    {
        const std::string text = in_sql.GetAsUTF8();
        for (size_t i = 0; i < std::size(CannedStore::TEXTS); ++i)
        {
            if (text == CannedStore::TEXTS[i])
            {
                return std::make_unique<CannedExecutor>(static_cast<Script>(i), IsDirectExecute(), IsOdbc3Behavior(),
                                                        *GetParentStatement());
            }
        }
        // Any other text fails here, at prepare, with SQLSTATE 42000.
        throw PeltaStateError("PeltaAPIError", "42000", {orvik_wstring("4000"), orvik_wstring("syntax error")});
    }

    // Every catalog function gets the same two-row source, whatever its kind and restrictions.
    std::unique_ptr<Orvik::DSI::DSIMetadataSource> MakeNewMetadataTable(uint32_t,
                                                                        const Orvik::DSI::DSIMetadataRestrictions& in_restrictions,
                                                                        const orvik_wstring&,
                                                                        const orvik_wstring&,
                                                                        bool) override
    {
        return std::make_unique<CannedCatalogSource>(in_restrictions);
    }
};

class CannedStatement : public Orvik::DSI::DSIStatement
{
public:
    explicit CannedStatement(Orvik::DSI::DSIConnection* in_connection) : DSIStatement(in_connection, true) {}

    std::unique_ptr<Orvik::DSI::DSIDataEngine> CreateDataEngine() override
    {
        return std::make_unique<CannedDataEngine>(this);
    }
};

/// The back end's connection with its properties and settings, connected without a server.
class CannedConnection : public PeltaConnection
{
public:
    using PeltaConnection::PeltaConnection;

    // Takes the settings without reaching any server; the address check skips copying the map onto
    // itself when it is handed the connection's own settings.
    void Connect(const Orvik::Support::VariantMap& in_settings) override
    {
        if (&in_settings != &GetSettings())
        {
            GetSettings() = in_settings;
        }
    }

    std::unique_ptr<Orvik::DSI::DSIStatement> CreateStatement() override
    {
        return std::make_unique<CannedStatement>(this);
    }
};

class CannedEnvironment : public Orvik::DSI::DSIEnvironment
{
public:
    explicit CannedEnvironment(Orvik::DSI::DSIDriver* in_driver) : DSIEnvironment(in_driver) {}

    std::unique_ptr<Orvik::DSI::DSIConnection> CreateConnection() override
    {
        return std::make_unique<CannedConnection>(this);
    }
};

class CannedDriver : public PeltaDriver
{
public:
    std::unique_ptr<Orvik::DSI::DSIEnvironment> CreateEnvironment() override
    {
        return std::make_unique<CannedEnvironment>(this);
    }
};

} // namespace

// Start in CannedDriver.cpp registers this as the module's driver factory. It reports the module
// handle through out_module and sets the branding name before it makes the driver.
std::unique_ptr<Orvik::DSI::IDriver> CannedStore::MakeDriver(Orvik::Support::ModuleHandle& out_module)
{
    out_module = Orvik::Support::GetDriverModuleHandle();
    Orvik::Support::OrvikSettingReader::SetBrandingName(u"Pelta");
    return std::make_unique<CannedDriver>();
}

} // namespace Test
} // namespace Pelta
