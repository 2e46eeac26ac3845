/*
 * Keeps one record of an application descriptor. The record holds its verbose type, interval code
 * and length and indicator addresses itself, and leaves the concise type, the data address and the
 * type's metadata (length, precision, scale, radix, octet length, encoding) to a CDataWrapper,
 * taken from the wrapper pool when one exists. Read maps each field onto that metadata. Write
 * sends type fields through SetConciseType and numeric ones to WriteMetadataField, where length,
 * precision and scale are tied together differently for interval types. Writing SQL_DESC_DATA_PTR
 * first checks that type, interval code and metadata agree, so type fields belong before the data
 * address.
 */
#include "ODBC/Descriptors/AppDescriptorRecord.h"

#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/DataWrappers/CDataWrapperPool.h"
#include "ODBC/Descriptors/DescriptorFields.h"
#include "ODBC/Descriptors/DescriptorTypes.h"
#include "Support/ErrorException.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TypedDataSingleton.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Falls back to a wrapper of its own, with metadata from the factory singleton, when GetInstance
// gives no pool; either way it starts as SQL_C_DEFAULT.
std::unique_ptr<CDataWrapper> AcquireWrapper()
{
    CDataWrapperPool* pool = CDataWrapperPool::GetInstance();
    if (pool != nullptr)
    {
        return pool->Acquire(SQL_C_DEFAULT);
    }
    return std::make_unique<CDataWrapper>(
        TypedDataSingleton<SqlCTypeMetadataFactory>::GetOrDefault().CreateNewSqlCTypeMetadata(SQL_C_DEFAULT));
}

bool IsNumeric(const SqlCTypeMetadata& in_metadata)
{
    return in_metadata.IsApproximateNumeric() || in_metadata.IsExactNumeric();
}

bool IsDatetimeOrInterval(const SqlCTypeMetadata& in_metadata)
{
    return in_metadata.IsDatetime() || in_metadata.IsInterval();
}

} // namespace

// m_type and the wrapper both start at SQL_C_DEFAULT, so SQL_DESC_TYPE and SQL_DESC_CONCISE_TYPE
// agree before any write.
AppDescriptorRecord::AppDescriptorRecord() : m_type(SQL_C_DEFAULT), m_data(AcquireWrapper())
{
}

AppDescriptorRecord::~AppDescriptorRecord()
{
    // The wrapper goes back to the pool only if a pool exists now; otherwise the unique_ptr
    // destroys it with the record.
    CDataWrapperPool* pool = CDataWrapperPool::GetInstance();
    if (pool != nullptr)
    {
        pool->Release(m_data);
    }
}

DescriptorFieldValue AppDescriptorRecord::Read(int16_t in_field) const
{
    const SqlCTypeMetadata& metadata = m_data->GetMetadata();
    // For numeric C types the length is the precision: a numeric type of precision 10 reports
    // SQL_DESC_LENGTH 10.
    const int64_t lengthOrPrecision = IsNumeric(metadata)
        ? metadata.GetPrecision()
        : static_cast<int64_t>(metadata.GetLengthOrIntervalPrecision());
    switch (in_field)
    {
    case SQL_DESC_CONCISE_TYPE:
        // The concise type lives in the wrapper's metadata, not in the record; SetConciseType
        // keeps it in step with m_type and m_intervalCode.
        return DescriptorFieldValue::Integer(metadata.GetCType());
    case SQL_DESC_TYPE:
        return DescriptorFieldValue::Integer(m_type);
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        return DescriptorFieldValue::Integer(m_intervalCode);
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
    case SQL_DESC_LENGTH:
        return DescriptorFieldValue::Integer(lengthOrPrecision);
    case SQL_DESC_PRECISION:
        // Datetime and interval types answer both precision and scale from the metadata's
        // precision; other types report the same value for SQL_DESC_PRECISION as for
        // SQL_DESC_LENGTH.
        return DescriptorFieldValue::Integer(IsDatetimeOrInterval(metadata) ? metadata.GetPrecision() : lengthOrPrecision);
    case SQL_DESC_SCALE:
        return DescriptorFieldValue::Integer(IsDatetimeOrInterval(metadata) ? metadata.GetPrecision() : metadata.GetScale());
    case SQL_DESC_NUM_PREC_RADIX:
        return DescriptorFieldValue::Integer(metadata.GetNumPrecRadix());
    case SQL_DESC_OCTET_LENGTH:
        return DescriptorFieldValue::Integer(static_cast<int64_t>(metadata.GetOctetLength()));
    case SQL_DESC_OCTET_LENGTH_PTR:
        return DescriptorFieldValue::Pointer(m_octetLengthPtr);
    case SQL_DESC_INDICATOR_PTR:
        return DescriptorFieldValue::Pointer(m_indicatorPtr);
    case SQL_DESC_DATA_PTR:
        return DescriptorFieldValue::Pointer(m_data->GetData());
    case DescriptorFields::ENCODING:
        return DescriptorFieldValue::Integer(metadata.GetEncoding());
    default:
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_FIELD, ODBC_COMPONENT_ID, u"InvalidDescFieldIdent", -1, -1);
    }
}

