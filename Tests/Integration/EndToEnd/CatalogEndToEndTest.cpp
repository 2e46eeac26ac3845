// The catalog functions through the Driver Manager, answered from the server's
// information_schema and the driver's type list.

#include "Integration/EndToEnd/EndToEndEnvironment.h"
#include "Integration/Support/OdbcConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using Pelta::Test::EndToEndEnvironment;
using Pelta::Test::OdbcConnection;
using Pelta::Test::OdbcStatement;
using Pelta::Test::TextRow;

namespace {

// ODBC's catalog functions declare their name arguments as non-const SQLCHAR*, so literals need
// this cast.
SQLCHAR* Text(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

/// Column in_column (from 0) of every row.
std::vector<std::string> Column(const std::vector<TextRow>& in_rows, size_t in_column)
{
    std::vector<std::string> values;
    for (const TextRow& row : in_rows)
    {
        // A NULL becomes "<null>" so expected NULLs can be written as strings; at() throws if a
        // row is shorter than in_column.
        values.push_back(row.at(in_column).value_or("<null>"));
    }
    return values;
}

// m_connection is declared before m_statement, so it is constructed first and the statement is
// taken from an open connection.
class CatalogEndToEndTest : public ::testing::Test
{
protected:
    OdbcConnection m_connection{EndToEndEnvironment::DataSourceConnectionString()};
    OdbcStatement m_statement = m_connection.NewStatement();
};

TEST_F(CatalogEndToEndTest, TablesByPattern)
{
    // In the pattern, _ matches any one character and % any run, so "sample_o%" matches
    // sample_object and sample_orders.
    m_statement.Check(SQLTables(m_statement.Handle(), nullptr, 0, nullptr, 0, Text("sample_o%"), SQL_NTS, nullptr, 0),
                      "SQLTables");
    EXPECT_EQ(m_statement.ColumnNames(),
              (std::vector<std::string>{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"}));
    const std::vector<TextRow> rows = m_statement.FetchAllAsText();
    // The vector comparison is ordered, so this also checks that the rows come sorted by name.
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"sample_object", "sample_orders"}));
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"main", "main"}));
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"TABLE", "TABLE"}));
}

TEST_F(CatalogEndToEndTest, ColumnsOfATable)
{
    m_statement.Check(SQLColumns(m_statement.Handle(), nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"), SQL_NTS,
                                 nullptr, 0),
                      "SQLColumns");
    const std::vector<TextRow> rows = m_statement.FetchAllAsText();
    // Column 3 is COLUMN_NAME; names come in their position order, checked through
    // ORDINAL_POSITION below.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"region", "order_id", "amount", "placed"}));
    // DATA_TYPE and the position of each column.
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{std::to_string(SQL_WVARCHAR), std::to_string(SQL_INTEGER),
                                                        std::to_string(SQL_DOUBLE), std::to_string(SQL_TYPE_TIMESTAMP)}));
    EXPECT_EQ(Column(rows, 16), (std::vector<std::string>{"1", "2", "3", "4"}));
    // COLUMN_SIZE counts characters; BUFFER_LENGTH and CHAR_OCTET_LENGTH the bytes of the longest
    // value, 4 a character.
    EXPECT_EQ(Column(rows, 6), (std::vector<std::string>{"4000", "10", "53", "26"}));
    // region's 4000 characters at 4 bytes each give 16000; the other three give the bytes of their
    // binary forms: 4 for an integer, 8 for a double, 16 for a timestamp struct.
    EXPECT_EQ(Column(rows, 7), (std::vector<std::string>{"16000", "4", "8", "16"}));
    // CHAR_OCTET_LENGTH is NULL for every type that is not character data.
    EXPECT_EQ(Column(rows, 15), (std::vector<std::string>{"16000", "<null>", "<null>", "<null>"}));
}

// Not a fixture: MaxColumnSize is a connection option, so each case opens its own connection.
TEST(CatalogSizesEndToEndTest, TextSizesFollowMaxColumnSizeUpToTheLargestSqlInteger)
{
    const struct
    {
        const char* maxColumnSize;
        const char* octets; // 4 a character, as far as SQLINTEGER holds them
    } cases[] = {{"1048576", "4194304"}, {"2147483647", "2147483647"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maxColumnSize);
        OdbcConnection connection(EndToEndEnvironment::DataSourceConnectionString() + ";MaxColumnSize=" +
                                  c.maxColumnSize);
        OdbcStatement statement = connection.NewStatement();
        statement.Check(SQLColumns(statement.Handle(), nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"),
                                   SQL_NTS, Text("region"), SQL_NTS),
                        "SQLColumns");
        const std::vector<TextRow> columns = statement.FetchAllAsText();
        // The column-name argument narrows the result to the single row of region.
        ASSERT_EQ(columns.size(), 1u);
        // COLUMN_SIZE, BUFFER_LENGTH, DECIMAL_DIGITS, NUM_PREC_RADIX and CHAR_OCTET_LENGTH.
        EXPECT_EQ(columns[0].at(6), c.maxColumnSize);
        EXPECT_EQ(columns[0].at(7), c.octets);
        // DECIMAL_DIGITS and NUM_PREC_RADIX do not apply to text, so both are NULL.
        EXPECT_EQ(columns[0].at(8), std::nullopt);
        EXPECT_EQ(columns[0].at(9), std::nullopt);
        EXPECT_EQ(columns[0].at(15), c.octets);

        // The same statement runs the next catalog call once its rows are fetched.
        statement.Check(SQLGetTypeInfo(statement.Handle(), SQL_WVARCHAR), "SQLGetTypeInfo");
        const std::vector<TextRow> types = statement.FetchAllAsText();
        ASSERT_EQ(types.size(), 1u);
        // Column 2 of a type info row is COLUMN_SIZE, which follows MaxColumnSize as SQLColumns
        // does.
        EXPECT_EQ(types[0].at(2), c.maxColumnSize);
    }
}

