/*
 * Handles the calls of a connection that has no data-store connection yet. The three connect calls
 * all follow one path: gather ConnectionSettings, let UpdateRequests match them against the data
 * store, check that they are complete, call ConnectDataStore, then set the diagnostics locale from
 * the data store. SQLBrowseConnectW can stop early with SQL_NEED_DATA. When it does, it stores the
 * settings on the connection through SetSettings for the next browse step. Calls that need a
 * connection are refused with a not-connected or sequence error, or return SQL_INVALID_HANDLE.
 */
#include "ODBC/States/ConnectionStateAllocated.h"

#include "DSI/DSIConnection.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Settings/ConnectionSettings.h"
#include "ODBC/Strings/WideArgument.h"
#include "Support/ErrorException.h"
#include "Support/SqlState.h"

#include <sqlext.h>

#include <memory>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_CLASS = "ConnectionStateAllocated";

// Throws 08001 with a single message argument: the list of required settings that in_settings
// still lacks. Because it is noreturn, callers need no return after calling it.
[[noreturn]] void RefuseIncomplete(const ConnectionSettings& in_settings)
{
    throw ErrorException(DIAG_UNABLE_TO_CONNECT, ODBC_COMPONENT_ID, u"UnableToEstConn",
                         {in_settings.ListMissingRequired()}, -1, -1);
}

/// The settings of a connection string that must be given.
std::unique_ptr<ConnectionSettings> ReadConnectionString(SQLWCHAR* in_connectionString, SQLSMALLINT in_stringLength)
{
    // A null connection string is an internal error rather than a diagnostic for the application.
    // The length is left for WideArgument::Read to interpret.
    if (in_connectionString == nullptr)
    {
        throw ODBCInternalException(u"InvalidConnStr");
    }
    return std::make_unique<ConnectionSettings>(WideArgument::Read(in_connectionString, in_stringLength));
}

} // namespace

SQLRETURN ConnectionStateAllocated::SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE*)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLAllocHandle");
    // The handle type is passed to RefuseAllocation, which chooses the refusal; out_handle is
    // never written.
    RefuseAllocation(in_handleType);
}

