/*
 * Implements the ODBC connection handle. Nearly every ODBC entry point runs inside Run, or
 * RunForStatement for a statement's executions: the frame counts the call, takes the connection
 * lock, clears the records, logs entry and turns exceptions into return codes, then hands the work
 * to the ConnectionState chosen by the tracker's current state number. AfterConnect then updates
 * the tracker, the autocommit flag and the data source name. Statements and explicit descriptors
 * sit on lists with their own locks and are registered with the Driver. A session number, raised
 * by each successful connect, lets additions meant for an earlier connection be refused.
 */
#include "ODBC/Handles/Connection.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIConnection.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSILog.h"
#include "ODBC/Attributes/ConnectionAttrTypes.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Descriptors/ExplicitAppDescriptor.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/FailurePoster.h"
#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/StepHook.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/ConnectionStateTracker.h"
#include "ODBC/Handles/ConnectionTransactionState.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleFree.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Info/InfoTypes.h"
#include "ODBC/KeyMaps/CatalogFunctionNames.h"
#include "ODBC/KeyMaps/ConnectionKeyMap.h"
#include "ODBC/KeyMaps/DriverKeyMap.h"
#include "ODBC/KeyMaps/EnvironmentKeyMap.h"
#include "ODBC/Settings/ConnectionSettings.h"
#include "ODBC/States/ConnectionState.h"
#include "ODBC/Tasks/ODBCTask.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"
#include "Support/OrvikSettingReader.h"

#include <sqlext.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Namespace and class given with every log line this file writes.
const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "Connection";

/// A catalog function's argument as its log line shows it: NULL, or the text with every NUL
/// written \0, in double quotes for text arguments.
std::string DescribeArgument(const Variant& in_argument)
{
    // A null variant, or one whose wide text is null, is logged as NULL, whatever its type.
    if (in_argument.IsNull() || in_argument.GetWString().IsNull())
    {
        return "NULL";
    }
    std::string text;
    for (const char byte : in_argument.GetString())
    {
        // Each embedded NUL becomes a backslash and a zero, so the three bytes a, NUL, b are
        // logged as a\0b.
        text += byte == '\0' ? std::string("\\0") : std::string(1, byte);
    }
    // Only string variants get quotes: the text dbo shows as "dbo" and a number 5 as 5.
    const bool isText = in_argument.GetType() == VARIANT_WSTRING || in_argument.GetType() == VARIANT_STRING;
    return isText ? "\"" + text + "\"" : text;
}

} // namespace

// The tracker is handed the transaction state, and the diagnostics the DSI connection's message
// source, so both must exist when those members are built.
Connection::Connection(Environment& io_environment, std::unique_ptr<DSI::DSIConnection> in_dsiConnection)
    : m_transactionState(std::make_unique<ConnectionTransactionState>(*this)),
      m_tracker(std::make_unique<ConnectionStateTracker>(*m_transactionState)),
      m_environment(io_environment),
      m_dsiConnection(std::move(in_dsiConnection)),
      m_messageSource(m_dsiConnection->GetMessageSource()),
      m_diagnostics(std::make_unique<DiagManager>(m_messageSource.Get(), orvik_wstring(u""), orvik_wstring(u""))),
      m_log(m_dsiConnection->GetLog())
{
    // Built in the body, once every member above exists, because it is handed the whole
    // connection.
    m_attributes = std::make_unique<ConnectionAttributes>(*this);
    // The records take the ODBC version the environment had when this connection was made.
    m_diagnostics->SetOdbcVersion(io_environment.GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value());
    FillInfoTable();
    // The DSI connection reports transaction events to the transaction state this connection owns.
    m_dsiConnection->SetTransactionListener(m_transactionState.get());
}

// Work is torn down in order: pending task, statements, disconnect, attributes, DSI connection,
// then descriptors.
Connection::~Connection()
{
    FinishPendingTask();
    // Failures while freeing statements or disconnecting are dropped, so the destructor never
    // throws.
    try
    {
        DeleteAllStatements();
    }
    catch (...)
    {
    }
    // The data store is told to disconnect only while connected or partway through a browse.
    if (m_tracker->IsConnected() || m_tracker->IsBrowseInProgress())
    {
        try
        {
            m_dsiConnection->Disconnect();
        }
        catch (...)
        {
        }
    }
    m_attributes.reset();
    m_dsiConnection.reset();
    Driver& driver = m_environment.GetDriver();
    // Each descriptor comes off the list, its handle is unregistered from the driver, and it is
    // destroyed at the end of the loop pass.
    while (!m_descriptors.empty())
    {
        std::unique_ptr<ExplicitAppDescriptor> descriptor = m_descriptors.TakeFirst();
        driver.UnregisterAppDescriptor(descriptor->GetHandle());
    }
}

