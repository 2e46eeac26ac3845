/*
 * Turns SQLBindCol and SQLBindParameter arguments into descriptor records. BindColumn checks the
 * column number against SQL_MAX_COLUMNS_IN_SELECT and the current result's column count, then
 * writes or drops a record of the current ARD under its lock. BindParameter checks the C type, the
 * SQL type and the conversion between them. It then writes the buffer fields on the APD and the
 * SQL description on the IPD, and the SQL type decides which IPD fields receive the column size
 * and decimal digits. A binding that fails part way drops the record the call touched and
 * rethrows.
 */
#include "ODBC/States/StatementBinder.h"

#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResult.h"
#include "ODBC/Descriptors/AppDescriptorBase.h"
#include "ODBC/Descriptors/ImplParamDescriptor.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Queries/QueryManager.h"
#include "ODBC/States/StatementState.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"
#include "Support/TypedDataWrapper/SqlTypeUtilities.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include <sqlext.h>

#include <algorithm>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Builds the exception for diagnostic state in_state and message key in_key; every error in this
// file carries the ODBC component id.
ErrorException Error(DiagState in_state, const char16_t* in_key)
{
    return ErrorException(in_state, ODBC_COMPONENT_ID, in_key, -1, -1);
}

} // namespace

void StatementBinder::BindColumn(Statement& io_statement,
                                 SQLUSMALLINT in_column,
                                 SQLSMALLINT in_targetType,
                                 SQLPOINTER in_target,
                                 SQLLEN in_bufferLength,
                                 SQLLEN* in_lengthOrIndicator)
{
    // Column 0 is the bookmark column, which cannot be bound here.
    if (in_column == 0)
    {
        throw Error(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, u"BookmarkColumnNotSupported");
    }
    if (!TypeConversionInfo::IsSupportedCType(in_targetType))
    {
        throw Error(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, u"SqlCTypeNotSupported");
    }
    // A null target means unbind, so its buffer length goes unchecked; for example, (null, -5)
    // still unbinds.
    if (in_target != nullptr && in_bufferLength < 0)
    {
        throw Error(DIAG_INVALID_STRING_OR_BUFFER_LENGTH, u"InvalidStrOrBuffLen");
    }
    // The connection's maximum is read first; 0, or no value at all, means the connection sets no
    // limit.
    const AttributeData* maximumValue = io_statement.GetConnection().GetInfoProperty(SQL_MAX_COLUMNS_IN_SELECT);
    const uint32_t maximum = maximumValue != nullptr ? maximumValue->GetUInt16Value() : 0;
    bool isLimited = maximum != 0;
    uint32_t limit = maximum;
    // Once a query manager exists, the current result decides. A result set caps the column at
    // min(maximum, column count), so a maximum of 100 with 7 columns gives 7. Any other result, or
    // none, sets limit to 0 but leaves isLimited as the maximum set it. So with a maximum every
    // column is refused, and with maximum 0 any column is accepted.
    if (QueryManager* manager = io_statement.GetQueryManager())
    {
        DSI::IResult* result = manager->GetCurrentResult();
        if (result != nullptr && result->GetResultType() == DSI::DSI_RESULT_SET)
        {
            const DSI::IColumns* columns = result->GetSelectColumns();
            // Missing column metadata counts as zero columns, which puts every column number at or
            // above 1 out of range.
            const uint32_t count = columns != nullptr ? columns->GetCount() : 0;
            limit = maximum == 0 ? count : std::min(maximum, count);
            isLimited = true;
        }
        else
        {
            limit = 0;
        }
    }
    if (isLimited && in_column > limit)
    {
        throw Error(DIAG_INVALID_DESCRIPTOR_INDEX, u"InvalidDescIndex");
    }
    AppDescriptorBase& ard = io_statement.GetCurrentARD();
    // The ARD's lock covers both the unbinding and all five field writes, so no other holder of
    // the lock sees a half-written record.
    CriticalSectionLock lock(ard.GetLock());
    const auto column = static_cast<int16_t>(in_column);
    if (in_target == nullptr)
    {
        ard.DropRecord(column);
        return;
    }
    // The same pointer serves as both the octet-length pointer and the indicator pointer. If any
    // write throws, the column's record is dropped and the exception rethrown, and that includes a
    // binding the column had before this call.
    try
    {
        ard.SetFieldValue(column, SQL_DESC_CONCISE_TYPE, DescriptorFieldValue::Integer(in_targetType));
        ard.SetFieldValue(column, SQL_DESC_OCTET_LENGTH, DescriptorFieldValue::Integer(in_bufferLength));
        ard.SetFieldValue(column, SQL_DESC_DATA_PTR, DescriptorFieldValue::Pointer(in_target));
        ard.SetFieldValue(column, SQL_DESC_OCTET_LENGTH_PTR, DescriptorFieldValue::Pointer(in_lengthOrIndicator));
        ard.SetFieldValue(column, SQL_DESC_INDICATOR_PTR, DescriptorFieldValue::Pointer(in_lengthOrIndicator));
    }
    catch (...)
    {
        ard.DropRecord(column);
        throw;
    }
}