SQLRETURN ConnectionStateAllocated::SQLBrowseConnectW(Connection& io_connection,
                                                      SQLWCHAR* in_connectionString,
                                                      SQLSMALLINT in_stringLength,
                                                      SQLWCHAR* out_connectionString,
                                                      SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLBrowseConnectW");
    DSI::DSIConnection& dataStore = io_connection.GetDSIConnection();
    DiagManager& diagnostics = io_connection.GetDiagManager();
    // The browse settings are heap-allocated because they may outlive this call by being moved
    // into the connection.
    std::unique_ptr<ConnectionSettings> settings = ReadConnectionString(in_connectionString, in_stringLength);
    settings->UpdateRequests(dataStore);
    // A 01S00 record (invalid connection string attribute) posted during this call restarts the
    // dialogue. The settings are cut back to the driver or DSN keyword, the requests are computed
    // again, and that request string is returned with SQL_NEED_DATA.
    if (diagnostics.HasCallRecordWithState(SqlState("01S00")))
    {
        settings->ResetToDriverOrDsn();
        settings->UpdateRequests(dataStore);
        WriteOutString(io_connection, *settings, out_connectionString, in_bufferLength, out_stringLength);
        io_connection.SetSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    bool isCut = false;
    // BuildOutConnectionString writes the out string and reports two things separately: its return
    // value tells whether every required setting is present, and isCut tells whether the string
    // was truncated to fit in_bufferLength.
    const bool isComplete =
        settings->BuildOutConnectionString(isCut, out_connectionString, in_bufferLength, out_stringLength);
    if (!isComplete || isCut)
    {
        // A completed string that does not fit is not connected with: the application could not
        // use it to connect again.
        if (isCut)
        {
            PostTruncation(io_connection);
        }
        // The settings, complete or not, move to the connection here, so they are no longer usable
        // after this line.
        io_connection.SetSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    try
    {
        ConnectDataStore(io_connection, *settings);
    }
    catch (const ErrorException& e)
    {
        // Only invalid authorization is retried within the browse. Any other connect failure
        // propagates unchanged, and the settings are dropped with it.
        if (e.GetDiagState() != DIAG_INVALID_AUTHORIZATION)
        {
            throw;
        }
        diagnostics.PostError(e);
        // The refused login is posted as a diagnostic record instead of being thrown. The user
        // name and password are then removed so the rebuilt request string asks for them again.
        // For example, a wrong password gives SQL_NEED_DATA with the credentials requested once
        // more.
        settings->RemoveCredentials();
        settings->UpdateRequests(dataStore);
        WriteOutString(io_connection, *settings, out_connectionString, in_bufferLength, out_stringLength);
        io_connection.SetSettings(std::move(settings));
        return SQL_NEED_DATA;
    }
    // The locale is set only after a successful connect, so that messages from then on follow the
    // data store.
    diagnostics.SetLocale(dataStore.GetLocale());
    return UnlessErrorPosted(io_connection, SQL_SUCCESS);
}

SQLRETURN ConnectionStateAllocated::SQLConnectW(Connection& io_connection,
                                                SQLWCHAR* in_serverName,
                                                SQLSMALLINT in_serverNameLength,
                                                SQLWCHAR* in_userName,
                                                SQLSMALLINT in_userNameLength,
                                                SQLWCHAR* in_authentication,
                                                SQLSMALLINT in_authenticationLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLConnectW");
    // The server, user and password arguments become the only settings. No dialog is possible, so
    // an incomplete set fails at once instead of prompting.
    ConnectionSettings settings(WideArgument::Read(in_serverName, in_serverNameLength),
                                WideArgument::Read(in_userName, in_userNameLength),
                                WideArgument::Read(in_authentication, in_authenticationLength));
    settings.UpdateRequests(io_connection.GetDSIConnection());
    if (!settings.IsComplete())
    {
        RefuseIncomplete(settings);
    }
    ConnectDataStore(io_connection, settings);
    return UnlessErrorPosted(io_connection, SQL_SUCCESS);
}

SQLRETURN ConnectionStateAllocated::SQLDisconnect(Connection& io_connection)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLDisconnect");
    RefuseNotConnected();
}

SQLRETURN ConnectionStateAllocated::SQLDriverConnectW(Connection& io_connection,
                                                      SQLHWND in_window,
                                                      SQLWCHAR* in_connectionString,
                                                      SQLSMALLINT in_stringLength,
                                                      SQLWCHAR* out_connectionString,
                                                      SQLSMALLINT in_bufferLength,
                                                      SQLSMALLINT* out_stringLength,
                                                      SQLUSMALLINT in_driverCompletion)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLDriverConnectW");
    // Completion values are 0 to 3 (NOPROMPT, COMPLETE, PROMPT, COMPLETE_REQUIRED). For example, 4
    // is rejected with InvalidDriverCompletion before the connection string is even read.
    if (in_driverCompletion > SQL_DRIVER_COMPLETE_REQUIRED)
    {
        throw ErrorException(DIAG_INVALID_DRIVER_COMPLETION, ODBC_COMPONENT_ID, u"InvalidDriverCompletion", -1, -1);
    }
    DSI::DSIConnection& dataStore = io_connection.GetDSIConnection();
    std::unique_ptr<ConnectionSettings> settings = ReadConnectionString(in_connectionString, in_stringLength);
    // SQL_DRIVER_PROMPT skips UpdateRequests and the completeness check, and always shows the
    // dialog.
    bool mustPrompt = in_driverCompletion == SQL_DRIVER_PROMPT;
    if (!mustPrompt)
    {
        settings->UpdateRequests(dataStore);
        // With SQL_DRIVER_NOPROMPT, missing settings fail with 08001. With SQL_DRIVER_COMPLETE or
        // COMPLETE_REQUIRED, missing settings set mustPrompt instead. For example, COMPLETE with
        // no user gives a dialog; NOPROMPT with no user gives an error.
        if (!settings->IsComplete() && in_driverCompletion == SQL_DRIVER_NOPROMPT)
        {
            RefuseIncomplete(*settings);
        }
        mustPrompt = !settings->IsComplete();
    }
    // A cancelled dialog returns SQL_NO_DATA with no connection made and nothing written to the
    // out string.
    if (mustPrompt && settings->PromptForSettings(dataStore, in_window, in_driverCompletion) == SQL_NO_DATA)
    {
        return SQL_NO_DATA;
    }
    bool isCut = false;
    // The completeness result is ignored here; completeness was settled by the checks or the
    // dialog above. The out string is built before connecting, and a truncated string still
    // connects.
    settings->BuildOutConnectionString(isCut, out_connectionString, in_bufferLength, out_stringLength);
    ConnectDataStore(io_connection, *settings);
    io_connection.GetDiagManager().SetLocale(dataStore.GetLocale());
    if (isCut)
    {
        // Truncation (01004) is posted only after ConnectDataStore succeeds, so a failed connect
        // reports only its own error.
        PostTruncation(io_connection);
    }
    return UnlessErrorPosted(io_connection, isCut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
}

SQLRETURN ConnectionStateAllocated::SQLExecute(Connection& io_connection, Statement&)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecute");
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionStateAllocated::SQLExecDirectW(Connection& io_connection, Statement&, SQLWCHAR*, SQLINTEGER)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecDirectW");
    return SQL_INVALID_HANDLE;
}

