/*
 * Checks the SqlTypeMetadata records that SqlTypeMetadataFactory builds for each SQL type code:
 * their defaults and fixed facts, and how they change through SetUnsigned and SetSqlType. It also
 * covers the range checks on precision and interval length, Validate, and the column, display and
 * transfer sizes worked out from a stored length and precision. Most tests walk a table of cases
 * and call SCOPED_TRACE so that a failure names the code it came from. The fixture's single
 * factory both creates records and changes them afterwards.
 */
#include "Support/BadPrecisionException.h"
#include "Support/BadScaleException.h"
#include "Support/SupportException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeUtilities.h"

#include "TypedDataTestSupport.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

using namespace Orvik::Support;

namespace {

// The fixture keeps one factory per test. Records are created and then changed through that same
// factory.
class SqlTypeMetadataTest : public EncodingsRestored
{
protected:
    // Creates through the factory with an attached argument of 0, so only the tests that call
    // CreateNewSqlTypeMetadata directly see a nonzero attachment. in_isUnsigned matters only for
    // the integer codes, as SignedPairsFollowTheUnsignedArgument shows.
    std::unique_ptr<SqlTypeMetadata> Create(int16_t in_code, bool in_isUnsigned = false)
    {
        return m_factory.CreateNewSqlTypeMetadata(in_code, in_isUnsigned, 0);
    }

    SqlTypeMetadataFactory m_factory;
};

// One expected row of a newly created record for a single code, with the unsigned argument left
// false.
struct DefaultsCase
{
    int16_t code;
    TDWType type;
    const char* typeName;
    const char* localTypeName;
    uint32_t columnSize;
    uint32_t displaySize;
    uint64_t octetLength;
    // Read through GetLengthOrIntervalPrecision: the length for text types and the leading
    // precision for intervals.
    uint64_t length;
    int16_t precision;
};

} // namespace

