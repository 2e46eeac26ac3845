/*
 * Checks the row descriptor a statement fills when it describes a result: its size fields for each
 * type class, its names and flags, attribute values it refuses, its count, the bookmark record and
 * which fields can be written. Each test attaches columns to the fixture's statement, with
 * AttachColumns from DescriptorTest or the single-column AttachColumn below. It then reads the
 * fields of m_ird through GetInteger, GetText or the descriptor calls themselves and compares them
 * with fixed values. Attaching again replaces the previous columns, so record 1 always belongs to
 * the latest column.
 */
#include "DescriptorTestSupport.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlTypeUtilities.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;

namespace {

// Adds two helpers to DescriptorTest. One joins record 1's size fields into one comparable string;
// the other attaches a single column whose DSI attributes a callback fills.
class ImplRowDescriptorTest : public DescriptorTest
{
protected:
    // Record 1's sizes: "octet/column length/length/precision/column precision/scale/display/unsigned".
    std::string Sizes()
    {
        // The field order is the one the expected strings in SIZE_CASES follow.
        std::string sizes;
        for (SQLSMALLINT field : {SQL_DESC_OCTET_LENGTH, SQL_COLUMN_LENGTH, SQL_DESC_LENGTH, SQL_DESC_PRECISION,
                                  SQL_COLUMN_PRECISION, SQL_DESC_SCALE, SQL_DESC_DISPLAY_SIZE, SQL_DESC_UNSIGNED})
        {
            // The slash goes only between values, so a signed integer reads "4/4/10/10/10/0/11/0"
            // with no leading or trailing separator.
            sizes += (sizes.empty() ? "" : "/") + std::to_string(GetInteger(m_ird, 1, field));
        }
        return sizes;
    }

    // Attaches one column with the given attributes.
    void AttachColumn(void (*in_describe)(Orvik::DSI::DSIColumnMetadata&))
    {
        // Every column attached here is SQL_INTEGER, so only the attributes vary between tests.
        auto attributes = std::make_unique<Orvik::DSI::DSIColumnMetadata>();
        // The callback runs on a fresh DSIColumnMetadata, so any field it leaves alone keeps its
        // default.
        in_describe(*attributes);
        // The column set is held in m_columns, so the fixture keeps ownership; Describe receives
        // only the raw pointer.
        m_columns = std::make_unique<Orvik::DSI::DSIResultSetColumns>(true);
        m_columns->AddColumn(new Orvik::DSI::DSIColumn(
            SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER, false, 0), std::move(attributes)));
        m_statement.Describe(m_columns.get());
    }
};

// One row of the size table: a trace name, the column to attach, and the eight values Sizes() must
// give. Decimals give precision plus 2 for octet length and display, for example 12 becomes 14.
// Binary shows twice its bytes in display, for example 16 becomes 32. A signed integer needs one
// more display character than an unsigned one, 11 against 10.
struct SizeCase
{
    const char* m_name;
    ColumnSpec m_column;
    // Slash-joined in the order Sizes() reads, the last value being SQL_DESC_UNSIGNED.
    const char* m_sizes;
};