void ConnectionStateAllocated::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, HandleEntry& io_claim)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLFreeHandle");
    FreeWithoutStatements(io_connection, in_handleType, io_claim);
}

SQLRETURN ConnectionStateAllocated::SQLGetFunctions(Connection& io_connection, SQLUSMALLINT, SQLUSMALLINT*)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLGetFunctions");
    RefuseSequence();
}

void ConnectionStateAllocated::SQLNativeSqlW(Connection& io_connection,
                                             SQLWCHAR*,
                                             SQLINTEGER,
                                             SQLWCHAR*,
                                             SQLINTEGER,
                                             SQLINTEGER*)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLNativeSqlW");
    RefuseNotConnected();
}

void ConnectionStateAllocated::SQLGetConnectAttr(Connection& io_connection,
                                                 SQLINTEGER in_attribute,
                                                 SQLPOINTER out_value,
                                                 SQLINTEGER in_bufferLength,
                                                 SQLINTEGER* out_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLGetConnectAttr");
    try
    {
        ConnectionState::SQLGetConnectAttr(io_connection, in_attribute, out_value, in_bufferLength, out_stringLength);
    }
    catch (const NoDataException&)
    {
        // The base throws NoDataException for an attribute that has no value. Attributes 101 to
        // 105 and 110 keep that as SQL_NO_DATA; every other attribute becomes not-connected. For
        // example, SQL_ATTR_AUTOCOMMIT (102) gives SQL_NO_DATA, while SQL_ATTR_CURRENT_CATALOG
        // (109) gives 08003.
        if ((in_attribute >= SQL_ATTR_ACCESS_MODE && in_attribute <= SQL_ATTR_TRACEFILE) ||
            in_attribute == SQL_ATTR_ODBC_CURSORS)
        {
            throw;
        }
        RefuseNotConnected();
    }
}

void ConnectionStateAllocated::SQLSetConnectAttr(Connection& io_connection,
                                                 SQLINTEGER in_attribute,
                                                 SQLPOINTER in_value,
                                                 SQLINTEGER in_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLSetConnectAttr");
    // Only the translation attributes are refused before connecting. SQL_ATTR_PACKET_SIZE still
    // reaches the base here, whereas the connected and later states refuse it.
    if (in_attribute == SQL_ATTR_TRANSLATE_LIB || in_attribute == SQL_ATTR_TRANSLATE_OPTION)
    {
        RefuseNotConnected();
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_stringLength);
}

SQLRETURN ConnectionStateAllocated::ExecuteCatalogFunction(Connection& io_connection,
                                                           Statement&,
                                                           int32_t,
                                                           const std::vector<Variant>&)
{
    LogEntrance(io_connection, LOG_CLASS, "ExecuteCatalogFunction");
    RefuseSequence();
}

} // namespace ODBC
} // namespace Orvik