// Sizes the defaults leave unwritten read 0 on new metadata.
TEST_F(SqlTypeMetadataTest, DefaultsOfEverySqlCode)
{
    // Wide text types default length and precision to 0, while narrow text and binary types
    // default them to 1. Integer codes get the signed local names, such as STINYINT, because
    // Create passes false. NUMERIC's octet length of 40 is its precision of 38 plus 2, which
    // PrecisionChecks confirms at precision 10 with an octet length of 12.
    const DefaultsCase cases[] = {
        {0, TDW_SQL_NOTYPE, "", "", 0, 0, 0, 1, 1},
        {SQL_CHAR, TDW_SQL_CHAR, "CHAR", "CHAR", 0, 0, 0, 1, 1},
        {SQL_VARCHAR, TDW_SQL_VARCHAR, "VARCHAR", "VARCHAR", 0, 0, 0, 1, 1},
        {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, "LONGVARCHAR", "LONGVARCHAR", 0, 0, 0, 1, 1},
        {SQL_WCHAR, TDW_SQL_WCHAR, "WCHAR", "WCHAR", 0, 0, 0, 0, 0},
        {SQL_WVARCHAR, TDW_SQL_WVARCHAR, "WVARCHAR", "WVARCHAR", 0, 0, 0, 0, 0},
        {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, "WLONGVARCHAR", "WLONGVARCHAR", 0, 0, 0, 0, 0},
        {SQL_BIT, TDW_SQL_BIT, "BIT", "BIT", 1, 1, 1, 1, 1},
        {SQL_BINARY, TDW_SQL_BINARY, "BINARY", "BINARY", 0, 0, 0, 1, 1},
        {SQL_VARBINARY, TDW_SQL_VARBINARY, "VARBINARY", "VARBINARY", 0, 0, 0, 1, 1},
        {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, "LONGVARBINARY", "LONGVARBINARY", 0, 0, 0, 1, 1},
        {SQL_NUMERIC, TDW_SQL_NUMERIC, "NUMERIC", "NUMERIC", 0, 0, 40, 38, 38},
        {SQL_DECIMAL, TDW_SQL_DECIMAL, "DECIMAL", "DECIMAL", 0, 0, 40, 38, 38},
        {SQL_TINYINT, TDW_SQL_STINYINT, "TINYINT", "STINYINT", 3, 4, 1, 3, 3},
        {SQL_SMALLINT, TDW_SQL_SSMALLINT, "SMALLINT", "SSMALLINT", 5, 6, 2, 5, 5},
        {SQL_INTEGER, TDW_SQL_SINTEGER, "INTEGER", "SINTEGER", 10, 11, 4, 10, 10},
        {SQL_BIGINT, TDW_SQL_SBIGINT, "BIGINT", "SBIGINT", 19, 20, 20, 19, 19},
        {SQL_REAL, TDW_SQL_REAL, "REAL", "REAL", 7, 16, 4, 14, 24},
        {SQL_FLOAT, TDW_SQL_FLOAT, "FLOAT", "FLOAT", 15, 24, 8, 24, 53},
        {SQL_DOUBLE, TDW_SQL_DOUBLE, "DOUBLE", "DOUBLE", 15, 24, 8, 24, 53},
        {SQL_DATE, TDW_SQL_TYPE_DATE, "DATE", "DATE", 10, 10, 6, 10, 0},
        {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, "TYPE_DATE", "TYPE_DATE", 10, 10, 6, 10, 0},
        {SQL_TIME, TDW_SQL_TYPE_TIME, "TIME", "TIME", 8, 8, 6, 8, 0},
        {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, "TYPE_TIME", "TYPE_TIME", 8, 8, 6, 8, 0},
        {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, "TIMESTAMP", "TIMESTAMP", 26, 26, 16, 26, 6},
        {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, "TYPE_TIMESTAMP", "TYPE_TIMESTAMP", 26, 26, 16, 26, 6},
        {SQL_GUID, TDW_SQL_GUID, "GUID", "GUID", 36, 36, 16, 36, 16},
        {SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR, "INTERVAL_YEAR", "INTERVAL_YEAR", 2, 3, 34, 2, 0},
        {SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_MONTH, "INTERVAL_MONTH", "INTERVAL_MONTH", 0, 3, 34, 2, 0},
        {SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY, "INTERVAL_DAY", "INTERVAL_DAY", 2, 3, 34, 2, 0},
        {SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR, "INTERVAL_HOUR", "INTERVAL_HOUR", 2, 3, 34, 2, 0},
        {SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE, "INTERVAL_MINUTE", "INTERVAL_MINUTE", 2, 3, 34, 2, 0},
        {SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_SECOND, "INTERVAL_SECOND", "INTERVAL_SECOND", 9, 10, 34, 2, 6},
        {SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_INTERVAL_YEAR_TO_MONTH, "INTERVAL_YEAR_TO_MONTH", "INTERVAL_YEAR_TO_MONTH", 5, 6, 34, 2, 0},
        {SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_HOUR, "INTERVAL_DAY_TO_HOUR", "INTERVAL_DAY_TO_HOUR", 5, 6, 34, 2, 0},
        {SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_MINUTE, "INTERVAL_DAY_TO_MINUTE", "INTERVAL_DAY_TO_MINUTE", 8, 9, 34, 2, 0},
        {SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND, "INTERVAL_DAY_TO_SECOND", "INTERVAL_DAY_TO_SECOND", 18, 19, 34, 2, 6},
        {SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, "INTERVAL_HOUR_TO_MINUTE", "INTERVAL_HOUR_TO_MINUTE", 5, 6, 34, 2, 0},
        {SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_HOUR_TO_SECOND, "INTERVAL_HOUR_TO_SECOND", "INTERVAL_HOUR_TO_SECOND", 18, 16, 34, 2, 6},
        {SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "INTERVAL_MINUTE_TO_SECOND", "INTERVAL_MINUTE_TO_SECOND", 12, 13, 34, 2, 6},
    };
    for (const DefaultsCase& c : cases)
    {
        // The code alone labels a failure, because every row in this table has a different code.
        SCOPED_TRACE(c.code);
        const std::unique_ptr<SqlTypeMetadata> metadata = Create(c.code);
        EXPECT_EQ(c.type, metadata->GetTDWType());
        EXPECT_EQ(c.typeName, Show(metadata->GetTypeName()));
        EXPECT_EQ(c.localTypeName, Show(metadata->GetLocalTypeName()));
        // The stored size is the raw field. GetColumnSize with an argument works a size out from
        // it; ColumnDisplayAndTransferSizes covers that.
        EXPECT_EQ(c.columnSize, metadata->GetStoredColumnSize());
        EXPECT_EQ(c.displaySize, metadata->GetStoredDisplaySize());
        EXPECT_EQ(c.octetLength, metadata->GetOctetLength());
        EXPECT_EQ(c.length, metadata->GetLengthOrIntervalPrecision());
        EXPECT_EQ(c.precision, metadata->GetPrecision());
        EXPECT_EQ(c.code, metadata->GetConciseType());
        // Every code starts with scale 0 and a driver attribute value of 1, so these stay outside
        // the table.
        EXPECT_EQ(0, metadata->GetScale());
        EXPECT_EQ(1, metadata->GetDriverAttributeValue());
    }
}

