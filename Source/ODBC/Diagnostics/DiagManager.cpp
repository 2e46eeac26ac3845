/*
 * Keeps one handle's diagnostic records: errors and warnings are posted with texts and native
 * codes looked up through the message source in the current locale, and each record is tagged with
 * the call that posted it (CallOutcome) and, where it applies, with post and end marks
 * (CallBegun). DropRecords removes only what no other caller still needs: refusals posted beside a
 * running call, and the records of calls that still run or that ended after the dropping call
 * began. SQLGetDiagField and SQLGetDiagRec sort the records by row and rank on first read and
 * serve them by number. Every list, flag and the header are guarded by m_lock. Asynchronous tasks
 * register with BeginCall and must end with EndCall so that their records can later be dropped.
 */
#include "ODBC/Diagnostics/DiagManager.h"

#include "ODBC/Diagnostics/CallBegun.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagStateTable.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/Strings/WStringHelper.h"
#include "Support/CriticalSectionLock.h"
#include "Support/NumberConverter.h"
#include "Support/OrvikSettingReader.h"
#include "Support/TypedDataWrapper/ConversionResult.h"

#include <sqlext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <limits>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// The first and last states of errors; the states below are warnings.
constexpr int32_t FIRST_ERROR_STATE = DIAG_WRONG_NUMBER_OF_PARAMETERS;
// States from FIRST_ERROR_STATE through this one, inclusive, are errors; a negative value or one
// at DIAG_STATE_COUNT or above is neither an error nor a warning.
constexpr int32_t LAST_STATE = DIAG_STATE_COUNT - 1;

// The message key of the truncation warning, whose text SetLocale looks up once per locale and
// which PostWarning then shares among records.
const char16_t* const TRUNCATION_KEY = u"StrRightTruncWarn";

// The application's ODBC versions (SQL_OV_ODBC2, SQL_OV_ODBC3, SQL_OV_ODBC3_80) as stored.
constexpr int32_t ODBC_VERSION_2 = 2;
constexpr int32_t ODBC_VERSION_3 = 3;
constexpr int32_t ODBC_VERSION_3_80 = 380;

// Inclusive at both ends, so LAST_STATE itself counts as an error.
bool IsErrorState(int32_t in_state)
{
    return in_state >= FIRST_ERROR_STATE && in_state <= LAST_STATE;
}

// A negative value fails here too, so WarningStateOf turns it into the general warning.
bool IsWarningState(int32_t in_state)
{
    return in_state >= 0 && in_state < FIRST_ERROR_STATE;
}

// An error never carries a warning state, nor a warning an error state.
int32_t ErrorStateOf(int32_t in_state)
{
    // For example, a warning state passed to an error post becomes DIAG_GENERAL_ERROR, so
    // PostError can never set the warning flag by mistake.
    return IsErrorState(in_state) ? in_state : DIAG_GENERAL_ERROR;
}

int32_t WarningStateOf(int32_t in_state)
{
    return IsWarningState(in_state) ? in_state : DIAG_GENERAL_WARNING;
}

// Compares only the two-character class, so "01004" has class "01" and "02000" has class "02".
bool HasClass(const SqlState& in_sqlState, const char* in_class)
{
    return std::strncmp(in_sqlState.GetText(), in_class, 2) == 0;
}

// The states that rank above the other errors of their row.
bool IsTransactionState(int32_t in_state)
{
    // These states get 250 rather than 200 in RankOf, so they come first among the errors of their
    // row.
    switch (in_state)
    {
    case DIAG_CONNECTION_FAILURE_IN_TRANSACTION:
    case DIAG_INVALID_TRANSACTION_STATE:
    case DIAG_TRANSACTION_STATE:
    case DIAG_TRANSACTION_STILL_ACTIVE:
    case DIAG_TRANSACTION_ROLLED_BACK:
    case DIAG_SERIALIZATION_FAILURE:
    case DIAG_TRANSACTION_INTEGRITY_VIOLATION:
    case DIAG_STATEMENT_COMPLETION_UNKNOWN:
    case DIAG_INVALID_TRANSACTION_OPCODE:
        return true;
    default:
        return false;
    }
}

// A higher rank comes first within a row (SortRecords orders by descending rank). Standard 01
// warnings rank 1 and 02 no-data records rank 100. Everything else ranks 200, or 250 for a
// transaction state, plus 1 when not ODBC-specific. An ODBC-specific 01 state therefore ranks as
// an error: 200. A non-ODBC-specific transaction error ranks 251, above all others.
int32_t RankOf(const DiagRecord& in_record)
{
    const bool isOdbcSpecific = DiagStateTable::IsOdbcSpecific(in_record.m_state);
    if (HasClass(in_record.m_sqlState, "01") && !isOdbcSpecific)
    {
        return 1;
    }
    if (HasClass(in_record.m_sqlState, "02"))
    {
        return 100;
    }
    return (IsTransactionState(in_record.m_state) ? 250 : 200) + (isOdbcSpecific ? 0 : 1);
}

