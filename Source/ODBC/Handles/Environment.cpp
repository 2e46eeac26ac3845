/*
 * Serves one environment handle. Each ODBC entry point logs, clears the environment's diagnostics,
 * takes m_lock and hands the call to the current state object; a state result that names a next
 * state replaces the current state, and any exception becomes a diagnostic record and SQL_ERROR
 * through PostFailure. The environment owns its connections and ends their transactions together
 * by calling each connection's SQLEndTran with SQL_HANDLE_ENV. A separate lock guards the count of
 * open transactions across connections, which connections raise and lower through
 * RegisterTransaction and UnregisterTransaction.
 */
#include "ODBC/Handles/Environment.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSILog.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Diagnostics/Refusal.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/HandleFree.h"
#include "ODBC/States/EnvironmentState.h"
#include "ODBC/States/EnvironmentState1Allocated.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

#include <algorithm>
#include <new>
#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "Environment";

} // namespace

Environment::Environment(Driver& in_driver, std::unique_ptr<DSI::DSIEnvironment> in_dsiEnvironment)
    : m_driver(in_driver),
      m_dsiEnvironment(std::move(in_dsiEnvironment)),
      m_log(m_dsiEnvironment->GetLog()),
      m_messageSource(m_dsiEnvironment->GetMessageSource()),
      m_diagnostics(std::make_unique<DiagManager>(m_messageSource.Get(), orvik_wstring(u""), orvik_wstring(u"")))
{
    // The environment starts in its allocated state; every later state comes from the result of a
    // state call.
    m_state = std::make_unique<EnvironmentState1Allocated>(*this);
    m_attributes = std::make_unique<EnvironmentAttributes>(*this);
}

Environment::~Environment()
{
    // The connections are destroyed before the state, attributes and data-store environment are
    // reset, so each connection's teardown runs while the environment is still whole.
    m_connections.clear();
    m_state.reset();
    m_attributes.reset();
    m_dsiEnvironment.reset();
}

SQLRETURN Environment::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    LogEntrance("SQLAllocHandle");
    const CallOutcome outcome(*m_diagnostics);
    m_diagnostics->Clear();
    CriticalSectionLock lock(m_lock);
    try
    {
        EnvironmentStateResult result = m_state->SQLAllocHandle(in_handleType, in_inputHandle, out_handle);
        // A null next state keeps the current state; only a returned one replaces it.
        if (result.m_nextState)
        {
            m_state = std::move(result.m_nextState);
        }
        return outcome.WithWarnings(result.m_result);
    }
    catch (...)
    {
        return PostFailure("SQLAllocHandle");
    }
}

SQLRETURN Environment::SQLEndTran(SQLSMALLINT in_completionType)
{
    LogEntrance("SQLEndTran");
    const CallOutcome outcome(*m_diagnostics);
    m_diagnostics->Clear();
    CriticalSectionLock lock(m_lock);
    try
    {
        // As on each connection: no transaction ends under an asynchronous call not yet
        // collected.
        if (HasConnectionWithPendingCall())
        {
            throw Refusal();
        }
        EnvironmentStateResult result = m_state->SQLEndTran(in_completionType);
        if (result.m_nextState)
        {
            m_state = std::move(result.m_nextState);
        }
        return outcome.WithWarnings(result.m_result);
    }
    catch (...)
    {
        return PostFailure("SQLEndTran");
    }
}

SQLRETURN Environment::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    // Only SQL_HANDLE_DBC is claimed from the driver; any other type, or a handle the driver has
    // nothing to claim for, gets SQL_INVALID_HANDLE without touching any diagnostics.
    HandleEntry claim = in_handleType == SQL_HANDLE_DBC
                            ? m_driver.Claim(SQL_HANDLE_DBC, reinterpret_cast<HandleValue>(in_handle))
                            : HandleEntry();
    if (!claim)
    {
        LogEntrance("SQLFreeHandle");
        return SQL_INVALID_HANDLE;
    }
    return FreeClaimed(claim);
}

SQLRETURN Environment::FreeClaimed(HandleEntry& io_claim)
{
    // This path never clears the environment's diagnostics: a failure is posted on the claimed
    // connection handle instead (PostCurrentFailure), and success is SQL_SUCCESS whether or not
    // the state changed.
    LogEntrance("SQLFreeHandle");
    CriticalSectionLock lock(m_lock);
    try
    {
        std::unique_ptr<EnvironmentState> next = m_state->SQLFreeHandle(io_claim);
        if (next)
        {
            m_state = std::move(next);
        }
        return SQL_SUCCESS;
    }
    catch (...)
    {
        return HandleFree::PostCurrentFailure(SQL_HANDLE_DBC, io_claim, m_log, LOG_CLASS, "SQLFreeHandle");
    }
}

SQLRETURN Environment::SQLGetEnvAttr(SQLINTEGER in_attribute,
                                     SQLPOINTER out_value,
                                     SQLINTEGER in_bufferLength,
                                     SQLINTEGER* out_stringLength)
{
    LogEntrance("SQLGetEnvAttr");
    const CallOutcome outcome(*m_diagnostics);
    m_diagnostics->Clear();
    CriticalSectionLock lock(m_lock);
    try
    {
        LogAttribute("SQLGetEnvAttr", in_attribute);
        m_state->SQLGetEnvAttr(in_attribute, out_value, in_bufferLength, out_stringLength);
        return outcome.WithWarnings(SQL_SUCCESS);
    }
    catch (const NoDataException&)
    {
        // No data is reported as SQL_NO_DATA with no diagnostic record posted.
        return SQL_NO_DATA;
    }
    catch (...)
    {
        return PostFailure("SQLGetEnvAttr");
    }
}

