/*
 * Keeps an application descriptor's header and records under the descriptor's lock. It stamps each
 * change that can alter the bindings with a new bindings version drawn from a process-wide
 * counter, so that a cursor can tell whether the converters it made are stale. MoveToRow points a
 * record's length, indicator and data at one row of a bound array. It applies the bind offset that
 * LoadBindingOffset last cached, together with a column-wise or row-wise stride, so that offset
 * must be loaded first. FindNextDataAtExecParameter walks the rows and records through MoveToRow
 * to find the next data-at-execution parameter.
 */
#include "ODBC/Descriptors/AppDescriptorBase.h"

#include "ODBC/DataWrappers/CDataWrapper.h"
#include "ODBC/Descriptors/AppDescriptorRecord.h"
#include "ODBC/Descriptors/BoundLengths.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

#include <atomic>
#include <iterator>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// What SQLCopyDesc copies into an application descriptor.
constexpr int16_t HEADER_REQUIRED[] = {SQL_DESC_COUNT, SQL_DESC_ARRAY_STATUS_PTR};
constexpr int16_t HEADER_OPTIONAL[] = {SQL_DESC_ARRAY_SIZE, SQL_DESC_BIND_OFFSET_PTR, SQL_DESC_BIND_TYPE};
constexpr int16_t RECORD_REQUIRED[] = {
    SQL_DESC_CONCISE_TYPE, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_DESC_DATETIME_INTERVAL_PRECISION, SQL_DESC_PRECISION,
    SQL_DESC_SCALE,        SQL_DESC_LENGTH,                 SQL_DESC_OCTET_LENGTH,
};
constexpr int16_t RECORD_OPTIONAL[] = {SQL_DESC_INDICATOR_PTR, SQL_DESC_OCTET_LENGTH_PTR, SQL_DESC_DATA_PTR};

// Column-wise bound lengths and indicators are SQLLEN arrays.
constexpr int64_t LENGTH_STRIDE = sizeof(SQLLEN);

// The versions of every application descriptor's bindings, so that none is given out twice.
std::atomic<uint64_t> s_lastBindingsVersion{0};

// fetch_add returns the previous value, so the first version is 1 and 0 is never given out, which
// leaves 0 free for ForwardCursor's NO_BINDINGS.
uint64_t NewBindingsVersion()
{
    return s_lastBindingsVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

AppDescriptorBase::AppDescriptorBase(HandleValue in_handle,
                                     int16_t in_allocType,
                                     bool in_hasBookmarkRecord,
                                     Connection* in_parentConnection,
                                     IMessageSource* in_messageSource,
                                     DSI::ILogger* in_log)
    : Descriptor(DescriptorKind::APP, in_handle, in_allocType, in_parentConnection, in_messageSource, in_log),
      m_records(std::make_unique<AppDescriptorRecord>()),
      m_hasBookmarkRecord(in_hasBookmarkRecord),
      m_bindingsVersion(NewBindingsVersion())
{
    // With a bookmark record, record 0 exists from construction, before any field is set on it.
    if (m_hasBookmarkRecord)
    {
        m_records.GetOrCreate(0, GetHeader());
    }
}

AppDescriptorBase::~AppDescriptorBase() = default;

void AppDescriptorBase::SetFieldValue(int16_t in_recNumber, int16_t in_field, const DescriptorFieldValue& in_value)
{
    CriticalSectionLock lock(GetLock());
    CheckServed(in_field);
    // The count is handled before the header branch because it adds or removes records and so
    // changes the bindings; the other header fields are written without a new version.
    if (in_field == SQL_DESC_COUNT)
    {
        SetCount(static_cast<int16_t>(in_value.m_integer));
        ChangeBindings();
        return;
    }
    if (DescriptorFields::IsHeader(in_field))
    {
        WriteHeaderField(in_field, in_value);
        return;
    }
    // Returning here keeps record 0 away from GetOrCreateRecord, which would throw
    // BookmarkColumnNotSupported, and leaves the version unchanged.
    if (in_recNumber == 0 && !m_hasBookmarkRecord)
    {
        // The parameter descriptor has no bookmark record to set.
        return;
    }
    // Whatever the field, the fetch's converters were made for the record as it was: a new
    // type unbinds, a new length bounds what is written.
    ChangeBindings();
    GetOrCreateRecord(in_recNumber).Write(in_field, in_value);
}

bool AppDescriptorBase::HasRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    return m_records.Has(in_recNumber);
}