// The caller picks the width by its cast (SQLINTEGER or SQLLEN), and exactly that many bytes are
// copied; a null buffer is skipped without error.
template <typename Value>
void WriteInteger(Value in_value, SQLPOINTER out_diagInfo)
{
    if (out_diagInfo != nullptr)
    {
        std::memcpy(out_diagInfo, &in_value, sizeof(in_value));
    }
}

// Writes a text field, lengths in bytes; whether it was cut.
bool WriteText(const orvik_wstring& in_text,
               SQLPOINTER out_diagInfo,
               SQLSMALLINT in_bufferLength,
               SQLSMALLINT* out_stringLength)
{
    // A negative length is refused by throwing; SQLGetDiagField catches this and returns SQL_ERROR
    // without posting a record.
    if (in_bufferLength < 0)
    {
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"NoBinaryDiagFields", -1, -1);
    }
    bool truncated = false;
    WStringHelper::CopyToBufferLen16(in_text, false, out_diagInfo, in_bufferLength, out_stringLength, nullptr,
                                     &truncated);
    return truncated;
}

// Reads a NUL-terminated 8-bit text as UTF-8, as used for SQLSTATEs, origins and the dynamic
// function name.
orvik_wstring Ascii(const char* in_text)
{
    return orvik_wstring(in_text, NUL_TERMINATED, ENC_UTF8);
}

// A text too long for a record: its start, cut before a whole character, and a mark that says
// how long the text was, together LONGEST_MESSAGE_LENGTH units at most.
orvik_wstring CutMessage(const orvik_wstring& in_message)
{
    const orvik_wstring mark = orvik_wstring(u"... (message cut from ") +
                               NumberConverter::ConvertInt32ToWString(in_message.GetLength()) +
                               orvik_wstring(u" characters)");
    int32_t kept = DiagManager::LONGEST_MESSAGE_LENGTH - mark.GetLength();
    if (U16_IS_LEAD(in_message.GetBuffer()[kept - 1]))
    {
        --kept;
    }
    return in_message.Substr(0, kept) + mark;
}

} // namespace

// Setting the locale here also does the first lookup of the shared truncation text, so the
// truncation path of PostWarning never finds it missing.
DiagManager::DiagManager(IMessageSource* in_messageSource,
                         const orvik_wstring& in_serverName,
                         const orvik_wstring& in_connectionName)
    : m_serverName(in_serverName),
      m_connectionName(in_connectionName),
      m_messageSource(in_messageSource)
{
    SetLocale(OrvikSettingReader::GetDriverLocale());
}

DiagManager::~DiagManager() = default;

// Returns a copy made under the lock, so a later SetLocale cannot change the caller's string.
std::string DiagManager::GetLocale()
{
    CriticalSectionLock lock(m_lock);
    return m_locale;
}

// The state is forced to an error state. A custom SQLSTATE on the exception is used as given;
// otherwise the state's SQLSTATE is put into the application's ODBC version. The row and column
// numbers come from the exception.
void DiagManager::PostError(const ErrorException& in_exception)
{
    CriticalSectionLock lock(m_lock);
    ErrorException exception(in_exception);
    const int32_t state = ErrorStateOf(exception.GetDiagState());
    const orvik_wstring message = exception.GetMessageText(m_messageSource, m_locale);
    const int32_t nativeErrorCode = exception.GetNativeErrorCode(m_messageSource, m_locale);
    const SqlState sqlState = exception.HasCustomState() ? exception.GetCustomState() : GetVersionedSqlState(state);
    AddRecord(state, sqlState, true, nativeErrorCode, message, exception.GetRowNumber(),
              exception.GetColumnNumber());
}

// Used for a refusal that the current call caused to a call running beside it on the same handle.
void DiagManager::PostErrorBeside(const ErrorException& in_exception)
{
    CriticalSectionLock lock(m_lock);
    // The refused call begins as any call does, but its refusal may come inside its own frame,
    // after what that frame posted.
    DropRecords(true);
    // The refusal belongs to the refused caller, so the handle-wide flag that HasError reads is
    // restored once the record is in place.
    const bool hadError = m_hasError;
    PostError(in_exception);
    // back() is the record PostError just appended. Its mark is later than the start of every call
    // begun so far, so those calls' DropRecords keep it.
    m_records.back()->m_besidePost = CallBegun::NextPost();
    m_hasError = hadError;
    // Makes the next DropRecords look at the records even when neither flag is set, rather than
    // returning early and leaving the refusal forever.
    m_hasKeptRecord = true;
}

void DiagManager::PostError(const SqlState& in_sqlState,
                            int32_t in_componentId,
                            const orvik_wstring& in_messageKey,
                            int64_t in_rowNumber,
                            int32_t in_columnNumber)
{
    // These four overloads only build the exception and post it through PostError(const
    // ErrorException&).
    PostError(ErrorException(in_sqlState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber));
}

