/*
 * Keeps the implementation parameter descriptor: parameter records numbered from 1, which the
 * application writes through descriptor calls and the data engine fills when it describes a
 * statement's parameters. Each public call takes the descriptor's lock and checks the record
 * number, where 0 is a bookmark record that an IPD does not have. Writes create missing records
 * through GetOrCreateRecord. PopulateFromDataEngine opens a window, marked by m_isPopulating, in
 * which the engine calls GetParameter to get one source per parameter; the window's end discards
 * those sources. At other times, callers build per-record sources with CreateInputParameterSource
 * and CreateDefaultOutputParameterSource.
 */
#include "ODBC/Descriptors/ImplParamDescriptor.h"

#include "DSI/BadStateException.h"
#include "DSI/CallbackException.h"
#include "DSI/IQueryExecutor.h"
#include "ODBC/Descriptors/ImplParamDescriptorRecord.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Parameters/DefaultOutputParameterSource.h"
#include "ODBC/Parameters/InputParameterSource.h"
#include "ODBC/Parameters/PopulatingParameterSource.h"
#include "Support/CriticalSectionLock.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <iterator>
#include <limits>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// What SQLCopyDesc copies into an IPD.
constexpr int16_t HEADER_REQUIRED[] = {SQL_DESC_COUNT, SQL_DESC_ARRAY_STATUS_PTR};
constexpr int16_t HEADER_OPTIONAL[] = {SQL_DESC_ROWS_PROCESSED_PTR};
constexpr int16_t RECORD_REQUIRED[] = {
    SQL_DESC_CONCISE_TYPE, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_DESC_DATETIME_INTERVAL_PRECISION,
    SQL_DESC_PRECISION,    SQL_DESC_SCALE,                  SQL_DESC_LENGTH,
    SQL_DESC_OCTET_LENGTH, SQL_DESC_UNSIGNED,
};
constexpr int16_t RECORD_OPTIONAL[] = {SQL_DESC_PARAMETER_TYPE, SQL_DESC_CASE_SENSITIVE, SQL_DESC_UNNAMED, SQL_DESC_NAME};

// Every path that reaches record 0 uses this, because parameters are numbered from 1.
[[noreturn]] void ThrowNoBookmarkRecord()
{
    throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"BookmarkColumnNotSupported", -1, -1);
}

// Any positive number passes, and int16_t itself caps it at 32767. For example, 0 gives the
// bookmark error and -3 gives the invalid-index error.
void CheckParameterNumber(int16_t in_recNumber)
{
    if (in_recNumber == 0)
    {
        ThrowNoBookmarkRecord();
    }
    if (in_recNumber < 0)
    {
        throw ErrorException(DIAG_INVALID_DESCRIPTOR_INDEX, ODBC_COMPONENT_ID, u"InvalidDescIndex", -1, -1);
    }
}

} // namespace

// The descriptor is allocated automatically, never by the application, and the record list is
// built from a record numbered 0.
ImplParamDescriptor::ImplParamDescriptor(HandleValue in_handle,
                                         Connection* in_parentConnection,
                                         IMessageSource* in_messageSource,
                                         DSI::ILogger* in_log)
    : Descriptor(DescriptorKind::IPD, in_handle, SQL_DESC_ALLOC_AUTO, in_parentConnection, in_messageSource, in_log),
      m_records(std::make_unique<ImplParamDescriptorRecord>(0))
{
}

ImplParamDescriptor::~ImplParamDescriptor() = default;

void ImplParamDescriptor::SetFieldValue(int16_t in_recNumber, int16_t in_field, const DescriptorFieldValue& in_value)
{
    CriticalSectionLock lock(GetLock());
    // CheckServed runs before any dispatch, so a field it refuses changes nothing, not even the
    // count.
    CheckServed(in_field);
    if (in_field == SQL_DESC_COUNT)
    {
        // SQL_DESC_COUNT is not stored as a header field; it resizes the record list through
        // SetCount, after narrowing the integer to int16_t.
        SetCount(static_cast<int16_t>(in_value.m_integer));
        return;
    }
    if (DescriptorFields::IsHeader(in_field))
    {
        WriteHeaderField(in_field, in_value);
        return;
    }
    // Any other field belongs to a record, so writing a field of record 5 on an empty descriptor
    // first creates record 5.
    GetOrCreateRecord(in_recNumber).Write(in_field, in_value);
}