void AppDescriptorBase::DropRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    // The version changes only when Drop reports that a record was actually removed.
    if (m_records.Drop(in_recNumber, GetHeader()))
    {
        ChangeBindings();
    }
}

void AppDescriptorBase::CopyFrom(Descriptor& io_source)
{
    // The last entry is the first record number to copy: 0 when this descriptor has a bookmark
    // record, otherwise 1.
    const CopyPlan plan = {
        {HEADER_REQUIRED, std::size(HEADER_REQUIRED)},
        {HEADER_OPTIONAL, std::size(HEADER_OPTIONAL)},
        {RECORD_REQUIRED, std::size(RECORD_REQUIRED)},
        {RECORD_OPTIONAL, std::size(RECORD_OPTIONAL)},
        static_cast<int16_t>(m_hasBookmarkRecord ? 0 : 1),
    };
    CopyByPlan(io_source, plan);
}

AppDescriptorRecord& AppDescriptorBase::GetOrCreateRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    // The bookmark check comes first, so record 0 without a bookmark record fails as
    // BookmarkColumnNotSupported, while negative numbers fail as InvalidDescIndex.
    CheckBookmarkRecord(in_recNumber);
    if (in_recNumber < 0)
    {
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"InvalidDescIndex", -1, -1);
    }
    return m_records.GetOrCreate(in_recNumber, GetHeader());
}

const AppDescriptorRecord& AppDescriptorBase::GetRecordOrDefault(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    CheckBookmarkRecord(in_recNumber);
    // A number out of range is NoDataException; a number in range that was never created gets a
    // default record.
    if (!m_records.IsInRange(in_recNumber))
    {
        throw NoDataException(u"InvalidDescIndex");
    }
    return m_records.GetOrDefault(in_recNumber);
}

bool AppDescriptorBase::FindNextDataAtExecParameter(const DataAtExecPosition* in_from, DataAtExecPosition& out_found)
{
    CriticalSectionLock lock(GetLock());
    const DescriptorHeader& header = GetHeader();
    const auto* operations = static_cast<const SQLUSMALLINT*>(header.m_arrayStatusPtr);
    // The search resumes on in_from's row at the next record, and later rows start again at record
    // 1 (reset in the loop's step). For example, from row 2 record 3 with a count of 4, it checks
    // row 2 record 4, then row 3 records 1 to 4.
    int32_t firstRecord = in_from != nullptr ? in_from->m_recNumber + 1 : 1;
    for (uint64_t row = in_from != nullptr ? in_from->m_row : 0; row < header.m_arraySize; ++row, firstRecord = 1)
    {
        // Rows that the array status marks SQL_PARAM_IGNORE are skipped whole.
        if (operations != nullptr && operations[row] == SQL_PARAM_IGNORE)
        {
            continue;
        }
        for (int32_t record = firstRecord; record <= header.m_count; ++record)
        {
            // Record numbers up to the count that have no record are passed over.
            if (HasRecord(static_cast<int16_t>(record)) && IsDataAtExec(static_cast<int16_t>(record), row))
            {
                out_found.m_row = row;
                out_found.m_recNumber = static_cast<int16_t>(record);
                return true;
            }
        }
    }
    return false;
}