namespace {

// One row of fixed facts for a code. kinds is the bit mask that KindsOf builds from the record's
// type-kind queries.
struct FactsCase
{
    int16_t code;
    int32_t radix;
    bool isUnsigned;
    uint16_t kinds;
    const char* createParams;
    const char* literalPrefix;
    const char* literalSuffix;
    // The database WCHAR encoding and wide storage instead of the CHAR encoding.
    bool isWide;
    // The attached argument is kept instead of 0.
    bool isAttachable;
};

} // namespace

TEST_F(SqlTypeMetadataTest, FactsOfEverySqlCode)
{
    // The radix is 10 for exact numerics and integers, 2 for approximate numerics, and 0
    // everywhere else. Every numeric code reports signed. Every non-numeric code reports unsigned
    // even though the factory is given false. Only text and binary rows keep the attached
    // argument, and only the three W types use wide storage.
    const FactsCase cases[] = {
        {0, 0, true, 0, "", "", "", false, false},
        {SQL_CHAR, 0, true, K_CHAR, "length", "'", "'", false, true},
        {SQL_VARCHAR, 0, true, K_CHAR, "length", "'", "'", false, true},
        {SQL_LONGVARCHAR, 0, true, K_CHAR | K_LONG, "length", "'", "'", false, true},
        {SQL_WCHAR, 0, true, K_WCHAR, "max length", "'", "'", true, true},
        {SQL_WVARCHAR, 0, true, K_WCHAR, "length", "'", "'", true, true},
        {SQL_WLONGVARCHAR, 0, true, K_WCHAR | K_LONG, "length", "'", "'", true, true},
        {SQL_BIT, 0, true, 0, "", "", "", false, false},
        {SQL_BINARY, 0, true, K_BIN, "length", "0x", "", false, true},
        {SQL_VARBINARY, 0, true, K_BIN, "length", "0x", "", false, true},
        {SQL_LONGVARBINARY, 0, true, K_BIN | K_LONG, "length", "0x", "", false, true},
        {SQL_NUMERIC, 10, false, K_EXACT, "precision,scale", "", "", false, false},
        {SQL_DECIMAL, 10, false, K_EXACT, "precision,scale", "", "", false, false},
        {SQL_TINYINT, 10, false, K_INT, "", "", "", false, false},
        {SQL_SMALLINT, 10, false, K_INT, "", "", "", false, false},
        {SQL_INTEGER, 10, false, K_INT, "", "", "", false, false},
        {SQL_BIGINT, 10, false, K_INT, "", "", "", false, false},
        {SQL_REAL, 2, false, K_APPROX, "", "", "", false, false},
        {SQL_FLOAT, 2, false, K_APPROX, "", "", "", false, false},
        {SQL_DOUBLE, 2, false, K_APPROX, "", "", "", false, false},
        {SQL_DATE, 0, true, K_DT, "", "'", "'", false, false},
        {SQL_TYPE_DATE, 0, true, K_DT, "", "'", "'", false, false},
        {SQL_TIME, 0, true, K_DT | K_TIME, "", "'", "'", false, false},
        {SQL_TYPE_TIME, 0, true, K_DT | K_TIME, "", "'", "'", false, false},
        {SQL_TIMESTAMP, 0, true, K_DT | K_TIME, "", "'", "'", false, false},
        {SQL_TYPE_TIMESTAMP, 0, true, K_DT | K_TIME, "", "'", "'", false, false},
        {SQL_GUID, 0, true, 0, "", "", "", false, false},
        {SQL_INTERVAL_YEAR, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_MONTH, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_DAY, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_HOUR, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_MINUTE, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_SECOND, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_YEAR_TO_MONTH, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_DAY_TO_HOUR, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_DAY_TO_MINUTE, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_DAY_TO_SECOND, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_HOUR_TO_MINUTE, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_HOUR_TO_SECOND, 0, true, K_IVL, "precision", "", "", false, false},
        {SQL_INTERVAL_MINUTE_TO_SECOND, 0, true, K_IVL, "precision", "", "", false, false},
    };
    // Two distinct encodings let the encoding check tell whether a type took the CHAR encoding or
    // the WCHAR encoding.
    orvik_wstring::SetDatabaseCharEncoding(ENC_LATIN1);
    orvik_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
    for (const FactsCase& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The attached argument is 5, not 0, so a kept attachment can be told apart from one that
        // was dropped.
        const std::unique_ptr<SqlTypeMetadata> metadata = m_factory.CreateNewSqlTypeMetadata(c.code, false, 5);
        EXPECT_EQ(c.radix, metadata->GetNumPrecRadix());
        EXPECT_EQ(c.isUnsigned, metadata->IsUnsigned());
        EXPECT_EQ(c.kinds, KindsOf(*metadata));
        // Precision applies exactly when the kinds include approximate, exact, time or interval.
        // So DATE, which has only K_DT, reports false, while TIME and TIMESTAMP, which have K_DT |
        // K_TIME, report true.
        EXPECT_EQ((c.kinds & (K_APPROX | K_EXACT | K_TIME | K_IVL)) != 0, metadata->IsPrecisionApplicable());
        EXPECT_EQ(c.createParams, Show(metadata->GetCreateParams()));
        // An empty create-params or literal-prefix text is still a non-null value. Text, binary
        // and BIT rows all depend on that distinction.
        EXPECT_FALSE(metadata->GetCreateParams().IsNull());
        EXPECT_EQ(c.literalPrefix, Show(metadata->GetLiteralPrefix()));
        EXPECT_FALSE(metadata->GetLiteralPrefix().IsNull());
        EXPECT_EQ(c.literalSuffix, Show(metadata->GetLiteralSuffix()));
        EXPECT_EQ(c.isWide ? ENC_UTF16_LE : ENC_LATIN1, metadata->GetEncoding());
        EXPECT_EQ(c.isWide, metadata->IsWideStorage());
        EXPECT_EQ(c.isAttachable ? 5u : 0u, metadata->GetAttached());
        // Date and time codes, both the old forms and the TYPE_ forms, report SQL_DATETIME as
        // their verbose type. Interval codes carry K_IVL rather than K_DT, so their verbose type
        // is the code itself.
        EXPECT_EQ((c.kinds & K_DT) ? SQL_DATETIME : c.code, metadata->GetVerboseType());
        // The expected value comes from SqlTypeUtilities, so this row checks only that the record
        // agrees with that utility.
        EXPECT_EQ(SqlTypeUtilities::GetDatetimeIntervalCode(c.code), metadata->GetDatetimeIntervalCode());
        EXPECT_EQ(0, metadata->GetDriverTypeNumber());
        EXPECT_FALSE(metadata->IsFixedPrecScale());
    }
}