// Fills the info types that this layer answers itself, before the data store's own properties are
// asked for.
void Connection::FillInfoTable()
{
    // Only what the forward cursor does is claimed: there is no SQLSetPos, so no lock types,
    // positioned operations or sensitivity to them, and SQLGetData never reads a block of rows.
    // In any column order, SQLGetData reads every column, bound or not; in ascending order only
    // those after the last bound one, which is no extension at all.
    const int16_t getDataExtensions =
        m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(DSI::DRIVER_PROP_GETDATA_EXTENSIONS)->GetInt16Value();
    // The full set of GetData extensions, claimed only when the driver property equals 1 and
    // otherwise replaced by 0.
    const SQLUINTEGER anyOrder = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
    // Each raw pointer made here is adopted by m_infoTable in the loop below.
    const std::pair<uint16_t, AttributeData*> entries[] = {
        {SQL_FETCH_DIRECTION, AttributeData::MakeNewInt32AttributeData(SQL_FD_FETCH_NEXT)},
        {SQL_ODBC_API_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OAC_LEVEL1)},
        {SQL_ODBC_SAG_CLI_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OSCC_NOT_COMPLIANT)},
        {SQL_SCROLL_CONCURRENCY, AttributeData::MakeNewInt32AttributeData(SQL_SCCO_READ_ONLY)},
        {SQL_SCROLL_OPTIONS, AttributeData::MakeNewUInt32AttributeData(SQL_SO_FORWARD_ONLY)},
        {SQL_LOCK_TYPES, AttributeData::MakeNewInt32AttributeData(0)},
        {SQL_POS_OPERATIONS, AttributeData::MakeNewInt32AttributeData(0)},
        {SQL_POSITIONED_STATEMENTS, AttributeData::MakeNewInt32AttributeData(0)},
        {SQL_GETDATA_EXTENSIONS, AttributeData::MakeNewUInt32AttributeData(getDataExtensions == 1 ? anyOrder : 0)},
        {SQL_STATIC_SENSITIVITY, AttributeData::MakeNewInt32AttributeData(0)},
        {SQL_NEED_LONG_DATA_LEN, AttributeData::MakeNewWStringAttributeData(orvik_wstring(u"N"))},
    };
    for (const auto& entry : entries)
    {
        // reset takes ownership, and any entry already held for the same info type is freed.
        m_infoTable[entry.first].reset(entry.second);
    }
}

// Call frames.

template <typename Call>
SQLRETURN Connection::Run(const char* in_method, bool in_canSkipLock, Call in_call)
{
    // Counted before the lock is awaited, so a cancel that comes while this call waits still finds
    // it.
    const CountedCall counted(*this);
    const CallOutcome outcome(*m_diagnostics);
    std::optional<CriticalSectionLock> connectionLock;
    // The lock is skipped only when both the caller and the driver allow it; SQLAllocHandle is the
    // only caller here that passes true.
    if (!in_canSkipLock || !Driver::IsConnectionLockSkipped())
    {
        connectionLock.emplace(m_connectionLock);
    }
    // Steps are reported only for calls that may skip the lock, whether or not it was taken.
    if (in_canSkipLock)
    {
        StepHook::ReportStep("GetConnectionLock_", in_method);
    }
    SQLRETURN result = SQL_ERROR;
    try
    {
        LogEntrance(LOG_CLASS, in_method);
        // Inside the try, so a failure while clearing is posted like any other.
        ClearForCall();
        result = outcome.WithWarnings(in_call());
    }
    catch (const NoDataException&)
    {
        // No data is reported as a return code and posts no record.
        result = SQL_NO_DATA;
    }
    catch (...)
    {
        // Any other exception is posted on the connection's records, and FailurePoster gives the
        // return code.
        result = FailurePoster::PostCurrentFailure(*m_diagnostics, m_log, LOG_CLASS, in_method);
    }
    if (in_canSkipLock)
    {
        StepHook::ReportStep("FreeConnectionLock_", in_method);
    }
    return result;
}

// The statement is counted before the connection. Its records, not the connection's, receive the
// call's failures, and the lock is always taken.
template <typename Call>
SQLRETURN Connection::RunForStatement(Statement& io_statement, const char* in_method, const char* in_step, Call in_call)
{
    const CountedCall statementCall(io_statement);
    const CountedCall counted(*this);
    const CallOutcome outcome(io_statement.GetDiagManager());
    CriticalSectionLock connectionLock(m_connectionLock);
    StepHook::ReportStep("GetConnectionLock_", in_step);
    SQLRETURN result = SQL_ERROR;
    try
    {
        LogEntrance(LOG_CLASS, in_method);
        io_statement.ClearForCall();
        // An execution that fails before it reaches the statement leaves no count of the last.
        io_statement.GetDiagManager().SetRowCount(0);
        // A cancel that came while the statement waited for the connection ends its call here.
        io_statement.ThrowIfCanceled();
        // Unlike Run there is no NoDataException case: every exception from the state is posted on
        // the statement.
        result = in_call();
    }
    catch (...)
    {
        result = FailurePoster::PostCurrentFailure(io_statement.GetDiagManager(), m_log, LOG_CLASS, in_method);
    }
    StepHook::ReportStep("FreeConnectionLock_", in_step);
    return result;
}

