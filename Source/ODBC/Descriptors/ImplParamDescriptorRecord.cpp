/*
 * Holds one parameter record of the implementation parameter descriptor. Some fields live in
 * members (type, interval code, parameter type, nullability, case sensitivity, name), and the
 * sizes live in a SqlTypeMetadata that a shared factory creates and retypes. Read derives each
 * field, choosing between precision, scale and column size by the kind of type. Write routes a
 * field to a member, to SetConciseType or to WriteMetadataField, then marks the record modified.
 * The metadata is retyped only when the type really changes, and CheckConsistency runs when
 * SQL_DESC_DATA_PTR is written.
 */
#include "ODBC/Descriptors/ImplParamDescriptorRecord.h"

#include "ODBC/Descriptors/DescriptorFields.h"
#include "ODBC/Descriptors/DescriptorTypes.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypedDataSingleton.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const SqlTypeMetadataFactory& GetFactory()
{
    // Every retyping and signedness change of the metadata goes through this one factory.
    return TypedDataSingleton<SqlTypeMetadataFactory>::GetOrDefault();
}

// Sizes are kept narrower than the fields that set them: a larger value stops at the largest
// one rather than wrapping into a small one, as a precision does (DescriptorFields::ToInt16).
uint32_t ToColumnSize(int64_t in_value)
{
    // For example, -5 becomes 0, 300 stays 300, and 5,000,000,000 becomes 4,294,967,295.
    return static_cast<uint32_t>(std::clamp<int64_t>(in_value, 0, std::numeric_limits<uint32_t>::max()));
}

DescriptorFieldValue Flag(bool in_isSet)
{
    return DescriptorFieldValue::Integer(in_isSet ? 1 : 0);
}

} // namespace

// A new record starts as a nullable, unnamed input parameter with an empty name and verbose type
// SQL_C_DEFAULT; each record gets its own metadata.
ImplParamDescriptorRecord::ImplParamDescriptorRecord(int16_t in_parameterNumber)
    : m_type(SQL_C_DEFAULT),
      m_metadata(GetFactory().CreateNewSqlTypeMetadata(0, false, 0)),
      m_parameterType(SQL_PARAM_INPUT),
      m_nullable(SQL_NULLABLE),
      m_name(u""),
      m_unnamed(SQL_UNNAMED),
      m_parameterNumber(in_parameterNumber)
{
}

ImplParamDescriptorRecord::~ImplParamDescriptorRecord() = default;

