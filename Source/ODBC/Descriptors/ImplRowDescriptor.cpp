/*
 * Serves the implementation row descriptor, which stores no records. Each record field is computed
 * on every read from the statement's current columns, obtained through IRowDescriptorOwner, and
 * from each column's SQL type metadata. ReadRecordField finds the field's rule in FIELD_RULES,
 * checks the record number against the column count and applies the rule to that column. GetLock
 * returns the statement lock, and GetDescribedColumns is asked on each read, so an only-allocated
 * statement gives a function-sequence error. Only the array-status and rows-processed pointers can
 * be written; copying, making or dropping records is refused.
 */
#include "ODBC/Descriptors/ImplRowDescriptor.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "ODBC/Descriptors/DescriptorTypes.h"
#include "ODBC/Descriptors/IRowDescriptorOwner.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/CriticalSectionLock.h"
#include "Support/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

using DSI::IColumn;
using Value = DescriptorFieldValue;

// How each field derives from the column c and its SQL type metadata m; "column size" is the
// size the column reports.
typedef Value (*FieldRule)(const IColumn& c, const SqlTypeMetadata& m);

Value Flag(bool in_isSet)
{
    return Value::Integer(in_isSet ? 1 : 0);
}

Value Text(void (IColumn::*in_getter)(orvik_wstring&) const, const IColumn& c)
{
    orvik_wstring text;
    (c.*in_getter)(text);
    return Value::Text(std::move(text));
}

// A column attribute outside the values ODBC defines for it.
Value Enumerated(const char16_t* in_field, int32_t in_value, int32_t in_largest)
{
    // For example, a nullable value of 3 exceeds SQL_NULLABLE_UNKNOWN (2) and throws with the
    // field name and "3".
    if (in_value < 0 || in_value > in_largest)
    {
        throw ODBCInternalException(u"DescFieldValueNotSupported",
                                    {in_field, NumberConverter::ConvertInt32ToWString(in_value)});
    }
    return Value::Integer(in_value);
}

Value ConciseType(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetConciseType());
}

Value VerboseType(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(DescriptorTypes::GetVerboseType(m.GetConciseType()));
}

Value IntervalCode(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(DescriptorTypes::GetIntervalCode(m.GetConciseType()));
}

// Applications size the buffers they bind from this, so a text column gives the bytes of its
// longest value, not its characters.
Value OctetLength(const IColumn& c, const SqlTypeMetadata& m)
{
    // The same rule also answers the ODBC 2 SQL_COLUMN_LENGTH in FIELD_RULES.
    return Value::Integer(static_cast<int64_t>(m.GetTransferOctetLength(c.GetColumnSize())));
}

Value ColumnPrecision(const IColumn& c, const SqlTypeMetadata& m)
{
    // This serves SQL_COLUMN_PRECISION and SQL_DESC_DATETIME_INTERVAL_PRECISION. Exact numerics
    // give their precision, intervals the size kept in their metadata, and other types the size
    // the column reports.
    if (m.IsExactNumeric())
    {
        return Value::Integer(m.GetPrecision());
    }
    return Value::Integer(m.IsInterval() ? m.GetStoredColumnSize() : c.GetColumnSize());
}

Value Scale(const IColumn&, const SqlTypeMetadata& m)
{
    // Time and interval types report their precision as the scale; all others report the
    // metadata's scale.
    return Value::Integer((m.IsTime() || m.IsInterval()) ? m.GetPrecision() : m.GetScale());
}

Value Length(const IColumn& c, const SqlTypeMetadata& m)
{
    // Exact numerics give their precision as the length, and every other type gives the column's
    // reported size.
    return Value::Integer(m.IsExactNumeric() ? m.GetPrecision() : static_cast<int64_t>(c.GetColumnSize()));
}