void DiagManager::PostError(const SqlState& in_sqlState,
                            int32_t in_componentId,
                            const orvik_wstring& in_messageKey,
                            const std::vector<orvik_wstring>& in_parameters,
                            int64_t in_rowNumber,
                            int32_t in_columnNumber)
{
    PostError(ErrorException(in_sqlState, in_componentId, in_messageKey, in_parameters, in_rowNumber,
                             in_columnNumber));
}

void DiagManager::PostError(DiagState in_diagState,
                            int32_t in_componentId,
                            const orvik_wstring& in_messageKey,
                            int64_t in_rowNumber,
                            int32_t in_columnNumber)
{
    PostError(ErrorException(in_diagState, in_componentId, in_messageKey, in_rowNumber, in_columnNumber));
}

void DiagManager::PostError(DiagState in_diagState,
                            int32_t in_componentId,
                            const orvik_wstring& in_messageKey,
                            const std::vector<orvik_wstring>& in_parameters,
                            int64_t in_rowNumber,
                            int32_t in_columnNumber)
{
    PostError(ErrorException(in_diagState, in_componentId, in_messageKey, in_parameters, in_rowNumber,
                             in_columnNumber));
}

// The text is posted as given, with no lookup; AddRecord cuts it if it is too long. The record
// gets the general error state with the caller's SQLSTATE.
void DiagManager::PostErrorMessage(const SqlState& in_sqlState,
                                   int32_t in_nativeErrorCode,
                                   const orvik_wstring& in_message,
                                   int64_t in_rowNumber,
                                   int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    AddRecord(DIAG_GENERAL_ERROR, in_sqlState, true, in_nativeErrorCode, in_message, in_rowNumber, in_columnNumber);
}

void DiagManager::PostErrorMessage(DiagState in_diagState,
                                   int32_t in_nativeErrorCode,
                                   const orvik_wstring& in_message,
                                   int64_t in_rowNumber,
                                   int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    // An out-of-range state becomes the general error before its SQLSTATE is put into the
    // application's version.
    const int32_t state = ErrorStateOf(in_diagState);
    AddRecord(state, GetVersionedSqlState(state), true, in_nativeErrorCode, in_message, in_rowNumber,
              in_columnNumber);
}

void DiagManager::PostWarningMessage(const SqlState& in_sqlState,
                                     int32_t in_nativeErrorCode,
                                     const orvik_wstring& in_message,
                                     int64_t in_rowNumber,
                                     int32_t in_columnNumber)
{
    // The record gets the general warning state but keeps the caller's SQLSTATE, which is not put
    // into the application's version.
    CriticalSectionLock lock(m_lock);
    AddRecord(DIAG_GENERAL_WARNING, in_sqlState, false, in_nativeErrorCode, in_message, in_rowNumber,
              in_columnNumber);
}

// The SQLSTATE comes from the given state, also an error state; the record keeps a warning state.
void DiagManager::PostWarningMessage(DiagState in_diagState,
                                     int32_t in_nativeErrorCode,
                                     const orvik_wstring& in_message,
                                     int64_t in_rowNumber,
                                     int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    // The SQLSTATE comes from the unchanged in_diagState, while the record's own state goes
    // through WarningStateOf; GetVersionedSqlState gives the general warning for a value that is
    // no state.
    AddRecord(WarningStateOf(in_diagState), GetVersionedSqlState(in_diagState), false, in_nativeErrorCode,
              in_message, in_rowNumber, in_columnNumber);
}

void DiagManager::PostWarning(const ErrorException& in_exception, const SqlState& in_sqlState)
{
    // The nested PostWarningMessage takes m_lock again on the same thread, so these paths depend
    // on m_lock being re-entrant.
    CriticalSectionLock lock(m_lock);
    ErrorException exception(in_exception);
    const orvik_wstring message = exception.GetMessageText(m_messageSource, m_locale);
    // Row and column are always -1 here, whatever the exception carries.
    PostWarningMessage(in_sqlState, exception.GetNativeErrorCode(m_messageSource, m_locale), message, -1, -1);
}

void DiagManager::PostWarning(const ErrorException& in_exception, DiagState in_diagState)
{
    CriticalSectionLock lock(m_lock);
    ErrorException exception(in_exception);
    const orvik_wstring message = exception.GetMessageText(m_messageSource, m_locale);
    PostWarningMessage(in_diagState, exception.GetNativeErrorCode(m_messageSource, m_locale), message, -1, -1);
}

void DiagManager::PostWarning(const SqlState& in_sqlState,
                              int32_t in_componentId,
                              const orvik_wstring& in_messageKey,
                              const std::vector<orvik_wstring>& in_parameters,
                              int64_t in_rowNumber,
                              int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    // Looks up the text and native code by component and key, optionally with parameters, then
    // appends the record.
    AddLookedUpRecord(DIAG_GENERAL_WARNING, in_sqlState, false, in_componentId, in_messageKey, &in_parameters,
                      in_rowNumber, in_columnNumber);
}