TEST_F(SqlTypeMetadataTest, SignedPairsFollowTheUnsignedArgument)
{
    struct Case
    {
        int16_t code;
        bool isUnsigned;
        TDWType type;
        const char* localTypeName;
        uint32_t columnSize;
        uint32_t displaySize;
        int16_t precision;
    };
    // An unsigned form's display size equals its column size because no sign character is needed.
    // For example, STINYINT shows 3 digits plus a sign, giving 4, while UTINYINT shows 3. BIGINT
    // is the only pair whose column size and precision differ, at 19 signed and 20 unsigned.
    const Case cases[] = {
        {SQL_TINYINT, false, TDW_SQL_STINYINT, "STINYINT", 3, 4, 3},
        {SQL_TINYINT, true, TDW_SQL_UTINYINT, "UTINYINT", 3, 3, 3},
        {SQL_SMALLINT, true, TDW_SQL_USMALLINT, "USMALLINT", 5, 5, 5},
        {SQL_INTEGER, true, TDW_SQL_UINTEGER, "UINTEGER", 10, 10, 10},
        {SQL_BIGINT, false, TDW_SQL_SBIGINT, "SBIGINT", 19, 20, 19},
        {SQL_BIGINT, true, TDW_SQL_UBIGINT, "UBIGINT", 20, 20, 20},
    };
    for (const Case& c : cases)
    {
        // The local type name labels failures here, because TINYINT and BIGINT each appear twice.
        SCOPED_TRACE(c.localTypeName);
        const auto metadata = Create(c.code, c.isUnsigned);
        EXPECT_EQ(c.isUnsigned, metadata->IsUnsigned());
        EXPECT_EQ(c.type, metadata->GetTDWType());
        EXPECT_EQ(c.localTypeName, Show(metadata->GetLocalTypeName()));
        EXPECT_EQ(c.columnSize, metadata->GetStoredColumnSize());
        EXPECT_EQ(c.displaySize, metadata->GetStoredDisplaySize());
        EXPECT_EQ(c.precision, metadata->GetPrecision());
    }
    // The argument means nothing to the other types.
    EXPECT_TRUE(Create(SQL_CHAR, false)->IsUnsigned());
    // The unsigned argument is ignored outside the integer codes: CHAR reports unsigned and DOUBLE
    // reports signed whatever is passed.
    EXPECT_FALSE(Create(SQL_DOUBLE, true)->IsUnsigned());
}

