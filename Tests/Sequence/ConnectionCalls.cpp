// The connection's asynchronous functions (SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE): switching them,
// running a connection call that may be left pending, collecting it, and the allocations and the
// free that meet it.

#include "Sequence/SequenceCalls.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace Pelta {
namespace Test {

namespace {

/// How long a connection call may run asynchronously before the sequence fails.
constexpr auto CONNECTION_CALL_LIMIT = std::chrono::seconds(10);

bool Succeeded(SQLRETURN in_code)
{
    return in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO;
}

/// Threads sharing the handles count the connection calls that may run asynchronously, from
/// before they begin to their collection (in_change 1, then -1), once any may: the connects beside
/// them know what they may have met.
void CountAsynchronousCall(SequenceCall& io_call, const HandleArg& in_connection, int in_change)
{
    const int index = io_call.ConnectionIndex(in_connection);
    if (!io_call.isShared || index < 0 || !io_call.pool.mayBeAsyncConnection)
    {
        return;
    }
    ConnectionSlot& slot = io_call.pool.connections[index];
    if (in_change > 0)
    {
        ++slot.asynchronousBegun;
    }
    slot.asynchronousCalls += in_change;
}

/// A connect of a connected connection by another function than SQLDriverConnect: 08002 whatever
/// the data source name or the browse string, which a connect of a connection not connected would
/// need to be real.
SQLRETURN ConnectAgain(SequenceCall& io_call, int in_index, bool in_isBrowse)
{
    const HandleArg connection = io_call.ConnectionAt(in_index);
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = connection.value;
    const bool wasConnected = io_call.pool.connections[in_index].isConnected;
    std::optional<Expected> outcome;
    if (!io_call.isShared)
    {
        outcome = Expected{SQL_ERROR, "08002"};
    }
    auto settle = [&io_call, wasConnected](SQLRETURN in_code) {
        if (wasConnected && in_code != SQL_ERROR)
        {
            io_call.Fail("a connected connection connected again");
        }
    };
    if (in_isBrowse)
    {
        auto* text = static_cast<SQLCHAR*>(io_call.pool.arena.Copy("DRIVER={Pelta}", 15, "SQLBrowseConnect text"));
        auto* out = static_cast<SQLCHAR*>(io_call.Buffer(64, "SQLBrowseConnect out"));
        auto* written = static_cast<SQLSMALLINT*>(io_call.Buffer(sizeof(SQLSMALLINT), "SQLBrowseConnect length"));
        return RunConnectionCall(
            io_call, connection, "SQLBrowseConnect", connection.name + ", \"DRIVER={Pelta}\", &out, 64, &length",
            [&odbc, handle, text, out, written] { return odbc.SQLBrowseConnect(handle, text, SQL_NTS, out, 64, written); },
            settle, false, outcome);
    }
    auto* name = static_cast<SQLCHAR*>(io_call.pool.arena.Copy("PeltaSequence", 14, "SQLConnect name"));
    return RunConnectionCall(
        io_call, connection, "SQLConnect", connection.name + ", \"PeltaSequence\", null, null",
        [&odbc, handle, name] { return odbc.SQLConnect(handle, name, SQL_NTS, nullptr, 0, nullptr, 0); }, settle, false,
        outcome);
}

/// Starts a connection call on the connection in_index, to be left running: mostly a connect
/// (of a connected connection, which fails with 08002; of one not connected, which connects), or
/// the end of a transaction; in one thread, while a statement's asynchronous call is pending, a
/// disconnect, which that call refuses.
SQLRETURN StartConnectionCall(SequenceCall& io_call, int in_index)
{
    const HandleArg connection = io_call.ConnectionAt(in_index);
    const bool isConnected = io_call.pool.connections[in_index].isConnected;
    switch (io_call.in.Below(6))
    {
    case 2:
        if (isConnected)
        {
            return ConnectAgain(io_call, in_index, false);
        }
        break;
    case 3:
        if (isConnected)
        {
            return ConnectAgain(io_call, in_index, true);
        }
        break;
    case 5:
        if (!io_call.isShared && isConnected && io_call.HasPendingStatement(in_index))
        {
            return DisconnectCall(io_call, in_index, false);
        }
        [[fallthrough]];
    case 4:
    {
        const OdbcFunctions& odbc = io_call.odbc;
        const SQLHANDLE handle = connection.value;
        io_call.Forget(-1);
        return RunConnectionCall(
            io_call, connection, "SQLEndTran", "SQL_HANDLE_DBC, " + connection.name + ", SQL_ROLLBACK",
            [&odbc, handle] { return odbc.SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK); },
            [&io_call](SQLRETURN) { io_call.Forget(-1); }, false);
    }
    default: break;
    }
    return Connect(io_call, in_index, io_call.in.OneIn(2), true, nullptr, nullptr, false);
}

/// A handle the connection gave beside its call (where no call was pending): freed again at once.
void FreeGiven(SequenceCall& io_call, SQLSMALLINT in_type, SQLHANDLE in_handle, const std::string& in_name)
{
    const SQLRETURN code = io_call.odbc.SQLFreeHandle(in_type, in_handle);
    io_call.Done("SQLFreeHandle", HandleArg{in_type, in_handle, io_call.Live(), -1, in_name},
                 std::string(in_type == SQL_HANDLE_STMT ? "SQL_HANDLE_STMT, " : "SQL_HANDLE_DESC, ") + in_name, code);
}

/// Allocates a statement or a descriptor on in_connection beside its pending call: refused, one
/// thread checks (HY010). Threads sharing the handles may meet no pending call (another thread
/// collected it, or switched the asynchronous functions off), unless it is a connect of their
/// own (in_isOwnConnect); what they are given is freed again at once.
void AllocateBeside(SequenceCall& io_call, const HandleArg& in_connection, SQLSMALLINT in_type, bool in_isOwnConnect)
{
    const std::string name = in_type == SQL_HANDLE_STMT ? "statement" : "descriptor";
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const SQLRETURN code = io_call.odbc.SQLAllocHandle(in_type, in_connection.value, &handle);
    io_call.Done("SQLAllocHandle", in_connection,
                 std::string(in_type == SQL_HANDLE_STMT ? "SQL_HANDLE_STMT, " : "SQL_HANDLE_DESC, ") + in_connection.name
                     + ", &" + name,
                 code);
    if (!Succeeded(code))
    {
        return;
    }
    FreeGiven(io_call, in_type, handle, name);
    if (in_isOwnConnect)
    {
        io_call.Fail("a " + name + " was allocated beside the connection's pending connect");
    }
}

/// The calls that a pending call on the connection in_index refuses, with HY010 and nothing else
/// changed: allocations of a statement and of a descriptor, the connection's free, and now and
/// then SQLGetFunctions.
void MeetPendingCall(SequenceCall& io_call, int in_index)
{
    ConnectionSlot& slot = io_call.pool.connections[in_index];
    const HandleArg connection = io_call.ConnectionAt(in_index);
    // A thread's own connect is polled and collected by no other thread's call while the thread
    // holds the reconnect lock: it is pending whatever the interleaving.
    const std::optional<PendingCall>* pending = PendingConnectionCall(io_call, connection);
    const bool isOwnConnect = io_call.isShared && *pending
                              && FunctionFamily((**pending).function.c_str()).find("Connect") != std::string::npos;
    if (!io_call.in.OneIn(4))
    {
        AllocateBeside(io_call, connection, SQL_HANDLE_STMT, isOwnConnect);
    }
    if (!io_call.in.OneIn(4))
    {
        AllocateBeside(io_call, connection, SQL_HANDLE_DESC, isOwnConnect);
    }
    // The connection's free goes ahead when nothing refuses it, disconnecting a connected
    // connection first: it is tried only where it must be refused. In one thread, beside the
    // connection's pending call or a statement's (HY010 either way); threads, beside a connect of
    // their own.
    const bool isPending = io_call.isShared ? isOwnConnect : pending->has_value();
    const bool isStatementPending = !io_call.isShared && io_call.HasPendingStatement(in_index);
    if ((isPending || isStatementPending) && !io_call.in.OneIn(4))
    {
        static const Expected STATEMENT_PENDING{SQL_ERROR, "HY010"};
        const Expected* expected = isStatementPending ? &STATEMENT_PENDING : nullptr;
        const SQLRETURN code = io_call.odbc.SQLFreeHandle(SQL_HANDLE_DBC, connection.value);
        if (code == SQL_SUCCESS)
        {
            // Nothing may call on it again, the end of the sequence neither.
            io_call.pool.AddStale(SQL_HANDLE_DBC, connection.value, connection.name);
            slot.handle = SQL_NULL_HANDLE;
            slot.isConnected = false;
            slot.pending.reset();
        }
        io_call.Done("SQLFreeHandle", connection, "SQL_HANDLE_DBC, " + connection.name, code, expected);
        if (code == SQL_SUCCESS)
        {
            io_call.Fail(isPending ? "the connection was freed beside its pending call"
                                   : "the connection was freed beside a statement's pending call");
        }
    }
    if (io_call.in.OneIn(3))
    {
        auto* supported = static_cast<SQLUSMALLINT*>(io_call.Buffer(sizeof(SQLUSMALLINT), "SQLGetFunctions supported"));
        const SQLRETURN code = io_call.odbc.SQLGetFunctions(connection.value, SQL_API_SQLFETCH, supported);
        io_call.Done("SQLGetFunctions", connection, connection.name + ", SQL_API_SQLFETCH, &supported", code);
    }
}

} // namespace

