/*
 * Carries out the ODBC statement functions by passing each through Run, which counts the call on
 * the handle, takes the connection lock (when asked and not skipped) before the statement lock,
 * clears or keeps the diagnostics, stops a cancelled call before it starts, and turns any
 * exception into a posted failure. The work itself goes to m_state, the current StatementState;
 * the next state it returns is put in place with SetState. InstallState reports cursor opens and
 * closes to the connection. SQLCancel either reaches a running call through the handle's own call
 * count (m_calls) or runs as an idle turn of its own. The constructor builds the data-store
 * statement, the attributes and four driver-registered descriptors; the destructor takes them down
 * in reverse.
 */
#include "ODBC/Handles/Statement.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIConnection.h"
#include "DSI/DSIDataEngine.h"
#include "DSI/DSILog.h"
#include "DSI/DSIStatement.h"
#include "DSI/OperationCanceledException.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptors/AppDescriptor.h"
#include "ODBC/Descriptors/ImplParamDescriptor.h"
#include "ODBC/Descriptors/ImplRowDescriptor.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/FailurePoster.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/StepHook.h"
#include "ODBC/Exceptions/InvalidCTypeException.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Queries/QueryManager.h"
#include "ODBC/Statement/ColumnFieldNames.h"
#include "ODBC/States/StatementState.h"
#include "ODBC/States/StatementState1.h"
#include "ODBC/Tasks/ODBCTask.h"
#include "Support/CriticalSectionLock.h"

#include <sqlext.h>

#include <atomic>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// The namespace and class names given to every entrance and info line this file writes to the log.
const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "Statement";

// Used by Make in place of the plain constructor when set. It is atomic, so a SetMaker on one
// thread and a Make on another always see a whole pointer.
std::atomic<Statement::Maker> s_maker{nullptr};

/// Whether in_name begins with a prefix the driver keeps for its own cursor names.
bool HasReservedPrefix(const orvik_wstring& in_name)
{
    // Both spellings count as reserved. For example "SQL_CUR7" and "SQLCURx" match, while "SQL_CU"
    // and "MYCUR" do not.
    return in_name.StartsWith(orvik_wstring(u"SQL_CUR")) || in_name.StartsWith(orvik_wstring(u"SQLCUR"));
}

} // namespace

void Statement::SetMaker(Maker in_maker)
{
    // Storing null brings back the default of building a plain Statement.
    s_maker.store(in_maker);
}

std::unique_ptr<Statement> Statement::Make(HandleValue in_handle, Connection& io_connection)
{
    const Maker maker = s_maker.load();
    // The maker, if one is set, builds the statement with the same handle value and connection.
    return maker != nullptr ? maker(in_handle, io_connection) : std::make_unique<Statement>(in_handle, io_connection);
}

// Takes no connection. UnregisterDescriptors and GetSlots skip their driver work when m_connection
// is null.
Statement::Statement(HandleValue in_handle) : m_handle(in_handle) {}

Statement::Statement(HandleValue in_handle, Connection& io_connection)
    : m_handle(in_handle),
      m_connection(&io_connection),
      m_messageSource(io_connection.GetDSIConnection().GetMessageSource()),
      m_diagnostics(std::make_unique<DiagManager>(m_messageSource.Get(), orvik_wstring(u""), orvik_wstring(u"")))
{
    // The log, the locale and the ODBC version all come from the connection and its environment
    // before anything that reports through them is made.
    DSI::DSIConnection& dataStore = io_connection.GetDSIConnection();
    m_log = dataStore.GetLog();
    m_diagnostics->SetLocale(io_connection.GetDiagManager().GetLocale());
    m_diagnostics->SetOdbcVersion(
        io_connection.GetEnvironment().GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value());
    // The diagnostics are registered as the warning listener of the new data-store statement, so
    // its warnings land in this statement's records.
    m_dsiStatement = dataStore.CreateStatement();
    m_dsiStatement->RegisterWarningListener(m_diagnostics.get());
    // The attributes listen to the connection's from their start, and a set there reaches this
    // statement on the setter's thread: what it uses (the log, the diagnostics, the data-store
    // statement) is in place before.
    m_attributes = std::make_unique<StatementAttributes>(*this, io_connection.GetAttributes());
    try
    {
        MakeDescriptors();
        // The default name is the reserved prefix plus the handle value: handle 42 gives
        // "SQL_CUR42". SetCursorName refuses that prefix, so a name the application picks never
        // equals a default one.
        m_cursorName = orvik_wstring(u"SQL_CUR") + orvik_wstring(std::to_string(in_handle));
        m_dsiStatement->SetCursorName(m_cursorName);
        // Each statement starts in StatementState1. Every later state comes from the results its
        // calls return.
        m_state = std::make_unique<StatementState1>(*this);
        // A connection whose statements are asynchronous turns the attribute on here, through the
        // attribute store, as the application's own set would.
        if (io_connection.AreStatementsAsync())
        {
            m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON, SQL_IS_UINTEGER);
        }
    }
    catch (...)
    {
        // The members go in the reverse of their order, the diagnostics before the attributes:
        // a set on the connection must not reach them meanwhile.
        m_attributes->StopListening();
        // Removes only the descriptors that exist, since MakeDescriptors may have failed partway.
        UnregisterDescriptors();
        throw;
    }
}