// Text columns count characters, except in their octet length: 4 bytes a character, the most
// that one takes in any encoding.
const SizeCase SIZE_CASES[] = {
    {"wide text in UTF-32", {SQL_WVARCHAR, 20, [](SqlTypeMetadata& m) { m.SetEncoding(ENC_UTF32_LE); }}, "80/80/20/20/20/0/20/1"},
    {"wide text in UTF-16", {SQL_WCHAR, 5, [](SqlTypeMetadata& m) { m.SetEncoding(ENC_UTF16_LE); }}, "20/20/5/5/5/0/5/1"},
    {"wide text in UTF-8", {SQL_WVARCHAR, 4000, [](SqlTypeMetadata& m) { m.SetEncoding(ENC_UTF8); }},
     "16000/16000/4000/4000/4000/0/4000/1"},
    {"text", {SQL_VARCHAR, 10}, "40/40/10/10/10/0/10/1"},
    // SQL_DESC_PRECISION is 16 bits: a larger size stops at its largest value instead of wrapping.
    {"wide text longer than the precision holds", {SQL_WVARCHAR, 1048576},
     "4194304/4194304/1048576/32767/1048576/0/1048576/1"},
    {"binary", {SQL_VARBINARY, 16}, "16/16/16/16/16/0/32/1"},
    {"binary longer than the precision holds", {SQL_VARBINARY, 40000}, "40000/40000/40000/32767/40000/0/80000/1"},
    {"exact numeric", {SQL_DECIMAL, 0, [](SqlTypeMetadata& m) { m.SetPrecision(12); m.SetScale(3); }}, "14/14/12/12/12/3/14/0"},
    {"approximate numeric", {SQL_DOUBLE, 0}, "8/8/15/53/15/0/24/0"},
    {"signed integer", {SQL_INTEGER, 0}, "4/4/10/10/10/0/11/0"},
    {"unsigned integer", {SQL_INTEGER, 0, nullptr, true}, "4/4/10/10/10/0/10/1"},
    {"bit", {SQL_BIT, 0}, "1/1/1/1/1/0/1/1"},
    {"date", {SQL_TYPE_DATE, 0}, "6/6/10/10/10/0/10/1"},
    {"timestamp", {SQL_TYPE_TIMESTAMP, 0, [](SqlTypeMetadata& m) { m.SetPrecision(3); }}, "16/16/23/3/23/3/23/1"},
    {"interval", {SQL_INTERVAL_DAY_TO_SECOND, 0, [](SqlTypeMetadata& m) { m.SetLengthOrIntervalPrecision(5); }},
     "34/34/21/6/18/6/22/1"},
};

// Besides the sizes, checks that the concise, verbose and datetime/interval-code type fields agree
// with SqlTypeUtilities for the attached SQL type.
TEST_F(ImplRowDescriptorTest, SizesFollowTheColumnsTypeClass)
{
    for (const SizeCase& test : SIZE_CASES)
    {
        // Names the case in any failure, since all cases run in one test.
        SCOPED_TRACE(test.m_name);
        // Each case attaches one column, so the fields read are always those of record 1.
        AttachColumns({test.m_column});
        // For "text", a VARCHAR of 10 gives 40 for both octet lengths (4 bytes a character), 10
        // for every character count, scale 0 and unsigned 1.
        EXPECT_EQ(test.m_sizes, Sizes());
        // The types themselves.
        EXPECT_EQ(test.m_column.m_sqlType, GetInteger(m_ird, 1, SQL_DESC_CONCISE_TYPE));
        // The verbose type and the datetime/interval code are derived from the concise type, not
        // stored separately by the test.
        EXPECT_EQ(SqlTypeUtilities::GetVerboseType(test.m_column.m_sqlType), GetInteger(m_ird, 1, SQL_DESC_TYPE));
        EXPECT_EQ(SqlTypeUtilities::GetDatetimeIntervalCode(test.m_column.m_sqlType),
                  GetInteger(m_ird, 1, SQL_DESC_DATETIME_INTERVAL_CODE));
    }
}

