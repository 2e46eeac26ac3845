/*
 * Carries out the connection functions shared by the connection state objects, plus the protected
 * helpers their subclasses use for connect, disconnect and refusals. Each public function logs its
 * entry and checks its arguments. It then hands the work to the connection's attributes,
 * diagnostics, data-store connection, statements or HandleFree, and reports failure by raising
 * ErrorException, ODBCInternalException or Refusal. Allocation takes a handle value from the
 * Driver and registers the new object under the session read beforehand. It gives the value back
 * if anything fails. Disconnecting frees the statements first and only then disconnects the data
 * store.
 */
#include "ODBC/States/ConnectionState.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIConnection.h"
#include "DSI/DSILog.h"
#include "ODBC/Attributes/AttributesBase.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Descriptors/ExplicitAppDescriptor.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/FailurePoster.h"
#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/StepHook.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleFree.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Info/InfoTypes.h"
#include "ODBC/Settings/ConnectionSettings.h"
#include "ODBC/States/SupportedFunctions.h"
#include "ODBC/Strings/WStringHelper.h"
#include "ODBC/Strings/WideArgument.h"
#include "Support/AttributeData.h"
#include "Support/ErrorException.h"
#include "Support/NumberConverter.h"

#include <sqlext.h>

#include <cstring>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Class name passed with each entrance log and with a logged disconnect failure.
const char* const LOG_CLASS = "ConnectionState";

void RequireOutput(const void* in_pointer)
{
    // Checked before anything is allocated, so a null output pointer costs no handle value.
    if (in_pointer == nullptr)
    {
        throw ErrorException(DIAG_INVALID_NULL_POINTER, ODBC_COMPONENT_ID, u"InvalidNullPtr", -1, -1);
    }
}

int32_t GetOdbcVersion(Connection& io_connection)
{
    // The attribute is dereferenced as returned, so the environment must hold
    // SQL_ATTR_ODBC_VERSION.
    return io_connection.GetEnvironment().GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION)->GetInt32Value();
}

void AllocateDescriptor(Connection& io_connection, SQLHANDLE* out_handle)
{
    // Read first for the same reason as a statement's session: the descriptor is registered under
    // the connect that was current when allocation began.
    const uint64_t session = io_connection.GetSession();
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    // The value is taken before the object exists, which is why every failure below must hand it
    // back.
    const HandleValue handle = driver.NewAppDescriptorHandle();
    try
    {
        auto descriptor = std::make_unique<ExplicitAppDescriptor>(handle, &io_connection, io_connection.GetMessageSource(),
                                                                  io_connection.GetLog());
        // The descriptor's diagnostics follow the connection's locale and the environment's ODBC
        // version, so its messages match the connection's.
        descriptor->GetDiagManager().SetLocale(io_connection.GetLocale());
        descriptor->GetDiagManager().SetOdbcVersion(GetOdbcVersion(io_connection));
        StepHook::ReportStep("AddToConnection_SQLAllocHandle");
        // Ownership passes to the connection here; if AddDescriptor raises, the catch below still
        // releases the handle value.
        io_connection.AddDescriptor(std::move(descriptor), session);
    }
    catch (...)
    {
        // The value goes back to the generator; no descriptor is registered under it.
        driver.UnregisterAppDescriptor(handle);
        // The original failure reaches the caller, and *out_handle is left unwritten.
        throw;
    }
    *out_handle = reinterpret_cast<SQLHANDLE>(handle);
}

void AllocateStatement(Connection& io_connection, SQLHANDLE* out_handle)
{
    // Before anything is made: what a statement takes from its connection is the connect's
    // that it belongs to, and another connect may follow while it is made.
    const uint64_t session = io_connection.GetSession();
    Driver& driver = io_connection.GetEnvironment().GetDriver();
    // The statement handle value comes from the environment's Driver, the same source as
    // descriptor values.
    const HandleValue handle = driver.NewStatementHandle();
    try
    {
        std::unique_ptr<Statement> statement = Statement::Make(handle, io_connection);
        StepHook::ReportStep("AddToConnection_SQLAllocHandle");
        io_connection.AddStatement(std::move(statement), session);
    }
    catch (...)
    {
        // The value goes back to the generator; no statement is registered under it.
        driver.UnregisterStatement(handle);
        throw;
    }
    *out_handle = reinterpret_cast<SQLHANDLE>(handle);
}