DescriptorFieldValue ImplParamDescriptorRecord::Read(int16_t in_field) const
{
    const SqlTypeMetadata& metadata = *m_metadata;
    const int64_t columnSize = metadata.GetStoredColumnSize();
    // These are the types whose SQL_DESC_PRECISION comes from the metadata's precision; all others
    // report the stored column size.
    const bool hasPrecision = metadata.IsApproximateNumeric() || metadata.IsExactNumeric() || IsDatetimeOrInterval();
    switch (in_field)
    {
    case SQL_DESC_CONCISE_TYPE:
        return DescriptorFieldValue::Integer(metadata.GetConciseType());
    case SQL_DESC_TYPE:
        return DescriptorFieldValue::Integer(m_type);
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        return DescriptorFieldValue::Integer(m_intervalCode);
    case SQL_DESC_LENGTH:
        return DescriptorFieldValue::Integer(metadata.GetColumnSize(metadata.GetStoredColumnSize()));
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        // Exact numerics report their precision and every other type reports the stored column
        // size. For a non-numeric type, a value written to this field, which sets the column size,
        // reads back unchanged.
        return DescriptorFieldValue::Integer(metadata.IsExactNumeric() ? metadata.GetPrecision() : columnSize);
    case SQL_DESC_PRECISION:
        return DescriptorFieldValue::Integer(hasPrecision ? metadata.GetPrecision() : columnSize);
    case SQL_DESC_SCALE:
        // WriteMetadataField keeps scale and precision equal for datetime and interval types, so
        // their scale reads the precision.
        return DescriptorFieldValue::Integer(IsDatetimeOrInterval() ? metadata.GetPrecision() : metadata.GetScale());
    case SQL_DESC_OCTET_LENGTH:
        return DescriptorFieldValue::Integer(static_cast<int64_t>(metadata.GetOctetLength()));
    case SQL_DESC_UNSIGNED:
        return Flag(metadata.IsUnsigned());
    case SQL_DESC_FIXED_PREC_SCALE:
        return Flag(metadata.IsFixedPrecScale());
    case SQL_DESC_NUM_PREC_RADIX:
        return DescriptorFieldValue::Integer(metadata.GetNumPrecRadix());
    case SQL_DESC_TYPE_NAME:
        return DescriptorFieldValue::Text(metadata.GetTypeName());
    case SQL_DESC_LOCAL_TYPE_NAME:
        return DescriptorFieldValue::Text(metadata.GetLocalTypeName());
    case DescriptorFields::ENCODING:
        return DescriptorFieldValue::Integer(metadata.GetEncoding());
    case DescriptorFields::DRIVER_ATTRIBUTE:
        return DescriptorFieldValue::Integer(metadata.GetDriverAttributeValue());
    case SQL_DESC_PARAMETER_TYPE:
        return DescriptorFieldValue::Integer(m_parameterType);
    case SQL_DESC_NULLABLE:
        return DescriptorFieldValue::Integer(m_nullable);
    case SQL_DESC_CASE_SENSITIVE:
        return DescriptorFieldValue::Integer(m_caseSensitive);
    case SQL_DESC_UNNAMED:
        return DescriptorFieldValue::Integer(m_unnamed);
    case SQL_DESC_NAME:
        return DescriptorFieldValue::Text(m_name);
    default:
        // Fields not listed, such as SQL_DESC_DATA_PTR, cannot be read from a record.
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_FIELD, ODBC_COMPONENT_ID, u"InvalidDescFieldIdent", -1, -1);
    }
}

void ImplParamDescriptorRecord::Write(int16_t in_field, const DescriptorFieldValue& in_value)
{
    // Every field uses m_integer except SQL_DESC_NAME, which takes m_text.
    const int64_t value = in_value.m_integer;
    switch (in_field)
    {
    case SQL_DESC_CONCISE_TYPE:
        SetConciseType(static_cast<int16_t>(value));
        break;
    case SQL_DESC_TYPE:
        // The conversion uses the interval code held now, so for SQL_DATETIME or SQL_INTERVAL the
        // code must be written first. The result then goes through SetConciseType like
        // SQL_DESC_CONCISE_TYPE.
        SetConciseType(
            DescriptorTypes::GetConciseTypeForType(DescriptorKind::IPD, static_cast<int16_t>(value), m_intervalCode));
        break;
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        // The code is only stored; the concise type is not derived from it until SQL_DESC_TYPE is
        // written.
        m_intervalCode = static_cast<int16_t>(value);
        break;
    case SQL_DESC_DATA_PTR:
        // The pointer itself is not kept on this record; writing it only triggers the consistency
        // check.
        CheckConsistency();
        break;
    case SQL_DESC_UNSIGNED:
        // Any value other than 1, including 2, clears the flag.
        GetFactory().SetUnsigned(*m_metadata, value == 1);
        break;
    case SQL_DESC_PARAMETER_TYPE:
        m_parameterType = static_cast<int16_t>(value);
        break;
    case SQL_DESC_NULLABLE:
        m_nullable = static_cast<int16_t>(value);
        break;
    case SQL_DESC_CASE_SENSITIVE:
        m_caseSensitive = static_cast<int32_t>(value);
        break;
    case SQL_DESC_UNNAMED:
        m_unnamed = static_cast<int16_t>(value);
        break;
    case SQL_DESC_NAME:
        m_name = in_value.m_text;
        break;
    default:
        WriteMetadataField(in_field, value);
        break;
    }
    // This line is reached only when the write did not throw, so a refused value leaves the record
    // unmodified.
    m_isModified = true;
}