void StatementBinder::BindParameter(Statement& io_statement,
                                    SQLUSMALLINT in_parameter,
                                    SQLSMALLINT in_inputOutputType,
                                    SQLSMALLINT in_valueType,
                                    SQLSMALLINT in_parameterType,
                                    SQLULEN in_columnSize,
                                    SQLSMALLINT in_decimalDigits,
                                    SQLPOINTER in_value,
                                    SQLLEN in_bufferLength,
                                    SQLLEN* in_lengthOrIndicator)
{
    // Both parameter descriptors stay locked for the whole binding, which is what the
    // descriptor-level overload expects of its caller.
    StatementState::ParameterLocks locks(io_statement);
    BindParameter(io_statement.GetCurrentAPD(), io_statement.GetIPD(), in_parameter, in_inputOutputType, in_valueType,
                  in_parameterType, in_columnSize, in_decimalDigits, in_value, in_bufferLength, in_lengthOrIndicator);
}

void StatementBinder::BindParameter(AppDescriptorBase& io_apd,
                                    ImplParamDescriptor& io_ipd,
                                    SQLUSMALLINT in_parameter,
                                    SQLSMALLINT in_inputOutputType,
                                    SQLSMALLINT in_valueType,
                                    SQLSMALLINT in_parameterType,
                                    SQLULEN in_columnSize,
                                    SQLSMALLINT in_decimalDigits,
                                    SQLPOINTER in_value,
                                    SQLLEN in_bufferLength,
                                    SQLLEN* in_lengthOrIndicator)
{
    // All three checks run before any descriptor is touched, so a refused type or conversion
    // leaves the APD and IPD as they were.
    if (!TypeConversionInfo::IsSupportedCType(in_valueType))
    {
        throw Error(DIAG_INVALID_APP_BUFFER_TYPE, u"SqlCTypeNotSupported");
    }
    if (!TypeConversionInfo::IsSupportedSqlType(in_parameterType))
    {
        throw Error(DIAG_INVALID_SQL_DATA_TYPE, u"SqlTypeNotSupported");
    }
    if (!StatementState::IsCToSqlConversionSupported(in_valueType, in_parameterType))
    {
        throw Error(DIAG_RESTRICTED_DATA_TYPE_ATTRIBUTE, u"DataConvNotSupported");
    }
    // The record counts are taken before any write. After a failure, a changed count shows that
    // this call created the record, so it can be dropped. A record that existed before keeps
    // whatever fields were already written.
    const int64_t apdCount = io_apd.GetHeaderFieldChecked(SQL_DESC_COUNT).m_integer;
    const int64_t ipdCount = io_ipd.GetHeaderFieldChecked(SQL_DESC_COUNT).m_integer;
    const auto parameter = static_cast<int16_t>(in_parameter);
    try
    {
        // APD fields are written first, then the IPD's type and direction, then the type-specific
        // IPD fields. The data pointer is written last, so it is set only after every other field
        // succeeded.
        io_apd.SetFieldValue(parameter, SQL_DESC_OCTET_LENGTH_PTR, DescriptorFieldValue::Pointer(in_lengthOrIndicator));
        io_apd.SetFieldValue(parameter, SQL_DESC_INDICATOR_PTR, DescriptorFieldValue::Pointer(in_lengthOrIndicator));
        io_apd.SetFieldValue(parameter, SQL_DESC_CONCISE_TYPE, DescriptorFieldValue::Integer(in_valueType));
        io_apd.SetFieldValue(parameter, SQL_DESC_OCTET_LENGTH, DescriptorFieldValue::Integer(in_bufferLength));
        io_ipd.SetFieldValue(parameter, SQL_DESC_CONCISE_TYPE, DescriptorFieldValue::Integer(in_parameterType));
        io_ipd.SetFieldValue(parameter, SQL_DESC_PARAMETER_TYPE, DescriptorFieldValue::Integer(in_inputOutputType));
        const SqlTypeUtilities& sqlTypes = SqlTypeUtilities::Current();
        // The SQL type picks where size and digits go. Character and binary types keep the column
        // size as their length. NUMERIC and DECIMAL keep size and digits as precision and scale,
        // so size 10 with digits 2 gives precision 10, scale 2. FLOAT, REAL and DOUBLE keep only a
        // precision, types with fractional seconds keep the digits as their precision, and other
        // types keep neither.
        if (sqlTypes.IsCharacterOrBinaryType(in_parameterType))
        {
            io_ipd.SetFieldValue(parameter, SQL_DESC_LENGTH, DescriptorFieldValue::Integer(static_cast<int64_t>(in_columnSize)));
        }
        else if (in_parameterType == SQL_NUMERIC || in_parameterType == SQL_DECIMAL)
        {
            // The unsigned column size is narrowed to 16 bits for the precision field.
            io_ipd.SetFieldValue(parameter, SQL_DESC_PRECISION,
                                 DescriptorFieldValue::Integer(static_cast<int16_t>(in_columnSize)));
            io_ipd.SetFieldValue(parameter, SQL_DESC_SCALE, DescriptorFieldValue::Integer(in_decimalDigits));
        }
        else if (in_parameterType == SQL_FLOAT || in_parameterType == SQL_REAL || in_parameterType == SQL_DOUBLE)
        {
            io_ipd.SetFieldValue(parameter, SQL_DESC_PRECISION,
                                 DescriptorFieldValue::Integer(static_cast<int16_t>(in_columnSize)));
        }
        else if (HasFractionalSeconds(in_parameterType))
        {
            io_ipd.SetFieldValue(parameter, SQL_DESC_PRECISION, DescriptorFieldValue::Integer(in_decimalDigits));
        }
        else if (sqlTypes.IsIntegerType(in_parameterType))
        {
            // Only the unsigned C types make the value unsigned; SQL_C_TINYINT is signed, and so is
            // a floating, exact or text value, as the server's integers are: -128.9 goes out as the
            // byte -128, not refused for want of a sign.
            const bool isUnsigned = in_valueType == SQL_C_UTINYINT || in_valueType == SQL_C_USHORT ||
                                    in_valueType == SQL_C_ULONG || in_valueType == SQL_C_UBIGINT;
            io_ipd.SetFieldValue(parameter, SQL_DESC_UNSIGNED, DescriptorFieldValue::Integer(isUnsigned ? SQL_TRUE : SQL_FALSE));
        }
        io_apd.SetFieldValue(parameter, SQL_DESC_DATA_PTR, DescriptorFieldValue::Pointer(in_value));
    }
    catch (...)
    {
        // Each descriptor is checked on its own, since the failure can come after the APD record
        // was created but before the IPD's was.
        if (io_apd.GetHeaderFieldChecked(SQL_DESC_COUNT).m_integer != apdCount)
        {
            io_apd.DropRecord(parameter);
        }
        if (io_ipd.GetHeaderFieldChecked(SQL_DESC_COUNT).m_integer != ipdCount)
        {
            io_ipd.DropRecord(parameter);
        }
        throw;
    }
}

// Covers the time and timestamp types in both their ODBC 2 and ODBC 3 codes, plus every interval
// type that ends in seconds.
bool StatementBinder::HasFractionalSeconds(int16_t in_type)
{
    return in_type == SQL_TIME || in_type == SQL_TIMESTAMP || in_type == SQL_TYPE_TIME || in_type == SQL_TYPE_TIMESTAMP ||
           in_type == SQL_INTERVAL_SECOND || in_type == SQL_INTERVAL_DAY_TO_SECOND ||
           in_type == SQL_INTERVAL_HOUR_TO_SECOND || in_type == SQL_INTERVAL_MINUTE_TO_SECOND;
}

} // namespace ODBC
} // namespace Orvik