// While a task of this connection is running, its records are left as they are.
void Connection::ClearForCall()
{
    if (!ODBCTask::IsRunningFor(*this))
    {
        // Under the lock a CallHold posts under: a call that skips the connection-wide lock
        // clears beside one that holds it.
        CriticalSectionLock post(m_cancelLock);
        m_diagnostics->Clear();
    }
}

// Refuses without counting the call or taking the connection lock, so it returns at once even
// while another call holds that lock.
SQLRETURN Connection::Refuse(const char* in_method)
{
    LogEntrance(LOG_CLASS, in_method);
    return Refusal::Post(*m_diagnostics, m_log, LOG_CLASS, in_method);
}

// Clears the cancel the DSI connection holds.
void Connection::ForgetCancel()
{
    m_dsiConnection->ClearCancel();
}

// True while any call on this connection is counted, including one still waiting for a lock.
bool Connection::IsRunning()
{
    return m_calls.IsCounted();
}

// The ODBC functions.

SQLRETURN Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_handle)
{
    // The only entry point here that may run without the connection lock.
    return Run("SQLAllocHandle", true, [&] {
        return GetState().SQLAllocHandle(*this, in_handleType, out_handle);
    });
}

// A browse that returns SQL_NEED_DATA leaves the connection partway connected; AfterConnect
// records that.
SQLRETURN Connection::SQLBrowseConnectW(SQLWCHAR* in_connectionString,
                                        SQLSMALLINT in_stringLength,
                                        SQLWCHAR* out_connectionString,
                                        SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength)
{
    return Run("SQLBrowseConnectW", false, [&] {
        const SQLRETURN result = GetState().SQLBrowseConnectW(*this, in_connectionString, in_stringLength,
                                                              out_connectionString, in_bufferLength, out_stringLength);
        AfterConnect(result, true);
        return result;
    });
}

// Takes only the cancel lock, never the connection lock, so it can reach a call that holds the
// connection lock.
SQLRETURN Connection::SQLCancelHandle()
{
    CriticalSectionLock cancelLock(m_cancelLock);
    try
    {
        LogEntrance(LOG_CLASS, "SQLCancelHandle");
        // IDLE means no call was counted, so no request is left behind to be forgotten.
        if (m_calls.Request() == HandleCalls::Cancel::IDLE)
        {
            // With no call to cancel, the cancel of a connection changes nothing but its records,
            // as any call's start does.
            const HandleCalls::IdleTurn turn(m_calls);
            ClearForCall();
            return SQL_SUCCESS;
        }
        // The records are the call's it reaches: only the refusals it met go.
        m_diagnostics->DropEndedRefusals();
        // It posts nothing: a warning there is the running call's, not its own. The request
        // lasts until the last call counted ends.
        return GetState().SQLCancelHandle(*this);
    }
    catch (...)
    {
        // Logs the failure without posting a record, for the same reason the request posts
        // nothing.
        return FailurePoster::LogCurrentFailure(m_log, LOG_CLASS, "SQLCancelHandle");
    }
}

// Only this connect call refreshes the locale of the records; the browse and driver connects leave
// it unchanged.
SQLRETURN Connection::SQLConnectW(SQLWCHAR* in_serverName,
                                  SQLSMALLINT in_serverNameLength,
                                  SQLWCHAR* in_userName,
                                  SQLSMALLINT in_userNameLength,
                                  SQLWCHAR* in_authentication,
                                  SQLSMALLINT in_authenticationLength)
{
    return Run("SQLConnectW", false, [&] {
        const SQLRETURN result =
            GetState().SQLConnectW(*this, in_serverName, in_serverNameLength, in_userName, in_userNameLength,
                                   in_authentication, in_authenticationLength);
        AfterConnect(result, false);
        UpdateLocale();
        return result;
    });
}