void DiagManager::PostWarning(DiagState in_diagState,
                              int32_t in_componentId,
                              const orvik_wstring& in_messageKey,
                              const std::vector<orvik_wstring>& in_parameters,
                              int64_t in_rowNumber,
                              int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    // Only the truncation key of the ODBC component takes the shared-text path; every other key is
    // looked up each time.
    if (in_componentId == ODBC_COMPONENT_ID && in_messageKey == orvik_wstring(TRUNCATION_KEY))
    {
        // The text looked up once for the locale, shared rather than copied.
        DiagRecord& record = AddRecord();
        record.m_sharedMessage = m_truncationMessage;
        // Records are reused from the spare list, so the own text from an earlier use must be
        // cleared here.
        record.m_ownMessage.Clear();
        record.m_nativeErrorCode = m_truncationNativeErrorCode;
        record.m_state = WarningStateOf(in_diagState);
        // The SQLSTATE is taken from the table for a known state and is the ODBC 2 general warning
        // otherwise; it does not pass through GetVersionedSqlState.
        record.m_sqlState = DiagStateTable::IsDiagState(in_diagState) ? DiagStateTable::GetSqlState(in_diagState)
                                                                      : DiagStateTable::ODBC2_GENERAL_WARNING;
        record.m_rowNumber = in_rowNumber;
        record.m_columnNumber = in_columnNumber;
        // Marks the handle, and the calling thread's call if there is one, as having a warning,
        // and tags the record with that call.
        NotePosted(record, false);
        return;
    }
    AddLookedUpRecord(WarningStateOf(in_diagState), GetVersionedSqlState(in_diagState), false, in_componentId,
                      in_messageKey, &in_parameters, in_rowNumber, in_columnNumber);
}

void DiagManager::PostWarning(const SqlState& in_sqlState,
                              int32_t in_componentId,
                              const orvik_wstring& in_messageKey,
                              int64_t in_rowNumber,
                              int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    AddLookedUpRecord(DIAG_GENERAL_WARNING, in_sqlState, false, in_componentId, in_messageKey, nullptr, in_rowNumber,
                      in_columnNumber);
}

void DiagManager::PostWarning(DiagState in_diagState,
                              int32_t in_componentId,
                              const orvik_wstring& in_messageKey,
                              int64_t in_rowNumber,
                              int32_t in_columnNumber)
{
    CriticalSectionLock lock(m_lock);
    AddLookedUpRecord(WarningStateOf(in_diagState), GetVersionedSqlState(in_diagState), false, in_componentId,
                      in_messageKey, nullptr, in_rowNumber, in_columnNumber);
}

// Report posts its outcome back into this manager, with no row or column.
void DiagManager::PostWarning(const ConversionResult& in_result)
{
    in_result.Report(*this, -1, -1);
}

void DiagManager::SetLocale(const std::string& in_locale)
{
    CriticalSectionLock lock(m_lock);
    m_locale = in_locale;
    orvik_wstring message;
    // Records the truncation text's native code along with the text, so the shared path reports
    // both in the new locale.
    LookUp(ODBC_COMPONENT_ID, TRUNCATION_KEY, nullptr, message, m_truncationNativeErrorCode);
    // Records posted earlier keep the text they share.
    m_truncationMessage = std::make_shared<const orvik_wstring>(std::move(message));
}

// Drops the handle's records except those IsKept protects; with in_keepsOwn true the calling
// thread's own call keeps its records too.
void DiagManager::DropRecords(bool in_keepsOwn)
{
    CriticalSectionLock lock(m_lock);
    // Nothing was posted and nothing was kept since the last drop, so the list is empty and the
    // early return skips the search.
    if (!m_hasError && !m_hasWarning && !m_hasKeptRecord)
    {
        return;
    }
    CallOutcome* own = CallOutcome::Find(*this);
    const uint64_t ownNumber = own != nullptr ? own->m_number : 0;
    // Resetting the frame's flags means a later WithWarnings or UnlessError on this call reports
    // only what is posted after the drop.
    if (own != nullptr && !in_keepsOwn)
    {
        own->m_hasError = false;
        own->m_hasWarning = false;
    }
    // stable_partition moves the kept records to the front in their original order, so an already
    // sorted list stays sorted; the rest go to the spare list.
    const auto kept = std::stable_partition(m_records.begin(), m_records.end(),
                                            [&](const std::unique_ptr<DiagRecord>& in_record)
                                            { return IsKept(*in_record, ownNumber, in_keepsOwn); });
    SpareFrom(kept);
    // The row count stays, while the cursor row count and dynamic function code are reset.
    m_header.m_cursorRowCount = 0;
    m_header.m_dynamicFunctionCode = 0;
    // The flags are cleared even when kept records include errors, so HasError reflects only posts
    // made after this point.
    m_hasError = false;
    m_hasWarning = false;
    // Any record that survives forces the next call to look again instead of taking the early
    // return.
    m_hasKeptRecord = !m_records.empty();
}