void FreeDescriptor(Connection& io_connection, HandleEntry& io_claim)
{
    // Read before the free, which ends the claim when it goes ahead.
    const bool isExplicit = static_cast<Descriptor*>(io_claim.GetObject())->IsExplicit();
    switch (HandleFree::FreeDescriptor(io_connection, io_claim))
    {
    case HandleFree::Outcome::UNKNOWN:
        // An implicit descriptor cannot be freed by the application, which gets its own error; an
        // explicit one the connection does not know is an internal error.
        if (!isExplicit)
        {
            throw ErrorException(DIAG_INVALID_USE_OF_AUTO_DESCRIPTOR, ODBC_COMPONENT_ID, u"FreeImplicitAppDesc", -1, -1);
        }
        throw ODBCInternalException(u"InvalidAppDesc");
    case HandleFree::Outcome::REFUSED:
        // A call still runs on the descriptor or on a statement that uses it.
        throw Refusal();
    default:
        // The descriptor was freed.
        return;
    }
}

void FreeStatement(Connection& io_connection, HandleEntry& io_claim)
{
    switch (HandleFree::FreeStatement(io_connection, io_claim))
    {
    case HandleFree::Outcome::UNKNOWN:
        // The connection does not know the statement.
        throw ODBCInternalException(u"InvalidStmt");
    case HandleFree::Outcome::REFUSED:
        // A call still runs on the statement or one of its descriptors, asynchronously or on
        // another thread.
        throw Refusal();
    default:
        return;
    }
}

bool ReadsAsText(const AttributeData* in_value, const char16_t* in_text)
{
    // False for a missing value or a non-string one; the match is exact, so "y" does not count as
    // "Y".
    return in_value != nullptr && in_value->GetAttributeType() == ATTR_WSTRING &&
           *in_value->GetWStringValue() == orvik_wstring(in_text);
}

} // namespace

SQLRETURN ConnectionState::SQLAllocHandle(Connection& io_connection, SQLSMALLINT in_handleType, SQLHANDLE* out_handle)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLAllocHandle");
    // Other handle types are internal errors and are rejected before the null-pointer check.
    if (in_handleType != SQL_HANDLE_STMT && in_handleType != SQL_HANDLE_DESC)
    {
        throw ODBCInternalException(u"AllocNonStmtDescInConn");
    }
    RequireOutput(out_handle);
    if (in_handleType == SQL_HANDLE_STMT)
    {
        AllocateStatement(io_connection, out_handle);
    }
    else
    {
        AllocateDescriptor(io_connection, out_handle);
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState::SQLCancelHandle(Connection& io_connection)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLCancelHandle");
    // With no call running, nothing is cancelled and the result is still SQL_SUCCESS.
    if (io_connection.IsRunning())
    {
        io_connection.GetDSIConnection().Cancel();
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState::SQLEndTran(Connection& io_connection, SQLSMALLINT, SQLSMALLINT)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLEndTran");
    // Both the handle type and the completion type are ignored.
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState::SQLExecute(Connection&, Statement& io_statement)
{
    // The connection is not consulted; the statement runs its own execute.
    return io_statement.SQLExecute();
}

SQLRETURN ConnectionState::SQLExecDirectW(Connection&,
                                          Statement& io_statement,
                                          SQLWCHAR* in_statementText,
                                          SQLINTEGER in_textLength)
{
    return io_statement.SQLExecDirectW(in_statementText, in_textLength);
}

void ConnectionState::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, HandleEntry& io_claim)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLFreeHandle");
    // Statements and descriptors go through their own free paths, which turn HandleFree outcomes
    // into errors or Refusal.
    if (in_handleType == SQL_HANDLE_STMT)
    {
        FreeStatement(io_connection, io_claim);
    }
    else if (in_handleType == SQL_HANDLE_DESC)
    {
        FreeDescriptor(io_connection, io_claim);
    }
    else
    {
        throw ODBCInternalException(u"FreeNonStmtDescInConn");
    }
}