Value Precision(const IColumn& c, const SqlTypeMetadata& m)
{
    const bool hasPrecision = m.IsApproximateNumeric() || m.IsExactNumeric() || m.IsTime() || m.IsInterval();
    // Types with a precision of their own report it; the rest, such as character types, report the
    // column size.
    return Value::Integer(hasPrecision ? m.GetPrecision() : static_cast<int64_t>(c.GetColumnSize()));
}

Value DisplaySize(const IColumn& c, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetDisplaySize(c.GetColumnSize()));
}

Value Unsigned(const IColumn&, const SqlTypeMetadata& m)
{
    return Flag(m.IsUnsigned());
}

Value FixedPrecScale(const IColumn&, const SqlTypeMetadata& m)
{
    return Flag(m.IsFixedPrecScale());
}

Value Updatable(const IColumn& c, const SqlTypeMetadata&)
{
    // The value must lie between 0 and SQL_ATTR_READWRITE_UNKNOWN.
    return Enumerated(u"SQL_DESC_UPDATABLE", c.GetUpdatable(), SQL_ATTR_READWRITE_UNKNOWN);
}

Value AutoUnique(const IColumn& c, const SqlTypeMetadata&)
{
    return Flag(c.IsAutoUnique());
}

Value CaseSensitive(const IColumn& c, const SqlTypeMetadata&)
{
    return Flag(c.IsCaseSensitive());
}

Value Searchable(const IColumn& c, const SqlTypeMetadata&)
{
    return Enumerated(u"SQL_DESC_SEARCHABLE", c.GetSearchable(), SQL_PRED_SEARCHABLE);
}

Value Nullable(const IColumn& c, const SqlTypeMetadata&)
{
    return Enumerated(u"SQL_DESC_NULLABLE", c.GetNullable(), SQL_NULLABLE_UNKNOWN);
}

Value TypeName(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Text(m.GetTypeName());
}

Value LiteralPrefix(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Text(m.GetLiteralPrefix());
}

Value LiteralSuffix(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Text(m.GetLiteralSuffix());
}

Value LocalTypeName(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Text(m.GetLocalTypeName());
}

Value Label(const IColumn& c, const SqlTypeMetadata&)
{
    return Text(&IColumn::GetLabel, c);
}

Value BaseColumnName(const IColumn& c, const SqlTypeMetadata&)
{
    return Text(&IColumn::GetName, c);
}

Value TableName(const IColumn& c, const SqlTypeMetadata&)
{
    return Text(&IColumn::GetTableName, c);
}

Value SchemaName(const IColumn& c, const SqlTypeMetadata&)
{
    return Text(&IColumn::GetSchemaName, c);
}

Value CatalogName(const IColumn& c, const SqlTypeMetadata&)
{
    return Text(&IColumn::GetCatalogName, c);
}

Value Name(const IColumn& c, const SqlTypeMetadata&)
{
    // An unnamed column gives an empty name, whereas BaseColumnName returns GetName regardless.
    return c.IsUnnamed() ? Value::Text(orvik_wstring(u"")) : Text(&IColumn::GetName, c);
}

Value Unnamed(const IColumn& c, const SqlTypeMetadata&)
{
    return Value::Integer(c.IsUnnamed() ? SQL_UNNAMED : SQL_NAMED);
}

Value Radix(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetNumPrecRadix());
}

Value DataSourceType(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetDriverTypeNumber());
}

Value Encoding(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetEncoding());
}

Value DriverAttribute(const IColumn&, const SqlTypeMetadata& m)
{
    return Value::Integer(m.GetDriverAttributeValue());
}

// Several identifiers share a rule in the table below. SQL_COLUMN_LENGTH, SQL_COLUMN_PRECISION and
// SQL_COLUMN_SCALE use the rules of the fields beside them, and both table-name fields read
// GetTableName.
struct FieldRuleRow
{
    int16_t m_field;
    FieldRule m_rule;
};

