#pragma once

// Test helper: the handles a call sequence works on (one environment, one connection, three
// statements, two explicit descriptors and the statements' implicit descriptors; threads sharing
// the handles have a second connection with a statement of its own too), the handles it has
// freed, the buffers it has handed out, and what it knows of each statement's state.

#include "Sequence/GuardedArena.h"

#include <sql.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

/// Where a statement is, as far as the sequence knows; UNKNOWN after any outcome it cannot
/// follow, until an outcome that settles the state again.
enum class Phase
{
    UNKNOWN,
    ALLOCATED, ///< no statement text
    PREPARED,  ///< a prepared text, not executed or closed again
    EXECUTED,  ///< executed, the current result a row count
    CURSOR,    ///< a result set open
    NEED_DATA  ///< an execution waiting for data at execution
};

/// What the sequence knows of one statement.
struct StatementModel
{
    Phase phase = Phase::ALLOCATED;
    /// Whether the statement holds a prepared text: -1 unknown, else 0 or 1.
    int isPrepared = 0;
    /// The store's number of the text prepared; -1 when none or unknown.
    int preparedText = -1;
    /// The kinds of the results still to come after the current one (true: a result set).
    std::vector<bool> laterResults;
};

/// The one outcome the state of a handle leaves a call, or an asynchronous call when it is
/// collected.
struct Expected
{
    SQLRETURN code;
    /// The SQLSTATE of the record of an error (its ODBC 2 form for ODBC 2 applications).
    const char* state;
    /// Another SQLSTATE the error may have instead, where two refusals meet; or null.
    const char* otherState = nullptr;
};

/// An asynchronous call that returned SQL_STILL_EXECUTING and is not yet collected: the same
/// call again, and what its final outcome does to the model.
struct PendingCall
{
    std::string function;
    std::function<SQLRETURN()> repeat;
    std::function<void(SQLRETURN)> settle;
    /// The outcome its collection must have, when the sequence knows it.
    std::optional<Expected> outcome;
    /// Whether a cancel reached it: its outcome and records are the cancel's to decide.
    bool isCancelled = false;
};

struct StatementSlot
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    /// The implicit descriptors as read when the statement was allocated: APD, ARD, IPD, IRD.
    SQLHANDLE implicit[4] = {};
    StatementModel model;
    std::optional<PendingCall> pending;
};

/// A connection and whether it is connected.
struct ConnectionSlot
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    /// Changed by the connect and disconnect steps alone, which threads take one at a time.
    std::atomic<bool> isConnected{false};
    /// SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE as one thread knows it: -1 unknown, else 0 or 1.
    int asyncFunctions = 0;
    /// The connection's asynchronous call not yet collected (SQLDriverConnect, SQLConnect,
    /// SQLBrowseConnect, SQLDisconnect or SQLEndTran); one thread alone keeps it.
    std::optional<PendingCall> pending;
    /// Threads sharing the handles: how many connection calls they have started asynchronously
    /// and are polling now, and how many they have started since the pool was opened.
    std::atomic<int> asynchronousCalls{0};
    std::atomic<unsigned> asynchronousBegun{0};
};

struct SequencePool
{
    /// The statements of the first connection.
    static constexpr int STATEMENTS = 3;
    /// With the second connection's statement, which only threads sharing the handles use.
    static constexpr int ALL_STATEMENTS = STATEMENTS + 1;
    static constexpr int CONNECTIONS = 2;
    static constexpr int DESCRIPTORS = 2;
    /// The rows of every bound array and the most a sequence sets as an array size.
    static constexpr size_t ROWS = 4;
    /// The most bytes a sequence declares for one element of a bound buffer, and the stride of
    /// row-wise binding.
    static constexpr size_t ELEMENT = 64;

    SQLHANDLE environment = SQL_NULL_HANDLE;
    /// C, and C2 for threads sharing the handles.
    ConnectionSlot connections[CONNECTIONS];
    /// SQL_OV_ODBC2, SQL_OV_ODBC3 or SQL_OV_ODBC3_80.
    SQLINTEGER version = 0;
    StatementSlot statements[ALL_STATEMENTS];
    SQLHANDLE descriptors[DESCRIPTORS] = {};
    /// Freed handles with their names, each as the type it had.
    struct Stale
    {
        SQLSMALLINT type;
        SQLHANDLE handle;
        std::string name;
    };
    std::vector<Stale> stale;
    /// Whether any statement may run asynchronously.
    std::atomic<bool> mayBeAsync{false};
    /// Whether a connection's connect, disconnect and SQLEndTran may run asynchronously.
    std::atomic<bool> mayBeAsyncConnection{false};
    /// Whether the connection may be in manual-commit mode, where a transaction begins (and may
    /// be refused) before a statement's state is looked at.
    std::atomic<bool> mayBeManualCommit{false};
    GuardedArena arena;
    /// Guards the slots when threads share the pool.
    std::recursive_mutex lock;
    /// Taken by a disconnect or connect step while other calls run beside it, so that the step
    /// knows whether its connection is connected and can tell a connect's failure.
    std::mutex reconnectLock;

    /// The connection a statement slot belongs to.
    static int ConnectionOf(int in_slot) { return in_slot < STATEMENTS ? 0 : 1; }

    /// Records a freed handle; a new handle equal to it is no longer stale (RemoveStale).
    void AddStale(SQLSMALLINT in_type, SQLHANDLE in_handle, std::string in_name);
    void RemoveStale(SQLHANDLE in_handle);
};

} // namespace Test
} // namespace Pelta