SQLRETURN ConnectionState::SQLGetFunctions(Connection& io_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLGetFunctions");
    RequireOutput(out_supported);
    // The second argument tells Fill whether the environment runs as ODBC 2.
    SupportedFunctions::Fill(in_functionId, GetOdbcVersion(io_connection) == SQL_OV_ODBC2, out_supported);
    return SQL_SUCCESS;
}

void ConnectionState::SQLGetInfoW(Connection& io_connection,
                                  SQLUSMALLINT in_infoType,
                                  SQLPOINTER out_value,
                                  SQLSMALLINT in_bufferLength,
                                  SQLSMALLINT* out_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLGetInfoW");
    // An unknown information type raises an error that carries its number as text.
    const AttributeData* value = io_connection.GetInfoProperty(in_infoType);
    if (value == nullptr)
    {
        throw ErrorException(DIAG_INVALID_INFORMATION_TYPE, ODBC_COMPONENT_ID, u"GetInfoPropNotFound",
                             {NumberConverter::ConvertInt32ToWString(in_infoType)}, -1, -1);
    }
    IDiagManager* diagnostics = &io_connection.GetDiagManager();
    int32_t length = 0;
    if (in_infoType == SQL_CURSOR_SENSITIVITY)
    {
        // ODBC reads this one as SQLUINTEGER whatever width the holder keeps it in.
        uint64_t wide = 0;
        // The holder's value is read into an 8-byte local, whatever in_bufferLength says, and the
        // first sizeof(SQLUINTEGER) bytes are copied out; on a little-endian platform those are
        // its low bits. The reported length is 4 even when out_value is null.
        AttributesBase::GetValueToBuffer(diagnostics, *value, sizeof(wide), &wide, &length);
        if (out_value != nullptr)
        {
            std::memcpy(out_value, &wide, sizeof(SQLUINTEGER));
        }
        length = sizeof(SQLUINTEGER);
    }
    else
    {
        InfoTypes::GetInfoValueKind(in_infoType);
        if (value->GetAttributeType() == ATTR_WSTRING)
        {
            // The string helper writes *out_stringLength itself and handles truncation through
            // diagnostics, hence the early return.
            WStringHelper::CopyToBufferLen16(*value->GetWStringValue(), false, out_value, in_bufferLength,
                                             out_stringLength, diagnostics, nullptr);
            return;
        }
        // Other kinds are written within in_bufferLength; the int32_t length is narrowed to
        // SQLSMALLINT below.
        AttributesBase::GetValueToBuffer(diagnostics, *value, in_bufferLength, out_value, &length);
    }
    if (out_stringLength != nullptr)
    {
        *out_stringLength = static_cast<SQLSMALLINT>(length);
    }
}

void ConnectionState::SQLNativeSqlW(Connection& io_connection,
                                    SQLWCHAR* in_statementText,
                                    SQLINTEGER in_textLength,
                                    SQLWCHAR* out_statementText,
                                    SQLINTEGER in_bufferLength,
                                    SQLINTEGER* out_textLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLNativeSqlW");
    orvik_wstring nativeText;
    // The input is read using the caller's length before conversion.
    io_connection.GetDSIConnection().ToNativeSQL(WideArgument::Read(in_statementText, in_textLength), nativeText);
    // The 32-bit length helper is used because this function's lengths are SQLINTEGER.
    WStringHelper::CopyToBufferLen32(nativeText, true, out_statementText, in_bufferLength, out_textLength,
                                     &io_connection.GetDiagManager(), nullptr);
}