// Every name and flag field is read back after an attach that sets every attribute, then again
// after one that sets only the name.
TEST_F(ImplRowDescriptorTest, NamesAndFlagsComeFromTheColumnsAttributes)
{
    AttachColumn([](Orvik::DSI::DSIColumnMetadata& c) {
        c.m_label = u"Total";
        c.m_name = u"total";
        c.m_tableName = u"orders";
        c.m_schemaName = u"sales";
        c.m_catalogName = u"shop";
        c.m_isUnnamed = false;
        c.m_nullable = SQL_NULLABLE;
        c.m_searchable = SQL_PRED_BASIC;
        c.m_updatable = SQL_ATTR_READWRITE_UNKNOWN;
        c.m_isAutoUnique = true;
        c.m_isCaseSensitive = true;
    });
    EXPECT_EQ("Total", GetText(m_ird, 1, SQL_DESC_LABEL));
    EXPECT_EQ("total", GetText(m_ird, 1, SQL_DESC_NAME));
    // The base column name and base table name come from the same attributes as the name and table
    // name.
    EXPECT_EQ("total", GetText(m_ird, 1, SQL_DESC_BASE_COLUMN_NAME));
    EXPECT_EQ("orders", GetText(m_ird, 1, SQL_DESC_TABLE_NAME));
    EXPECT_EQ("orders", GetText(m_ird, 1, SQL_DESC_BASE_TABLE_NAME));
    EXPECT_EQ("sales", GetText(m_ird, 1, SQL_DESC_SCHEMA_NAME));
    EXPECT_EQ("shop", GetText(m_ird, 1, SQL_DESC_CATALOG_NAME));
    // These two come from the column's SQL_INTEGER type, not from the attributes the callback set.
    EXPECT_EQ("INTEGER", GetText(m_ird, 1, SQL_DESC_TYPE_NAME));
    EXPECT_EQ("SINTEGER", GetText(m_ird, 1, SQL_DESC_LOCAL_TYPE_NAME));
    // m_isUnnamed false reads as SQL_NAMED.
    EXPECT_EQ(SQL_NAMED, GetInteger(m_ird, 1, SQL_DESC_UNNAMED));
    EXPECT_EQ(SQL_NULLABLE, GetInteger(m_ird, 1, SQL_DESC_NULLABLE));
    EXPECT_EQ(SQL_PRED_BASIC, GetInteger(m_ird, 1, SQL_DESC_SEARCHABLE));
    EXPECT_EQ(SQL_ATTR_READWRITE_UNKNOWN, GetInteger(m_ird, 1, SQL_DESC_UPDATABLE));
    // The two boolean attributes read as 1.
    EXPECT_EQ(1, GetInteger(m_ird, 1, SQL_DESC_AUTO_UNIQUE_VALUE));
    EXPECT_EQ(1, GetInteger(m_ird, 1, SQL_DESC_CASE_SENSITIVE));
    // An integer reports radix 10.
    EXPECT_EQ(10, GetInteger(m_ird, 1, SQL_DESC_NUM_PREC_RADIX));

    // Only m_name is set, so every other attribute keeps its default.
    AttachColumn([](Orvik::DSI::DSIColumnMetadata& c) { c.m_name = u"hidden"; });
    // Left at the defaults, the column counts as unnamed. SQL_DESC_NAME and the label come back
    // empty, while the base column name still gives m_name.
    EXPECT_EQ("", GetText(m_ird, 1, SQL_DESC_NAME));
    EXPECT_EQ("hidden", GetText(m_ird, 1, SQL_DESC_BASE_COLUMN_NAME));
    EXPECT_EQ("", GetText(m_ird, 1, SQL_DESC_LABEL));
    EXPECT_EQ(SQL_UNNAMED, GetInteger(m_ird, 1, SQL_DESC_UNNAMED));
    // The default nullability reads as SQL_NULLABLE_UNKNOWN.
    EXPECT_EQ(SQL_NULLABLE_UNKNOWN, GetInteger(m_ird, 1, SQL_DESC_NULLABLE));
}

