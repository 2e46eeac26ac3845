#pragma once

#include "ODBC/Handles/ODBCHandle.h"
#include "Support/CriticalSection.h"
#include "Support/IndexedList.h"
#include "Support/SharedPtr.h"
#include "Support/Variant.h"

#include <sql.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik {

namespace DSI {
class DSIConnection;
class DSILog;
class DSIMessageSource;
} // namespace DSI

namespace Support {
class AttributeData;
}

namespace ODBC {

class ConnectionAttributes;
class ConnectionSettings;
class ConnectionState;
class ConnectionStateTracker;
class ConnectionTransactionState;
class Descriptor;
class DiagManager;
class Environment;
class ExplicitAppDescriptor;
class Statement;

/// The object behind one connection handle. Each ODBC member takes the connection's locks, clears
/// its diagnostics, logs, and hands the call to the connection's current state (C2 to C6), which
/// follows from the connection's bookkeeping on every call; failures become records and
/// SQL_ERROR. The connection owns its data-store connection, diagnostics, attributes,
/// statements, transaction state and the settings of a browse dialogue; its environment owns it.
///
/// Three call frames: the cancellable one (connect, disconnect, SQLEndTran, SQLSetConnectAttr)
/// holds the cancel lock only to start and end, so that SQLCancelHandle can reach a running call;
/// the guarded frame holds the cancel lock throughout; the statement frame runs a statement's
/// execution or catalog function under the connection's lock, as a call on the statement: it
/// clears and posts the statement's diagnostics and never the connection's.
class Connection : public ODBCHandle
{
public:
    /// A connection of io_environment over in_dsiConnection, registered as its transaction
    /// listener; its diagnostics follow the environment's ODBC version.
    Connection(Environment& io_environment, std::unique_ptr<DSI::DSIConnection> in_dsiConnection);

    /// Frees the statements, disconnects the data store when connected, then the rest.
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The ODBC functions of a connection handle; strings in the driver manager's encoding.

    SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE* out_handle);
    SQLRETURN SQLBrowseConnectW(SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength,
                                SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength,
                                SQLSMALLINT* out_stringLength);
    SQLRETURN SQLCancelHandle();
    SQLRETURN SQLConnectW(SQLWCHAR* in_serverName,
                          SQLSMALLINT in_serverNameLength,
                          SQLWCHAR* in_userName,
                          SQLSMALLINT in_userNameLength,
                          SQLWCHAR* in_authentication,
                          SQLSMALLINT in_authenticationLength);
    SQLRETURN SQLDisconnect();
    SQLRETURN SQLDriverConnectW(SQLHWND in_window,
                                SQLWCHAR* in_connectionString,
                                SQLSMALLINT in_stringLength,
                                SQLWCHAR* out_connectionString,
                                SQLSMALLINT in_bufferLength,
                                SQLSMALLINT* out_stringLength,
                                SQLUSMALLINT in_driverCompletion);
    /// Refused (HY010) while a statement has a pending call. in_handleType is SQL_HANDLE_ENV when
    /// the environment ends the transactions of all its connections: it has asked that of every
    /// connection already, and a statement's call that begins since then comes after the end.
    SQLRETURN SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
    SQLRETURN SQLExecDirectW(Statement& io_statement, SQLWCHAR* in_statementText, SQLINTEGER in_textLength);
    SQLRETURN SQLExecute(Statement& io_statement);