SQLRETURN Connection::SQLDisconnect()
{
    // A call on one of the statements holds the connection's lock while it waits on the server:
    // the disconnect is refused at once instead of waiting for that call to end and then
    // succeeding. A call that begins meanwhile refuses the free of the statements under the lock.
    if (HandleFree::HasStatementInCall(*this))
    {
        // Refused before Run, so this call is neither counted nor made to wait on the connection
        // lock.
        return Refuse("SQLDisconnect");
    }
    return Run("SQLDisconnect", false, [&] {
        // An open transaction fails the disconnect before the state is asked, and the connection
        // stays as it was.
        if (m_transactionState->IsInTransaction())
        {
            m_diagnostics->PostError(DIAG_INVALID_TRANSACTION_STATE, ODBC_COMPONENT_ID, u"OutstandingTransDuringDisconn",
                                     -1, -1);
            return SQLRETURN(SQL_ERROR);
        }
        const SQLRETURN result = GetState().SQLDisconnect(*this);
        // The tracker forgets the connection whatever result the state returned.
        m_tracker->ClearConnection();
        {
            // The next connection may be to another data source.
            CriticalSectionLock lock(m_infoLock);
            // Both the cached entry and the stored name go, so the next AfterConnect reads the
            // name afresh.
            m_infoTable.erase(SQL_DATA_SOURCE_NAME);
            m_dataSourceName.Clear();
        }
        return result;
    });
}

// Completion and prompting are left to the state; the result only feeds AfterConnect.
SQLRETURN Connection::SQLDriverConnectW(SQLHWND in_window,
                                        SQLWCHAR* in_connectionString,
                                        SQLSMALLINT in_stringLength,
                                        SQLWCHAR* out_connectionString,
                                        SQLSMALLINT in_bufferLength,
                                        SQLSMALLINT* out_stringLength,
                                        SQLUSMALLINT in_driverCompletion)
{
    return Run("SQLDriverConnectW", false, [&] {
        const SQLRETURN result =
            GetState().SQLDriverConnectW(*this, in_window, in_connectionString, in_stringLength, out_connectionString,
                                         in_bufferLength, out_stringLength, in_driverCompletion);
        AfterConnect(result, false);
        return result;
    });
}

// Ending a transaction on the environment skips this refusal; the environment has already checked
// its connections.
SQLRETURN Connection::SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
{
    // Before the connection's lock, which the pending execution may hold on its worker. The
    // environment decided for all its connections at once: asking again could refuse a
    // connection whose statement began a call since, after the ones before it had ended theirs.
    if (in_handleType == SQL_HANDLE_DBC && HasStatementWithPendingCall())
    {
        return Refuse("SQLEndTran");
    }
    return Run("SQLEndTran", false, [&] {
        // With no transaction open, success is returned and the state is never asked.
        if (!m_transactionState->IsInTransaction())
        {
            return SQLRETURN(SQL_SUCCESS);
        }
        return GetState().SQLEndTran(*this, in_handleType, in_completionType);
    });
}

// Runs on the statement's records under the connection lock; the state does the execution itself.
SQLRETURN Connection::SQLExecDirectW(Statement& io_statement, SQLWCHAR* in_statementText, SQLINTEGER in_textLength)
{
    return RunForStatement(io_statement, "SQLExecDirectW", "SQLExecDirect", [&] {
        return GetState().SQLExecDirectW(*this, io_statement, in_statementText, in_textLength);
    });
}

SQLRETURN Connection::SQLExecute(Statement& io_statement)
{
    return RunForStatement(io_statement, "SQLExecute", "SQLExecute",
                           [&] { return GetState().SQLExecute(*this, io_statement); });
}

// The handle is claimed before anything else, and a handle that cannot be claimed returns
// SQL_INVALID_HANDLE without touching any records.
SQLRETURN Connection::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    HandleEntry claim = m_environment.GetDriver().Claim(in_handleType, reinterpret_cast<HandleValue>(in_handle));
    if (!claim)
    {
        LogEntrance(LOG_CLASS, "SQLFreeHandle");
        return SQL_INVALID_HANDLE;
    }
    return FreeClaimed(in_handleType, claim);
}

// Frees without Run: no count, no connection lock, and failures go through HandleFree with the
// claim.
SQLRETURN Connection::FreeClaimed(SQLSMALLINT in_handleType, HandleEntry& io_claim)
{
    LogEntrance(LOG_CLASS, "SQLFreeHandle");
    try
    {
        // Success unless the state throws; there is no other result path.
        GetState().SQLFreeHandle(*this, in_handleType, io_claim);
        return SQL_SUCCESS;
    }
    catch (...)
    {
        return HandleFree::PostCurrentFailure(in_handleType, io_claim, m_log, LOG_CLASS, "SQLFreeHandle");
    }
}

// Logs the attribute's name and number, then reads it through the state; failures arrive as
// exceptions that Run posts.
SQLRETURN Connection::SQLGetConnectAttr(SQLINTEGER in_attribute,
                                        SQLPOINTER out_value,
                                        SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    return Run("SQLGetConnectAttr", false, [&] {
        LogInfo("SQLGetConnectAttr", "Attribute: %s (%d)", ConnectionAttrTypes::GetName(in_attribute), in_attribute);
        GetState().SQLGetConnectAttr(*this, in_attribute, out_value, in_bufferLength, out_stringLength);
        return SQLRETURN(SQL_SUCCESS);
    });
}

SQLRETURN Connection::SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
{
    return Run("SQLGetFunctions", false,
                      [&] { return GetState().SQLGetFunctions(*this, in_functionId, out_supported); });
}