// Makes the implicit parameter and row descriptors and registers each one with the driver under a
// fresh handle. Each is set to the statement's locale and ODBC version and gets this statement as
// its owner.
void Statement::MakeDescriptors()
{
    Driver& driver = m_connection->GetEnvironment().GetDriver();
    const std::string locale = m_diagnostics->GetLocale();
    const int32_t version =
        m_connection->GetEnvironment().GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value();
    // Each descriptor is registered as soon as it exists, so that a failure unregisters exactly
    // the ones made (the constructor's UnregisterDescriptors).
    m_ipd = std::make_unique<ImplParamDescriptor>(driver.NewAppDescriptorHandle(), m_connection,
                                                  m_messageSource.Get(), m_log);
    driver.RegisterImplDescriptor(m_ipd->GetHandle(), m_ipd.get());
    m_ird = std::make_unique<ImplRowDescriptor>(driver.NewAppDescriptorHandle(), *this, m_connection,
                                                m_messageSource.Get(), m_log);
    driver.RegisterImplDescriptor(m_ird->GetHandle(), m_ird.get());
    m_implicitAPD = std::make_unique<AppDescriptor>(driver.NewAppDescriptorHandle(), false, m_connection,
                                                    m_messageSource.Get(), m_log);
    driver.RegisterAppDescriptor(m_implicitAPD->GetHandle(), m_implicitAPD.get());
    m_implicitARD = std::make_unique<AppDescriptor>(driver.NewAppDescriptorHandle(), true, m_connection,
                                                    m_messageSource.Get(), m_log);
    driver.RegisterAppDescriptor(m_implicitARD->GetHandle(), m_implicitARD.get());
    // All four share the statement's locale and version, read once above, so later changes on the
    // connection do not reach them from here.
    for (Descriptor* descriptor : {static_cast<Descriptor*>(m_ipd.get()), static_cast<Descriptor*>(m_ird.get()),
                                   static_cast<Descriptor*>(m_implicitAPD.get()),
                                   static_cast<Descriptor*>(m_implicitARD.get())})
    {
        descriptor->GetDiagManager().SetLocale(locale);
        descriptor->GetDiagManager().SetOdbcVersion(version);
        descriptor->SetOwnerHandle(this);
    }
    // An application's explicit descriptor replaces these later through SetCurrentAPD and
    // SetCurrentARD.
    m_currentAPD = m_implicitAPD.get();
    m_currentARD = m_implicitARD.get();
}

void Statement::UnregisterDescriptors()
{
    // A statement made without a connection registered nothing.
    if (m_connection == nullptr)
    {
        return;
    }
    Driver& driver = m_connection->GetEnvironment().GetDriver();
    if (m_ipd)
    {
        driver.UnregisterImplDescriptor(m_ipd->GetHandle());
    }
    if (m_ird)
    {
        driver.UnregisterImplDescriptor(m_ird->GetHandle());
    }
    if (m_implicitAPD)
    {
        driver.UnregisterAppDescriptor(m_implicitAPD->GetHandle());
    }
    if (m_implicitARD)
    {
        driver.UnregisterAppDescriptor(m_implicitARD->GetHandle());
    }
}

// Waits for any running task first. The members then go so that nothing still in use is left
// pointing at a freed part: the query manager and data engine before the data-store statement, and
// the descriptors last.
Statement::~Statement()
{
    FinishPendingTask();
    // A set on the connection reaches the data-store statement through the attributes until
    // they stop listening: before it goes.
    if (m_attributes)
    {
        m_attributes->StopListening();
    }
    m_queryManager.reset();
    m_dataEngine.reset();
    m_dsiStatement.reset();
    m_state.reset();
    m_attributes.reset();
    // Explicit descriptors still in use stop telling this statement about their deletion before it
    // goes.
    DetachAppDescriptors();
    UnregisterDescriptors();
}

// The frames.