// A refusal posted since the clearing call began is one it caused while it waited for its locks:
// it stays for the refused caller to read. So do the records of a call that still runs beside
// this one (an asynchronous call until it is collected among them), which it reports when it
// returns, and those of a call that ended only after this one began: its caller may not have
// returned yet, and a clear begun beside a call is no later call.
bool DiagManager::IsKept(const DiagRecord& in_record, uint64_t in_own, bool in_keepsOwn) const
{
    if (in_record.IsBeside() && !CallBegun::IsBefore(in_record.m_besidePost))
    {
        return true;
    }
    // A record posted outside any call frame belongs to no one who could still read it.
    if (in_record.m_call == 0)
    {
        return false;
    }
    if (in_record.m_call == in_own)
    {
        return in_keepsOwn;
    }
    if (in_record.m_endPost != 0)
    {
        return !CallBegun::IsBefore(in_record.m_endPost);
    }
    return IsRunning(in_record.m_call);
}

// Only the outermost frame of the call on this handle is found, because nested frames for the same
// diagnostics never become the thread's innermost frame.
void DiagManager::NotePosted(DiagRecord& io_record, bool in_isError)
{
    (in_isError ? m_hasError : m_hasWarning) = true;
    CallOutcome* call = CallOutcome::Find(*this);
    if (call == nullptr)
    {
        io_record.m_call = 0;
        return;
    }
    // A frame's first post gives it a number and registers it as running, so other callers' drops
    // keep its records. A resumed task's number is already registered by BeginCall.
    if (call->m_number == 0)
    {
        m_runningCalls.push_back(call->GetNumber());
    }
    io_record.m_call = call->m_number;
    (in_isError ? call->m_hasError : call->m_hasWarning) = true;
}

// Only the row count is ever set; the other header fields read as their defaults or as reset by
// DropRecords.
void DiagManager::SetRowCount(int64_t in_rowCount)
{
    CriticalSectionLock lock(m_lock);
    m_header.m_rowCount = in_rowCount;
}

// Drops only refusals posted before the calling thread's call began whose call no longer runs;
// other records, and the error and warning flags, are not touched.
void DiagManager::DropEndedRefusals()
{
    CriticalSectionLock lock(m_lock);
    const auto kept = std::stable_partition(m_records.begin(), m_records.end(),
                                            [this](const std::unique_ptr<DiagRecord>& in_record)
                                            {
                                                return !in_record->IsBeside()
                                                       || !CallBegun::IsBefore(in_record->m_besidePost)
                                                       || IsRunning(in_record->m_call);
                                            });
    SpareFrom(kept);
    m_hasKeptRecord = !m_records.empty();
}

// Moves the tail into the spare list for AddRecord to reuse, so repeated posts on a handle stop
// allocating.
void DiagManager::SpareFrom(std::vector<std::unique_ptr<DiagRecord>>::iterator in_first)
{
    for (auto record = in_first; record != m_records.end(); ++record)
    {
        // A shared text is let go at once, so that an old locale's text does not linger.
        (*record)->m_sharedMessage.reset();
        m_spareRecords.push_back(std::move(*record));
    }
    m_records.erase(in_first, m_records.end());
}

// A linear search of the running calls. Zero never matches, so records posted outside a call are
// never protected as running.
bool DiagManager::IsRunning(uint64_t in_call) const
{
    return in_call != 0 && std::find(m_runningCalls.begin(), m_runningCalls.end(), in_call) != m_runningCalls.end();
}

// The number is taken before the lock, since the counter is atomic. It is registered before the
// task runs, so the task's records survive other drops until EndCall.
uint64_t DiagManager::BeginCall()
{
    const uint64_t number = CallOutcome::NewNumber();
    CriticalSectionLock lock(m_lock);
    m_runningCalls.push_back(number);
    return number;
}

// Called by CallOutcome's destructor for a call that posted and was not resumed, and when an
// asynchronous task goes away.
void DiagManager::EndCall(uint64_t in_call)
{
    CriticalSectionLock lock(m_lock);
    const auto found = std::find(m_runningCalls.begin(), m_runningCalls.end(), in_call);
    if (found != m_runningCalls.end())
    {
        *found = m_runningCalls.back();
        m_runningCalls.pop_back();
    }
    // One end mark is shared by all of the call's records and is taken only if the call has any
    // records; records left without one are judged by IsRunning, which now fails for this call.
    uint64_t end = 0;
    for (const std::unique_ptr<DiagRecord>& record : m_records)
    {
        if (record->m_call == in_call)
        {
            end = end != 0 ? end : CallBegun::NextPost();
            record->m_endPost = end;
        }
    }
}

// Header identifiers are answered whatever the record number. Record identifiers need a record
// from FindRecord: a record number of zero or below gives SQL_ERROR, and one past the count gives
// SQL_NO_DATA. A thrown error becomes SQL_ERROR and is not posted.
SQLRETURN DiagManager::SQLGetDiagField(SQLSMALLINT in_recNumber,
                                       SQLSMALLINT in_diagIdentifier,
                                       SQLPOINTER out_diagInfo,
                                       SQLSMALLINT in_bufferLength,
                                       SQLSMALLINT* out_stringLength)
{
    CriticalSectionLock lock(m_lock);
    try
    {
        bool truncated = false;
        if (!ReadHeaderField(in_diagIdentifier, out_diagInfo, in_bufferLength, out_stringLength, truncated))
        {
            SQLRETURN result = SQL_SUCCESS;
            const DiagRecord* record = FindRecord(in_recNumber, result);
            if (record == nullptr)
            {
                return result;
            }
            truncated = ReadRecordField(*record, in_diagIdentifier, out_diagInfo, in_bufferLength, out_stringLength);
        }
        // SQL_SUCCESS_WITH_INFO reports only that a text was cut to fit the buffer.
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const ErrorException&)
    {
        return SQL_ERROR;
    }
}

