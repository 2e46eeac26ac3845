#pragma once

#include "Support/CriticalSection.h"
#include "Support/IndexedList.h"
#include "Support/SharedPtr.h"

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvik {

namespace DSI {
class DSIEnvironment;
class DSILog;
class DSIMessageSource;
} // namespace DSI

namespace ODBC {

class Connection;
class DiagManager;
class Driver;
class EnvironmentAttributes;
class EnvironmentState;
class HandleEntry;
class HandleSlot;

/// The object behind one environment handle: its attributes, its diagnostics, its current
/// state and its connections, over the data-store environment it owns. Each ODBC member clears
/// the diagnostics, hands the call to the current state under the environment lock, installs
/// the state that comes back, and turns every failure into a record and SQL_ERROR.
class Environment
{
public:
    /// An environment of in_driver over in_dsiEnvironment, in the state "allocated" (E1).
    Environment(Driver& in_driver, std::unique_ptr<DSI::DSIEnvironment> in_dsiEnvironment);

    /// Deletes the connections, in the order they were allocated, then the rest.
    ~Environment();

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    /// SQLAllocHandle(SQL_HANDLE_DBC) on this environment; the new handle in out_handle.
    SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);

    /// SQLEndTran on this environment: commits or rolls back every connection in a transaction.
    SQLRETURN SQLEndTran(SQLSMALLINT in_completionType);

    /// SQLFreeHandle of connection in_handle: claims it for its free (SQL_INVALID_HANDLE when
    /// there is nothing to claim) and frees it (FreeClaimed).
    SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);

    /// Frees the connection io_claim claimed: a call on the connection, which leaves the
    /// environment's diagnostics alone and posts its failure (HY010 when refused) on the
    /// connection. The claim ends with the call.
    SQLRETURN FreeClaimed(HandleEntry& io_claim);

    /// SQLGetEnvAttr: SQL_NO_DATA without a record for an attribute that has no value.
    SQLRETURN SQLGetEnvAttr(SQLINTEGER in_attribute,
                            SQLPOINTER out_value,
                            SQLINTEGER in_bufferLength,
                            SQLINTEGER* out_stringLength);

    SQLRETURN SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

    /// Takes in_connection over, after the connections allocated before.
    void AddConnection(std::unique_ptr<Connection> in_connection);

    size_t GetConnectionCount();

    /// Ends the transaction of every connection that has one, in the order they were allocated:
    /// SQL_SUCCESS when all ended so, SQL_SUCCESS_WITH_INFO when one ended with a warning; the
    /// first SQL_ERROR stops there and is returned, and the connections after it keep theirs.
    SQLRETURN CommitTransactions();

    /// Counts the transaction that in_connection opens. Throws ODBCInternalException
    /// "MultipleTransNotSupported" for a second one when the data source does not report
    /// SQL_MULTIPLE_ACTIVE_TXN "Y", and "TransNotSupported" (HYC00) for a data source without
    /// transactions.
    void RegisterTransaction(Connection& in_connection);

    /// A counted transaction ended.
    void UnregisterTransaction();
    SQLRETURN RollbackTransactions();

    /// Given by the registry once the environment is registered.
    void AttachSlot(HandleSlot& io_slot) { m_slot = &io_slot; }

    /// The slot its calls count on and its free closes; null before it is registered.
    HandleSlot* GetSlot() { return m_slot; }

    Driver& GetDriver() { return m_driver; }
    DSI::DSIEnvironment& GetDSIEnvironment() { return *m_dsiEnvironment; }
    DiagManager& GetDiagManager() { return *m_diagnostics; }
    EnvironmentAttributes& GetAttributes() { return *m_attributes; }
    DSI::DSILog* GetLog() { return m_log; }

private:
    friend class HandleFree;
    friend class HandleFreeLists;

    SQLRETURN EndTransactions(SQLSMALLINT in_completionType);

    /// Whether a connection, or one of its statements, has an asynchronous call not yet collected.
    bool HasConnectionWithPendingCall();

    /// Posts the failure of member in_method and returns SQL_ERROR; never throws.
    SQLRETURN PostFailure(const char* in_method);

    void LogEntrance(const char* in_method);
    void LogAttribute(const char* in_method, SQLINTEGER in_attribute);

    Driver& m_driver;
    std::unique_ptr<DSI::DSIEnvironment> m_dsiEnvironment;
    std::unique_ptr<EnvironmentState> m_state;
    DSI::DSILog* m_log;
    Support::SharedPtr<DSI::DSIMessageSource> m_messageSource;
    std::unique_ptr<DiagManager> m_diagnostics;
    std::unique_ptr<EnvironmentAttributes> m_attributes;
    Support::CriticalSection m_lock;
    Support::IndexedList<std::unique_ptr<Connection>> m_connections;
    Support::CriticalSection m_transactionCountLock;
    uint64_t m_transactionCount = 0;
    HandleSlot* m_slot = nullptr;
};

} // namespace ODBC
} // namespace Orvik