// Same shape as SQLGetConnectAttr, for info types.
SQLRETURN Connection::SQLGetInfoW(SQLUSMALLINT in_infoType,
                                  SQLPOINTER out_value,
                                  SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength)
{
    return Run("SQLGetInfoW", false, [&] {
        LogInfo("SQLGetInfoW", "InfoType: %s (%u)", InfoTypes::GetName(in_infoType), in_infoType);
        GetState().SQLGetInfoW(*this, in_infoType, out_value, in_bufferLength, out_stringLength);
        return SQLRETURN(SQL_SUCCESS);
    });
}

// Always SQL_SUCCESS from the lambda; failures reach Run as exceptions.
SQLRETURN Connection::SQLNativeSqlW(SQLWCHAR* in_statementText,
                                    SQLINTEGER in_textLength,
                                    SQLWCHAR* out_statementText,
                                    SQLINTEGER in_bufferLength,
                                    SQLINTEGER* out_textLength)
{
    return Run("SQLNativeSqlW", false, [&] {
        GetState().SQLNativeSqlW(*this, in_statementText, in_textLength, out_statementText, in_bufferLength,
                                 out_textLength);
        return SQLRETURN(SQL_SUCCESS);
    });
}

// Decides the refusal here, from the statements' pending tasks, before the lock is taken.
SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    return SQLSetConnectAttr(in_attribute, in_value, in_stringLength, HasStatementWithPendingCall());
}

// Lets a caller that already checked the pending tasks pass its answer in, instead of asking
// again.
SQLRETURN Connection::SQLSetConnectAttr(SQLINTEGER in_attribute,
                                        SQLPOINTER in_value,
                                        SQLINTEGER in_stringLength,
                                        bool in_isRefused)
{
    // A statement attribute set here reaches every statement, the pending one's among them.
    if (in_isRefused)
    {
        return Refuse("SQLSetConnectAttr");
    }
    return Run("SQLSetConnectAttr", false, [&] {
        LogInfo("SQLSetConnectAttr", "Attribute: %s (%d)", ConnectionAttrTypes::GetName(in_attribute), in_attribute);
        GetState().SQLSetConnectAttr(*this, in_attribute, in_value, in_stringLength);
        return SQLRETURN(SQL_SUCCESS);
    });
}

// The call's name and arguments are logged only once the connection lock is held.
SQLRETURN Connection::ExecuteCatalogFunction(Statement& io_statement,
                                             int32_t in_functionId,
                                             const std::vector<Variant>& in_arguments)
{
    return RunForStatement(io_statement, "ExecuteCatalogFunction", "ExecuteCatalogFunction", [&] {
        LogCatalogCall(in_functionId, in_arguments);
        return GetState().ExecuteCatalogFunction(*this, io_statement, in_functionId, in_arguments);
    });
}

// What the connect calls do once their state returned.

void Connection::AfterConnect(SQLRETURN in_result, bool in_isBrowse)
{
    // Only a browse can leave a connect half done; there SQL_NEED_DATA marks the browse as under
    // way.
    if (in_isBrowse && in_result == SQL_NEED_DATA)
    {
        m_tracker->SetBrowseInProgress();
    }
    else if (in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO)
    {
        // The deferred autocommit off is applied before the tracker marks the connection
        // connected.
        ApplyDeferredAutocommitOff();
        m_tracker->SetConnected();
        // Open flag and session change together under the list lock, which GetSession, IsSession
        // and AddStatement read under.
        CriticalSectionLock lock(m_statementListLock);
        m_isOpenForStatements = true;
        // If the session goes from 3 to 4, a statement prepared against session 3 is refused by
        // AddStatement.
        ++m_session;
    }
    // Runs after every result, failures included, so the flag and the name follow the attributes
    // as they stand now.
    UpdateAutoCommitFlag();
    UpdateDataSourceName();
}

// If transactions are not supported, the attribute is left unset and the deferred flag stays set.
void Connection::ApplyDeferredAutocommitOff()
{
    if (m_isDeferredAutocommitOff && SupportsTransactions())
    {
        m_attributes->SetAttribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF, SQL_IS_INTEGER);
        UpdateAutoCommitFlag();
    }
}

// Defaults to on. Only an ErrorException while reading falls back to it; any other exception
// propagates.
void Connection::UpdateAutoCommitFlag()
{
    bool isOn = true;
    try
    {
        isOn = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT)->GetUInt32Value() == SQL_AUTOCOMMIT_ON;
    }
    catch (const ErrorException&)
    {
        // A data store without the attribute commits automatically.
    }
    m_transactionState->SetAutoCommit(isOn);
}

// A null name is replaced with an empty string before it is stored.
void Connection::SetDataSourceName(const orvik_wstring& in_name)
{
    CriticalSectionLock lock(m_infoLock);
    m_dataSourceName = in_name.IsNull() ? orvik_wstring(u"") : in_name;
}