template <typename Call>
SQLRETURN Statement::Run(const char* in_method, uint8_t in_traits, const char* in_step, Call in_call)
{
    // The calls made once a row or a cell are counted once, by their dispatcher.
    std::optional<CountedCall> counted;
    // A dispatched call (SQLFetch, SQLFetchScroll, SQLGetData) was counted by its dispatcher, so
    // it adds no count here. An unregistered statement has no slot and no dispatcher count, so Run
    // counts the call itself.
    if ((in_traits & DISPATCHED) == 0 || GetSlot() == nullptr)
    {
        counted.emplace(*this);
    }
    const CallOutcome outcome(*m_diagnostics);
    const bool takesConnectionLock = (in_traits & CONNECTION_LOCK) != 0;
    std::optional<CriticalSectionLock> connectionLock;
    // The step is still reported when the driver skips the lock, so step hooks see the same
    // sequence either way.
    if (takesConnectionLock && !Driver::IsConnectionLockSkipped())
    {
        connectionLock.emplace(m_connection->GetConnectionLock());
    }
    if (takesConnectionLock)
    {
        StepHook::ReportStep("GetConnectionLock_", in_step);
    }
    // The lock order is always the connection lock first, then the statement lock;
    // SQLSetCursorNameW drops both before it calls the connection.
    CriticalSectionLock statementLock(m_statementLock);
    // Checked only after the statement lock is held, so a cancel aimed at a call that came earlier
    // is found and cleared by the call that now owns the data store.
    if (m_calls.HasRequest())
    {
        TakeDataStore();
    }
    // Calls that take the connection lock report their step under the "GetConnectionLock_" name
    // instead.
    if (in_step != nullptr && !takesConnectionLock)
    {
        StepHook::ReportStep(in_step);
    }
    SQLRETURN result = SQL_ERROR;
    try
    {
        // SQLExecDirectW's entrance keeps the name log readers have always searched for.
        LogEntrance(LOG_CLASS, std::strcmp(in_method, "SQLExecDirectW") == 0 ? "SQLExectDirectW" : in_method);
        // EndTransaction and SetAsyncFromConnection pass KEEPS_RECORDS and leave the records of
        // the application's last call in place.
        if ((in_traits & KEEPS_RECORDS) == 0)
        {
            ClearForCall();
        }
        if ((in_traits & CANCELABLE) != 0)
        {
            // A cancel that came while the call waited for its locks ends it before it begins.
            ThrowIfCanceled();
        }
        // The call's own code goes through the outcome made before the locks, which covers the
        // whole call.
        result = outcome.WithWarnings(in_call());
    }
    catch (...)
    {
        // Any exception, including a cancel thrown by ThrowIfCanceled, becomes the code and
        // records that FailurePoster posts.
        result = PostFailure(in_method);
    }
    if (takesConnectionLock)
    {
        // Reported while the connection lock is still held; the optional lock is released only
        // when Run returns.
        StepHook::ReportStep("FreeConnectionLock_", in_step);
    }
    return result;
}

// Puts in place the next state from an executing step and sets the row count. For example, an
// execution that returns SQL_ERROR leaves the count at 0, while SQL_SUCCESS with five affected
// rows gives 5, read from the state just put in place.
template <typename Step>
SQLRETURN Statement::Execute(Step in_step)
{
    // Until the step ends on a result, the count is none of the last execution's.
    m_diagnostics->SetRowCount(0);
    StatementStateResult result = in_step();
    SetState(std::move(result.m_nextState));
    const SQLRETURN code = result.m_returnCode;
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO || code == SQL_NO_DATA)
    {
        m_diagnostics->SetRowCount(m_state->GetResultRowCount());
    }
    return code;
}

// Fetches and gets of data run here: cancellable, with no connection lock and no step. They rely
// on the count their dispatcher already holds on this thread.
template <typename Call>
SQLRETURN Statement::RunDispatched(const char* in_method, Call in_call)
{
    // Uncounted, the call would run on a statement that a free on another thread may destroy, and
    // that a cancel would take for idle.
    assert(GetSlot() == nullptr || (IsCounted() && FindOwnCall() != nullptr));
    return Run(in_method, CANCELABLE | DISPATCHED, nullptr, in_call);
}

void Statement::ForgetCancel()
{
    // The data-store statement may already be gone during destruction, so the cancel is cleared
    // only while it exists.
    if (m_dsiStatement)
    {
        m_dsiStatement->ClearCancel();
    }
}

// Runs under the cancel lock so that a SQLCancel cannot mark this call between the check and the
// clear. A thread with no ticket on this statement clears nothing.
void Statement::TakeDataStore()
{
    // Only the call that holds the statement lock works with the data store: a cancel for calls
    // that wait for the lock, or have left it, is not this call's. Those it reached that are
    // cancelable end before they reach the data store; the others finish as they would have.
    const HandleCalls::Ticket* own = FindOwnCall();
    CriticalSectionLock cancelLock(m_cancelLock);
    if (own != nullptr && !m_calls.IsReached(*own) && m_calls.HasRequest() && m_dsiStatement)
    {
        m_dsiStatement->ClearCancel();
    }
}

void Statement::ClearForCall()
{
    // While a task of this statement is running, its records are left for the application to
    // collect with the result.
    if (!ODBCTask::IsRunningFor(*this))
    {
        GetDiagManager().Clear();
    }
}