TEST_F(CatalogEndToEndTest, PrimaryKeysInKeyOrder)
{
    m_statement.Check(SQLPrimaryKeys(m_statement.Handle(), nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"),
                                     SQL_NTS),
                      "SQLPrimaryKeys");
    const std::vector<TextRow> rows = m_statement.FetchAllAsText();
    // Rows follow KEY_SEQ: region is the first key column and order_id the second.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"region", "order_id"}));
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CatalogEndToEndTest, TypeInfoOfAllTypesByDataTypeAndOfOne)
{
    m_statement.Check(SQLGetTypeInfo(m_statement.Handle(), SQL_ALL_TYPES), "SQLGetTypeInfo");
    const std::vector<TextRow> all = m_statement.FetchAllAsText();
    // Ordered by DATA_TYPE: applications take the first row of a type as its best match.
    EXPECT_EQ(Column(all, 1),
              (std::vector<std::string>{std::to_string(SQL_WVARCHAR), std::to_string(SQL_BIT),
                                        std::to_string(SQL_TINYINT), std::to_string(SQL_BIGINT),
                                        std::to_string(SQL_INTEGER), std::to_string(SQL_SMALLINT),
                                        std::to_string(SQL_REAL), std::to_string(SQL_DOUBLE),
                                        std::to_string(SQL_TYPE_TIMESTAMP)}));
    // Each type alone gives its row of the whole list.
    for (const TextRow& row : all)
    {
        // Turns DATA_TYPE back into a number; value() throws if it is NULL.
        const SQLSMALLINT type = static_cast<SQLSMALLINT>(std::stoi(row.at(1).value()));
        m_statement.Check(SQLGetTypeInfo(m_statement.Handle(), type), "SQLGetTypeInfo");
        // The single row must match its row in the full list in every column.
        EXPECT_EQ(m_statement.FetchAllAsText(), std::vector<TextRow>{row}) << type;
    }
}

struct LimitedCatalogCase
{
    const char* m_name;
    std::function<SQLRETURN(SQLHSTMT)> m_call;
};

// Catalog calls whose rows the server's query or the driver's filter narrows down.
const LimitedCatalogCase LIMITED_CATALOG_CASES[] = {
    {"tables by pattern",
     [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, Text("sample%"), SQL_NTS, nullptr, 0); }},
    {"tables by pattern and type",
     [](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, Text("sample%"), SQL_NTS, Text("TABLE"), SQL_NTS); }},
    {"schemas", [](SQLHSTMT s) { return SQLTables(s, Text(""), 0, Text("%"), SQL_NTS, Text(""), 0, nullptr, 0); }},
    {"table types",
     [](SQLHSTMT s) { return SQLTables(s, Text(""), 0, Text(""), 0, Text(""), 0, Text("%"), SQL_NTS); }},
    {"columns by pattern",
     [](SQLHSTMT s) { return SQLColumns(s, nullptr, 0, nullptr, 0, Text("sample%"), SQL_NTS, Text("value"), SQL_NTS); }},
    {"columns of a table by pattern",
     [](SQLHSTMT s) {
         // "%d%" matches names containing a d: order_id and placed, two rows, enough for the check
         // on row counts below.
         return SQLColumns(s, nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"), SQL_NTS, Text("%d%"), SQL_NTS);
     }},
    {"primary keys",
     [](SQLHSTMT s) { return SQLPrimaryKeys(s, nullptr, 0, Text("main"), SQL_NTS, Text("sample_orders"), SQL_NTS); }},
    {"type info", [](SQLHSTMT s) { return SQLGetTypeInfo(s, SQL_ALL_TYPES); }},
};

TEST_F(CatalogEndToEndTest, MaxRowsKeepsTheFirstRowsThatTheApplicationGets)
{
    m_statement.Check(SQLTables(m_statement.Handle(), nullptr, 0, nullptr, 0, Text("sample%"), SQL_NTS, nullptr, 0),
                      "SQLTables");
    // Baseline: sixteen tables match "sample%" with no limit.
    EXPECT_EQ(m_statement.FetchAllAsText().size(), 16u);
    for (const SQLULEN limit : {SQLULEN{1}, SQLULEN{2}})
    {
        for (const LimitedCatalogCase& test : LIMITED_CATALOG_CASES)
        {
            SCOPED_TRACE(std::string(test.m_name) + ", at most " + std::to_string(limit));
            OdbcStatement all = m_connection.NewStatement();
            all.Check(test.m_call(all.Handle()), test.m_name);
            std::vector<TextRow> expected = all.FetchAllAsText();
            // Each case needs at least two rows, so a limit of 1 always cuts something off.
            ASSERT_GE(expected.size(), 2u);
            // Sixteen tables under a limit of 2 leave the first two as expected.
            expected.resize(std::min<size_t>(expected.size(), limit));

            OdbcStatement limited = m_connection.NewStatement();
            // SQL_ATTR_MAX_ROWS takes its value in the pointer argument itself, not through it.
            limited.Check(SQLSetStmtAttr(limited.Handle(), SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(limit), 0),
                          "SQL_ATTR_MAX_ROWS");
            limited.Check(test.m_call(limited.Handle()), test.m_name);
            EXPECT_EQ(limited.FetchAllAsText(), expected);
            // Again on the same statement: the limit holds for each result.
            limited.Check(test.m_call(limited.Handle()), test.m_name);
            // A second run on the same statement must apply the limit again and give the same
            // first rows.
            EXPECT_EQ(limited.FetchAllAsText(), expected);
        }
    }
}

} // namespace