// The record is found before any buffer is written, so a bad record number writes nothing.
SQLRETURN DiagManager::SQLGetDiagRec(SQLSMALLINT in_recNumber,
                                     SQLWCHAR* out_sqlState,
                                     SQLINTEGER* out_nativeError,
                                     SQLWCHAR* out_messageText,
                                     SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_textLength)
{
    CriticalSectionLock lock(m_lock);
    SQLRETURN result = SQL_SUCCESS;
    const DiagRecord* record = FindRecord(in_recNumber, result);
    if (record == nullptr)
    {
        return result;
    }
    try
    {
        if (out_nativeError != nullptr)
        {
            *out_nativeError = record->m_nativeErrorCode;
        }
        if (out_sqlState != nullptr)
        {
            // Six characters: the five of the SQLSTATE plus the terminator.
            WStringHelper::CopyToBuffer(Ascii(record->m_sqlState.GetText()), true, out_sqlState, 6, nullptr, nullptr);
        }
        bool truncated = false;
        // The text is copied, or just measured, only when the caller gave a buffer or a length
        // pointer.
        if (out_messageText != nullptr || out_textLength != nullptr)
        {
            WStringHelper::CopyToBufferLen16(record->GetMessage(), true, out_messageText, in_bufferLength,
                                             out_textLength, nullptr, &truncated);
        }
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    catch (const ErrorException&)
    {
        return SQL_ERROR;
    }
}

void DiagManager::SetOdbcVersion(int32_t in_version)
{
    // The value is checked before the lock, and a bad one throws without changing the stored
    // version.
    if (in_version != ODBC_VERSION_2 && in_version != ODBC_VERSION_3 && in_version != ODBC_VERSION_3_80)
    {
        throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1);
    }
    CriticalSectionLock lock(m_lock);
    m_odbcVersion = in_version;
}

// True when the application's version is at least in_requested: 2 always, 3 for 3 or 3.80, and
// 3.80 only for 3.80; any other value is false.
bool DiagManager::MatchesOdbcVersion(int32_t in_requested)
{
    CriticalSectionLock lock(m_lock);
    switch (in_requested)
    {
    case ODBC_VERSION_2:
        return true;
    case ODBC_VERSION_3:
        return m_odbcVersion != ODBC_VERSION_2;
    case ODBC_VERSION_3_80:
        return m_odbcVersion == ODBC_VERSION_3_80;
    default:
        return false;
    }
}

template <typename Choice>
bool DiagManager::HasChosenRecordWithState(const SqlState& in_sqlState, Choice in_isChosen)
{
    CriticalSectionLock lock(m_lock);
    // Records carry SQLSTATEs already put into the application's version, so an ODBC 2 application
    // is searched for the ODBC 2 form of the state.
    const SqlState wanted = m_odbcVersion == ODBC_VERSION_2 ? DiagStateTable::ToOdbc2State(in_sqlState) : in_sqlState;
    return std::any_of(m_records.begin(), m_records.end(), [&](const std::unique_ptr<DiagRecord>& in_record)
                       { return in_record->m_sqlState == wanted && in_isChosen(*in_record); });
}

bool DiagManager::HasRecordWithState(const SqlState& in_sqlState)
{
    return HasChosenRecordWithState(in_sqlState, [](const DiagRecord&) { return true; });
}

// Only records of the calling thread's own call count; without a frame, or before the frame's
// first post (number 0), this is false.
bool DiagManager::HasCallRecordWithState(const SqlState& in_sqlState)
{
    const CallOutcome* call = CallOutcome::Find(*this);
    const uint64_t number = call != nullptr ? call->m_number : 0;
    return number != 0
           && HasChosenRecordWithState(in_sqlState, [number](const DiagRecord& in_record) { return in_record.m_call == number; });
}

int64_t DiagManager::GetRecordCount()
{
    CriticalSectionLock lock(m_lock);
    return static_cast<int64_t>(m_records.size());
}

// Set by NotePosted and cleared by DropRecords; PostErrorBeside leaves it as it was.
bool DiagManager::HasError()
{
    return m_hasError;
}