// The entry follows the data source this connection was last connected to, not its first one.
void Connection::UpdateDataSourceName()
{
    // The stored name is copied under the lock, the DSI connection is asked without it, and the
    // lock is taken again to write the entry.
    orvik_wstring name;
    {
        CriticalSectionLock lock(m_infoLock);
        name = m_dataSourceName;
    }
    if (name.IsNull())
    {
        name = m_dsiConnection->GetDSN();
    }
    CriticalSectionLock lock(m_infoLock);
    m_infoTable[SQL_DATA_SOURCE_NAME].reset(AttributeData::MakeNewWStringAttributeData(name));
}

// An empty locale from the DSI connection falls back to the driver-wide locale setting.
void Connection::UpdateLocale()
{
    std::string locale = m_dsiConnection->GetLocale();
    if (locale.empty())
    {
        locale = OrvikSettingReader::GetDriverLocale();
    }
    m_diagnostics->SetLocale(locale);
}

std::string Connection::GetLocale()
{
    return m_diagnostics->GetLocale();
}

// Statements.

uint64_t Connection::GetSession()
{
    // Throws NoEstConn while the connection is not open for statements; otherwise returns the
    // current session number.
    CriticalSectionLock lock(m_statementListLock);
    if (!m_isOpenForStatements)
    {
        throw ErrorException(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
    }
    return m_session;
}

// False both when the connection is closed and when it has been reconnected since in_session was
// read.
bool Connection::IsSession(uint64_t in_session)
{
    CriticalSectionLock lock(m_statementListLock);
    return m_isOpenForStatements && m_session == in_session;
}

// Adds a statement only to the current open session; in every other case the tracker's count is
// restored and an exception is thrown.
void Connection::AddStatement(std::unique_ptr<Statement> in_statement, uint64_t in_session)
{
    // Counted before it is on the list, so that a disconnect that frees it always counts it out
    // afterwards; the tracker's lock is never taken under the list's, which transactions take
    // under theirs.
    m_tracker->AddStatement();
    try
    {
        CriticalSectionLock lock(m_statementListLock);
        if (m_isOpenForStatements && m_session == in_session)
        {
            // On the list before it is registered, so that once registered it is there without
            // fail; one that cannot be registered comes off again, and goes with in_statement
            // once the list is let go.
            Statement* statement = in_statement.get();
            m_statements.AddThen(std::move(in_statement), [&] {
                m_environment.GetDriver().RegisterStatement(statement->GetHandle(), statement);
            });
            return;
        }
    }
    catch (...)
    {
        // A failed registration has already taken the statement off the list; only the count is
        // undone here.
        m_tracker->RemoveStatements(1);
        throw;
    }
    // The connection closed, or was reconnected, after the caller read in_session.
    m_tracker->RemoveStatements(1);
    throw ErrorException(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
}

// Statements are unregistered and destroyed under the list lock. The tracker is updated once that
// lock is released, keeping its lock out from under the list's.
void Connection::DeleteAllStatements()
{
    uint64_t openCursors = 0;
    uint64_t statements = 0;
    {
        CriticalSectionLock lock(m_statementListLock);
        Driver& driver = m_environment.GetDriver();
        for (; !m_statements.empty(); ++statements)
        {
            std::unique_ptr<Statement> statement = m_statements.TakeFirst();
            // For three statements, one with an open cursor, the tracker loses 1 open cursor and 3
            // statements.
            openCursors += statement->HasOpenCursor() ? 1 : 0;
            driver.UnregisterStatement(statement->GetHandle());
        }
    }
    m_tracker->RemoveOpenCursors(openCursors);
    m_tracker->RemoveStatements(statements);
}

bool Connection::HasStatements()
{
    CriticalSectionLock lock(m_statementListLock);
    return !m_statements.empty();
}

// True if any statement on the list has a pending task; the list lock is held while checking.
bool Connection::HasStatementWithPendingCall()
{
    CriticalSectionLock lock(m_statementListLock);
    return std::any_of(m_statements.begin(), m_statements.end(),
                       [](const std::unique_ptr<Statement>& in_statement) { return in_statement->HasPendingTask(); });
}

// A maximum of 0, or none reported, means no limit. With a maximum of 18, a 19-character name
// fails.
void Connection::SetCursorNameForStatement(const orvik_wstring& in_name, Statement& io_statement)
{
    LogEntrance(LOG_CLASS, "SetCursorNameForStatement");
    const AttributeData* maximum = GetInfoProperty(SQL_MAX_CURSOR_NAME_LEN);
    if (maximum != nullptr && maximum->GetUInt16Value() != 0 && maximum->GetUInt16Value() < in_name.GetLength())
    {
        throw ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_COMPONENT_ID, u"CursorNameTooLong", -1, -1);
    }
    CriticalSectionLock lock(m_statementListLock);
    for (const std::unique_ptr<Statement>& statement : m_statements)
    {
        // The statement itself is skipped, so setting its current name again is not a duplicate.
        if (statement.get() != &io_statement && statement->GetCursorName() == in_name)
        {
            throw ErrorException(DIAG_DUPLICATE_CURSOR_NAME, ODBC_COMPONENT_ID, u"DuplicateCursorName", -1, -1);
        }
    }
    io_statement.SetCursorName(in_name);
}

// Each statement on the list is told of the end of the transaction, with the same completion type
// and flag.
void Connection::EndTransactionOfStatements(SQLSMALLINT in_completionType, bool in_flag)
{
    // The list's lock before each statement's, as SetCursorNameForStatement takes them.
    CriticalSectionLock lock(m_statementListLock);
    for (const std::unique_ptr<Statement>& statement : m_statements)
    {
        statement->EndTransaction(in_completionType, in_flag);
    }
}

void Connection::NotifyCursorOpened()
{
    m_tracker->AddOpenCursor();
}

void Connection::NotifyCursorClosed()
{
    m_tracker->RemoveOpenCursors(1);
}

bool Connection::HasOpenCursors()
{
    return m_tracker->HasOpenCursors();
}

// The flag and every listed statement change under one lock, so none is skipped by a concurrent
// AddStatement.
void Connection::SetStatementsAsync(bool in_isOn)
{
    CriticalSectionLock lock(m_statementListLock);
    m_areStatementsAsync = in_isOn;
    for (const std::unique_ptr<Statement>& statement : m_statements)
    {
        statement->SetAsyncFromConnection(in_isOn);
    }
}

// Read under the list lock, like the write in SetStatementsAsync.
bool Connection::AreStatementsAsync()
{
    CriticalSectionLock lock(m_statementListLock);
    return m_areStatementsAsync;
}

// Descriptors.

void Connection::AddDescriptor(std::unique_ptr<ExplicitAppDescriptor> in_descriptor, uint64_t in_session)
{
    // The descriptors outlive a disconnect: one that comes once this check is passed is as if it
    // came after the allocation. The list locks are never held together.
    if (!IsSession(in_session))
    {
        // Checked before the descriptor lock is taken, so the two list locks are never held
        // together.
        throw ErrorException(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
    }
    CriticalSectionLock lock(m_descriptorListLock);
    // On the list first, as a statement (AddStatement).
    ExplicitAppDescriptor* descriptor = in_descriptor.get();
    m_descriptors.AddThen(std::move(in_descriptor), [&] {
        m_environment.GetDriver().RegisterAppDescriptor(descriptor->GetHandle(), descriptor);
    });
}

// Hands ownership back to the caller; a descriptor not on the list is an internal error.
std::unique_ptr<ExplicitAppDescriptor> Connection::RemoveDescriptor(ExplicitAppDescriptor* in_descriptor)
{
    CriticalSectionLock lock(m_descriptorListLock);
    std::unique_ptr<ExplicitAppDescriptor> detached = m_descriptors.Take(in_descriptor);
    if (detached == nullptr)
    {
        throw ODBCInternalException(u"InvalidExplAppDesc");
    }
    return detached;
}

// Transactions.

bool Connection::BeginTransaction(Statement* io_statement)
{
    // An open transaction, or autocommit, needs no begin and succeeds at once.
    bool isInTransaction = false;
    bool isAutoCommit = false;
    m_transactionState->GetFlags(isInTransaction, isAutoCommit);
    if (isInTransaction || isAutoCommit)
    {
        return true;
    }
    // Errors go to the statement's records when one is given, otherwise to the connection's.
    DiagManager& diagnostics = io_statement != nullptr ? io_statement->GetDiagManager() : *m_diagnostics;
    if (!SupportsTransactions())
    {
        diagnostics.PostError(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"TransNotSupported", -1, -1);
        return false;
    }
    try
    {
        // The state hears of the begin before the data store; if the data store throws, UndoBegin
        // reverts it.
        m_transactionState->NotifyBegin();
        try
        {
            m_dsiConnection->BeginTransaction();
        }
        catch (...)
        {
            m_transactionState->UndoBegin();
            throw;
        }
        return true;
    }
    catch (const ErrorException& e)
    {
        if (io_statement != nullptr)
        {
            // The statement's earlier records are cleared so the failure stands alone; other
            // exception types propagate unchanged.
            diagnostics.Clear();
        }
        diagnostics.PostError(e);
        if (m_log != nullptr)
        {
            m_log->LogErrorException(LOG_NAMESPACE, LOG_CLASS, "BeginTransaction", e);
        }
        return false;
    }
}

// Without an open transaction nothing happens. If the data store's commit throws, the state is
// left unchanged.
void Connection::CommitTransaction(bool in_flag)
{
    if (!m_transactionState->IsInTransaction())
    {
        return;
    }
    if (!SupportsTransactions())
    {
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"TransNotSupported", -1, -1);
    }
    m_dsiConnection->Commit();
    m_transactionState->NotifyCommit(in_flag);
    m_transactionState->NotifyStatements();
}

// Mirrors CommitTransaction, with a rollback.
void Connection::RollbackTransaction(bool in_flag)
{
    if (!m_transactionState->IsInTransaction())
    {
        return;
    }
    if (!SupportsTransactions())
    {
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"TransNotSupported", -1, -1);
    }
    m_dsiConnection->Rollback();
    m_transactionState->NotifyRollback(in_flag);
    m_transactionState->NotifyStatements();
}