void AppDescriptorRecord::Write(int16_t in_field, const DescriptorFieldValue& in_value)
{
    switch (in_field)
    {
    case SQL_DESC_CONCISE_TYPE:
        SetConciseType(static_cast<int16_t>(in_value.m_integer));
        break;
    case SQL_DESC_TYPE:
        // The verbose type is combined with the interval code already stored, so for datetime and
        // interval types SQL_DESC_DATETIME_INTERVAL_CODE is written before SQL_DESC_TYPE.
        SetConciseType(DescriptorTypes::GetConciseTypeForType(DescriptorKind::APP, static_cast<int16_t>(in_value.m_integer),
                                                              m_intervalCode));
        break;
    case SQL_DESC_DATETIME_INTERVAL_CODE:
        // Stored only; the concise type changes when SQL_DESC_TYPE is written next, and a mismatch
        // shows up when the data address is set.
        m_intervalCode = static_cast<int16_t>(in_value.m_integer);
        break;
    case SQL_DESC_DATA_PTR:
        // A failed check throws before SetData, so the record keeps its old data address.
        CheckConsistency();
        m_data->SetData(in_value.m_pointer);
        break;
    case SQL_DESC_OCTET_LENGTH_PTR:
        m_octetLengthPtr = static_cast<SQLLEN*>(in_value.m_pointer);
        break;
    case SQL_DESC_INDICATOR_PTR:
        m_indicatorPtr = static_cast<SQLLEN*>(in_value.m_pointer);
        break;
    default:
        WriteMetadataField(in_field, in_value.m_integer);
        break;
    }
}

void AppDescriptorRecord::CheckConsistency() const
{
    const SqlCTypeMetadata& metadata = m_data->GetMetadata();
    DescriptorTypes::CheckTypes(DescriptorKind::APP, metadata.GetCType(), m_type, m_intervalCode);
    DescriptorTypes::Validate(metadata);
}

void AppDescriptorRecord::SetConciseType(int16_t in_conciseType)
{
    // Checked first so that a refused type leaves the wrapper, m_type and m_intervalCode as they
    // were.
    DescriptorTypes::CheckConciseType(DescriptorKind::APP, in_conciseType);
    m_data->Reset(in_conciseType);
    m_type = DescriptorTypes::GetVerboseType(in_conciseType);
    m_intervalCode = DescriptorTypes::GetIntervalCode(in_conciseType);
}

bool AppDescriptorRecord::IsInterval() const
{
    return m_type == SQL_INTERVAL;
}

void AppDescriptorRecord::WriteMetadataField(int16_t in_field, int64_t in_value)
{
    SqlCTypeMetadata& metadata = m_data->GetMetadata();
    // A length also sets the 16-bit precision; wrapped, 65546 would pass as a precision of 10.
    const int16_t smallValue = DescriptorFields::ToInt16(in_value);
    switch (in_field)
    {
    case SQL_DESC_DATETIME_INTERVAL_PRECISION:
        // An explicit interval precision clears its default flag, then is stored like a length.
        metadata.ClearIntervalPrecisionDefault();
        // The rest as for the length.
        [[fallthrough]];
    case SQL_DESC_LENGTH:
        metadata.SetLengthOrIntervalPrecision(static_cast<uint64_t>(in_value));
        // An interval's precision stays tied to its scale, not to its length; for other types a
        // length of 20 also sets precision 20.
        if (!IsInterval())
        {
            metadata.SetPrecision(smallValue);
        }
        break;
    case SQL_DESC_PRECISION:
        metadata.SetPrecision(smallValue);
        metadata.ClearPrecisionDefault();
        // For intervals, precision and scale mirror each other (SQL_DESC_SCALE below does the
        // reverse): precision 6 also makes scale 6. For other types precision also sets the
        // length.
        if (IsInterval())
        {
            metadata.SetScale(smallValue);
        }
        else
        {
            metadata.SetLengthOrIntervalPrecision(static_cast<uint64_t>(in_value));
        }
        break;
    case SQL_DESC_SCALE:
        metadata.SetScale(smallValue);
        if (IsInterval())
        {
            metadata.SetPrecision(smallValue);
        }
        break;
    case SQL_DESC_NUM_PREC_RADIX:
        // Only radix 0, 2 or 10 is taken; 16, for example, throws and changes nothing.
        if (in_value != 0 && in_value != 2 && in_value != 10)
        {
            throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"InvalidNumPrecRadix", -1, -1);
        }
        metadata.SetNumPrecRadix(static_cast<int32_t>(in_value));
        break;
    case SQL_DESC_OCTET_LENGTH:
        // The length of a buffer, and of each element of an array of them: a negative one put the
        // elements after the first before the buffer. SQLBindCol refuses it the same way.
        if (in_value < 0)
        {
            throw ErrorException(DIAG_INVALID_STRING_OR_BUFFER_LENGTH, ODBC_COMPONENT_ID, u"InvalidStrOrBuffLen", -1, -1);
        }
        metadata.SetOctetLength(static_cast<uint64_t>(in_value));
        break;
    case DescriptorFields::ENCODING:
        // A negative encoding would index outside the encoding table as surely as a large one.
        if (in_value < 0 || in_value >= ENCODING_COUNT)
        {
            throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"InvalidEncodingType", -1, -1);
        }
        metadata.SetEncoding(static_cast<EncodingType>(in_value));
        break;
    default:
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_FIELD, ODBC_COMPONENT_ID, u"InvalidDescFieldIdent", -1, -1);
    }
}

} // namespace ODBC
} // namespace Orvik