void ConnectionState::SQLGetConnectAttr(Connection& io_connection,
                                        SQLINTEGER in_attribute,
                                        SQLPOINTER out_value,
                                        SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLGetConnectAttr");
    io_connection.GetAttributes().GetAttributeToBuffer(in_attribute, out_value, in_bufferLength, out_stringLength);
}

void ConnectionState::SQLSetConnectAttr(Connection& io_connection,
                                        SQLINTEGER in_attribute,
                                        SQLPOINTER in_value,
                                        SQLINTEGER in_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLSetConnectAttr");
    // The pointer is read as an integer; string attributes still pass it on whole to SetAttribute
    // along with in_stringLength.
    const intptr_t value = reinterpret_cast<intptr_t>(in_value);
    if (in_attribute == SQL_ATTR_AUTOCOMMIT && value != SQL_AUTOCOMMIT_OFF && value != SQL_AUTOCOMMIT_ON)
    {
        // Taken as off, any other value would leave every later execution waiting for a
        // transaction that the data source may not have.
        throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1);
    }
    // Only turning autocommit off on a connection that reports no transaction support reaches this
    // branch.
    if (in_attribute == SQL_ATTR_AUTOCOMMIT && value == SQL_AUTOCOMMIT_OFF && !io_connection.SupportsTransactions())
    {
        if (!io_connection.IsConnected())
        {
            io_connection.SetDeferredAutocommitOff();
        }
        else if (ReadsAsText(io_connection.GetInfoProperty(SQL_DATA_SOURCE_READ_ONLY), u"Y"))
        {
            // Nothing can change a read-only data source, so it has nothing to commit.
            return;
        }
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"TransNotSupported", -1, -1);
    }
    // The catalog cannot change while any statement has a cursor open.
    if (in_attribute == SQL_ATTR_CURRENT_CATALOG && io_connection.HasOpenCursors())
    {
        throw ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_COMPONENT_ID, u"InvalidCursorStateSetCatalog", -1, -1);
    }
    // This attribute is recognised only when diagnostics run as ODBC 3.80, and otherwise it counts
    // as an unknown identifier.
    if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE &&
        !io_connection.GetDiagManager().MatchesOdbcVersion(SQL_OV_ODBC3_80))
    {
        throw ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"InvalidAttrIdent",
                             {NumberConverter::ConvertInt32ToWString(in_attribute)}, -1, -1);
    }
    ConnectionAttributes& attributes = io_connection.GetAttributes();
    // Stored first: a value that SetAttribute refuses never reaches the connection's flags.
    attributes.SetAttribute(in_attribute, value, in_stringLength);
    if (in_attribute == SQL_ATTR_AUTOCOMMIT)
    {
        // The flag is read back from the stored attribute rather than from value, so the two
        // cannot disagree.
        io_connection.SetAutoCommit(attributes.GetAttribute(SQL_ATTR_AUTOCOMMIT)->GetUInt32Value() == SQL_AUTOCOMMIT_ON);
    }
    else if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE)
    {
        io_connection.SetAsyncEnabled(value == SQL_ASYNC_DBC_ENABLE_ON);
    }
    else if (in_attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        io_connection.SetStatementsAsync(value == SQL_ASYNC_ENABLE_ON);
    }
}

void ConnectionState::RefuseAllocation(SQLSMALLINT in_handleType)
{
    // RefuseNotConnected never returns, so only the other handle types reach the internal error.
    if (in_handleType == SQL_HANDLE_STMT || in_handleType == SQL_HANDLE_DESC)
    {
        RefuseNotConnected();
    }
    throw ODBCInternalException(u"AllocNonStmtDescInConn");
}

