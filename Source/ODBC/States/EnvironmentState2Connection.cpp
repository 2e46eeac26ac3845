/*
 * State E2 of the environment state machine: the environment holds at least one connection.
 * Allocating adds more connections without a transition. SQLEndTran commits or rolls back through
 * the environment. Freeing a connection goes back to EnvironmentState1Allocated once the list is
 * empty, and setting environment attributes is refused with a sequence error.
 */
#include "ODBC/States/EnvironmentState2Connection.h"

#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/HandleFree.h"
#include "ODBC/States/EnvironmentState1Allocated.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_CLASS = "EnvironmentState2Connection";

} // namespace

EnvironmentState2Connection::EnvironmentState2Connection(Environment& io_environment,
                                                         std::unique_ptr<Connection> in_firstConnection)
    : EnvironmentState(io_environment)
{
    // The first connection enters the environment's list as the state is built, so the count that
    // SQLFreeHandle checks starts at one.
    m_environment.AddConnection(std::move(in_firstConnection));
}

EnvironmentStateResult
EnvironmentState2Connection::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE, SQLHANDLE* out_handle)
{
    LogEntrance(LOG_CLASS, "SQLAllocHandle");
    // The returned state is dropped: with in_isFirst false AdoptConnection returns null, and the
    // environment stays in this state.
    AdoptConnection(MakeConnection(in_handleType), false, out_handle);
    return EnvironmentStateResult();
}

EnvironmentStateResult EnvironmentState2Connection::SQLEndTran(SQLSMALLINT in_completionType)
{
    LogEntrance(LOG_CLASS, "SQLEndTran");
    CheckCompletionType(in_completionType);
    EnvironmentStateResult result;
    // Once the completion type has passed its check, any exception from committing or rolling back
    // becomes SQL_ERROR, so the call returns a result instead of throwing.
    try
    {
        result.m_result = in_completionType == SQL_COMMIT ? m_environment.CommitTransactions()
                                                          : m_environment.RollbackTransactions();
    }
    catch (...)
    {
        // The connections' own failures are on their diagnostics.
        result.m_result = SQL_ERROR;
    }
    return result;
}

std::unique_ptr<EnvironmentState> EnvironmentState2Connection::SQLFreeHandle(HandleEntry& io_claim)
{
    // FreeConnection decides whether io_claim names one of this environment's connections and
    // whether it can be freed now. Only the other outcomes fall through to the count check.
    switch (HandleFree::FreeConnection(m_environment, io_claim))
    {
    case HandleFree::Outcome::UNKNOWN:
        throw ODBCInternalException(u"InvalidConn");
    case HandleFree::Outcome::REFUSED:
        // A call still runs on the connection or on one of its statements or descriptors,
        // asynchronously or on another thread.
        throw Refusal();
    default:
        break;
    }
    // If another connection remains, null keeps this state. If the count has dropped to 0, for
    // example from 1 to 0, the environment moves back to EnvironmentState1Allocated.
    if (m_environment.GetConnectionCount() != 0)
    {
        return nullptr;
    }
    return std::make_unique<EnvironmentState1Allocated>(m_environment);
}

void EnvironmentState2Connection::SQLSetEnvAttr(SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    // Environment attributes are refused in this state whatever the attribute or value.
    throw ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
}

} // namespace ODBC
} // namespace Orvik