// Every record field of the IRD, one a row.
constexpr FieldRuleRow FIELD_RULES[] = {
    {SQL_DESC_CONCISE_TYPE, &ConciseType},
    {SQL_DESC_TYPE, &VerboseType},
    {SQL_DESC_DATETIME_INTERVAL_CODE, &IntervalCode},
    {SQL_COLUMN_LENGTH, &OctetLength},
    {SQL_DESC_OCTET_LENGTH, &OctetLength},
    {SQL_COLUMN_PRECISION, &ColumnPrecision},
    {SQL_DESC_DATETIME_INTERVAL_PRECISION, &ColumnPrecision},
    {SQL_COLUMN_SCALE, &Scale},
    {SQL_DESC_SCALE, &Scale},
    {SQL_DESC_LENGTH, &Length},
    {SQL_DESC_PRECISION, &Precision},
    {SQL_DESC_DISPLAY_SIZE, &DisplaySize},
    {SQL_DESC_UNSIGNED, &Unsigned},
    {SQL_DESC_FIXED_PREC_SCALE, &FixedPrecScale},
    {SQL_DESC_UPDATABLE, &Updatable},
    {SQL_DESC_AUTO_UNIQUE_VALUE, &AutoUnique},
    {SQL_DESC_CASE_SENSITIVE, &CaseSensitive},
    {SQL_DESC_SEARCHABLE, &Searchable},
    {SQL_DESC_NULLABLE, &Nullable},
    {SQL_DESC_TYPE_NAME, &TypeName},
    {SQL_DESC_LITERAL_PREFIX, &LiteralPrefix},
    {SQL_DESC_LITERAL_SUFFIX, &LiteralSuffix},
    {SQL_DESC_LOCAL_TYPE_NAME, &LocalTypeName},
    {SQL_DESC_LABEL, &Label},
    {SQL_DESC_BASE_COLUMN_NAME, &BaseColumnName},
    {SQL_DESC_TABLE_NAME, &TableName},
    {SQL_DESC_BASE_TABLE_NAME, &TableName},
    {SQL_DESC_SCHEMA_NAME, &SchemaName},
    {SQL_DESC_CATALOG_NAME, &CatalogName},
    {SQL_DESC_NAME, &Name},
    {SQL_DESC_UNNAMED, &Unnamed},
    {SQL_DESC_NUM_PREC_RADIX, &Radix},
    {DescriptorFields::DATA_SOURCE_TYPE, &DataSourceType},
    {DescriptorFields::ENCODING, &Encoding},
    {DescriptorFields::DRIVER_ATTRIBUTE, &DriverAttribute},
};

FieldRule FindRule(int16_t in_field)
{
    // Scans the 35 rows linearly and returns the first match. An unknown field raises the
    // invalid-field error.
    for (const FieldRuleRow& row : FIELD_RULES)
    {
        if (row.m_field == in_field)
        {
            return row.m_rule;
        }
    }
    throw ErrorException(DIAG_INVALID_DESCRIPTOR_FIELD, ODBC_COMPONENT_ID, u"InvalidDescFieldIdent", -1, -1);
}

[[noreturn]] void ThrowCannotModify()
{
    // Raised for every modifying call except writes to the two header pointers.
    throw ErrorException(DIAG_CANNOT_MODIFY_IRD, ODBC_COMPONENT_ID, u"CannotModImpRowDesc", -1, -1);
}

} // namespace

// io_owner is kept by reference, so the owner must outlive this descriptor.
ImplRowDescriptor::ImplRowDescriptor(HandleValue in_handle,
                                     IRowDescriptorOwner& io_owner,
                                     Connection* in_parentConnection,
                                     IMessageSource* in_messageSource,
                                     DSI::ILogger* in_log)
    : Descriptor(DescriptorKind::IRD, in_handle, SQL_DESC_ALLOC_AUTO, in_parentConnection, in_messageSource, in_log),
      m_owner(io_owner)
{
}

