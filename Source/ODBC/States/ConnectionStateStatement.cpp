/*
 * Handles the calls of a connection that has statements, and provides steps that ConnectionState6
 * reuses. SQLExecute, SQLExecDirectW and catalog functions first call BeginTransaction, tied to
 * the statement. If that fails, they return SQL_ERROR without running anything. After an execution
 * that did not fail, statements are notified if the connection is no longer in a transaction.
 * EndTransaction maps the completion type to a commit or rollback and is shared by both SQLEndTran
 * versions.
 */
#include "ODBC/States/ConnectionStateStatement.h"

#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_CLASS = "ConnectionStateStatement";

} // namespace

SQLRETURN ConnectionStateStatement::SQLBrowseConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
{
    // Like the connected state, a connection with statements cannot connect again.
    RefuseConnect();
}

SQLRETURN ConnectionStateStatement::SQLConnectW(Connection&, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
{
    RefuseConnect();
}

SQLRETURN ConnectionStateStatement::SQLDriverConnectW(Connection&,
                                                      SQLHWND,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLSMALLINT*,
                                                      SQLUSMALLINT)
{
    RefuseConnect();
}

SQLRETURN ConnectionStateStatement::SQLDisconnect(Connection& io_connection)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLDisconnect");
    // Statements are freed before the data store is disconnected.
    return FreeStatementsAndDisconnect(io_connection);
}

// The handle type is not checked here; an environment-level call and a connection-level call end
// the transaction the same way.
SQLRETURN ConnectionStateStatement::SQLEndTran(Connection& io_connection, SQLSMALLINT, SQLSMALLINT in_completionType)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLEndTran");
    EndTransaction(io_connection, in_completionType);
    return SQL_SUCCESS;
}

// SQL_COMMIT and SQL_ROLLBACK are the only accepted values. Any other value, such as 2, throws
// InvalidTransType before either method is called.
void ConnectionStateStatement::EndTransaction(Connection& io_connection, SQLSMALLINT in_completionType)
{
    if (in_completionType == SQL_COMMIT)
    {
        io_connection.CommitTransaction(false);
    }
    else if (in_completionType == SQL_ROLLBACK)
    {
        io_connection.RollbackTransaction(false);
    }
    else
    {
        throw ErrorException(DIAG_INVALID_TRANSACTION_OPCODE, ODBC_COMPONENT_ID, u"InvalidTransType", -1, -1);
    }
}

// The execution runs only after BeginTransaction succeeds. Any result other than SQL_ERROR that
// leaves the connection outside a transaction notifies every statement of the end of the
// transaction. SQL_NO_DATA and SQL_NEED_DATA count as non-error results here. For example, a
// SQL_SUCCESS execution after which IsInTransaction is false triggers the notice.
template <typename Execution>
SQLRETURN ConnectionStateStatement::ExecuteInTransaction(Connection& io_connection,
                                                         Statement& io_statement,
                                                         Execution in_execution)
{
    if (!io_connection.BeginTransaction(&io_statement))
    {
        return SQL_ERROR;
    }
    const SQLRETURN result = in_execution();
    if (result != SQL_ERROR && !io_connection.IsInTransaction())
    {
        io_connection.NotifyStatementsOfEndTransaction();
    }
    return result;
}

SQLRETURN ConnectionStateStatement::SQLExecute(Connection& io_connection, Statement& io_statement)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecute");
    // The lambda captures by reference, so the statement is called only inside
    // ExecuteInTransaction, after the transaction has begun.
    return ExecuteInTransaction(io_connection, io_statement, [&] { return io_statement.SQLExecute(); });
}

SQLRETURN ConnectionStateStatement::SQLExecDirectW(Connection& io_connection,
                                                   Statement& io_statement,
                                                   SQLWCHAR* in_statementText,
                                                   SQLINTEGER in_textLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecDirectW");
    return ExecuteInTransaction(io_connection, io_statement,
                                [&] { return io_statement.SQLExecDirectW(in_statementText, in_textLength); });
}

void ConnectionStateStatement::SQLSetConnectAttr(Connection& io_connection,
                                                 SQLINTEGER in_attribute,
                                                 SQLPOINTER in_value,
                                                 SQLINTEGER in_stringLength)
{
    // Packet size is refused as in the connected state. Other attributes go straight to the base.
    if (in_attribute == SQL_ATTR_PACKET_SIZE)
    {
        RefuseAttributeNow();
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_stringLength);
}

SQLRETURN ConnectionStateStatement::ExecuteCatalogFunction(Connection& io_connection,
                                                           Statement& io_statement,
                                                           int32_t in_functionId,
                                                           const std::vector<Variant>& in_arguments)
{
    LogEntrance(io_connection, LOG_CLASS, "ExecuteCatalogFunction");
    // A catalog function begins the transaction as an execution does. Its result is returned as
    // is, with no end-of-transaction notice afterwards.
    if (!io_connection.BeginTransaction(&io_statement))
    {
        return SQL_ERROR;
    }
    return io_statement.ExecuteCatalogFunction(in_functionId, in_arguments);
}

} // namespace ODBC
} // namespace Orvik