TEST_F(SqlTypeMetadataTest, SetUnsignedChangesOnlyWhatDiffersBetweenTheForms)
{
    const auto tinyint = Create(SQL_TINYINT);
    // Column size is set to 99 before the switch. This shows that SetUnsigned left the stored
    // column size alone for TINYINT, while the display size moved from 4 to 3.
    tinyint->SetColumnSize(99);
    m_factory.SetUnsigned(*tinyint, true);
    EXPECT_EQ(TDW_SQL_UTINYINT, tinyint->GetTDWType());
    EXPECT_EQ("UTINYINT", Show(tinyint->GetLocalTypeName()));
    EXPECT_EQ(3u, tinyint->GetStoredDisplaySize());
    EXPECT_EQ(99u, tinyint->GetStoredColumnSize());

    const auto bigint = Create(SQL_BIGINT);
    // For BIGINT, the switch rewrites column size and precision in both directions: 19 to 20, then
    // back to 19.
    m_factory.SetUnsigned(*bigint, true);
    EXPECT_EQ(20u, bigint->GetStoredColumnSize());
    EXPECT_EQ(20, bigint->GetPrecision());
    m_factory.SetUnsigned(*bigint, false);
    EXPECT_EQ(TDW_SQL_SBIGINT, bigint->GetTDWType());
    EXPECT_EQ(19u, bigint->GetStoredColumnSize());
    EXPECT_EQ(19, bigint->GetPrecision());

    // A non-integer type takes the unsigned flag, but its TDW type does not change.
    const auto real = Create(SQL_REAL);
    m_factory.SetUnsigned(*real, true);
    EXPECT_TRUE(real->IsUnsigned());
    EXPECT_EQ(TDW_SQL_REAL, real->GetTDWType());
}

TEST_F(SqlTypeMetadataTest, UnknownCodesAreRefused)
{
    // Capture runs the call and returns the fields of the SupportException it raised. The
    // parameters are the literal "UNKNOWN" and the rejected code as text.
    const RaisedError error = Capture<SupportException>([&] { Create(200); });
    EXPECT_EQ("SQLTypeNotSupported", error.key);
    EXPECT_EQ(SUPPORT_COMPONENT_ID, error.componentId);
    EXPECT_EQ((Parameters{"UNKNOWN", "200"}), error.parameters);
}

// Each row starts from a CHAR record holding length 200, precision 7 and scale 3. It then checks
// which of those three values survive SetSqlType and which take the new type's defaults.
TEST_F(SqlTypeMetadataTest, SetSqlTypeRestoresWhatTheNewTypeKeeps)
{
    // NOTHING keeps none of the three values, LENGTH_PRECISION_SCALE keeps all of them, SCALE
    // keeps only the scale, and LENGTH keeps only the length.
    enum Kept
    {
        NOTHING,
        LENGTH_PRECISION_SCALE,
        SCALE,
        LENGTH
    };
    const std::pair<int16_t, Kept> cases[] = {
        {SQL_NUMERIC, NOTHING}, {SQL_DECIMAL, NOTHING},
        {SQL_INTEGER, LENGTH_PRECISION_SCALE}, {SQL_SMALLINT, LENGTH_PRECISION_SCALE},
        {SQL_LONGVARCHAR, LENGTH_PRECISION_SCALE}, {SQL_WLONGVARCHAR, LENGTH_PRECISION_SCALE},
        {SQL_WVARCHAR, LENGTH_PRECISION_SCALE}, {SQL_WCHAR, LENGTH_PRECISION_SCALE},
        {SQL_BIT, LENGTH_PRECISION_SCALE}, {SQL_TINYINT, LENGTH_PRECISION_SCALE},
        {SQL_BIGINT, LENGTH_PRECISION_SCALE},
        {SQL_CHAR, SCALE}, {SQL_FLOAT, SCALE}, {SQL_REAL, SCALE}, {SQL_DOUBLE, SCALE},
        {SQL_VARCHAR, SCALE}, {SQL_GUID, SCALE}, {SQL_LONGVARBINARY, SCALE},
        {SQL_VARBINARY, SCALE}, {SQL_BINARY, SCALE},
        {SQL_DATE, LENGTH}, {SQL_TIME, LENGTH}, {SQL_TIMESTAMP, LENGTH},
        {SQL_TYPE_DATE, LENGTH}, {SQL_TYPE_TIME, LENGTH}, {SQL_TYPE_TIMESTAMP, LENGTH},
    };
    // The interval codes are added as a range, so they must be numbered consecutively from
    // SQL_INTERVAL_YEAR to SQL_INTERVAL_MINUTE_TO_SECOND. That gives 13 codes, which with the 26
    // listed rows makes the 39 that the final check expects.
    std::vector<std::pair<int16_t, Kept>> all(std::begin(cases), std::end(cases));
    for (int16_t code = SQL_INTERVAL_YEAR; code <= SQL_INTERVAL_MINUTE_TO_SECOND; ++code)
    {
        all.emplace_back(code, SCALE);
    }
    for (const auto& [code, kept] : all)
    {
        SCOPED_TRACE(code);
        const auto metadata = Create(SQL_CHAR);
        metadata->SetLengthOrIntervalPrecision(200);
        metadata->SetPrecision(7);
        metadata->SetScale(3);
        // The set values must go in before SetSqlType, because the test measures what the reset
        // keeps.
        m_factory.SetSqlType(code, *metadata);
        // The record was unsigned, as every CHAR is.
        const auto defaults = Create(code, true);
        EXPECT_EQ(code, metadata->GetConciseType());
        EXPECT_EQ(defaults->GetTDWType(), metadata->GetTDWType());
        const bool keepsAll = kept == LENGTH_PRECISION_SCALE;
        // For example, SQL_DECIMAL is a NOTHING row: it ends with its default length 38, default
        // precision 38 and scale 0, not 200, 7 and 3.
        EXPECT_EQ(keepsAll || kept == LENGTH ? 200u : defaults->GetLengthOrIntervalPrecision(),
                  metadata->GetLengthOrIntervalPrecision());
        EXPECT_EQ(keepsAll ? 7 : defaults->GetPrecision(), metadata->GetPrecision());
        // Rows that don't keep the scale read 0, not the new type's default. Every default scale
        // is 0, so the two agree.
        EXPECT_EQ(keepsAll || kept == SCALE ? 3 : 0, metadata->GetScale());
    }
    EXPECT_EQ(39u, all.size());
}