bool ImplParamDescriptor::HasRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    // Record 0 and negative numbers give false without consulting the list.
    return in_recNumber > 0 && m_records.Has(in_recNumber);
}

void ImplParamDescriptor::DropRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    // HasRecord takes the same lock again from this thread. A number with no record is ignored.
    if (HasRecord(in_recNumber))
    {
        m_records.Drop(in_recNumber, GetHeader());
    }
}

void ImplParamDescriptor::SetField(int16_t in_recNumber, int16_t in_field, SQLPOINTER in_value, int32_t in_bufferLength)
{
    CriticalSectionLock lock(GetLock());
    // CheckWritable runs first, so a read-only field is refused before the SQL_DESC_UNNAMED checks
    // below.
    CheckWritable(in_field);
    // Only SQL_UNNAMED is accepted here. Record 0 raises the bookmark error and SQL_NAMED raises
    // an invalid-attribute error, both before the base class writes anything.
    if (in_field == SQL_DESC_UNNAMED)
    {
        if (in_recNumber == 0)
        {
            ThrowNoBookmarkRecord();
        }
        // The integer arrives in the pointer argument itself and is narrowed to int16_t before the
        // comparison.
        if (static_cast<int16_t>(reinterpret_cast<intptr_t>(in_value)) == SQL_NAMED)
        {
            throw ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"DescUnnamedNotAllowed", -1, -1);
        }
    }
    Descriptor::SetField(in_recNumber, in_field, in_value, in_bufferLength);
}

void ImplParamDescriptor::CopyFrom(Descriptor& io_source)
{
    const CopyPlan plan = {
        {HEADER_REQUIRED, std::size(HEADER_REQUIRED)},
        {HEADER_OPTIONAL, std::size(HEADER_OPTIONAL)},
        {RECORD_REQUIRED, std::size(RECORD_REQUIRED)},
        {RECORD_OPTIONAL, std::size(RECORD_OPTIONAL)},
        1,
    };
    CopyByPlan(io_source, plan);
}

void ImplParamDescriptor::GetRec(int16_t in_recNumber,
                                 SQLWCHAR* out_name,
                                 int16_t in_bufferLength,
                                 int16_t* out_stringLength,
                                 int16_t* out_type,
                                 int16_t* out_subType,
                                 SQLLEN* out_length,
                                 int16_t* out_precision,
                                 int16_t* out_scale,
                                 int16_t* out_nullable)
{
    CriticalSectionLock lock(GetLock());
    // This runs before HasRecord, so record 0 and negative numbers get their own errors instead of
    // NoDataException.
    CheckParameterNumber(in_recNumber);
    if (!HasRecord(in_recNumber))
    {
        throw NoDataException(u"DescRecNotFound");
    }
    Descriptor::GetRec(in_recNumber, out_name, in_bufferLength, out_stringLength, out_type, out_subType, out_length,
                       out_precision, out_scale, out_nullable);
}

void ImplParamDescriptor::ResetRecords()
{
    CriticalSectionLock lock(GetLock());
    // Drops to zero records through the same Resize that SetCount uses, but without CheckCount.
    m_records.Resize(0, GetHeader());
}

void ImplParamDescriptor::PopulateFromDataEngine(DSI::IQueryExecutor& io_executor)
{
    // The lock is held for the whole description, including the per-record pass after the engine
    // returns.
    CriticalSectionLock lock(GetLock());
    // The sources live only while the engine describes; the flag and they go however it ends.
    struct PopulationScope
    {
        ImplParamDescriptor& m_descriptor;
        ~PopulationScope()
        {
            m_descriptor.m_isPopulating = false;
            m_descriptor.m_sources.clear();
        }
    } scope{*this};
    m_isPopulating = true;
    // While this runs, m_isPopulating lets the engine call GetParameter for each parameter it
    // describes.
    io_executor.PopulateParameters(*this);
    m_records.ForEach([](ImplParamDescriptorRecord& io_record) {
        // The engine describes sizes; the bytes of a text of that size follow from them.
        SqlTypeMetadata& metadata = io_record.GetMetadata();
        // This pass covers every record, including those the application made, and recomputes each
        // octet length from the stored column size after the engine has set the sizes.
        metadata.SetOctetLength(metadata.GetTransferOctetLength(metadata.GetStoredColumnSize()));
        // A record left inconsistent throws here, and the scope above still clears the flag and
        // the sources.
        io_record.CheckConsistency();
    });
}