// A nullable, searchable or updatable attribute outside the values ODBC defines for it is not
// passed on. Reading that field fails with HY000 instead.
TEST_F(ImplRowDescriptorTest, AttributeValuesOutsideODBCsAreGeneralErrors)
{
    struct OutOfRange
    {
        SQLSMALLINT m_field;
        void (*m_describe)(Orvik::DSI::DSIColumnMetadata&);
    };
    // Each case puts one attribute outside its ODBC set and names the field that must fail.
    const OutOfRange cases[] = {
        {SQL_DESC_NULLABLE, [](Orvik::DSI::DSIColumnMetadata& c) { c.m_nullable = 5; }},
        {SQL_DESC_SEARCHABLE, [](Orvik::DSI::DSIColumnMetadata& c) { c.m_searchable = 4; }},
        {SQL_DESC_UPDATABLE, [](Orvik::DSI::DSIColumnMetadata& c) { c.m_updatable = -1; }},
    };
    for (const OutOfRange& test : cases)
    {
        SCOPED_TRACE(DescriptorFields::GetName(test.m_field));
        AttachColumn(test.m_describe);
        // The read must fail before anything is written, so the value is never checked.
        SQLSMALLINT value = 0;
        EXPECT_EQ("ERROR HY000 DescFieldValueNotSupported",
                  Outcome(m_ird, m_ird.SQLGetDescFieldW(1, test.m_field, &value, 0, nullptr)));
    }
    // After the loop, record 1 belongs to the last case. Its message names the field and the
    // refused value, SQL_DESC_UPDATABLE and -1.
    SQLWCHAR message[128] = {};
    SQLWCHAR state[6] = {};
    m_ird.GetDiagManager().SQLGetDiagRec(1, state, nullptr, message, 128, nullptr);
    EXPECT_EQ("en-US[1:DescFieldValueNotSupported] (SQL_DESC_UPDATABLE,-1)", Narrow(message));
}