void AppDescriptorBase::LoadBindingOffset()
{
    CriticalSectionLock lock(GetLock());
    const void* offset = GetHeader().m_bindOffsetPtr;
    // The offset is read once and cached, so every row moved afterwards uses the same value;
    // without an offset pointer it is 0.
    m_bindingOffset = offset != nullptr ? BoundLengths::Read(offset) : 0;
}

DescriptorFieldValue AppDescriptorBase::ReadRecordField(int16_t in_recNumber, int16_t in_field)
{
    return GetRecordOrDefault(in_recNumber).Read(in_field);
}

void AppDescriptorBase::MakeRecord(int16_t in_recNumber)
{
    GetOrCreateRecord(in_recNumber);
}

void AppDescriptorBase::CheckBookmarkRecord(int16_t in_recNumber) const
{
    if (in_recNumber == 0 && !m_hasBookmarkRecord)
    {
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"BookmarkColumnNotSupported", -1, -1);
    }
}

void AppDescriptorBase::SetCount(int64_t in_count)
{
    CheckCount(in_count);
    m_records.Resize(in_count, GetHeader());
}

void AppDescriptorBase::ChangeBindings()
{
    // A new version differs from every version given to any descriptor before, so comparing
    // versions is enough to detect a change.
    m_bindingsVersion = NewBindingsVersion();
}

AppDescriptorRecord& AppDescriptorBase::MoveToRow(int16_t in_recNumber, uint64_t in_row, TDWType in_sqlType)
{
    CriticalSectionLock lock(GetLock());
    if (!m_records.Has(in_recNumber))
    {
        // A record that does not exist is an internal error here, not a diagnostic for the
        // application.
        throw ODBCInternalException(u"DescRecNotFound");
    }
    AppDescriptorRecord& record = m_records.Get(in_recNumber);
    const DescriptorHeader& header = GetHeader();
    uint64_t lengthOffset = static_cast<uint64_t>(m_bindingOffset);
    uint64_t dataOffset = lengthOffset;
    // Column-wise, lengths step by sizeof(SQLLEN) and data by the record's element size for the
    // SQL type. For example, with bind offset 16, row 3 and an element size of 20, the lengths sit
    // at 16 + 8·3 = 40 and the data at 16 + 20·3 = 76.
    if (header.m_bindType == SQL_BIND_BY_COLUMN)
    {
        lengthOffset += LENGTH_STRIDE * in_row;
        dataOffset += record.GetData().GetElementSize(in_sqlType) * in_row;
    }
    else
    {
        // Row-wise, the bind type is the size of one row in bytes, and lengths and data share one
        // offset: with bind type 48, row 2 and no bind offset, both are at 96.
        lengthOffset += header.m_bindType * in_row;
        dataOffset = lengthOffset;
    }
    record.SetLengthOffset(static_cast<int64_t>(lengthOffset));
    record.GetData().SetOffset(static_cast<int64_t>(dataOffset));
    return record;
}

bool AppDescriptorBase::IsDataAtExec(int16_t in_recNumber, uint64_t in_row)
{
    // Only the lengths are read, so the data's element size does not matter here.
    BoundLengths lengths(MoveToRow(in_recNumber, in_row, TDW_SQL_NOTYPE));
    const SQLLEN* indicator = lengths.GetIndicator();
    // A NULL indicator wins: the parameter is not data-at-execution whatever its length says.
    if (indicator != nullptr && *indicator == SQL_NULL_DATA)
    {
        return false;
    }
    const SQLLEN* length = lengths.GetLength();
    // Data-at-execution is either SQL_DATA_AT_EXEC or a length at or below
    // SQL_LEN_DATA_AT_EXEC_OFFSET, the range that SQL_LEN_DATA_AT_EXEC(n) produces.
    return length != nullptr && (*length == SQL_DATA_AT_EXEC || *length <= SQL_LEN_DATA_AT_EXEC_OFFSET);
}

} // namespace ODBC
} // namespace Orvik