void DiagManager::PostDataWarningOrError(const DataWarningOrError& in_outcome)
{
    // Errors go through PostError with the outcome's own state, text and position.
    if (in_outcome.IsError())
    {
        PostError(in_outcome);
        return;
    }
    // A created message or parameters need the outcome's own text lookup. Otherwise the key path
    // is used, which gives the truncation key its shared text.
    if (in_outcome.IsMessageCreated() || in_outcome.HasParameters())
    {
        CriticalSectionLock lock(m_lock);
        ErrorException outcome(in_outcome);
        const orvik_wstring message = outcome.GetMessageText(m_messageSource, m_locale);
        PostWarningMessage(outcome.GetDiagState(), outcome.GetNativeErrorCode(m_messageSource, m_locale), message,
                           outcome.GetRowNumber(), outcome.GetColumnNumber());
        return;
    }
    PostWarning(in_outcome.GetDiagState(), in_outcome.GetComponentId(), in_outcome.GetMessageKey(),
                in_outcome.GetRowNumber(), in_outcome.GetColumnNumber());
}

// Appends a record taken from the spare list when one is there. Only the marks are reset here; the
// callers set every other field and must clear any message the record held before.
DiagRecord& DiagManager::AddRecord()
{
    if (m_spareRecords.empty())
    {
        m_records.push_back(std::make_unique<DiagRecord>());
    }
    else
    {
        m_records.push_back(std::move(m_spareRecords.back()));
        m_spareRecords.pop_back();
    }
    // A new record may belong anywhere in the order, so the next read sorts again.
    m_isSorted = false;
    m_records.back()->m_besidePost = 0;
    m_records.back()->m_endPost = 0;
    return *m_records.back();
}

void DiagManager::AddLookedUpRecord(int32_t in_state,
                                    const SqlState& in_sqlState,
                                    bool in_isError,
                                    int32_t in_componentId,
                                    const orvik_wstring& in_messageKey,
                                    const std::vector<orvik_wstring>* in_parameters,
                                    int64_t in_rowNumber,
                                    int32_t in_columnNumber)
{
    orvik_wstring message;
    // The -1 is replaced by LookUp, which always writes the code.
    int32_t nativeErrorCode = -1;
    LookUp(in_componentId, in_messageKey, in_parameters, message, nativeErrorCode);
    AddRecord(in_state, in_sqlState, in_isError, nativeErrorCode, message, in_rowNumber, in_columnNumber);
}

void DiagManager::AddRecord(int32_t in_state,
                            const SqlState& in_sqlState,
                            bool in_isError,
                            int32_t in_nativeErrorCode,
                            const orvik_wstring& in_message,
                            int64_t in_rowNumber,
                            int32_t in_columnNumber)
{
    DiagRecord& record = AddRecord();
    // Cut here, so that every reader and every form of the call sees the same text.
    if (in_message.GetLength() <= LONGEST_MESSAGE_LENGTH)
    {
        record.m_ownMessage = in_message;
    }
    else
    {
        record.m_ownMessage = CutMessage(in_message);
    }
    // Drops a shared text left from the record's earlier use, so only the own text remains.
    record.m_sharedMessage.reset();
    record.m_nativeErrorCode = in_nativeErrorCode;
    record.m_state = in_state;
    record.m_sqlState = in_sqlState;
    record.m_rowNumber = in_rowNumber;
    record.m_columnNumber = in_columnNumber;
    NotePosted(record, in_isError);
}

// A value that is no state gives the general warning, never a read outside the table.
SqlState DiagManager::GetVersionedSqlState(int32_t in_state)
{
    if (!DiagStateTable::IsDiagState(in_state))
    {
        return DiagStateTable::GetSqlState(DIAG_GENERAL_WARNING);
    }
    const SqlState sqlState = DiagStateTable::GetSqlState(static_cast<DiagState>(in_state));
    return m_odbcVersion == ODBC_VERSION_2 ? DiagStateTable::ToOdbc2State(sqlState) : sqlState;
}

// Builds a temporary exception only to use its text and native code lookups with this manager's
// message source and locale.
void DiagManager::LookUp(int32_t in_componentId,
                         const orvik_wstring& in_messageKey,
                         const std::vector<orvik_wstring>* in_parameters,
                         orvik_wstring& out_message,
                         int32_t& out_nativeErrorCode)
{
    // The exception's own lookup, so that texts and codes come out as for posted exceptions.
    ErrorException lookup = in_parameters != nullptr
                                ? ErrorException(DIAG_GENERAL_ERROR, in_componentId, in_messageKey, *in_parameters, -1, -1)
                                : ErrorException(DIAG_GENERAL_ERROR, in_componentId, in_messageKey, -1, -1);
    out_message = lookup.GetMessageText(m_messageSource, m_locale);
    out_nativeErrorCode = lookup.GetNativeErrorCode(m_messageSource, m_locale);
}