std::optional<PendingCall>* PendingConnectionCall(SequenceCall& io_call, const HandleArg& in_connection)
{
    if (io_call.isShared)
    {
        return in_connection.type == SQL_HANDLE_DBC && in_connection.validity != Validity::INVALID ? &io_call.ownConnectionCall
                                                                                                  : nullptr;
    }
    return io_call.PendingOf(in_connection);
}

SQLRETURN RunConnectionCall(SequenceCall& io_call,
                            const HandleArg& in_connection,
                            const char* in_function,
                            const std::string& in_arguments,
                            std::function<SQLRETURN()> in_call,
                            std::function<void(SQLRETURN)> in_settle,
                            bool in_isAwaited,
                            std::optional<Expected> in_outcome)
{
    std::optional<PendingCall>* pending = PendingConnectionCall(io_call, in_connection);
    const bool wasPending = pending != nullptr && pending->has_value();
    const bool isPendingFunction = wasPending && CollectsPendingCall(in_function, (*pending)->function);
    if (!wasPending)
    {
        CountAsynchronousCall(io_call, in_connection, 1);
    }
    const SQLRETURN code = in_call();
    if (!wasPending && code != SQL_STILL_EXECUTING)
    {
        CountAsynchronousCall(io_call, in_connection, -1);
    }
    io_call.Done(in_function, in_connection, in_arguments, code, !wasPending && in_outcome ? &*in_outcome : nullptr);
    if (wasPending && !isPendingFunction)
    {
        // Refused beside the pending call, which goes on.
        return code;
    }
    if (code == SQL_STILL_EXECUTING)
    {
        if (pending == nullptr)
        {
            return code;
        }
        if (!wasPending)
        {
            *pending = PendingCall{in_function, std::move(in_call), std::move(in_settle), in_outcome};
        }
        return in_isAwaited ? CollectConnectionCall(io_call, in_connection, *pending) : code;
    }
    if (wasPending)
    {
        // The call collected the pending one, with whatever arguments it came with.
        const std::function<void(SQLRETURN)> settle = (*pending)->settle;
        pending->reset();
        CountAsynchronousCall(io_call, in_connection, -1);
        if (settle)
        {
            settle(code);
        }
        return code;
    }
    if (in_settle)
    {
        in_settle(code);
    }
    return code;
}