bool Connection::IsInTransaction()
{
    return m_transactionState->IsInTransaction();
}

bool Connection::IsAutoCommit()
{
    return m_transactionState->IsAutoCommit();
}

void Connection::NotifyStatementsOfEndTransaction()
{
    m_transactionState->NotifyStatements();
}

void Connection::SetAutoCommit(bool in_isOn)
{
    m_transactionState->SetAutoCommit(in_isOn);
}

// False when the data store reports no SQL_TXN_CAPABLE value or reports SQL_TC_NONE.
bool Connection::SupportsTransactions()
{
    const AttributeData* capable = GetInfoProperty(SQL_TXN_CAPABLE);
    return capable != nullptr && capable->GetUInt16Value() != SQL_TC_NONE;
}

void Connection::SetDeferredAutocommitOff()
{
    m_isDeferredAutocommitOff = true;
}

// Information and state.

AttributeData* Connection::GetInfoProperty(int32_t in_infoType)
{
    // Looked up in order: driver properties, environment properties, connection properties, then
    // this connection's own table.
    int32_t key = 0;
    if (DriverKeyMap::GetInstance().FindAttributeKey(in_infoType, key))
    {
        return m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(key);
    }
    if (EnvironmentKeyMap::GetInstance().FindInfoKey(in_infoType, key))
    {
        return m_dsiConnection->GetParentEnvironment()->GetProperty(key);
    }
    if (ConnectionKeyMap::GetInstance().FindInfoKey(in_infoType, key))
    {
        return m_dsiConnection->GetProperty(key);
    }
    CriticalSectionLock lock(m_infoLock);
    const auto found = m_infoTable.find(static_cast<uint16_t>(in_infoType));
    // The key is narrowed to 16 bits, so 65537 would match entry 1 and -1 would match 65535; the
    // range test rejects both.
    return found != m_infoTable.end() && in_infoType >= 0 && in_infoType <= UINT16_MAX ? found->second.get() : nullptr;
}