TEST_F(SqlTypeMetadataTest, ResetKeepsTheSizesTheNewTypeLeavesUnwritten)
{
    const auto metadata = Create(SQL_INTEGER);
    // VARCHAR's defaults leave all three sizes at 0, so the INTEGER sizes of 10, 11 and 4 survive
    // the switch.
    m_factory.SetSqlType(SQL_VARCHAR, *metadata);
    EXPECT_EQ(10u, metadata->GetStoredColumnSize());
    EXPECT_EQ(11u, metadata->GetStoredDisplaySize());
    EXPECT_EQ(4u, metadata->GetOctetLength());

    // INTERVAL_MONTH writes display size 3 and octet length 34, but its default column size is 0.
    // The column size left over from INTEGER, 10, therefore stays.
    m_factory.SetSqlType(SQL_INTERVAL_MONTH, *metadata);
    EXPECT_EQ(10u, metadata->GetStoredColumnSize());
    EXPECT_EQ(3u, metadata->GetStoredDisplaySize());
    EXPECT_EQ(34u, metadata->GetOctetLength());
}

TEST_F(SqlTypeMetadataTest, SetSqlTypeKeepsSignednessAndAttachment)
{
    const auto untyped = Create(0);
    // A record made with code 0 reports unsigned, so switching it to TINYINT gives the unsigned
    // form.
    m_factory.SetSqlType(SQL_TINYINT, *untyped);
    EXPECT_EQ(TDW_SQL_UTINYINT, untyped->GetTDWType());

    const auto integer = Create(SQL_INTEGER, true);
    m_factory.SetSqlType(SQL_BIGINT, *integer);
    EXPECT_EQ(TDW_SQL_UBIGINT, integer->GetTDWType());

    const auto smallint = Create(SQL_SMALLINT);
    // A SMALLINT created signed stays signed, so the switch gives STINYINT.
    m_factory.SetSqlType(SQL_TINYINT, *smallint);
    EXPECT_EQ(TDW_SQL_STINYINT, smallint->GetTDWType());

    const auto attached = m_factory.CreateNewSqlTypeMetadata(SQL_CHAR, false, 1);
    // An attachment of 1, created with CHAR, survives the move to VARBINARY. That new type also
    // keeps its attachment when created, per the facts table.
    m_factory.SetSqlType(SQL_VARBINARY, *attached);
    EXPECT_EQ(1u, attached->GetAttached());
}