SQLRETURN CollectConnectionCall(SequenceCall& io_call, const HandleArg& in_connection, std::optional<PendingCall>& io_pending)
{
    const std::string function = io_pending->function;
    const auto end = std::chrono::steady_clock::now() + CONNECTION_CALL_LIMIT;
    SQLRETURN code = SQL_STILL_EXECUTING;
    while (code == SQL_STILL_EXECUTING)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            io_call.Fail(function + " did not end within 10 s");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        code = io_pending->repeat();
    }
    io_call.Done(function.c_str(), in_connection, in_connection.name + " again", code);
    const std::function<void(SQLRETURN)> settle = io_pending->settle;
    io_pending.reset();
    CountAsynchronousCall(io_call, in_connection, -1);
    if (settle)
    {
        settle(code);
    }
    return code;
}

SQLRETURN SetAsyncFunctions(SequenceCall& io_call, const HandleArg& in_connection, bool in_isOn)
{
    const bool isWide = io_call.in.OneIn(2);
    if (in_isOn)
    {
        io_call.pool.mayBeAsyncConnection = true;
    }
    const auto value = reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(in_isOn ? SQL_ASYNC_DBC_ENABLE_ON : SQL_ASYNC_DBC_ENABLE_OFF));
    const SQLRETURN code =
        isWide ? io_call.odbc.SQLSetConnectAttrW(in_connection.value, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, value, SQL_IS_UINTEGER)
               : io_call.odbc.SQLSetConnectAttr(in_connection.value, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, value, SQL_IS_UINTEGER);
    // Only an ODBC 3.80 application has asynchronous connection functions.
    static const Expected UNKNOWN_ATTRIBUTE{SQL_ERROR, "HY092"};
    io_call.Done(isWide ? "SQLSetConnectAttrW" : "SQLSetConnectAttr", in_connection,
                 in_connection.name + ", SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, "
                     + (in_isOn ? "SQL_ASYNC_DBC_ENABLE_ON" : "SQL_ASYNC_DBC_ENABLE_OFF") + ", SQL_IS_UINTEGER",
                 code, io_call.pool.version != SQL_OV_ODBC3_80 && !io_call.isShared && in_connection.validity == Validity::VALID
              ? &UNKNOWN_ATTRIBUTE
              : nullptr);
    const int index = io_call.ConnectionIndex(in_connection);
    if (!io_call.isShared && index >= 0 && code != SQL_ERROR)
    {
        io_call.pool.connections[index].asyncFunctions = Succeeded(code) ? (in_isOn ? 1 : 0) : -1;
    }
    return code;
}

