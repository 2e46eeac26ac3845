/*
 * Handles the calls of a connection that has a data-store connection but no statements. A second
 * connect by any of the three connect calls is refused with RefuseConnect. A disconnect goes
 * through the shared FreeStatementsAndDisconnect step. Execution calls return SQL_INVALID_HANDLE
 * without error records, because no statement can belong to the connection here. Catalog functions
 * are a sequence error. Attribute setting differs from the base only for the packet size.
 */
#include "ODBC/States/ConnectionStateConnected.h"

#include "DSI/DSIConnection.h"
#include "ODBC/Handles/Connection.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_CLASS = "ConnectionStateConnected";

} // namespace

SQLRETURN ConnectionStateConnected::SQLBrowseConnectW(Connection& io_connection,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLSMALLINT*)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLBrowseConnectW");
    RefuseConnect();
}

SQLRETURN ConnectionStateConnected::SQLConnectW(Connection& io_connection,
                                                SQLWCHAR*,
                                                SQLSMALLINT,
                                                SQLWCHAR*,
                                                SQLSMALLINT,
                                                SQLWCHAR*,
                                                SQLSMALLINT)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLConnectW");
    RefuseConnect();
}

SQLRETURN ConnectionStateConnected::SQLDriverConnectW(Connection& io_connection,
                                                      SQLHWND,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLWCHAR*,
                                                      SQLSMALLINT,
                                                      SQLSMALLINT*,
                                                      SQLUSMALLINT)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLDriverConnectW");
    RefuseConnect();
}

SQLRETURN ConnectionStateConnected::SQLDisconnect(Connection& io_connection)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLDisconnect");
    // This is the same step the statement state uses. It is reused here although the connection
    // has no statements to free.
    return FreeStatementsAndDisconnect(io_connection);
}

SQLRETURN ConnectionStateConnected::SQLExecute(Connection& io_connection, Statement&)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecute");
    // The result is returned directly, so no diagnostic record is posted for it.
    return SQL_INVALID_HANDLE;
}

SQLRETURN ConnectionStateConnected::SQLExecDirectW(Connection& io_connection, Statement&, SQLWCHAR*, SQLINTEGER)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLExecDirectW");
    return SQL_INVALID_HANDLE;
}

void ConnectionStateConnected::SQLFreeHandle(Connection& io_connection, SQLSMALLINT in_handleType, HandleEntry& io_claim)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLFreeHandle");
    // Freeing is shared with the allocated state, since neither state can own statements.
    FreeWithoutStatements(io_connection, in_handleType, io_claim);
}

void ConnectionStateConnected::SQLSetConnectAttr(Connection& io_connection,
                                                 SQLINTEGER in_attribute,
                                                 SQLPOINTER in_value,
                                                 SQLINTEGER in_stringLength)
{
    LogEntrance(io_connection, LOG_CLASS, "SQLSetConnectAttr");
    // The packet size is fixed once the data store is connected. Every other attribute, including
    // the translation attributes refused before connecting, goes to the base.
    if (in_attribute == SQL_ATTR_PACKET_SIZE)
    {
        RefuseAttributeNow();
    }
    ConnectionState::SQLSetConnectAttr(io_connection, in_attribute, in_value, in_stringLength);
}

SQLRETURN ConnectionStateConnected::ExecuteCatalogFunction(Connection& io_connection,
                                                           Statement&,
                                                           int32_t,
                                                           const std::vector<Variant>&)
{
    LogEntrance(io_connection, LOG_CLASS, "ExecuteCatalogFunction");
    // Catalog functions need a statement, which cannot exist yet in this state.
    RefuseSequence();
}

} // namespace ODBC
} // namespace Orvik