TEST_F(SqlTypeMetadataTest, SetSqlTypeRefusesNoTypeAfterResetting)
{
    const auto metadata = Create(SQL_INTEGER);
    // The record is reset before the code is refused. It is left as NOTYPE rather than keeping its
    // INTEGER type.
    const RaisedError error = Capture<SupportException>([&] { m_factory.SetSqlType(0, *metadata); });
    EXPECT_EQ("SQLTypeNotSupported", error.key);
    EXPECT_EQ((Parameters{"UNKNOWN", "0"}), error.parameters);
    EXPECT_EQ(TDW_SQL_NOTYPE, metadata->GetTDWType());

    const RaisedError unknown = Capture<SupportException>([&] { m_factory.SetSqlType(-99, *metadata); });
    EXPECT_EQ((Parameters{"UNKNOWN", "-99"}), unknown.parameters);
    // An unknown code is stored as the concise type even though SetSqlType raises an exception.
    EXPECT_EQ(-99, metadata->GetConciseType());
}

TEST_F(SqlTypeMetadataTest, PrecisionChecks)
{
    const auto numeric = Create(SQL_NUMERIC);
    // NUMERIC's octet length follows its precision plus 2: 38 gives 40 and 10 gives 12.
    numeric->SetPrecision(38);
    EXPECT_EQ(40u, numeric->GetOctetLength());
    numeric->SetPrecision(10);
    EXPECT_EQ(12u, numeric->GetOctetLength());
    // A refused negative precision leaves the earlier 10 in place, as the next check shows.
    EXPECT_EQ("PrecLessThanZero",
              Capture<BadPrecisionException>([&] { numeric->SetPrecision(-1); }).key);
    EXPECT_EQ(10, numeric->GetPrecision());

    // Interval, time and timestamp records accept precisions up to 9. Going past that raises
    // MaxPrecisionExceeded with the attempted value and the maximum as parameters. A negative
    // value raises PrecLessThanZero with no parameters. Neither failure changes the stored
    // precision.
    for (int16_t code : {SQL_INTERVAL_YEAR, SQL_TYPE_TIME, SQL_TYPE_TIMESTAMP})
    {
        SCOPED_TRACE(code);
        const auto metadata = Create(code);
        metadata->SetPrecision(9);
        const RaisedError tooBig = Capture<BadPrecisionException>([&] { metadata->SetPrecision(10); });
        EXPECT_EQ("MaxPrecisionExceeded", tooBig.key);
        EXPECT_EQ((Parameters{"10", "9"}), tooBig.parameters);
        const RaisedError negative = Capture<BadPrecisionException>([&] { metadata->SetPrecision(-1); });
        EXPECT_EQ("PrecLessThanZero", negative.key);
        EXPECT_FALSE(negative.hasParameters);
        EXPECT_EQ(9, metadata->GetPrecision());
    }

    const auto varchar = Create(SQL_VARCHAR);
    // VARCHAR applies no precision check, so -5 is stored, and its octet length stays at 0.
    varchar->SetPrecision(-5);
    EXPECT_EQ(-5, varchar->GetPrecision());
    EXPECT_EQ(0u, varchar->GetOctetLength());
}

TEST_F(SqlTypeMetadataTest, LengthCheckAppliesToIntervalsOnly)
{
    const auto interval = Create(SQL_INTERVAL_DAY);
    // An interval's leading precision is also capped at 9. The refused value of 10 leaves 9
    // stored.
    interval->SetLengthOrIntervalPrecision(9);
    const RaisedError error =
        Capture<BadPrecisionException>([&] { interval->SetLengthOrIntervalPrecision(10); });
    EXPECT_EQ("MaxPrecisionExceeded", error.key);
    EXPECT_EQ((Parameters{"10", "9"}), error.parameters);
    EXPECT_EQ(9u, interval->GetLengthOrIntervalPrecision());

    const auto varchar = Create(SQL_VARCHAR);
    // The same value of 10 is accepted as a VARCHAR length, because the cap applies only to
    // intervals.
    varchar->SetLengthOrIntervalPrecision(10);
    EXPECT_EQ(10u, varchar->GetLengthOrIntervalPrecision());
}

TEST_F(SqlTypeMetadataTest, ValidateChecksExactNumericsOnly)
{
    const auto numeric = Create(SQL_DECIMAL);
    // A newly created DECIMAL passes Validate. A negative scale then makes it raise
    // BadScaleException.
    numeric->Validate();
    numeric->SetScale(-1);
    EXPECT_EQ("ScaleLessThanZero", Capture<BadScaleException>([&] { numeric->Validate(); }).key);

    const auto integer = Create(SQL_INTEGER);
    integer->SetScale(-1);
    // INTEGER passes Validate even with scale -1, because only exact numerics have their scale
    // checked.
    integer->Validate();
}