void ImplParamDescriptorRecord::CheckConsistency() const
{
    // Checks that the concise type, verbose type and interval code agree, then validates the
    // metadata itself.
    DescriptorTypes::CheckTypes(DescriptorKind::IPD, m_metadata->GetConciseType(), m_type, m_intervalCode);
    DescriptorTypes::Validate(*m_metadata);
}

void ImplParamDescriptorRecord::SetConciseType(int16_t in_conciseType)
{
    // The check comes before any change, so a refused concise type leaves every member as it was.
    DescriptorTypes::CheckConciseType(DescriptorKind::IPD, in_conciseType);
    const int16_t type = DescriptorTypes::GetVerboseType(in_conciseType);
    const int16_t intervalCode = DescriptorTypes::GetIntervalCode(in_conciseType);
    // The same type again keeps what the application set for it.
    if (type != m_type || intervalCode != m_intervalCode || in_conciseType != m_metadata->GetConciseType())
    {
        // This is the only place the metadata changes type. Repeating the current type skips it,
        // so lengths and precision written earlier survive, while m_type and m_intervalCode are
        // reassigned either way.
        GetFactory().SetSqlType(in_conciseType, *m_metadata);
    }
    m_type = type;
    m_intervalCode = intervalCode;
}

bool ImplParamDescriptorRecord::IsDatetimeOrInterval() const
{
    // The test uses the verbose type, so every datetime or interval concise type counts.
    return m_type == SQL_DATETIME || m_type == SQL_INTERVAL;
}

void ImplParamDescriptorRecord::WriteMetadataField(int16_t in_field, int64_t in_value)
{
    SqlTypeMetadata& metadata = *m_metadata;
    switch (in_field)
    {
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        // Sets the column size, then the length rules below run with the same value.
        metadata.SetColumnSize(ToColumnSize(in_value));
        // The rest as for the length.
        [[fallthrough]];
    case SQL_DESC_LENGTH:
        // Interval types keep the value as their length-or-interval-precision; every other type
        // keeps it as the column size.
        if (m_type == SQL_INTERVAL)
        {
            metadata.SetLengthOrIntervalPrecision(static_cast<uint64_t>(in_value));
        }
        else
        {
            metadata.SetColumnSize(ToColumnSize(in_value));
        }
        // For example, LENGTH 50 on a character type sets both the column size and the precision
        // to 50. Floating-point, datetime and interval types keep their precision.
        if (!IsDatetimeOrInterval() && !metadata.IsApproximateNumeric())
        {
            // ToInt16 stops at the largest int16_t instead of wrapping.
            metadata.SetPrecision(DescriptorFields::ToInt16(in_value));
        }
        break;
    case SQL_DESC_PRECISION:
        // The precision of a floating-point type is fixed by the type.
        if (metadata.IsApproximateNumeric())
        {
            break;
        }
        metadata.SetPrecision(DescriptorFields::ToInt16(in_value));
        if (IsDatetimeOrInterval())
        {
            // For datetime and interval types the precision also becomes the scale; other types
            // also take it as the column size, so PRECISION 10 on a decimal sets both to 10.
            metadata.SetScale(DescriptorFields::ToInt16(in_value));
        }
        else
        {
            metadata.SetColumnSize(ToColumnSize(in_value));
        }
        break;
    case SQL_DESC_SCALE:
        metadata.SetScale(DescriptorFields::ToInt16(in_value));
        if (IsDatetimeOrInterval())
        {
            // Mirrors the precision case, so scale and precision stay equal for datetime and
            // interval types.
            metadata.SetPrecision(DescriptorFields::ToInt16(in_value));
        }
        break;
    case SQL_DESC_OCTET_LENGTH:
        // Stored as given, although PopulateFromDataEngine later recomputes it from the column
        // size.
        metadata.SetOctetLength(static_cast<uint64_t>(in_value));
        break;
    default:
        // Radix, names, encoding and the driver's attribute come with the type.
        throw ODBCInternalException(u"ReadOnlyDescField");
    }
}

} // namespace ODBC
} // namespace Orvik