    /// SQLFreeHandle of statement or descriptor in_handle: claims it for its free
    /// (SQL_INVALID_HANDLE when there is nothing to claim) and frees it (FreeClaimed).
    SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);

    /// Frees the statement or descriptor io_claim claimed: a call on that handle, which leaves
    /// the connection's diagnostics alone and posts its failure (HY010 when refused) on the
    /// handle. The claim ends with the call.
    SQLRETURN FreeClaimed(SQLSMALLINT in_handleType, HandleEntry& io_claim);
    SQLRETURN SQLGetConnectAttr(SQLINTEGER in_attribute,
                                SQLPOINTER out_value,
                                SQLINTEGER in_bufferLength,
                                SQLINTEGER* out_stringLength);
    SQLRETURN SQLGetFunctions(SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
    SQLRETURN SQLGetInfoW(SQLUSMALLINT in_infoType,
                          SQLPOINTER out_value,
                          SQLSMALLINT in_bufferLength,
                          SQLSMALLINT* out_stringLength);
    SQLRETURN SQLNativeSqlW(SQLWCHAR* in_statementText,
                            SQLINTEGER in_textLength,
                            SQLWCHAR* out_statementText,
                            SQLINTEGER in_bufferLength,
                            SQLINTEGER* out_textLength);
    /// Refused (HY010) while a statement has a pending call: a statement attribute set here
    /// reaches every statement.
    SQLRETURN SQLSetConnectAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

    /// The same with the refusal decided by the caller (HasStatementWithPendingCall), which
    /// asked before it looked at the value: a caller that converts the value only for a call let
    /// through passes the answer it converted by, since a second answer may differ.
    SQLRETURN SQLSetConnectAttr(SQLINTEGER in_attribute,
                                SQLPOINTER in_value,
                                SQLINTEGER in_stringLength,
                                bool in_isRefused);

    /// A catalog function of io_statement (its id and arguments as Statement takes them).
    SQLRETURN ExecuteCatalogFunction(Statement& io_statement,
                                     int32_t in_functionId,
                                     const std::vector<Support::Variant>& in_arguments);

    // Statements.

    /// The number of the connect that an allocation beginning now belongs to. Throws "NoEstConn"
    /// (08003) once a disconnect has begun freeing the statements, until the connection connects
    /// again. An allocation, which runs beside connects and disconnects, reads it before it makes
    /// anything and hands it to AddStatement or AddDescriptor.
    uint64_t GetSession();

    /// Counts in_statement, then registers it under its handle with the driver and takes it over
    /// in one step under the statement list, so that a free never meets it half added. Throws
    /// "NoEstConn" (08003) when the connect in_session is no longer the connection's: a disconnect
    /// has freed the statements since the allocation began (and a connect may have followed).
    /// A statement never outlives the disconnect it raced, nor lands in a session it was not
    /// made for. A statement that cannot be taken (out of memory) leaves the list, the count and
    /// the driver's registry as they were, and goes with in_statement.
    void AddStatement(std::unique_ptr<Statement> in_statement, uint64_t in_session);

    /// Frees every statement and its handle.
    void DeleteAllStatements();
    bool HasStatements();

    /// Whether one of the statements has an asynchronous call not yet collected, whose
    /// transaction and attributes no call on the connection may change under it. The answer
    /// may change as soon as it is given: a call decides by one answer, never by two.
    bool HasStatementWithPendingCall();


    /// Names io_statement in_name. Throws "CursorNameTooLong" (34000) beyond SQL_MAX_CURSOR_NAME_LEN
    /// and "DuplicateCursorName" (3C000) for another statement's name.
    void SetCursorNameForStatement(const Support::orvik_wstring& in_name, Statement& io_statement);

    /// Tells every statement that the transaction ended; called by the transaction state.
    void EndTransactionOfStatements(SQLSMALLINT in_completionType, bool in_flag);

    /// A statement opened or closed its cursor.
    void NotifyCursorOpened();
    void NotifyCursorClosed();
    bool HasOpenCursors();

    /// SQL_ATTR_ASYNC_ENABLE for every statement, now and when made.
    void SetStatementsAsync(bool in_isOn);
    bool AreStatementsAsync();

    // Descriptors the application allocated on the connection.

    /// Registers in_descriptor under its handle with the driver and takes it over, in one step.
    /// Throws "NoEstConn" (08003) as AddStatement does when the connect in_session is over.
    void AddDescriptor(std::unique_ptr<ExplicitAppDescriptor> in_descriptor, uint64_t in_session);

    /// Takes in_descriptor out of the connection's descriptors, handing it to the caller to
    /// delete; throws ODBCInternalException "InvalidExplAppDesc" when it is not one of this
    /// connection's.
    std::unique_ptr<ExplicitAppDescriptor> RemoveDescriptor(ExplicitAppDescriptor* in_descriptor);

    // Transactions.

    /// Opens a transaction before io_statement's call needs one (none in auto-commit mode).
    /// Returns whether the call may go on; when not, the reason is posted on the statement's
    /// diagnostics (the connection's without a statement).
    bool BeginTransaction(Statement* io_statement);

    /// Commits or rolls back the open transaction, then tells the statements; nothing without one.
    /// Throws "TransNotSupported" (HYC00) when the data source has no transactions.
    void CommitTransaction(bool in_flag);
    void RollbackTransaction(bool in_flag);

    bool IsInTransaction();
    bool IsAutoCommit();
    void NotifyStatementsOfEndTransaction();
    void SetAutoCommit(bool in_isOn);

    /// Whether the data source supports transactions (SQL_TXN_CAPABLE is not 0).
    bool SupportsTransactions();

    /// Remembers that the application turned auto-commit off before connecting.
    void SetDeferredAutocommitOff();

    // Information and state.

    /// The value of information type in_infoType, owned by its holder: the data-store driver,
    /// environment or connection through the key maps, else the connection's own table; null when
    /// nobody holds it.
    Support::AttributeData* GetInfoProperty(int32_t in_infoType);

    /// The current state object.
    ConnectionState& GetState();

    bool IsConnected();

    /// Whether a call is counted on the connection (HandleCalls): one of its own, or an
    /// execution or catalog function of one of its statements; an asynchronous one until it is
    /// collected.
    bool IsRunning();

    /// The data source that a connect call is about to connect to: the "DSN" setting, empty
    /// without one. SQL_DATA_SOURCE_NAME answers it once the call returns.
    void SetDataSourceName(const Support::orvik_wstring& in_name);

    /// The locale of the connection's messages, which its statements and descriptors take over.
    std::string GetLocale();

    Environment& GetEnvironment() { return m_environment; }
    DSI::DSIConnection& GetDSIConnection() { return *m_dsiConnection; }
    DiagManager& GetDiagManager() { return *m_diagnostics; }
    DSI::DSIMessageSource* GetMessageSource() { return m_messageSource.Get(); }
    ConnectionAttributes& GetAttributes() { return *m_attributes; }
    DSI::DSILog* GetLog() { return m_log; }

    /// The settings kept by a browse dialogue, or null.
    ConnectionSettings* GetSettings() { return m_settings.get(); }
    void SetSettings(std::unique_ptr<ConnectionSettings> in_settings);

    /// The connection-wide lock, which some statement functions take before their own.
    Support::CriticalSection& GetConnectionLock() { return m_connectionLock; }

    /// Logs the entrance of in_method of in_class at TRACE.
    void LogEntrance(const char* in_class, const char* in_method);

private:
    friend class HandleFree;
    friend class HandleFreeLists;

    /// The frame of every call of the connection: counted from its start, before it waits for
    /// the connection-wide lock, which it then holds, unless in_canSkipLock and the driver skips
    /// it (reported as the steps "GetConnectionLock_<method>" and "FreeConnectionLock_<method>").
    template <typename Call>
    SQLRETURN Run(const char* in_method, bool in_canSkipLock, Call in_call);

    /// The frame of io_statement's executions and catalog functions: the call is counted as a
    /// cancelable one of the statement, and of the connection, from before it waits for the
    /// connection's lock.
    template <typename Call>
    SQLRETURN RunForStatement(Statement& io_statement, const char* in_method, const char* in_step, Call in_call);

    /// Clears the diagnostics at the start of a call, unless it is this connection's task,
    /// whose start cleared them.
    void ClearForCall();

    /// Refuses in_method beside a call of one of the statements, before its frame, so that it
    /// does not wait for that call to end (Refusal); SQL_ERROR.
    SQLRETURN Refuse(const char* in_method);

    // ODBCHandle: the data-store connection's cancel goes once the calls it came for have ended.
    void ForgetCancel() override;

    /// Whether the connect in_session is still the connection's (GetSession).
    bool IsSession(uint64_t in_session);

    /// What every connect call does once its state returned.
    void AfterConnect(SQLRETURN in_result, bool in_isBrowse);
    void ApplyDeferredAutocommitOff();
    void UpdateAutoCommitFlag();
    void UpdateDataSourceName();
    void UpdateLocale();
    void FillInfoTable();

    void LogInfo(const char* in_method, const char* in_format, const char* in_name, int64_t in_number);
    void LogCatalogCall(int32_t in_functionId, const std::vector<Support::Variant>& in_arguments);

    std::unique_ptr<ConnectionTransactionState> m_transactionState;
    std::unique_ptr<ConnectionStateTracker> m_tracker;
    Environment& m_environment;
    std::unique_ptr<DSI::DSIConnection> m_dsiConnection;
    Support::SharedPtr<DSI::DSIMessageSource> m_messageSource;
    std::unique_ptr<DiagManager> m_diagnostics;
    std::unique_ptr<ConnectionAttributes> m_attributes;
    std::unique_ptr<ConnectionSettings> m_settings;
    DSI::DSILog* m_log;
    Support::IndexedList<std::unique_ptr<ExplicitAppDescriptor>> m_descriptors;
    Support::CriticalSection m_connectionLock;
    Support::CriticalSection m_descriptorListLock;
    Support::CriticalSection m_infoLock;
    Support::CriticalSection m_statementListLock;
    Support::IndexedList<std::unique_ptr<Statement>> m_statements;
    std::map<uint16_t, std::unique_ptr<Support::AttributeData>> m_infoTable;
    Support::orvik_wstring m_dataSourceName;
    // The claimed slots of the frees of its statements and descriptors that went ahead and have
    // not yet destroyed them (HandleFree). Guarded by m_statementListLock.
    Support::IndexedList<HandleSlot*> m_freesUnderWay;
    bool m_isDeferredAutocommitOff = false;
    bool m_areStatementsAsync = false;
    // Whether allocations are taken: from a connect until a disconnect frees the statements; and
    // the number of the last connect. Read and written under m_statementListLock.
    bool m_isOpenForStatements = false;
    uint64_t m_session = 0;
};

} // namespace ODBC
} // namespace Orvik
