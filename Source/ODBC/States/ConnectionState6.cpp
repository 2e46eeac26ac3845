/*
 * Handles the calls of a connection that has an open transaction or open cursors, building on the
 * statement state. A disconnect is passed on only in auto-commit mode with no open transaction.
 * SQLEndTran ends the transaction through the shared EndTransaction step, then may begin a new one
 * at once, depending on the data store's cursor behaviour. Isolation and packet-size changes are
 * refused here, and turning auto-commit on commits first.
 */
#include "ODBC/States/ConnectionState6.h"

#include "ODBC/Handles/Connection.h"
#include "Support/AttributeData.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_CLASS = "ConnectionState6";

} // namespace

SQLRETURN ConnectionState6::SQLDisconnect(Connection& io_connection)
{
    // In auto-commit mode this state only means open cursors, which the disconnect closes with
    // their statements.
    if (io_connection.IsAutoCommit() && !io_connection.IsInTransaction())
    {
        return ConnectionStateStatement::SQLDisconnect(io_connection);
    }
    // Any other case, such as manual-commit mode or a transaction still open, throws
    // DIAG_INVALID_TRANSACTION_STATE, so the application must end the transaction with SQLEndTran
    // before it can disconnect.
    throw ErrorException(DIAG_INVALID_TRANSACTION_STATE, ODBC_COMPONENT_ID, u"InvalidTransState", -1, -1);
}

SQLRETURN ConnectionState6::SQLEndTran(Connection& io_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLEndTran");
    // Any handle type other than environment or connection returns SQL_ERROR at once, before any
    // commit or rollback and without posting a record.
    if (in_handleType != SQL_HANDLE_ENV && in_handleType != SQL_HANDLE_DBC)
    {
        return SQL_ERROR;
    }
    // A failed commit or rollback reaches the connection, which posts why.
    EndTransaction(io_connection, in_completionType);
    // A connection-handle call, or an environment call on a connection with no statements, ends
    // here without checking cursor behaviour.
    if (in_handleType == SQL_HANDLE_DBC || !io_connection.HasStatements())
    {
        return SQL_SUCCESS;
    }
    // The info property is read for the completion type actually used: SQL_CURSOR_COMMIT_BEHAVIOR
    // for SQL_COMMIT and SQL_CURSOR_ROLLBACK_BEHAVIOR otherwise.
    const AttributeData* behaviour = io_connection.GetInfoProperty(
        in_completionType == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR);
    // Only SQL_CB_PRESERVE starts a new transaction, tied to no statement. A missing property or
    // any other behaviour leaves the connection without a transaction. If the new transaction
    // cannot begin, the call returns SQL_ERROR, although the earlier commit or rollback has
    // already happened.
    if (behaviour != nullptr && behaviour->GetUInt16Value() == SQL_CB_PRESERVE && !io_connection.BeginTransaction(nullptr))
    {
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

void ConnectionState6::SQLSetConnectAttr(Connection& io_connection,
                                         SQLINTEGER in_attribute,
                                         SQLPOINTER in_value,
                                         SQLINTEGER in_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLSetConnectAttr");
    if (in_attribute == SQL_ATTR_TXN_ISOLATION || in_attribute == SQL_ATTR_PACKET_SIZE)
    {
        // Isolation level and packet size cannot change while a transaction or cursor is open
        // here.
        RefuseAttributeNow();
    }
    if (in_attribute == SQL_ATTR_AUTOCOMMIT && reinterpret_cast<intptr_t>(in_value) == SQL_AUTOCOMMIT_ON)
    {
        // As ODBC requires, switching auto-commit on commits the open transaction. This happens
        // before the base stores the new value. Switching auto-commit off goes straight to the
        // base.
        io_connection.CommitTransaction(false);
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_stringLength);
}

} // namespace ODBC
} // namespace Orvik