void ConnectionState::FreeWithoutStatements(Connection& io_connection, SQLSMALLINT in_handleType, HandleEntry& io_claim)
{
    if (in_handleType == SQL_HANDLE_STMT)
    {
        throw ODBCInternalException(u"FreeStmtWithoutAllocStmt");
    }
    // The qualified call skips virtual dispatch, so the base free runs even when the state
    // overrides SQLFreeHandle.
    ConnectionState::SQLFreeHandle(io_connection, in_handleType, io_claim);
}

SQLRETURN ConnectionState::FreeStatementsAndDisconnect(Connection& io_connection)
{
    // In auto-commit mode open cursors are closed before the statements are freed; if any
    // statement is refused, nothing is disconnected.
    if (!HandleFree::FreeStatementsOf(io_connection, io_connection.IsAutoCommit()))
    {
        throw Refusal();
    }
    // The statements are gone: the connection is disconnected whatever the data store's own
    // disconnect meets (it only logs, which can run out of memory), rather than read as
    // connected with no statements and refuse every allocation.
    try
    {
        io_connection.GetDSIConnection().Disconnect();
        return SQL_SUCCESS;
    }
    catch (...)
    {
        // The failure is logged and swallowed; the caller gets the warning below in its place.
        FailurePoster::LogCurrentFailure(io_connection.GetLog(), LOG_CLASS, "SQLDisconnect");
    }
    io_connection.GetDiagManager().PostWarning(DIAG_DISCONNECT_ERROR, ODBC_COMPONENT_ID, u"DisconnectError", -1, -1);
    // A failed data-store disconnect still reports success, with information.
    return SQL_SUCCESS_WITH_INFO;
}

void ConnectionState::RefuseConnect()
{
    throw ErrorException(DIAG_CONNECTION_NAME_IN_USE, ODBC_COMPONENT_ID, u"ConnAlreadyEst", -1, -1);
}

void ConnectionState::RefuseNotConnected()
{
    throw ErrorException(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
}

void ConnectionState::RefuseSequence()
{
    throw ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
}

void ConnectionState::RefuseAttributeNow()
{
    throw ErrorException(DIAG_ATTRIBUTE_CANNOT_BE_SET_NOW, ODBC_COMPONENT_ID, u"AttrCantBeSetNow", -1, -1);
}

void ConnectionState::LogEntrance(Connection& io_connection, const char* in_class, const char* in_method)
{
    io_connection.LogEntrance(in_class, in_method);
}

bool ConnectionState::WriteOutString(Connection& io_connection,
                                     const ConnectionSettings& in_settings,
                                     SQLWCHAR* out_connectionString,
                                     SQLSMALLINT in_bufferLength,
                                     SQLSMALLINT* out_stringLength)
{
    bool isCut = false;
    // BuildOutConnectionString sets isCut when the buffer could not hold the whole string.
    in_settings.BuildOutConnectionString(isCut, out_connectionString, in_bufferLength, out_stringLength);
    if (isCut)
    {
        PostTruncation(io_connection);
    }
    return isCut;
}

void ConnectionState::PostTruncation(Connection& io_connection)
{
    io_connection.GetDiagManager().PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID,
                                               u"StrRightTruncWarn", -1, -1);
}

void ConnectionState::ConnectDataStore(Connection& io_connection, ConnectionSettings& io_settings)
{
    VariantMap& settings = io_settings.GetSettings();
    // Looked up under the upper-case key; with no DSN the name becomes empty.
    const auto dataSource = settings.find(orvik_wstring(u"DSN"));
    // The name is set before Connect, so it stays set even when Connect raises.
    io_connection.SetDataSourceName(dataSource != settings.end() ? dataSource->second.GetWString() : orvik_wstring(u""));
    io_connection.GetDSIConnection().Connect(settings);
}

SQLRETURN ConnectionState::UnlessErrorPosted(Connection& io_connection, SQLRETURN in_result)
{
    // An error posted during the call outranks a success the caller was about to return.
    return CallOutcome::UnlessError(io_connection.GetDiagManager(), in_result);
}

} // namespace ODBC
} // namespace Orvik