ConnectionState& Connection::GetState()
{
    // The tracker's state number picks the state object; a number with no state is reported as
    // GenErr.
    ConnectionState* state = m_environment.GetDriver().GetConnectionState(m_tracker->GetStateNumber());
    if (state == nullptr)
    {
        throw ODBCInternalException(u"GenErr");
    }
    return *state;
}

bool Connection::IsConnected()
{
    return m_tracker->IsConnected();
}

// Replaced only when a different object is given.
void Connection::SetSettings(std::unique_ptr<ConnectionSettings> in_settings)
{
    if (in_settings.get() != m_settings.get())
    {
        m_settings = std::move(in_settings);
    }
}

// Logging.

void Connection::LogEntrance(const char* in_class, const char* in_method)
{
    if (m_log != nullptr)
    {
        m_log->LogFunctionEntrance(LOG_NAMESPACE, in_class, in_method);
    }
}

// Written only above the warning level; the number is narrowed to int for the format.
void Connection::LogInfo(const char* in_method, const char* in_format, const char* in_name, int64_t in_number)
{
    if (m_log != nullptr && m_log->GetLogLevel() > DSI::LOG_WARNING)
    {
        m_log->LogInfo(LOG_NAMESPACE, LOG_CLASS, in_method, in_format, in_name, static_cast<int>(in_number));
    }
}

// Skipped at or below the warning level. Arguments NULL, dbo and 5 are logged as Name(NULL, "dbo",
// 5).
void Connection::LogCatalogCall(int32_t in_functionId, const std::vector<Variant>& in_arguments)
{
    if (m_log == nullptr || m_log->GetLogLevel() <= DSI::LOG_WARNING)
    {
        return;
    }
    std::string arguments;
    for (size_t i = 0; i < in_arguments.size(); ++i)
    {
        arguments += (i == 0 ? "" : ", ") + DescribeArgument(in_arguments[i]);
    }
    m_log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "ExecuteCatalogFunction", "%s(%s)",
                   CatalogFunctionNames::GetName(in_functionId), arguments.c_str());
}

} // namespace ODBC
} // namespace Orvik