SQLRETURN Environment::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
{
    LogEntrance("SQLSetEnvAttr");
    const CallOutcome outcome(*m_diagnostics);
    m_diagnostics->Clear();
    CriticalSectionLock lock(m_lock);
    try
    {
        LogAttribute("SQLSetEnvAttr", in_attribute);
        m_state->SQLSetEnvAttr(in_attribute, in_value, in_stringLength);
        return outcome.WithWarnings(SQL_SUCCESS);
    }
    catch (...)
    {
        return PostFailure("SQLSetEnvAttr");
    }
}

void Environment::AddConnection(std::unique_ptr<Connection> in_connection)
{
    // The environment takes ownership of the connection under the same lock that the ODBC calls
    // and EndTransactions hold.
    CriticalSectionLock lock(m_lock);
    m_connections.Add(std::move(in_connection));
}

size_t Environment::GetConnectionCount()
{
    CriticalSectionLock lock(m_lock);
    return m_connections.size();
}

SQLRETURN Environment::CommitTransactions()
{
    return EndTransactions(SQL_COMMIT);
}

SQLRETURN Environment::RollbackTransactions()
{
    return EndTransactions(SQL_ROLLBACK);
}

void Environment::RegisterTransaction(Connection& in_connection)
{
    // Both questions go to the connection before m_transactionCountLock is taken, so no connection
    // call runs under that lock. A missing property, or one that is not a wide string, counts as
    // not allowing several transactions.
    const AttributeData* multiple = in_connection.GetInfoProperty(SQL_MULTIPLE_ACTIVE_TXN);
    const bool allowsMany = multiple != nullptr && multiple->GetAttributeType() == ATTR_WSTRING &&
                            *multiple->GetWStringValue() == orvik_wstring(u"Y");
    const bool supportsTransactions = in_connection.SupportsTransactions();
    CriticalSectionLock lock(m_transactionCountLock);
    // Example: with a count of 1 and a connection answering "N", this throws
    // "MultipleTransNotSupported". With "Y" and transactions supported, the count becomes 2. The
    // multiple-transaction check comes before the support check, so a connection failing both
    // reports the first.
    if (m_transactionCount > 0 && !allowsMany)
    {
        throw ODBCInternalException(u"MultipleTransNotSupported");
    }
    if (!supportsTransactions)
    {
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"TransNotSupported", -1, -1);
    }
    ++m_transactionCount;
}

void Environment::UnregisterTransaction()
{
    CriticalSectionLock lock(m_transactionCountLock);
    // Unregistering at zero does nothing, so the count never goes below zero.
    if (m_transactionCount > 0)
    {
        --m_transactionCount;
    }
}

bool Environment::HasConnectionWithPendingCall()
{
    CriticalSectionLock lock(m_lock);
    return std::any_of(m_connections.begin(), m_connections.end(),
                       [](const std::unique_ptr<Connection>& in_connection) {
                           // A connection counts as pending for its own pending task or for any
                           // statement's uncollected asynchronous call.
                           return in_connection->HasPendingTask() || in_connection->HasStatementWithPendingCall();
                       });
}

// A warning does not stop the loop: the connections after it would otherwise keep transactions
// that the application was told had ended.
SQLRETURN Environment::EndTransactions(SQLSMALLINT in_completionType)
{
    CriticalSectionLock lock(m_lock);
    SQLRETURN result = SQL_SUCCESS;
    for (const std::unique_ptr<Connection>& connection : m_connections)
    {
        // Connections without an open transaction are skipped and do not affect the result.
        if (!connection->IsInTransaction())
        {
            continue;
        }
        const SQLRETURN ended = connection->SQLEndTran(SQL_HANDLE_ENV, in_completionType);
        if (ended == SQL_ERROR)
        {
            // The first SQL_ERROR returns at once, so the connections after it keep their
            // transactions.
            return SQL_ERROR;
        }
        if (ended != SQL_SUCCESS)
        {
            // Any other non-success overwrites the result, so the last one wins. Example:
            // SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_SUCCESS returns SQL_SUCCESS_WITH_INFO.
            result = ended;
        }
    }
    return result;
}

// Must be called from inside a catch block, since it rethrows the exception being handled to sort
// it. An ErrorException is posted and logged, bad_alloc becomes a memory-allocation error, and
// anything else becomes a general error. The result is SQL_ERROR in every case.
SQLRETURN Environment::PostFailure(const char* in_method)
{
    try
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            m_diagnostics->PostError(e);
            if (m_log != nullptr)
            {
                m_log->LogErrorException(LOG_NAMESPACE, LOG_CLASS, in_method, e);
            }
        }
        catch (const std::bad_alloc&)
        {
            m_diagnostics->PostError(DIAG_MEMORY_ALLOCATION_ERROR, ODBC_COMPONENT_ID, u"MemAllocErr", -1, -1);
        }
        catch (...)
        {
            m_diagnostics->PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        }
    }
    catch (...)
    {
        // Posting never fails the call a second time.
    }
    return SQL_ERROR;
}

void Environment::LogEntrance(const char* in_method)
{
    // Without a log, entrances are not recorded at all.
    if (m_log != nullptr)
    {
        m_log->LogFunctionEntrance(LOG_NAMESPACE, LOG_CLASS, in_method);
    }
}

void Environment::LogAttribute(const char* in_method, SQLINTEGER in_attribute)
{
    if (m_log != nullptr)
    {
        // Logs both the attribute's name and its number, so an attribute the name table does not
        // know can still be identified.
        m_log->LogInfo(LOG_NAMESPACE, LOG_CLASS, in_method, "Attribute: %s (%d)",
                       EnvironmentAttributes::GetAttributeName(in_attribute), static_cast<int>(in_attribute));
    }
}

} // namespace ODBC
} // namespace Orvik