SQLRETURN Statement::PostFailure(const char* in_method)
{
    return FailurePoster::PostCurrentFailure(*m_diagnostics, m_log, LOG_CLASS, in_method);
}

void Statement::RenewDataEngine()
{
    // The data-store statement makes a new engine before each prepare, direct execution or catalog
    // call. The old one is destroyed once it is replaced.
    std::unique_ptr<DSI::DSIDataEngine> engine = m_dsiStatement->CreateDataEngine();
    if (engine != m_dataEngine)
    {
        m_dataEngine = std::move(engine);
    }
}

void Statement::LogEntrance(const char* in_class, const char* in_method)
{
    if (m_log != nullptr)
    {
        m_log->LogFunctionEntrance(LOG_NAMESPACE, in_class, in_method);
    }
}

bool Statement::IsTracing() const
{
    // Trace level or above counts; with no log, nothing is traced.
    return m_log != nullptr && m_log->GetLogLevel() >= DSI::LOG_TRACE;
}

void Statement::LogAttribute(const char* in_method, SQLINTEGER in_attribute)
{
    // The attribute is logged by name and by number, so an attribute without a known name still
    // shows up.
    if (m_log != nullptr && m_log->GetLogLevel() >= DSI::LOG_INFO)
    {
        m_log->LogInfo(LOG_NAMESPACE, LOG_CLASS, in_method, "Attribute: %s (%d)", StatementAttrTypes::GetName(in_attribute),
                       static_cast<int>(in_attribute));
    }
}

// The ODBC functions.