// Until the statement has described a result, the count and any record read fail as a function
// sequence error.
TEST_F(ImplRowDescriptorTest, TheCountIsAFunctionSequenceErrorUntilAResultIsAttachedAndThenAlwaysANumber)
{
    SQLRETURN result = SQL_SUCCESS;
    // Record 0 with SQL_DESC_COUNT is a header field, yet it still fails before a result exists.
    GetInteger(m_ird, 0, SQL_DESC_COUNT, &result);
    EXPECT_EQ("ERROR HY010 StmtNotPrep", Outcome(m_ird, result));
    GetInteger(m_ird, 1, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("ERROR HY010 StmtNotPrep", Outcome(m_ird, result));
    EXPECT_FALSE(m_ird.HasRecord(1));

    // A statement that returned only a row count: zero columns, read as such.
    m_statement.Describe(nullptr);
    SQLSMALLINT count = -1;
    SQLINTEGER length = 0;
    // The count is written as a SQLSMALLINT, so the reported length is 2 bytes.
    EXPECT_EQ(SQL_SUCCESS, m_ird.SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, &length));
    EXPECT_EQ(0, count);
    EXPECT_EQ(2, length);
    // Past the count, a record read gives NO_DATA, not an error.
    GetInteger(m_ird, 1, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("NO_DATA", Outcome(m_ird, result));

    AttachColumns({{SQL_INTEGER, 0}, {SQL_VARCHAR, 4}});
    EXPECT_EQ(2, GetInteger(m_ird, 0, SQL_DESC_COUNT));
    EXPECT_TRUE(m_ird.HasRecord(2));
    EXPECT_FALSE(m_ird.HasRecord(3));
    // With two columns, record 3 is past the count and also gives NO_DATA.
    GetInteger(m_ird, 3, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("NO_DATA", Outcome(m_ird, result));
}

// Record 0 is the bookmark column. Without bookmarks, asking for it is an invalid descriptor index
// (07009). With bookmarks on, it is a general error, since the descriptor has no bookmark record.
TEST_F(ImplRowDescriptorTest, TheBookmarkColumnIsNotSupported)
{
    AttachColumns({{SQL_INTEGER, 0}});
    SQLRETURN result = SQL_SUCCESS;
    GetInteger(m_ird, 0, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("ERROR 07009 BookmarkColumnNotSupported", Outcome(m_ird, result));
    m_statement.m_isUsingBookmarks = true;
    GetInteger(m_ird, 0, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("ERROR HY000 BookmarkColumnNotSupported", Outcome(m_ird, result));
}

// Of the fields tried, only SQL_DESC_ARRAY_STATUS_PTR and SQL_DESC_ROWS_PROCESSED_PTR can be set;
// the count and a whole record are refused with HY016.
TEST_F(ImplRowDescriptorTest, OnlyTheTwoStatusPointersCanBeSet)
{
    AttachColumns({{SQL_INTEGER, 0}});
    SQLUSMALLINT statuses[4] = {};
    SQLULEN fetched = 0;
    EXPECT_EQ("OK", Outcome(m_ird, m_ird.SQLSetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, statuses, 0)));
    EXPECT_EQ("OK", Outcome(m_ird, m_ird.SQLSetDescFieldW(0, SQL_DESC_ROWS_PROCESSED_PTR, &fetched, 0)));
    SQLPOINTER pointer = nullptr;
    m_ird.SQLGetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, &pointer, 0, nullptr);
    // The pointer set is the one read back.
    EXPECT_EQ(statuses, pointer);
    EXPECT_EQ("ERROR HY016 CannotModImpRowDesc", Outcome(m_ird, SetInteger(m_ird, 0, SQL_DESC_COUNT, 0)));
    EXPECT_EQ("ERROR HY016 CannotModImpRowDesc",
              Outcome(m_ird, m_ird.SQLSetDescRec(1, SQL_INTEGER, 0, 4, 0, 0, nullptr, nullptr, nullptr)));
    // The refused writes left the count at the one attached column.
    EXPECT_EQ(1, GetInteger(m_ird, 0, SQL_DESC_COUNT));
    // Dropping a record through the internal call is refused as well, by throwing instead of
    // returning a code.
    EXPECT_THROW(m_ird.DropRecord(1), ODBCInternalException);
}

// SQLGetDescRecW returns name, type, subtype, octet length, precision, scale and nullability of
// one record in a single call.
TEST_F(ImplRowDescriptorTest, GetDescRecDescribesAColumn)
{
    AttachColumns({{SQL_DECIMAL, 0, [](SqlTypeMetadata& m) { m.SetPrecision(9); m.SetScale(2); }}});
    SQLWCHAR name[8] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLSMALLINT subType = -1;
    SQLLEN length = 0;
    SQLSMALLINT precision = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = -1;
    ASSERT_EQ(SQL_SUCCESS,
              m_ird.SQLGetDescRecW(1, name, 8, &nameLength, &type, &subType, &length, &precision, &scale, &nullable));
    EXPECT_EQ("C", Narrow(name));
    EXPECT_EQ(1, nameLength);
    EXPECT_EQ(SQL_DECIMAL, type);
    // A decimal has no datetime/interval subtype, so 0.
    EXPECT_EQ(0, subType);
    // The length is the octet length: precision 9 plus 2 gives 11, as 12 gave 14 in the size
    // table.
    EXPECT_EQ(11, length);
    EXPECT_EQ(9, precision);
    EXPECT_EQ(2, scale);
    // The column spec leaves nullability unset, and it reads as SQL_NO_NULLS.
    EXPECT_EQ(SQL_NO_NULLS, nullable);

    // The 16-bit precision of a text longer than it holds stops at its largest value.
    AttachColumns({{SQL_WVARCHAR, 1048576}});
    ASSERT_EQ(SQL_SUCCESS,
              m_ird.SQLGetDescRecW(1, name, 8, &nameLength, &type, &subType, &length, &precision, &scale, &nullable));
    EXPECT_EQ(SQL_WVARCHAR, type);
    // 1048576 characters at 4 bytes each give 4194304. The octet length is not 16-bit, so it is
    // not capped.
    EXPECT_EQ(4194304, length);
    EXPECT_EQ(32767, precision);
    EXPECT_EQ(0, scale);
}

} // namespace