void ImplRowDescriptor::SetFieldValue(int16_t, int16_t in_field, const DescriptorFieldValue& in_value)
{
    CriticalSectionLock lock(GetLock());
    // These are the only header fields writable here. The record number is ignored.
    if (in_field != SQL_DESC_ARRAY_STATUS_PTR && in_field != SQL_DESC_ROWS_PROCESSED_PTR)
    {
        throw ODBCInternalException(u"CannotModImpRowDesc");
    }
    WriteHeaderField(in_field, in_value);
}

bool ImplRowDescriptor::HasRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    const DSI::IColumns* columns = nullptr;
    // Short-circuits: with nothing described the result is false before GetColumnCount, which
    // would otherwise raise the sequence error.
    return m_owner.GetDescribedColumns(columns) && in_recNumber >= 1 && in_recNumber <= GetColumnCount();
}

void ImplRowDescriptor::DropRecord(int16_t)
{
    throw ODBCInternalException(u"CannotDropRecOfImplRowDesc");
}

void ImplRowDescriptor::CopyFrom(Descriptor&)
{
    ThrowCannotModify();
}

CriticalSection& ImplRowDescriptor::GetLock()
{
    // The statement lock is used so that the columns cannot change under a read, and every lock of
    // this descriptor takes it.
    return m_owner.GetStatementLock();
}

DescriptorFieldValue ImplRowDescriptor::ReadHeaderField(int16_t in_field)
{
    if (in_field == SQL_DESC_COUNT)
    {
        // A result without columns has a count of 0, which applications read as such.
        return DescriptorFieldValue::Integer(GetColumnCount());
    }
    return Descriptor::ReadHeaderField(in_field);
}

DescriptorFieldValue ImplRowDescriptor::ReadRecordField(int16_t in_recNumber, int16_t in_field)
{
    // The checks run in a fixed order: an unknown field first, then the nothing-described error
    // from GetColumns, then the record number.
    const FieldRule rule = FindRule(in_field);
    const DSI::IColumns* columns = GetColumns();
    if (in_recNumber == 0)
    {
        // Record 0 is refused either way. With bookmarks on the state is a general error, and with
        // them off it is an invalid descriptor index.
        const DiagState state = m_owner.IsUsingBookmarks() ? DIAG_GENERAL_ERROR : DIAG_INVALID_DESCRIPTOR_INDEX;
        throw ErrorException(state, ODBC_COMPONENT_ID, u"BookmarkColumnNotSupported", -1, -1);
    }
    // When columns is null the count is 0, so every positive number ends here and the dereference
    // below never sees a null list. For example, record 3 with 2 columns gives NoDataException.
    if (in_recNumber < 0 || in_recNumber > GetColumnCount())
    {
        throw NoDataException(u"DescRecNotFound");
    }
    // Records count from 1 and columns from 0, so record 1 reads column 0.
    const IColumn& column = *columns->GetColumn(static_cast<uint16_t>(in_recNumber - 1));
    return rule(column, *column.GetMetadata());
}

void ImplRowDescriptor::MakeRecord(int16_t)
{
    ThrowCannotModify();
}

const DSI::IColumns* ImplRowDescriptor::GetColumns()
{
    const DSI::IColumns* columns = nullptr;
    // false means the statement is only allocated. A described result without columns returns true
    // with a null list.
    if (!m_owner.GetDescribedColumns(columns))
    {
        throw ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"StmtNotPrep", -1, -1);
    }
    return columns;
}

int16_t ImplRowDescriptor::GetColumnCount()
{
    const DSI::IColumns* columns = GetColumns();
    // ODBC numbers columns with 16-bit signed integers.
    const uint16_t count = columns != nullptr ? columns->GetCount() : 0;
    // For example, 40000 columns report 32767, and a null list reports 0.
    return static_cast<int16_t>(std::min<uint16_t>(count, std::numeric_limits<int16_t>::max()));
}

} // namespace ODBC
} // namespace Orvik