SQLRETURN Statement::SQLBindCol(SQLUSMALLINT in_column,
                                SQLSMALLINT in_targetType,
                                SQLPOINTER in_target,
                                SQLLEN in_bufferLength,
                                SQLLEN* in_lengthOrIndicator)
{
    // Binding never touches the data store, so it is neither cancellable nor takes the connection
    // lock.
    return Run("SQLBindCol", PLAIN, nullptr, [&] {
        try
        {
            m_state->SQLBindCol(in_column, in_targetType, in_target, in_bufferLength, in_lengthOrIndicator);
        }
        catch (const InvalidCTypeException& e)
        {
            // A C type that cannot describe an application buffer is the buffer type's error.
            throw e.HasParameters() ? ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetComponentId(), e.GetMessageKey(),
                                                     e.GetParameters(), -1, -1)
                                    : ErrorException(DIAG_INVALID_APP_BUFFER_TYPE, e.GetComponentId(),
                                                     e.GetMessageKey(), -1, -1);
        }
        // Any failure in the state throws instead of returning a code.
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLBindParameter(SQLUSMALLINT in_parameter,
                                      SQLSMALLINT in_inputOutputType,
                                      SQLSMALLINT in_valueType,
                                      SQLSMALLINT in_parameterType,
                                      SQLULEN in_columnSize,
                                      SQLSMALLINT in_decimalDigits,
                                      SQLPOINTER in_value,
                                      SQLLEN in_bufferLength,
                                      SQLLEN* in_lengthOrIndicator)
{
    // The state checks and stores the binding; this frame adds only the lock and the diagnostics.
    return Run("SQLBindParameter", PLAIN, nullptr, [&] {
        m_state->SQLBindParameter(in_parameter, in_inputOutputType, in_valueType, in_parameterType, in_columnSize,
                                  in_decimalDigits, in_value, in_bufferLength, in_lengthOrIndicator);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLCancel()
{
    // SQLCancel takes the cancel lock and never the statement lock, so it can run while another
    // thread's call holds the statement lock.
    CriticalSectionLock cancelLock(m_cancelLock);
    // When a counted call is running, the request marks it and the state is only told. The state's
    // answer is not put in place on this path.
    if (m_calls.Request() == HandleCalls::Cancel::REACHES_CALLS)
    {
        try
        {
            LogEntrance(LOG_CLASS, "SQLCancel");
            // The records are the call's it reaches, until its caller has read them, whether its
            // frame has ended or not: only the refusals it met go.
            m_diagnostics->DropEndedRefusals();
            // A failure here is logged, not posted, since the records belong to the running call.
            m_state->SQLCancel();
            return SQL_SUCCESS;
        }
        catch (...)
        {
            // The running call owns the diagnostics.
            return FailurePoster::LogCurrentFailure(m_log, LOG_CLASS, "SQLCancel");
        }
    }
    // The idle turn ends before the lock is left: the calls that began meanwhile wait for both.
    const HandleCalls::IdleTurn turn(m_calls);
    // With no call to reach, the cancel behaves as a call of its own: it clears the records and
    // puts in place the state that the cancel returns.
    StepHook::ReportStep("IdleCancel");
    const CallOutcome outcome(*m_diagnostics);
    ClearForCall();
    try
    {
        LogEntrance(LOG_CLASS, "SQLCancel");
        SetState(m_state->SQLCancel());
        return outcome.WithWarnings(SQL_SUCCESS);
    }
    catch (...)
    {
        return PostFailure("SQLCancel");
    }
}

// Closing changes cursor state the connection tracks, so it runs under the connection lock and
// cannot be cancelled.
SQLRETURN Statement::SQLCloseCursor()
{
    return Run("SQLCloseCursor", CONNECTION_LOCK, "SQLCloseCursor", [&] {
        SetState(m_state->SQLCloseCursor());
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLColAttributeW(SQLUSMALLINT in_column,
                                      SQLUSMALLINT in_field,
                                      SQLPOINTER out_characterAttribute,
                                      SQLSMALLINT in_bufferLength,
                                      SQLSMALLINT* out_stringLength,
                                      SQLLEN* out_numericAttribute)
{
    // Column metadata may need the data store, so the call can be cancelled.
    return Run("SQLColAttributeW", CANCELABLE, nullptr, [&] {
        if (m_log != nullptr && m_log->GetLogLevel() >= DSI::LOG_INFO)
        {
            m_log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "SQLColAttributeW", "FieldIdentifier: %s (%u)",
                           ColumnFieldNames::GetName(in_field), static_cast<unsigned>(in_field));
        }
        m_state->SQLColAttributeW(in_column, in_field, out_characterAttribute, in_bufferLength, out_stringLength,
                                  out_numericAttribute);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLDescribeColW(SQLUSMALLINT in_column,
                                     SQLWCHAR* out_name,
                                     SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_nameLength,
                                     SQLSMALLINT* out_dataType,
                                     SQLULEN* out_columnSize,
                                     SQLSMALLINT* out_decimalDigits,
                                     SQLSMALLINT* out_nullable)
{
    return Run("SQLDescribeColW", CANCELABLE, nullptr, [&] {
        m_state->SQLDescribeColW(in_column, out_name, in_bufferLength, out_nameLength, out_dataType, out_columnSize,
                                 out_decimalDigits, out_nullable);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLDescribeParam(SQLUSMALLINT in_parameter,
                                      SQLSMALLINT* out_dataType,
                                      SQLULEN* out_parameterSize,
                                      SQLSMALLINT* out_decimalDigits,
                                      SQLSMALLINT* out_nullable)
{
    return Run("SQLDescribeParam", CANCELABLE, nullptr, [&] {
        m_state->SQLDescribeParam(in_parameter, out_dataType, out_parameterSize, out_decimalDigits, out_nullable);
        return SQL_SUCCESS;
    });
}

// The step name lets hooks stop the call at the point where it becomes cancellable.
SQLRETURN Statement::SQLExecDirectW(SQLWCHAR* in_statementText, SQLINTEGER in_textLength)
{
    return Run("SQLExecDirectW", CANCELABLE, "SetCancelable_SQLExecDirect", [&] {
        RenewDataEngine();
        return Execute([&] { return m_state->SQLExecDirectW(in_statementText, in_textLength); });
    });
}

SQLRETURN Statement::SQLExecute()
{
    return Run("SQLExecute", CANCELABLE, "SetCancelable_SQLExecute", [&] {
        // No new data engine is made: execution reuses the one made when the statement was
        // prepared.
        return Execute([&] { return m_state->SQLExecute(); });
    });
}

SQLRETURN Statement::SQLExtendedFetch(SQLUSMALLINT in_orientation,
                                      SQLLEN in_offset,
                                      SQLULEN* out_rowCount,
                                      SQLUSMALLINT* out_rowStatus)
{
    // Unlike SQLFetch, this is not dispatched, so Run counts the call itself.
    return Run("SQLExtendedFetch", CANCELABLE, nullptr, [&] {
        StatementStateResult result = m_state->SQLExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLFetch()
{
    // The caller must already hold a count on this thread; RunDispatched asserts it for a
    // registered statement.
    return RunDispatched("SQLFetch", [&] {
        StatementStateResult result = m_state->SQLFetch();
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    return RunDispatched("SQLFetchScroll", [&] {
        StatementStateResult result = m_state->SQLFetchScroll(in_orientation, in_offset);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLFreeStmt(SQLUSMALLINT in_option)
{
    // Freeing a statement's resources may close its cursor, which the connection tracks under its
    // lock.
    return Run("SQLFreeStmt", CONNECTION_LOCK, "SQLFreeStmt", [&] {
        SetState(m_state->SQLFreeStmt(in_option));
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength)
{
    return Run("SQLGetCursorNameW", PLAIN, nullptr, [&] {
        m_state->SQLGetCursorNameW(out_name, in_bufferLength, out_nameLength);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLGetData(SQLUSMALLINT in_column,
                                SQLSMALLINT in_targetType,
                                SQLPOINTER out_target,
                                SQLLEN in_bufferLength,
                                SQLLEN* out_lengthOrIndicator)
{
    // Reached through the dispatcher, as the fetches are.
    return RunDispatched("SQLGetData", [&] {
        try
        {
            StatementStateResult result =
                m_state->SQLGetData(in_column, in_targetType, out_target, in_bufferLength, out_lengthOrIndicator);
            SetState(std::move(result.m_nextState));
            return result.m_returnCode;
        }
        catch (const NoDataException&)
        {
            // Running out of data is a normal end. It posts no record and leaves the state as it
            // was.
            return static_cast<SQLRETURN>(SQL_NO_DATA);
        }
    });
}

SQLRETURN Statement::SQLGetStmtAttrW(SQLINTEGER in_attribute,
                                     SQLPOINTER out_value,
                                     SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    return Run("SQLGetStmtAttrW", PLAIN, nullptr, [&] {
        // Logged before the state reads the value, so a failing read still shows which attribute
        // was asked for.
        LogAttribute("SQLGetStmtAttrW", in_attribute);
        m_state->SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLMoreResults()
{
    // Moving to the next result may close or open a cursor, so the connection lock is held, and it
    // goes through Execute for the row count.
    return Run("SQLMoreResults", CANCELABLE | CONNECTION_LOCK, "SQLMoreResults", [&] {
        return Execute([&] { return m_state->SQLMoreResults(); });
    });
}

SQLRETURN Statement::SQLNumParams(SQLSMALLINT* out_count)
{
    return Run("SQLNumParams", CANCELABLE, nullptr, [&] {
        m_state->SQLNumParams(out_count);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLNumResultCols(SQLSMALLINT* out_count)
{
    return Run("SQLNumResultCols", CANCELABLE, nullptr, [&] {
        m_state->SQLNumResultCols(out_count);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLParamData(SQLPOINTER* out_value)
{
    return Run("SQLParamData", CANCELABLE, nullptr, [&] {
        // Finishing data-at-execution ends an execution, so the row count is set as for
        // SQLExecute.
        return Execute([&] { return m_state->SQLParamData(out_value); });
    });
}

SQLRETURN Statement::SQLPrepareW(SQLWCHAR* in_statementText, SQLINTEGER in_textLength)
{
    return Run("SQLPrepareW", CANCELABLE | CONNECTION_LOCK, "SQLPrepare", [&] {
        RenewDataEngine();
        // The prepare's next state is put in place without touching the row count.
        StatementStateResult result = m_state->SQLPrepareW(in_statementText, in_textLength);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLPutData(SQLPOINTER in_data, SQLLEN in_lengthOrIndicator)
{
    // Each chunk of data-at-execution may move the state, for example once the last parameter is
    // complete.
    return Run("SQLPutData", CANCELABLE, nullptr, [&] {
        StatementStateResult result = m_state->SQLPutData(in_data, in_lengthOrIndicator);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLRowCount(SQLLEN* out_count)
{
    return Run("SQLRowCount", PLAIN, nullptr, [&] {
        // Reports the count Execute stored, with no data-store work.
        m_state->SQLRowCount(out_count);
        return SQL_SUCCESS;
    });
}

SQLRETURN Statement::SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_nameLength)
{
    // One call to the end, also while it waits for the connection's statement list.
    const CountedCall counted(*this);
    const CallOutcome outcome(*m_diagnostics);
    orvik_wstring name;
    const SQLRETURN result = Run("SQLSetCursorNameW", PLAIN, nullptr, [&] {
        name = m_state->SQLSetCursorNameW(in_name, in_nameLength);
        return SQL_SUCCESS;
    });
    // Any result but SQL_SUCCESS returns here, without the connection's check of the name.
    if (result != SQL_SUCCESS)
    {
        return result;
    }
    // The connection compares the name with its other statements' under its statement list,
    // which it takes before any statement's lock: this statement's locks are left first.
    try
    {
        // The connection compares the name with those of its other statements and stores it. A
        // clash throws and is posted as a failure of this call.
        m_connection->SetCursorNameForStatement(name, *this);
        return outcome.WithWarnings(SQL_SUCCESS);
    }
    catch (...)
    {
        return PostFailure("SQLSetCursorNameW");
    }
}

SQLRETURN Statement::SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType)
{
    // Positioned updates and deletes reach the data store, so they can be cancelled.
    return Run("SQLSetPos", CANCELABLE, nullptr, [&] {
        StatementStateResult result = m_state->SQLSetPos(in_row, in_operation, in_lockType);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    // Setting an attribute may change the async flag the dispatcher reads, and that store happens
    // under Run's locks.
    return Run("SQLSetStmtAttrW", PLAIN, nullptr, [&] {
        LogAttribute("SQLSetStmtAttrW", in_attribute);
        m_state->SQLSetStmtAttrW(in_attribute, in_value, in_stringLength);
        return SQL_SUCCESS;
    });
}

void Statement::SetAsyncFromConnection(bool in_isOn)
{
    // A failure is only logged: the connection's own call owns the results, and the returned code
    // is dropped.
    Run("SetAsyncFromConnection", PLAIN | KEEPS_RECORDS, nullptr, [&]() -> SQLRETURN {
        try
        {
            m_state->SQLSetStmtAttrW(SQL_ATTR_ASYNC_ENABLE,
                                     reinterpret_cast<SQLPOINTER>(in_isOn ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF), 0);
            return SQL_SUCCESS;
        }
        catch (...)
        {
            return FailurePoster::LogCurrentFailure(m_log, LOG_CLASS, "SetAsyncFromConnection");
        }
    });
}

SQLRETURN Statement::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
{
    // A call of the connection's on the statement, counted as the statement's own.
    return Run("EndTransaction", PLAIN | KEEPS_RECORDS, nullptr, [&] {
        StatementStateResult result = m_state->EndTransaction(in_completionType, in_flag);
        SetState(std::move(result.m_nextState));
        return result.m_returnCode;
    });
}

SQLRETURN Statement::ExecuteCatalogFunction(int32_t in_functionId, const std::vector<Variant>& in_arguments)
{
    // Catalog functions run as executions: a fresh data engine, a new state and the row count.
    return Run("ExecuteCatalogFunction", CANCELABLE, nullptr, [&] {
        RenewDataEngine();
        return Execute([&] { return m_state->ExecuteCatalogFunction(in_functionId, in_arguments); });
    });
}

// Services.

std::vector<HandleSlot*> Statement::GetSlots()
{
    // The statement's own slot comes first. It is null before the statement is registered.
    std::vector<HandleSlot*> slots{GetSlot()};
    if (m_connection != nullptr)
    {
        Driver& driver = m_connection->GetEnvironment().GetDriver();
        // The four descriptor slots follow in order IPD, IRD, implicit APD, implicit ARD.
        for (const Descriptor* descriptor :
             {static_cast<Descriptor*>(m_ipd.get()), static_cast<Descriptor*>(m_ird.get()),
              static_cast<Descriptor*>(m_implicitAPD.get()), static_cast<Descriptor*>(m_implicitARD.get())})
        {
            slots.push_back(driver.GetDescriptorSlot(descriptor->GetHandle()));
        }
    }
    return slots;
}

// Swaps the state under the cancel lock, so GetState and HasOpenCursor on a cancelling thread see
// either the old state or the new one.
void Statement::InstallState(std::unique_ptr<StatementState>&& io_next)
{
    bool hadOpenCursor = false;
    bool hasOpenCursor = false;
    {
        CriticalSectionLock cancelLock(m_cancelLock);
        hadOpenCursor = m_state->HasOpenCursor();
        hasOpenCursor = io_next->HasOpenCursor();
        m_state = std::move(io_next);
    }
    // The connection hears only of changes: open to closed, or closed to open. Open to open and
    // closed to closed report nothing, and the report is made outside the cancel lock.
    if (hadOpenCursor && !hasOpenCursor)
    {
        m_connection->NotifyCursorClosed();
    }
    else if (!hadOpenCursor && hasOpenCursor)
    {
        m_connection->NotifyCursorOpened();
    }
}

StatementState& Statement::GetState()
{
    CriticalSectionLock cancelLock(m_cancelLock);
    return *m_state;
}

bool Statement::HasOpenCursor()
{
    CriticalSectionLock cancelLock(m_cancelLock);
    return m_state->HasOpenCursor();
}

bool Statement::IsInCall()
{
    // True while the handle's own count holds any call, from this thread or another.
    return m_calls.IsCounted();
}

bool Statement::IsCancelRequested()
{
    // With no request pending, nothing is cancelled.
    if (!m_calls.HasRequest())
    {
        return false;
    }
    // A request counts for this thread only when its call was reached. A thread with no call here,
    // such as the cancel's own, sees any request.
    const HandleCalls::Ticket* own = FindOwnCall();
    return own == nullptr || m_calls.IsReached(*own);
}

void Statement::ThrowIfCanceled()
{
    if (IsCancelRequested())
    {
        // Run catches this and posts it, like any other failure.
        throw DSI::OperationCanceledException(ODBC_COMPONENT_ID, u"OperationCanceled");
    }
}

DiagManager& Statement::GetDiagManager()
{
    return *m_diagnostics;
}

orvik_wstring Statement::GetCursorName()
{
    // Another statement's naming reads this under the connection's statement list: only the
    // name's own lock, never the statement lock, may be taken there.
    CriticalSectionLock nameLock(m_cursorNameLock);
    return m_cursorName;
}

void Statement::SetCursorName(const orvik_wstring& in_name)
{
    // The statement lock keeps the set apart from running calls; the check comes before any
    // change.
    CriticalSectionLock statementLock(m_statementLock);
    if (HasReservedPrefix(in_name))
    {
        throw ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_COMPONENT_ID, u"CursorNameBeginWithReservedPrefix", -1, -1);
    }
    // The data store is set first, so a failure there leaves the stored name unchanged.
    m_dsiStatement->SetCursorName(in_name);
    // The name lock is held only for the store, so GetCursorName on another statement's thread
    // waits briefly.
    CriticalSectionLock nameLock(m_cursorNameLock);
    m_cursorName = in_name;
}

void Statement::SetQueryManager(std::unique_ptr<QueryManager> in_manager)
{
    // The old manager is destroyed after the cancel lock is released, as this local goes out of
    // scope, so its destructor never runs under that lock.
    std::unique_ptr<QueryManager> old;
    {
        CriticalSectionLock cancelLock(m_cancelLock);
        if (in_manager != m_queryManager)
        {
            old = std::exchange(m_queryManager, std::move(in_manager));
        }
    }
}

void Statement::SetCurrentAPD(AppDescriptorBase& io_descriptor)
{
    SetCurrentAppDescriptor(m_currentAPD, io_descriptor);
}

void Statement::SetCurrentARD(AppDescriptorBase& io_descriptor)
{
    SetCurrentAppDescriptor(m_currentARD, io_descriptor);
}

void Statement::SetCurrentAppDescriptor(AppDescriptorBase*& io_current, AppDescriptorBase& io_descriptor)
{
    AppDescriptorBase* const previous = io_current;
    // The pointer is updated first, so the checks below see the roles after the change.
    io_current = &io_descriptor;
    // An explicit descriptor used as both ARD and APD is listened to until neither uses it.
    if (previous != &io_descriptor && previous->IsExplicit() && previous != m_currentAPD && previous != m_currentARD)
    {
        previous->RemoveDeleteListener(this);
    }
    if (io_descriptor.IsExplicit())
    {
        // Implicit descriptors belong to the statement and need no listener.
        io_descriptor.AddDeleteListener(this);
    }
}

bool Statement::IsImplicitAPD(const Descriptor* in_descriptor) const
{
    return in_descriptor == m_implicitAPD.get();
}

bool Statement::IsImplicitARD(const Descriptor* in_descriptor) const
{
    return in_descriptor == m_implicitARD.get();
}

void Statement::DetachAppDescriptors()
{
    // Each explicit descriptor still in a role stops telling this statement. Both roles then go
    // back to the implicit ones.
    for (AppDescriptorBase* current : {m_currentAPD, m_currentARD})
    {
        if (current != nullptr && current->IsExplicit())
        {
            current->RemoveDeleteListener(this);
        }
    }
    m_currentAPD = m_implicitAPD.get();
    m_currentARD = m_implicitARD.get();
}

void Statement::DropAppDescriptor(Descriptor& io_descriptor)
{
    // Implicit descriptors are never dropped this way.
    if (!io_descriptor.IsExplicit())
    {
        throw ODBCInternalException(u"DropImplicitAppDesc");
    }
    // The descriptor's free holds the statement still, with no call on it; the lock orders the
    // change before any later call.
    CriticalSectionLock statementLock(m_statementLock);
    // The same descriptor may be both APD and ARD; both roles then go back to the implicit ones.
    const bool isAPD = &io_descriptor == m_currentAPD;
    const bool isARD = &io_descriptor == m_currentARD;
    if (!isAPD && !isARD)
    {
        throw ODBCInternalException(u"ExplAppDescNotFound");
    }
    // The descriptor is going: it tells no one any more, so nothing is taken off its list.
    if (isAPD)
    {
        m_currentAPD = m_implicitAPD.get();
    }
    if (isARD)
    {
        m_currentARD = m_implicitARD.get();
    }
}

bool Statement::GetDescribedColumns(const DSI::IColumns*& out_columns)
{
    // Without a query manager, out_columns is left as it was and false is returned.
    if (m_queryManager == nullptr)
    {
        return false;
    }
    out_columns = m_queryManager->GetDescribedColumns();
    return true;
}

bool Statement::IsUsingBookmarks()
{
    // Any value other than SQL_UB_OFF, variable bookmarks included, counts as using bookmarks.
    return m_attributes->GetValue(SQL_ATTR_USE_BOOKMARKS) != SQL_UB_OFF;
}

Descriptor& Statement::GetDescriptor(StatementDescriptor in_descriptor)
{
    // ARD and APD give whichever descriptor is current, explicit or implicit; IRD and IPD are
    // always the statement's own.
    switch (in_descriptor)
    {
    case StatementDescriptor::ARD:
        return *m_currentARD;
    case StatementDescriptor::APD:
        return *m_currentAPD;
    case StatementDescriptor::IRD:
        return *m_ird;
    case StatementDescriptor::IPD:
        return *m_ipd;
    default:
        throw ODBCInternalException(u"GenErr");
    }
}

} // namespace ODBC
} // namespace Orvik