TEST_F(SqlTypeMetadataTest, ColumnDisplayAndTransferSizes)
{
    struct Case
    {
        int16_t code;
        uint64_t length;
        int16_t precision;
        uint32_t columnSize;
        uint32_t displaySize;
        uint64_t octetLength;
    };
    // Each size is worked out from the stored length and precision, with 50 passed as the
    // argument. Text transfers 4 bytes per character, so 50 becomes 200. Binary displays 2
    // characters per byte, so 50 becomes 100. NUMERIC at precision 12 displays 14, adding a sign
    // and a point. A timestamp at precision 3 is 19 plus a point plus 3 digits, which is 23.
    // DAY_TO_SECOND at length 2 and precision 0 is 2+1+2+1+2+1+2, which is 11.
    const Case cases[] = {
        {SQL_VARCHAR, 1, 1, 50, 50, 200},
        {SQL_WCHAR, 0, 0, 50, 50, 200},
        {SQL_VARBINARY, 1, 1, 50, 100, 50},
        {SQL_NUMERIC, 38, 12, 12, 14, 14},
        {SQL_TYPE_TIMESTAMP, 26, 0, 19, 19, 16},
        {SQL_TYPE_TIMESTAMP, 26, 3, 23, 23, 16},
        {SQL_TYPE_TIME, 8, 0, 8, 8, 6},
        {SQL_TYPE_TIME, 8, 2, 11, 11, 6},
        {SQL_DOUBLE, 24, 53, 15, 24, 8},
        {SQL_REAL, 14, 24, 7, 16, 4},
        {SQL_INTEGER, 10, 10, 10, 11, 4},
        {SQL_GUID, 36, 16, 36, 36, 16},
        {SQL_LONGVARCHAR, 1, 1, 50, 50, 200},
        {SQL_INTERVAL_YEAR, 3, 0, 3, 4, 34},
        {SQL_INTERVAL_MONTH, 4, 0, 4, 5, 34},
        {SQL_INTERVAL_DAY, 5, 0, 5, 6, 34},
        {SQL_INTERVAL_HOUR, 6, 0, 6, 7, 34},
        {SQL_INTERVAL_MINUTE, 7, 0, 7, 8, 34},
        {SQL_INTERVAL_DAY_TO_HOUR, 3, 0, 6, 7, 34},
        {SQL_INTERVAL_HOUR_TO_MINUTE, 4, 0, 7, 8, 34},
        {SQL_INTERVAL_SECOND, 2, 6, 9, 10, 34},
        {SQL_INTERVAL_SECOND, 2, 0, 2, 4, 34},
        {SQL_INTERVAL_YEAR_TO_MONTH, 2, 0, 5, 6, 34},
        {SQL_INTERVAL_DAY_TO_MINUTE, 2, 0, 8, 9, 34},
        {SQL_INTERVAL_DAY_TO_SECOND, 2, 6, 18, 19, 34},
        {SQL_INTERVAL_DAY_TO_SECOND, 2, 0, 11, 13, 34},
        {SQL_INTERVAL_HOUR_TO_SECOND, 2, 6, 15, 16, 34},
        {SQL_INTERVAL_HOUR_TO_SECOND, 2, 0, 8, 10, 34},
        {SQL_INTERVAL_MINUTE_TO_SECOND, 2, 6, 12, 13, 34},
        {SQL_INTERVAL_MINUTE_TO_SECOND, 3, 0, 6, 8, 34},
    };
    for (const Case& c : cases)
    {
        // Codes repeat in this table, so the trace also names the length and precision.
        SCOPED_TRACE(testing::Message() << c.code << " length " << c.length << " precision " << c.precision);
        const auto metadata = Create(c.code);
        metadata->SetLengthOrIntervalPrecision(c.length);
        metadata->SetPrecision(c.precision);
        EXPECT_EQ(c.columnSize, metadata->GetColumnSize(50));
        EXPECT_EQ(c.displaySize, metadata->GetDisplaySize(50));
        EXPECT_EQ(c.octetLength, metadata->GetTransferOctetLength(50));
    }
    // Texts take 4 bytes a character, up to the largest length ODBC's 32-bit fields hold.
    EXPECT_EQ(2147483644u, Create(SQL_WVARCHAR)->GetTransferOctetLength(536870911));
    EXPECT_EQ(2147483647u, Create(SQL_WVARCHAR)->GetTransferOctetLength(536870912));
    // Narrow text is capped at that same 2147483647.
    EXPECT_EQ(2147483647u, Create(SQL_CHAR)->GetTransferOctetLength(4294967295u));
    // Binary is not capped that way: a length of 4294967295 comes back unchanged.
    EXPECT_EQ(4294967295u, Create(SQL_BINARY)->GetTransferOctetLength(4294967295u));
}
