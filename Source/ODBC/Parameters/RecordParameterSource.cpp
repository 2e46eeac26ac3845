/*
 * Adapts one implementation parameter descriptor record into the answers a DSI parameter source
 * gives. Type-related values (column size, precision, scale, radix, encoding, signedness, SQL
 * type) come from the record's SqlTypeMetadata. Name, parameter type, nullability and flag fields
 * are read with Read, and any ErrorException from a read or write is rethrown as a
 * DSI::CallbackException. Enumerated and 0/1 fields are checked before narrowing, so an unexpected
 * stored value throws instead of being passed on.
 */
#include "ODBC/Parameters/RecordParameterSource.h"

#include "DSI/CallbackException.h"
#include "ODBC/Descriptors/DescriptorFieldValue.h"
#include "ODBC/Descriptors/ImplParamDescriptor.h"
#include "ODBC/Descriptors/ImplParamDescriptorRecord.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Rethrows a support-layer ErrorException as a DSI::CallbackException with the same component,
// message key, row and column, so callers of the parameter source only ever see callback failures.
[[noreturn]] void ThrowAsCallback(const ErrorException& in_exception)
{
    throw DSI::CallbackException(in_exception.GetComponentId(), in_exception.GetMessageKey(),
                                 in_exception.GetRowNumber(), in_exception.GetColumnNumber());
}

// Thrown when a descriptor field holds a value outside the set its getter accepts; row and column
// are -1 because the failure is tied to no cell.
[[noreturn]] void ThrowUnrecognised()
{
    throw DSI::CallbackException(ODBC_COMPONENT_ID, u"DescFieldNotRecg", -1, -1);
}

} // namespace

// The modified flag is captured once here, so later changes to the record's flag, including the
// one WriteField makes, do not change what IsModified reports for this object.
RecordParameterSource::RecordParameterSource(ImplParamDescriptor& io_descriptor, ImplParamDescriptorRecord& io_record)
    : m_descriptor(io_descriptor), m_record(io_record), m_isModified(io_record.IsModified())
{
}

uint64_t RecordParameterSource::GetColumnSize()
{
    return m_record.GetMetadata().GetStoredColumnSize();
}

uint64_t RecordParameterSource::GetLength()
{
    // The length reported is the same stored column size that GetColumnSize returns.
    return GetColumnSize();
}

orvik_wstring RecordParameterSource::GetName()
{
    try
    {
        return m_record.Read(SQL_DESC_NAME).m_text;
    }
    catch (const ErrorException& e)
    {
        // ThrowAsCallback is [[noreturn]], so the catch never falls off the end of this
        // value-returning method; the same holds in ReadInteger.
        ThrowAsCallback(e);
    }
}

int32_t RecordParameterSource::GetNumPrecRadix()
{
    return m_record.GetMetadata().GetNumPrecRadix();
}

int16_t RecordParameterSource::GetInputOutputType()
{
    const int64_t type = ReadInteger(SQL_DESC_PARAMETER_TYPE);
    // Only the three ODBC parameter kinds pass. Any other stored value, for example 0, throws
    // "InvalidParameterType" rather than being narrowed to int16_t.
    if (type != SQL_PARAM_INPUT && type != SQL_PARAM_INPUT_OUTPUT && type != SQL_PARAM_OUTPUT)
    {
        throw DSI::CallbackException(ODBC_COMPONENT_ID, u"InvalidParameterType", -1, -1);
    }
    return static_cast<int16_t>(type);
}

int16_t RecordParameterSource::GetPrecision()
{
    return m_record.GetMetadata().GetPrecision();
}

int16_t RecordParameterSource::GetScale()
{
    return m_record.GetMetadata().GetScale();
}

EncodingType RecordParameterSource::GetEncoding()
{
    return m_record.GetMetadata().GetEncoding();
}

int16_t RecordParameterSource::GetSqlType()
{
    return m_record.GetMetadata().GetConciseType();
}

int16_t RecordParameterSource::GetNullable()
{
    const int64_t nullable = ReadInteger(SQL_DESC_NULLABLE);
    // Any value other than the three ODBC nullability codes throws "DescFieldNotRecg" before the
    // int64_t is narrowed to int16_t.
    if (nullable != SQL_NO_NULLS && nullable != SQL_NULLABLE && nullable != SQL_NULLABLE_UNKNOWN)
    {
        ThrowUnrecognised();
    }
    return static_cast<int16_t>(nullable);
}

bool RecordParameterSource::IsUnsigned()
{
    return m_record.GetMetadata().IsUnsigned();
}

uint16_t RecordParameterSource::GetParameterNumber()
{
    return static_cast<uint16_t>(m_record.GetParameterNumber());
}

bool RecordParameterSource::IsCaseSensitive()
{
    return ToFlag(ReadInteger(SQL_DESC_CASE_SENSITIVE));
}

bool RecordParameterSource::IsUnnamed()
{
    return ToFlag(ReadInteger(SQL_DESC_UNNAMED));
}

uint64_t RecordParameterSource::GetOctetLength()
{
    const SqlTypeMetadata& metadata = m_record.GetMetadata();
    // The octet length is derived from the stored column size by the metadata's transfer rule, so
    // it follows the same size that GetColumnSize reports.
    return metadata.GetTransferOctetLength(metadata.GetStoredColumnSize());
}

bool RecordParameterSource::IsModified()
{
    return m_isModified;
}

int64_t RecordParameterSource::ReadInteger(int16_t in_field)
{
    try
    {
        return m_record.Read(in_field).m_integer;
    }
    catch (const ErrorException& e)
    {
        ThrowAsCallback(e);
    }
}

void RecordParameterSource::WriteField(int16_t in_field, const DescriptorFieldValue& in_value)
{
    try
    {
        // The value is written through the owning descriptor, addressed by this record's parameter
        // number, and not on the record directly. The record's modified flag is cleared only if
        // that write does not throw.
        m_descriptor.SetFieldValue(m_record.GetParameterNumber(), in_field, in_value);
        m_record.SetModified(false);
    }
    catch (const ErrorException& e)
    {
        ThrowAsCallback(e);
    }
}

bool RecordParameterSource::ToFlag(int64_t in_value)
{
    // Only 0 and 1 are accepted: 0 gives false, 1 gives true, and any other value, such as 2 or
    // -1, throws "DescFieldNotRecg".
    if (in_value != 0 && in_value != 1)
    {
        ThrowUnrecognised();
    }
    return in_value == 1;
}

} // namespace ODBC
} // namespace Orvik
