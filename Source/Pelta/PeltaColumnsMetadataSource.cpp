/*
 * Serves the rows of the ODBC columns catalog call from the server's information_schema.columns,
 * which is queried once, when the source is built, with the caller's restrictions. For each
 * requested attribute of the current row, GetMetadata copies one of the first four server columns
 * by position, writes a fixed value, or passes the tag on to WriteTypeAttribute. Every type
 * attribute comes from the row's data type name, mapped to a type id and then to an ODBC SQL type,
 * and is filled from the type utilities' defaults. The connection's maximum column size stands in
 * for the length of wide varchar columns.
 */
#include "Pelta/PeltaColumnsMetadataSource.h"

#include "DSI/Catalog/DSIMetadataColumnTag.h"
#include "Pelta/PeltaCatalogQuery.h"
#include "Pelta/PeltaCatalogValue.h"
#include "Pelta/PeltaConstants.h"
#include "Pelta/PeltaResultSet.h"
#include "Pelta/PeltaTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeUtilities.h"
#include "Support/TypedDataWrapper/TypedDataSingleton.h"

#include <sqlext.h>

using Orvik::Support::SqlData;
using Orvik::Support::SqlTypeMetadata;
using Orvik::Support::SqlTypeUtilities;

namespace Pelta {

namespace {

// PeltaCatalogQuery::WithRestrictions narrows this query in the constructor, so the positions
// below must match the server's column order of this table.
constexpr char QUERY[] = "select * from information_schema.columns";

// The server's columns table, read by position.
constexpr uint16_t SCHEMA_NAME_COLUMN = 0;
constexpr uint16_t TABLE_NAME_COLUMN = 1;
constexpr uint16_t COLUMN_NAME_COLUMN = 2;
constexpr uint16_t ORDINAL_POSITION_COLUMN = 3;
// Only this column feeds the type attributes, and its text is a type name, not an SQL code.
constexpr uint16_t DATA_TYPE_COLUMN = 4;

// The value of ODBC's SQL_NULLABLE_UNKNOWN. The server's rows carry no nullability, so every
// column reports it, and IS_NULLABLE is the empty text that goes with it.
constexpr int16_t NULLABLE_UNKNOWN = 2;
constexpr int64_t TIMESTAMP_COLUMN_SIZE = 26;

const SqlTypeUtilities& Types()
{
    return SqlTypeUtilities::Current();
}

std::unique_ptr<SqlTypeMetadata> DefaultMetadata(int16_t in_sqlType)
{
    return Orvik::Support::TypedDataSingleton<Orvik::Support::SqlTypeMetadataFactory>::GetOrDefault()
        .CreateNewSqlTypeMetadata(in_sqlType, false, 0);
}

int64_t DefaultColumnSize(int16_t in_sqlType)
{
    return Types().GetDefaultColumnSize(in_sqlType, false);
}

// Approximate numerics report their precision in bits (24 for SQL_REAL, 53 for the others), which
// is why WriteRadix gives them 2. Wide varchar gets no length from the server, so the connection's
// maximum stands in. Both timestamp codes are tested because the SQL type depends on the ODBC
// version.
int64_t ColumnSize(int16_t in_sqlType, uint32_t in_maxColumnSize)
{
    if (Types().IsApproximateNumericType(in_sqlType))
    {
        return in_sqlType == SQL_REAL ? 24 : 53;
    }
    if (in_sqlType == SQL_WVARCHAR)
    {
        return in_maxColumnSize;
    }
    return in_sqlType == SQL_TIMESTAMP || in_sqlType == SQL_TYPE_TIMESTAMP ? TIMESTAMP_COLUMN_SIZE
                                                                           : DefaultColumnSize(in_sqlType);
}

// The bytes of the longest value of a column of the type (BUFFER_LENGTH and CHAR_OCTET_LENGTH):
// for text, those of a value of the column size, which is in characters.
int64_t OctetLength(int16_t in_sqlType, uint32_t in_maxColumnSize)
{
    const int64_t columnSize = ColumnSize(in_sqlType, in_maxColumnSize);
    // The column size is narrowed to 32 bits for the type metadata, so for wide varchar the octet
    // length follows the connection's maximum column size.
    return static_cast<int64_t>(DefaultMetadata(in_sqlType)->GetTransferOctetLength(static_cast<uint32_t>(columnSize)));
}

// Always answers false after writing, so each case can return its result directly.
bool WriteNumber(int64_t in_value, SqlData& io_target)
{
    PeltaCatalogValue::WriteInteger(in_value, io_target);
    return false;
}

bool WriteDecimalDigits(int16_t in_sqlType, SqlData& io_target)
{
    // Timestamps report their default fractional-second precision as their decimal digits.
    if (in_sqlType == SQL_TIMESTAMP || in_sqlType == SQL_TYPE_TIMESTAMP)
    {
        return WriteNumber(DefaultMetadata(in_sqlType)->GetPrecision(), io_target);
    }
    // Integers are tested before exact numerics, so they always get 0 whatever the exact-numeric
    // test says of them.
    if (Types().IsIntegerType(in_sqlType))
    {
        return WriteNumber(0, io_target);
    }
    if (Types().IsExactNumericType(in_sqlType))
    {
        return WriteNumber(DefaultMetadata(in_sqlType)->GetScale(), io_target);
    }
    return PeltaCatalogValue::WriteNull(io_target);
}

bool WriteRadix(int16_t in_sqlType, SqlData& io_target)
{
    if (Types().IsApproximateNumericType(in_sqlType))
    {
        return WriteNumber(2, io_target);
    }
    if (Types().IsIntegerType(in_sqlType) || Types().IsExactNumericType(in_sqlType))
    {
        return WriteNumber(10, io_target);
    }
    return PeltaCatalogValue::WriteNull(io_target);
}

} // namespace

PeltaColumnsMetadataSource::PeltaColumnsMetadataSource(Orvik::DSI::DSIStatement* in_statement,
                                                       const Orvik::DSI::DSIMetadataRestrictions& in_restrictions,
                                                       const uint32_t& in_maxColumnSize,
                                                       bool in_isODBC3)
    : PeltaQueryMetadataSource(in_statement, in_restrictions), m_maxColumnSize(in_maxColumnSize), m_isODBC3(in_isODBC3)
{
    // The query runs here, so every later GetMetadata reads whichever row the result set currently
    // stands on.
    ExecuteQuery(PeltaCatalogQuery::WithRestrictions(QUERY, in_restrictions));
}

bool PeltaColumnsMetadataSource::GetMetadata(int32_t in_tag, SqlData& io_target, int64_t in_offset, int64_t in_maxLength)
{
    using namespace Orvik::DSI;
    // The type is parsed from the current row's text on every call, even for tags that never use
    // it.
    const uint32_t typeId = PeltaTypeUtilities::GetTypeIdFromName(GetResult().GetColumnText(DATA_TYPE_COLUMN));
    const int16_t sqlType = PeltaTypeUtilities::GetSqlType(typeId, m_isODBC3);
    switch (in_tag)
    {
    // Every row reports the same fixed catalog name, whatever the server holds.
    case DSI_TAG_TABLE_CAT: return PeltaCatalogValue::WriteText(PELTA_NAME, io_target, in_offset, in_maxLength);
    case DSI_TAG_TABLE_SCHEM: return ReadColumn(SCHEMA_NAME_COLUMN, io_target, in_offset, in_maxLength);
    case DSI_TAG_TABLE_NAME: return ReadColumn(TABLE_NAME_COLUMN, io_target, in_offset, in_maxLength);
    case DSI_TAG_COLUMN_NAME: return ReadColumn(COLUMN_NAME_COLUMN, io_target, in_offset, in_maxLength);
    case DSI_TAG_ORDINAL_POSITION: return ReadColumn(ORDINAL_POSITION_COLUMN, io_target, in_offset, in_maxLength);
    case DSI_TAG_NULLABLE: return WriteNumber(NULLABLE_UNKNOWN, io_target);
    case DSI_TAG_IS_NULLABLE: return PeltaCatalogValue::WriteText("", io_target, in_offset, in_maxLength);
    case DSI_TAG_REMARKS:
    case DSI_TAG_COLUMN_DEF: return PeltaCatalogValue::WriteNull(io_target);
    case DSI_TAG_USER_DATA_TYPE: return WriteNumber(0, io_target);
    default: return WriteTypeAttribute(in_tag, typeId, sqlType, io_target, in_offset, in_maxLength);
    }
}

bool PeltaColumnsMetadataSource::WriteTypeAttribute(int32_t in_tag,
                                                    uint32_t in_typeId,
                                                    int16_t in_sqlType,
                                                    SqlData& io_target,
                                                    int64_t in_offset,
                                                    int64_t in_maxLength)
{
    using namespace Orvik::DSI;
    switch (in_tag)
    {
    case DSI_TAG_DATA_TYPE:
    case DSI_TAG_SQL_DATA_TYPE: return WriteNumber(in_sqlType, io_target);
    case DSI_TAG_TYPE_NAME:
        return PeltaCatalogValue::WriteText(PeltaTypeUtilities::GetTypeName(in_typeId), io_target, in_offset, in_maxLength);
    case DSI_TAG_COLUMN_SIZE: return WriteNumber(ColumnSize(in_sqlType, m_maxColumnSize), io_target);
    case DSI_TAG_BUFFER_LENGTH: return WriteNumber(OctetLength(in_sqlType, m_maxColumnSize), io_target);
    case DSI_TAG_DECIMAL_DIGITS: return WriteDecimalDigits(in_sqlType, io_target);
    case DSI_TAG_NUM_PREC_RADIX: return WriteRadix(in_sqlType, io_target);
    case DSI_TAG_SQL_DATETIME_SUB:
        // Other types have no subcode, so they get null.
        return Types().IsDatetimeType(in_sqlType) || Types().IsIntervalType(in_sqlType)
            ? WriteNumber(SqlTypeUtilities::GetDatetimeIntervalCode(in_sqlType), io_target)
            : PeltaCatalogValue::WriteNull(io_target);
    case DSI_TAG_CHAR_OCTET_LENGTH:
        // Only character and binary columns have an octet length here; for them it equals
        // BUFFER_LENGTH.
        if (!Types().IsCharacterOrBinaryType(in_sqlType))
        {
            return PeltaCatalogValue::WriteNull(io_target);
        }
        return WriteNumber(OctetLength(in_sqlType, m_maxColumnSize), io_target);
    // A tag that neither switch knows ends in an exception rather than a value.
    default: PeltaCatalogValue::ThrowBadTag(in_tag);
    }
}

} // namespace Pelta