DSI::ParameterSource& ImplParamDescriptor::GetParameter(uint16_t in_number)
{
    // This is checked before the lock is taken. Records are numbered in int16_t, so 40000 is
    // refused instead of wrapping to a negative number.
    if (in_number == 0 || in_number > std::numeric_limits<int16_t>::max())
    {
        throw DSI::CallbackException(ODBC_COMPONENT_ID, u"InvalidParamRegistIndex", -1, -1);
    }
    CriticalSectionLock lock(GetLock());
    // Registration is allowed only inside PopulateFromDataEngine; a call at any other time raises
    // BadStateException.
    if (!m_isPopulating)
    {
        throw DSI::BadStateException(ODBC_COMPONENT_ID, u"ParamRegistNotPermit", -1, -1);
    }
    try
    {
        ImplParamDescriptorRecord& record = GetOrCreateRecord(static_cast<int16_t>(in_number));
        // m_sources owns the source, so the returned reference stays valid only until
        // PopulateFromDataEngine clears the list.
        m_sources.push_back(std::make_unique<PopulatingParameterSource>(*this, record));
        return *m_sources.back();
    }
    catch (const ErrorException& e)
    {
        // A refused record number is rethrown as DSI::CallbackException with the same component,
        // key, row and column, so the engine gets the exception type of its callback interface.
        throw DSI::CallbackException(e.GetComponentId(), e.GetMessageKey(), e.GetRowNumber(), e.GetColumnNumber());
    }
}

ImplParamDescriptorRecord& ImplParamDescriptor::GetRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    if (!HasRecord(in_recNumber))
    {
        // Unlike GetRec, a missing record here raises an internal exception, not NoDataException.
        throw ODBCInternalException(u"DescRecNotFound");
    }
    return m_records.Get(in_recNumber);
}

std::unique_ptr<InputParameterSource> ImplParamDescriptor::CreateInputParameterSource(int16_t in_recNumber,
                                                                                    bool in_isInput)
{
    CriticalSectionLock lock(GetLock());
    return std::make_unique<InputParameterSource>(*this, GetRecord(in_recNumber), in_isInput);
}

std::unique_ptr<DefaultOutputParameterSource> ImplParamDescriptor::CreateDefaultOutputParameterSource(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    return std::make_unique<DefaultOutputParameterSource>(*this, GetRecord(in_recNumber));
}

DescriptorFieldValue ImplParamDescriptor::ReadRecordField(int16_t in_recNumber, int16_t in_field)
{
    CheckParameterNumber(in_recNumber);
    // The test is IsInRange, not Has, so a number inside the range with no record yet is read
    // through GetOrDefault instead of giving NoDataException.
    if (!m_records.IsInRange(in_recNumber))
    {
        throw NoDataException(u"DescRecNotFound");
    }
    return m_records.GetOrDefault(in_recNumber).Read(in_field);
}

void ImplParamDescriptor::MakeRecord(int16_t in_recNumber)
{
    // The returned record is discarded; only the number check and the creation matter here.
    GetOrCreateRecord(in_recNumber);
}

ImplParamDescriptorRecord& ImplParamDescriptor::GetOrCreateRecord(int16_t in_recNumber)
{
    CriticalSectionLock lock(GetLock());
    CheckParameterNumber(in_recNumber);
    // The number serves twice: as the list index and as the argument the new record is built with.
    return m_records.GetOrCreate(in_recNumber, GetHeader(), in_recNumber);
}

void ImplParamDescriptor::SetCount(int64_t in_count)
{
    // CheckCount runs first, so a refused count leaves the records as they are.
    CheckCount(in_count);
    m_records.Resize(in_count, GetHeader());
}

} // namespace ODBC
} // namespace Orvik
