/*
 * Keeps one constant table of every descriptor field the driver knows and answers questions about
 * a field identifier from it: value type, whether it is a header field, the access each descriptor
 * kind grants, and a name for logs. The table is written once as an X-macro and expanded into a
 * constexpr array. Each lookup scans that array with FindField, and each accessor returns a
 * neutral answer (NONE, false or "Unknown FieldIdentifier") for an identifier with no row.
 * FitToWidth and ToInt16 fit a 64-bit value into a field's width by clamping it, not by wrapping
 * it.
 */
#include "ODBC/Descriptors/DescriptorFields.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Orvik {
namespace ODBC {

namespace {

// Short names for the table's access columns.
constexpr DescriptorAccess NO = DescriptorAccess::NONE;
// These aliases keep each row's three access columns short enough to line up. They exist only
// inside this file.
constexpr DescriptorAccess R = DescriptorAccess::READ;
constexpr DescriptorAccess W = DescriptorAccess::WRITE;
constexpr DescriptorAccess RW = DescriptorAccess::READ_WRITE;

// Every field, one a row: the field, its value type, whether it is a header field, and what the
// application descriptors (ARD and APD), the IPD and the IRD let the application do with it.
// ROW names the field by its constant; NAMED gives the name (null: none) of a driver-defined one.
#define ORVIK_DESCRIPTOR_FIELD_TABLE(ROW, NAMED)                                         \
    ROW(SQL_DESC_ALLOC_TYPE, INT16, true, R, R, R)                                      \
    ROW(SQL_DESC_ARRAY_SIZE, UINT64, true, RW, NO, NO)                                  \
    ROW(SQL_DESC_ARRAY_STATUS_PTR, POINTER, true, RW, RW, RW)                           \
    ROW(SQL_DESC_BIND_OFFSET_PTR, POINTER, true, RW, NO, NO)                            \
    ROW(SQL_DESC_BIND_TYPE, UINT64, true, RW, NO, NO)                                   \
    ROW(SQL_DESC_COUNT, INT16, true, RW, RW, R)                                         \
    ROW(SQL_DESC_ROWS_PROCESSED_PTR, POINTER, true, NO, RW, RW)                         \
    ROW(SQL_DESC_TYPE, INT16, false, RW, RW, R)                                         \
    ROW(SQL_DESC_CONCISE_TYPE, INT16, false, RW, RW, R)                                 \
    ROW(SQL_DESC_DATETIME_INTERVAL_CODE, INT16, false, RW, RW, R)                       \
    ROW(SQL_DESC_DATETIME_INTERVAL_PRECISION, INT32, false, RW, RW, R)                  \
    ROW(SQL_DESC_LENGTH, UINT64, false, RW, RW, R)                                      \
    ROW(SQL_DESC_OCTET_LENGTH, INT64, false, RW, RW, R)                                 \
    ROW(SQL_DESC_PRECISION, INT16, false, RW, RW, R)                                    \
    ROW(SQL_DESC_SCALE, INT16, false, RW, RW, R)                                        \
    ROW(SQL_DESC_NUM_PREC_RADIX, INT32, false, R, R, R)                                 \
    ROW(SQL_DESC_DATA_PTR, POINTER, false, RW, W, NO)                                   \
    ROW(SQL_DESC_OCTET_LENGTH_PTR, POINTER, false, RW, NO, NO)                          \
    ROW(SQL_DESC_INDICATOR_PTR, POINTER, false, RW, NO, NO)                             \
    ROW(SQL_DESC_NAME, STRING, false, NO, RW, R)                                        \
    ROW(SQL_DESC_UNNAMED, INT16, false, NO, RW, R)                                      \
    ROW(SQL_DESC_PARAMETER_TYPE, INT16, false, NO, RW, NO)                              \
    ROW(SQL_DESC_NULLABLE, INT16, false, NO, R, R)                                      \
    ROW(SQL_DESC_UNSIGNED, INT16, false, NO, R, R)                                      \
    ROW(SQL_DESC_FIXED_PREC_SCALE, INT16, false, NO, R, R)                              \
    ROW(SQL_DESC_CASE_SENSITIVE, INT32, false, NO, R, R)                                \
    ROW(SQL_DESC_TYPE_NAME, STRING, false, NO, R, R)                                    \
    ROW(SQL_DESC_LOCAL_TYPE_NAME, STRING, false, NO, R, R)                              \
    ROW(SQL_COLUMN_LENGTH, INT64, false, NO, NO, R)                                     \
    ROW(SQL_COLUMN_PRECISION, INT32, false, NO, NO, R)                                  \
    ROW(SQL_COLUMN_SCALE, INT16, false, NO, NO, R)                                      \
    ROW(SQL_DESC_DISPLAY_SIZE, INT64, false, NO, NO, R)                                 \
    ROW(SQL_DESC_UPDATABLE, INT16, false, NO, NO, R)                                    \
    ROW(SQL_DESC_AUTO_UNIQUE_VALUE, INT32, false, NO, NO, R)                            \
    ROW(SQL_DESC_SEARCHABLE, INT16, false, NO, NO, R)                                   \
    ROW(SQL_DESC_TABLE_NAME, STRING, false, NO, NO, R)                                  \
    ROW(SQL_DESC_SCHEMA_NAME, STRING, false, NO, NO, R)                                 \
    ROW(SQL_DESC_CATALOG_NAME, STRING, false, NO, NO, R)                                \
    ROW(SQL_DESC_LABEL, STRING, false, NO, NO, R)                                       \
    ROW(SQL_DESC_BASE_COLUMN_NAME, STRING, false, NO, NO, R)                            \
    ROW(SQL_DESC_BASE_TABLE_NAME, STRING, false, NO, NO, R)                             \
    ROW(SQL_DESC_LITERAL_PREFIX, STRING, false, NO, NO, R)                              \
    ROW(SQL_DESC_LITERAL_SUFFIX, STRING, false, NO, NO, R)                              \
    ROW(SQL_DESC_ROWVER, INT16, false, NO, NO, NO)                                      \
    NAMED(DescriptorFields::DATA_SOURCE_TYPE, "SQL_DESC_DATA_SOURCE_TYPE", INT16, false, NO, NO, R) \
    NAMED(DescriptorFields::ENCODING, nullptr, INT32, false, RW, R, R)                  \
    NAMED(DescriptorFields::DRIVER_ATTRIBUTE, nullptr, INT16, false, NO, R, R)

// One expanded table row. The three access entries follow the enum order of DescriptorKind, so a
// kind can index them directly.
struct FieldRow
{
    int16_t m_field;
    // This is null for driver-defined rows given no name, such as ENCODING and DRIVER_ATTRIBUTE.
    // GetName replaces null with its fallback text.
    const char* m_name;
    DescriptorValueType m_valueType;
    bool m_isHeader;
    DescriptorAccess m_access[3]; // indexed by DescriptorKind
};

// Each expansion ends in a comma, so the rows run together into a single array initializer. The
// trailing comma after the last row is legal in C++.
#define ORVIK_NAMED_FIELD_ROW(field, name, type, header, app, ipd, ird) \
    {field, name, DescriptorValueType::type, header, {app, ipd, ird}},
// A standard field takes its log name from its own constant by stringification. For example,
// SQL_DESC_COUNT gets the name "SQL_DESC_COUNT".
#define ORVIK_FIELD_ROW(field, type, header, app, ipd, ird) \
    ORVIK_NAMED_FIELD_ROW(field, #field, type, header, app, ipd, ird)

// The array is constexpr, so it is built at compile time and needs no start-up initialisation.
constexpr FieldRow FIELDS[] = {ORVIK_DESCRIPTOR_FIELD_TABLE(ORVIK_FIELD_ROW, ORVIK_NAMED_FIELD_ROW)};

#undef ORVIK_FIELD_ROW
#undef ORVIK_NAMED_FIELD_ROW

// The scan is linear and returns the first row whose identifier matches. If an identifier appeared
// twice, every accessor would see only the earlier row.
const FieldRow* FindField(int16_t in_field)
{
    for (const FieldRow& row : FIELDS)
    {
        if (row.m_field == in_field)
        {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

DescriptorValueType DescriptorFields::GetValueType(int16_t in_field)
{
    const FieldRow* row = FindField(in_field);
    // An unknown identifier gives NONE, which callers treat as "not a field".
    return row != nullptr ? row->m_valueType : DescriptorValueType::NONE;
}

bool DescriptorFields::IsStringField(int16_t in_field)
{
    return GetValueType(in_field) == DescriptorValueType::STRING;
}

bool DescriptorFields::IsHeader(int16_t in_field)
{
    const FieldRow* row = FindField(in_field);
    return row != nullptr && row->m_isHeader;
}

DescriptorAccess DescriptorFields::GetAccess(int16_t in_field, DescriptorKind in_kind)
{
    const FieldRow* row = FindField(in_field);
    // The kind is cast to its enum position: APP is 0, IPD is 1 and IRD is 2. For example,
    // SQL_DESC_DATA_PTR on the IPD yields W, while SQL_DESC_ROWVER yields NO for every kind.
    return row != nullptr ? row->m_access[static_cast<int>(in_kind)] : DescriptorAccess::NONE;
}

const char* DescriptorFields::GetName(int16_t in_field)
{
    const FieldRow* row = FindField(in_field);
    // The fallback text also covers the named rows that carry a null name.
    return (row != nullptr && row->m_name != nullptr) ? row->m_name : "Unknown FieldIdentifier";
}

int64_t DescriptorFields::FitToWidth(int16_t in_field, int64_t in_value)
{
    // An identifier with no row reaches the default case, so its value passes through unchanged.
    switch (GetValueType(in_field))
    {
    case DescriptorValueType::INT16:
        // For example, SQL_DESC_PRECISION given 70000 becomes 32767, and given -40000 it becomes
        // -32768.
        return ToInt16(in_value);
    case DescriptorValueType::INT32:
        // For example, SQL_DESC_DATETIME_INTERVAL_PRECISION given 3000000000 becomes 2147483647.
        // It is clamped and not truncated, so the sign never flips.
        return std::clamp<int64_t>(in_value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    default:
        // UINT64, INT64, POINTER and STRING fields keep the full 64-bit value, and
        // SQL_DESC_ARRAY_SIZE is one example.
        return in_value;
    }
}

int16_t DescriptorFields::ToInt16(int64_t in_value)
{
    // Because the value is clamped first, the narrowing cast can never lose bits. For example,
    // 100000 becomes 32767, not the wrapped value -31072.
    return static_cast<int16_t>(
        std::clamp<int64_t>(in_value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

} // namespace ODBC
} // namespace Orvik