void SwitchAsyncFunctions(SequenceCall& io_call)
{
    const HandleArg connection = io_call.Connection();
    SetAsyncFunctions(io_call, connection, !io_call.in.OneIn(3));
}

void BesidePendingConnectionCall(SequenceCall& io_call)
{
    const int index = io_call.isShared && io_call.in.OneIn(3) ? 1 : 0;
    const HandleArg connection = io_call.ConnectionAt(index);
    ConnectionSlot& slot = io_call.pool.connections[index];
    // Threads take the step one at a time with the connects and disconnects: the connection stays
    // connected or not throughout, and no other thread's connect polls the call started here.
    std::unique_lock<std::mutex> reconnecting(io_call.pool.reconnectLock, std::defer_lock);
    if (io_call.isShared)
    {
        reconnecting.lock();
    }
    std::optional<PendingCall>* pending = PendingConnectionCall(io_call, connection);
    if (!*pending)
    {
        // Turned on first where they are not known on: refused before ODBC 3.80, where the call
        // below runs to its end and nothing is pending.
        if (io_call.isShared || slot.asyncFunctions != 1)
        {
            SetAsyncFunctions(io_call, connection, true);
        }
        StartConnectionCall(io_call, index);
    }
    MeetPendingCall(io_call, index);
    // Mostly collected, with its own outcome; now and then left for the steps after it to meet,
    // in one thread. A disconnect is collected at once: once a statement's call is collected, it
    // may go ahead.
    if (*pending && (io_call.isShared || (*pending)->function == "SQLDisconnect" || !io_call.in.OneIn(4)))
    {
        CollectConnectionCall(io_call, connection, *pending);
    }
}

} // namespace Test
} // namespace Pelta