// Sorts at most once per batch of posts; m_isSorted is set here and cleared by AddRecord.
void DiagManager::SortRecords()
{
    if (m_isSorted || m_records.size() < 2)
    {
        return;
    }
    for (std::unique_ptr<DiagRecord>& record : m_records)
    {
        record->m_rank = RankOf(*record);
    }
    // Ascending row number first, so records posted with row -1 come before numbered rows. Within
    // a row, higher rank comes first, and equal ranks keep posting order. Example: on row 2, an
    // error ranked 201 comes before a warning ranked 1, and a warning on row 1 comes before both.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const std::unique_ptr<DiagRecord>& in_left, const std::unique_ptr<DiagRecord>& in_right) {
                         if (in_left->m_rowNumber != in_right->m_rowNumber)
                         {
                             return in_left->m_rowNumber < in_right->m_rowNumber;
                         }
                         return in_left->m_rank > in_right->m_rank;
                     });
    m_isSorted = true;
}

// Record numbers are compared at full width: every record up to the largest number ODBC can
// ask for stays readable, however many were posted.
const DiagRecord* DiagManager::FindRecord(SQLSMALLINT in_recNumber, SQLRETURN& out_result)
{
    if (in_recNumber <= 0)
    {
        out_result = SQL_ERROR;
        return nullptr;
    }
    // Sorting is done only for a record number that exists, so failed lookups leave the order
    // alone.
    if (static_cast<size_t>(in_recNumber) > m_records.size())
    {
        out_result = SQL_NO_DATA;
        return nullptr;
    }
    SortRecords();
    return m_records[static_cast<size_t>(in_recNumber) - 1].get();
}

// Returns whether the identifier is a header field; if it is not, SQLGetDiagField goes on to the
// record fields.
bool DiagManager::ReadHeaderField(SQLSMALLINT in_diagIdentifier,
                                  SQLPOINTER out_diagInfo,
                                  SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength,
                                  bool& out_truncated)
{
    switch (in_diagIdentifier)
    {
    case SQL_DIAG_NUMBER:
        // The count is capped at the largest SQLINTEGER so that it cannot wrap to a negative
        // number.
        WriteInteger(static_cast<SQLINTEGER>(std::min<size_t>(m_records.size(), std::numeric_limits<SQLINTEGER>::max())),
                     out_diagInfo);
        return true;
    case SQL_DIAG_ROW_COUNT:
        WriteInteger(static_cast<SQLLEN>(m_header.m_rowCount), out_diagInfo);
        return true;
    case SQL_DIAG_DYNAMIC_FUNCTION:
        out_truncated = WriteText(Ascii(m_header.m_dynamicFunction.c_str()), out_diagInfo, in_bufferLength,
                                  out_stringLength);
        return true;
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
        WriteInteger(static_cast<SQLINTEGER>(m_header.m_dynamicFunctionCode), out_diagInfo);
        return true;
    case SQL_DIAG_CURSOR_ROW_COUNT:
        WriteInteger(static_cast<SQLLEN>(m_header.m_cursorRowCount), out_diagInfo);
        return true;
    default:
        return false;
    }
}

// Returns whether a text field was cut; integer fields are never cut. The class origin comes from
// the SQLSTATE and the subclass origin from the record's own state.
bool DiagManager::ReadRecordField(const DiagRecord& in_record,
                                  SQLSMALLINT in_diagIdentifier,
                                  SQLPOINTER out_diagInfo,
                                  SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength)
{
    switch (in_diagIdentifier)
    {
    case SQL_DIAG_SQLSTATE:
        return WriteText(Ascii(in_record.m_sqlState.GetText()), out_diagInfo, in_bufferLength, out_stringLength);
    case SQL_DIAG_NATIVE:
        WriteInteger(static_cast<SQLINTEGER>(in_record.m_nativeErrorCode), out_diagInfo);
        return false;
    case SQL_DIAG_MESSAGE_TEXT:
        return WriteText(in_record.GetMessage(), out_diagInfo, in_bufferLength, out_stringLength);
    case SQL_DIAG_CLASS_ORIGIN:
        return WriteText(Ascii(DiagStateTable::GetClassOrigin(in_record.m_sqlState)), out_diagInfo, in_bufferLength,
                         out_stringLength);
    case SQL_DIAG_SUBCLASS_ORIGIN:
        return WriteText(Ascii(DiagStateTable::GetSubclassOrigin(in_record.m_state)), out_diagInfo, in_bufferLength,
                         out_stringLength);
    case SQL_DIAG_CONNECTION_NAME:
        return WriteText(m_connectionName, out_diagInfo, in_bufferLength, out_stringLength);
    case SQL_DIAG_SERVER_NAME:
        return WriteText(m_serverName, out_diagInfo, in_bufferLength, out_stringLength);
    case SQL_DIAG_ROW_NUMBER:
        WriteInteger(static_cast<SQLLEN>(in_record.m_rowNumber), out_diagInfo);
        return false;
    case SQL_DIAG_COLUMN_NUMBER:
        WriteInteger(static_cast<SQLINTEGER>(in_record.m_columnNumber), out_diagInfo);
        return false;
    default:
        // An unknown identifier throws, with the identifier as the message parameter, and
        // SQLGetDiagField turns that into SQL_ERROR.
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"InvalidDiagIdent",
                             {NumberConverter::ConvertInt32ToWString(in_diagIdentifier)}, -1, -1);
    }
}

} // namespace ODBC
} // namespace Orvik
