// The calls that allocate and free statements and descriptors, disconnect and connect again,
// and read diagnostics with any arguments.

#include "Sequence/SequenceCalls.h"

#include <memory>

namespace Pelta {
namespace Test {

namespace {

constexpr const char* IMPLICIT_NAMES[] = {"APD", "ARD", "IPD", "IRD"};
constexpr SQLINTEGER IMPLICIT_ATTRIBUTES[] = {SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_APP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC,
                                               SQL_ATTR_IMP_ROW_DESC};

bool Succeeded(SQLRETURN in_code)
{
    return in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO;
}

/// Frees a statement slot's handle, if it holds one, and records it as freed.
void FreeStatementSlot(SequenceCall& io_call, int in_slot)
{
    const HandleArg statement = io_call.StatementOf(in_slot);
    if (statement.value == SQL_NULL_HANDLE)
    {
        return;
    }
    const SQLRETURN code = io_call.odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement.value);
    io_call.Done("SQLFreeHandle", statement, "SQL_HANDLE_STMT, " + statement.name, code,
                 io_call.ExpectedFor(statement, "SQLFreeHandle"));
    if (code != SQL_SUCCESS)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
    StatementSlot& slot = io_call.pool.statements[in_slot];
    if (slot.handle != statement.value)
    {
        return;
    }
    io_call.pool.AddStale(SQL_HANDLE_STMT, statement.value, statement.name);
    for (int kind = 0; kind < 4; ++kind)
    {
        io_call.pool.AddStale(SQL_HANDLE_DESC, slot.implicit[kind], statement.name + "." + IMPLICIT_NAMES[kind]);
    }
    slot = StatementSlot();
}

void FreeDescriptorSlot(SequenceCall& io_call, int in_slot)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    {
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        handle = io_call.pool.descriptors[in_slot];
    }
    if (handle == SQL_NULL_HANDLE)
    {
        return;
    }
    const std::string name = "D" + std::to_string(in_slot);
    const SQLRETURN code = io_call.odbc.SQLFreeHandle(SQL_HANDLE_DESC, handle);
    io_call.Done("SQLFreeHandle", HandleArg{SQL_HANDLE_DESC, handle, io_call.Live(), -1, name}, "SQL_HANDLE_DESC, " + name,
                 code);
    std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
    if (code == SQL_SUCCESS && io_call.pool.descriptors[in_slot] == handle)
    {
        io_call.pool.AddStale(SQL_HANDLE_DESC, handle, name);
        io_call.pool.descriptors[in_slot] = SQL_NULL_HANDLE;
    }
}

/// After a disconnect of the connection in_index that went ahead: each of its statements is freed.
/// The explicit descriptors stay until the connection is freed (ODBC has the disconnect free them
/// too; the driver keeps them).
void ForgetConnectionsStatements(SequenceCall& io_call, int in_index)
{
    std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
    for (int slot = 0; slot < SequencePool::ALL_STATEMENTS; ++slot)
    {
        StatementSlot& statement = io_call.pool.statements[slot];
        if (SequencePool::ConnectionOf(slot) != in_index)
        {
            continue;
        }
        if (statement.handle != SQL_NULL_HANDLE)
        {
            const std::string name = "S" + std::to_string(slot);
            io_call.pool.AddStale(SQL_HANDLE_STMT, statement.handle, name);
            for (int kind = 0; kind < 4; ++kind)
            {
                io_call.pool.AddStale(SQL_HANDLE_DESC, statement.implicit[kind], name + "." + IMPLICIT_NAMES[kind]);
            }
        }
        statement = StatementSlot();
    }
}

/// Disconnects the connection in_index, to its end; whether it went ahead. A disconnect is
/// refused while a statement's call runs on another thread (HY010) or a transaction is open
/// (25000): threads try again a few times, as an application closing a connection that other
/// threads use does.
bool Disconnect(SequenceCall& io_call, int in_index)
{
    const int tries = io_call.isShared ? 8 : 1;
    SQLRETURN code = SQL_ERROR;
    for (int attempt = 0; attempt < tries && !Succeeded(code); ++attempt)
    {
        code = DisconnectCall(io_call, in_index, true);
    }
    return Succeeded(code);
}

/// Connects the connection in_index with the store's connection string as MakeText passes it;
/// one thread leaves it pending when it runs asynchronously. Connecting a connection that is
/// connected fails; one that is not connects with the whole string, whatever other threads'
/// calls on it and its handles meet meanwhile, unless an asynchronous connection call ran
/// beside it: another thread's refuses it (HY010), and another thread's cancel may end its own
/// (HY008). Other threads' calls on the connection may clear that record before it is read,
/// so what ran beside it is counted instead.
void ConnectChecked(SequenceCall& io_call, int in_index)
{
    const ConnectionSlot& slot = io_call.pool.connections[in_index];
    const bool wasConnected = slot.isConnected;
    const bool wasMet = slot.asynchronousCalls > 0;
    const unsigned begun = slot.asynchronousBegun;
    auto isWhole = std::make_shared<bool>(false);
    const bool isWide = io_call.in.OneIn(2);
    Connect(io_call, in_index, isWide, false, isWhole.get(),
            [&io_call, &slot, wasConnected, wasMet, begun, isWhole](SQLRETURN in_code) {
                const bool isMet = io_call.isShared && (wasMet || slot.asynchronousBegun != begun);
                if (!wasConnected && *isWhole && !Succeeded(in_code) && !isMet)
                {
                    io_call.Fail("a disconnected connection did not connect with the store's connection string");
                }
            },
            io_call.isShared);
}

/// What a connect's outcome does: a connected connection's connect must fail; one that goes
/// ahead leaves the connection connected; then in_settle.
std::function<void(SQLRETURN)> ConnectSettle(SequenceCall& io_call, int in_index, std::function<void(SQLRETURN)> in_settle);

/// The outcome one thread knows a connect must have: a connected connection's fails with 08002
/// as its one record.
std::optional<Expected> ConnectOutcome(const SequenceCall& io_call, int in_index);

/// The SQLSTATE buffer of the diagnostics functions: six characters.
void* StateBuffer(SequenceCall& io_call, bool in_isWide)
{
    return io_call.in.OneIn(8) ? nullptr : io_call.Buffer(6 * (in_isWide ? sizeof(SQLWCHAR) : 1), "SQLGetDiagRec state");
}

HandleArg AnyHandle(SequenceCall& io_call)
{
    switch (io_call.in.Below(5))
    {
    case 0: return io_call.Environment();
    case 1: return io_call.Connection();
    case 2: return io_call.Descriptor();
    default: return io_call.Statement();
    }
}

} // namespace

void AllocateStatementInto(SequenceCall& io_call, int in_slot)
{
    FreeStatementSlot(io_call, in_slot);
    const HandleArg connection = io_call.ConnectionAt(SequencePool::ConnectionOf(in_slot));
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const SQLRETURN code = io_call.odbc.SQLAllocHandle(SQL_HANDLE_STMT, connection.value, &handle);
    const std::string name = "S" + std::to_string(in_slot);
    io_call.Done("SQLAllocHandle", connection, "SQL_HANDLE_STMT, " + connection.name + ", &" + name, code);
    if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO)
    {
        return;
    }
    io_call.ForgetRecords(handle);
    StatementSlot slot;
    slot.handle = handle;
    const HandleArg statement{SQL_HANDLE_STMT, handle, io_call.Live(), in_slot, name};
    for (int kind = 0; kind < 4; ++kind)
    {
        const SQLRETURN read = io_call.odbc.SQLGetStmtAttr(handle, IMPLICIT_ATTRIBUTES[kind], &slot.implicit[kind], SQL_IS_POINTER,
                                                           nullptr);
        io_call.ForgetRecords(slot.implicit[kind]);
        io_call.Done("SQLGetStmtAttr", statement, name + ", SQL_ATTR_" + IMPLICIT_NAMES[kind] + ", &" + name + "." + IMPLICIT_NAMES[kind],
                     read);
    }
    std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
    io_call.pool.RemoveStale(handle);
    for (SQLHANDLE implicit : slot.implicit)
    {
        io_call.pool.RemoveStale(implicit);
    }
    if (io_call.pool.statements[in_slot].handle != SQL_NULL_HANDLE)
    {
        // Another thread filled the slot meanwhile; the new handle goes the way of a freed one.
        io_call.odbc.SQLFreeHandle(SQL_HANDLE_STMT, handle);
        io_call.pool.AddStale(SQL_HANDLE_STMT, handle, name + " (freed at once)");
        return;
    }
    io_call.pool.statements[in_slot] = std::move(slot);
}

SQLRETURN Connect(SequenceCall& io_call,
                  int in_index,
                  bool in_isWide,
                  bool in_isPlain,
                  bool* out_isWhole,
                  std::function<void(SQLRETURN)> in_settle,
                  bool in_isAwaited)
{
    const HandleArg connection = io_call.ConnectionAt(in_index);
    TextArg text;
    if (in_isPlain)
    {
        const std::u16string wide(io_call.store.connectionString.begin(), io_call.store.connectionString.end());
        text.data = in_isWide ? io_call.pool.arena.Copy(wide.c_str(), (wide.size() + 1) * sizeof(char16_t), "text")
                              : io_call.pool.arena.Copy(io_call.store.connectionString.c_str(),
                                                        io_call.store.connectionString.size() + 1, "text");
        text.shown = "\"" + io_call.store.connectionString + "\"";
    }
    else
    {
        text = MakeText(io_call, io_call.store.connectionString, in_isWide);
    }
    if (out_isWhole != nullptr)
    {
        *out_isWhole = text.isValid && text.text == io_call.store.connectionString;
    }
    static const SQLSMALLINT LENGTHS[] = {0, 5, 300};
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    void* out = io_call.Buffer(static_cast<size_t>(length) * (in_isWide ? sizeof(SQLWCHAR) : 1), "SQLDriverConnect out");
    auto* written = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLDriverConnect length"));
    const auto textLength = static_cast<SQLSMALLINT>(text.length);
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = connection.value;
    auto call = [&odbc, handle, text, textLength, out, length, written, in_isWide] {
        return in_isWide ? odbc.SQLDriverConnectW(handle, nullptr, static_cast<SQLWCHAR*>(text.data), textLength,
                                                  static_cast<SQLWCHAR*>(out), length, written, SQL_DRIVER_NOPROMPT)
                         : odbc.SQLDriverConnect(handle, nullptr, static_cast<SQLCHAR*>(text.data), textLength,
                                                 static_cast<SQLCHAR*>(out), length, written, SQL_DRIVER_NOPROMPT);
    };
    return RunConnectionCall(io_call, connection, in_isWide ? "SQLDriverConnectW" : "SQLDriverConnect",
                             connection.name + ", null, " + text.shown + ", &out, " + std::to_string(length) + ", "
                                 + Show(written, "length") + ", SQL_DRIVER_NOPROMPT",
                             call, ConnectSettle(io_call, in_index, std::move(in_settle)), in_isAwaited,
                             ConnectOutcome(io_call, in_index));
}

namespace {

std::function<void(SQLRETURN)> ConnectSettle(SequenceCall& io_call, int in_index, std::function<void(SQLRETURN)> in_settle)
{
    const bool wasConnected = io_call.pool.connections[in_index].isConnected;
    return [&io_call, in_index, wasConnected, in_settle](SQLRETURN in_code) {
        if (wasConnected && in_code != SQL_ERROR)
        {
            io_call.Fail("a connected connection connected again");
        }
        if (Succeeded(in_code))
        {
            io_call.pool.connections[in_index].isConnected = true;
        }
        if (in_settle)
        {
            in_settle(in_code);
        }
    };
}

std::optional<Expected> ConnectOutcome(const SequenceCall& io_call, int in_index)
{
    // Threads sharing the handles cannot tell which records are whose.
    if (io_call.isShared || !io_call.pool.connections[in_index].isConnected)
    {
        return std::nullopt;
    }
    return Expected{SQL_ERROR, "08002"};
}

} // namespace

SQLRETURN DisconnectCall(SequenceCall& io_call, int in_index, bool in_isAwaited)
{
    const HandleArg connection = io_call.ConnectionAt(in_index);
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = connection.value;
    std::optional<Expected> outcome;
    if (io_call.HasPendingStatement(in_index))
    {
        outcome = Expected{SQL_ERROR, "HY010"};
    }
    return RunConnectionCall(
        io_call, connection, "SQLDisconnect", connection.name, [&odbc, handle] { return odbc.SQLDisconnect(handle); },
        [&io_call, in_index](SQLRETURN in_code) {
            if (Succeeded(in_code))
            {
                io_call.pool.connections[in_index].isConnected = false;
                ForgetConnectionsStatements(io_call, in_index);
            }
        },
        in_isAwaited, outcome);
}

void AllocStatement(SequenceCall& io_call)
{
    AllocateStatementInto(io_call, static_cast<int>(io_call.in.Below(static_cast<uint32_t>(io_call.StatementSlots()))));
}

void FreeStatement(SequenceCall& io_call)
{
    if (io_call.in.OneIn(5))
    {
        const HandleArg statement = io_call.Statement();
        if (statement.validity == Validity::INVALID)
        {
            const SQLRETURN code = io_call.odbc.SQLFreeHandle(SQL_HANDLE_STMT, statement.value);
            io_call.Done("SQLFreeHandle", statement, "SQL_HANDLE_STMT, " + statement.name, code);
            return;
        }
    }
    FreeStatementSlot(io_call, static_cast<int>(io_call.in.Below(static_cast<uint32_t>(io_call.StatementSlots()))));
}

void AllocDescriptor(SequenceCall& io_call)
{
    const int slot = static_cast<int>(io_call.in.Below(SequencePool::DESCRIPTORS));
    AllocateDescriptorInto(io_call, slot, io_call.Connection());
}

void AllocateDescriptorInto(SequenceCall& io_call, int in_slot, const HandleArg& in_connection)
{
    const int slot = in_slot;
    const HandleArg& connection = in_connection;
    FreeDescriptorSlot(io_call, slot);
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const SQLRETURN code = io_call.odbc.SQLAllocHandle(SQL_HANDLE_DESC, connection.value, &handle);
    const std::string name = "D" + std::to_string(slot);
    io_call.Done("SQLAllocHandle", connection, "SQL_HANDLE_DESC, " + connection.name + ", &" + name, code);
    if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO)
    {
        io_call.ForgetRecords(handle);
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        io_call.pool.RemoveStale(handle);
        if (io_call.pool.descriptors[slot] != SQL_NULL_HANDLE)
        {
            // Another thread filled the slot meanwhile; the new handle goes the way of a freed one.
            io_call.odbc.SQLFreeHandle(SQL_HANDLE_DESC, handle);
            io_call.pool.AddStale(SQL_HANDLE_DESC, handle, name + " (freed at once)");
            return;
        }
        io_call.pool.descriptors[slot] = handle;
    }
}

void FreeDescriptor(SequenceCall& io_call)
{
    if (io_call.in.OneIn(3))
    {
        // Any descriptor handle: implicit ones are refused, others not found.
        const HandleArg descriptor = io_call.Descriptor();
        if (descriptor.statement >= 0 || descriptor.validity == Validity::INVALID)
        {
            const SQLRETURN code = io_call.odbc.SQLFreeHandle(SQL_HANDLE_DESC, descriptor.value);
            // Refused as the statement's own (HY017); while the statement's asynchronous call is
            // not yet collected, maybe for that call (HY010) first.
            static const Expected IMPLICIT{SQL_ERROR, "HY017"};
            static const Expected STATEMENT_PENDING{SQL_ERROR, "HY010", "HY017"};
            const Expected* expected = nullptr;
            if (!io_call.isShared && descriptor.statement >= 0 && descriptor.validity == Validity::VALID)
            {
                expected = io_call.pool.statements[descriptor.statement].pending ? &STATEMENT_PENDING : &IMPLICIT;
            }
            io_call.Done("SQLFreeHandle", descriptor, "SQL_HANDLE_DESC, " + descriptor.name, code, expected);
            if (descriptor.statement >= 0 && descriptor.validity == Validity::VALID && code != SQL_ERROR)
            {
                io_call.Fail("an implicit descriptor was freed");
            }
            return;
        }
    }
    FreeDescriptorSlot(io_call, static_cast<int>(io_call.in.Below(SequencePool::DESCRIPTORS)));
}

void Reconnect(SequenceCall& io_call)
{
    const int index = io_call.isShared && io_call.in.OneIn(3) ? 1 : 0;
    const ConnectionSlot& slot = io_call.pool.connections[index];
    // Threads take these steps one at a time, the other calls running beside them, so that each
    // knows whether its connection is connected. They go round up to four times in a row, as a
    // pool recycling its connection does: the allocations that a connect sets off on the other
    // threads meet the disconnect and the connect after it.
    std::lock_guard<std::mutex> lock(io_call.pool.reconnectLock);
    const uint32_t rounds = io_call.isShared ? 1 + io_call.in.Below(4) : 1;
    for (uint32_t round = 0; round < rounds; ++round)
    {
        if (slot.isConnected && io_call.in.OneIn(2))
        {
            Disconnect(io_call, index);
            // Mostly the application connects again at once; now and then it calls on meanwhile.
            if (slot.isConnected || io_call.in.OneIn(4))
            {
                return;
            }
        }
        ConnectChecked(io_call, index);
    }
}

void GetDiagRec(SequenceCall& io_call)
{
    static const SQLSMALLINT RECORDS[] = {1, 1, 2, 0, -1, 3};
    static const SQLSMALLINT LENGTHS[] = {0, 1, 5, 6, 20, 512, -1};
    const HandleArg handle = AnyHandle(io_call);
    const bool isWide = io_call.in.OneIn(2);
    const SQLSMALLINT record = RECORDS[io_call.in.Below(std::size(RECORDS))];
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    void* state = StateBuffer(io_call, isWide);
    auto* native = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetDiagRec native"));
    void* message = io_call.in.OneIn(8) || length < 0
                        ? nullptr
                        : io_call.Buffer(static_cast<size_t>(length) * (isWide ? sizeof(SQLWCHAR) : 1), "SQLGetDiagRec message");
    auto* written = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDiagRec length"));
    const SQLRETURN code =
        isWide ? io_call.odbc.SQLGetDiagRecW(handle.type, handle.value, record, static_cast<SQLWCHAR*>(state), native,
                                             static_cast<SQLWCHAR*>(message), length, written)
               : io_call.odbc.SQLGetDiagRec(handle.type, handle.value, record, static_cast<SQLCHAR*>(state), native,
                                            static_cast<SQLCHAR*>(message), length, written);
    io_call.Done(isWide ? "SQLGetDiagRecW" : "SQLGetDiagRec", handle,
                 handle.name + ", " + std::to_string(record) + ", " + Show(state, "state") + ", " + Show(message, "message")
                     + ", " + std::to_string(length),
                 code);
}

void GetDiagField(SequenceCall& io_call)
{
    struct DiagField
    {
        SQLSMALLINT field;
        const char* name;
        bool isText;
    };
    static const DiagField FIELDS[] = {
        {SQL_DIAG_NUMBER, "SQL_DIAG_NUMBER", false},
        {SQL_DIAG_RETURNCODE, "SQL_DIAG_RETURNCODE", false},
        {SQL_DIAG_ROW_COUNT, "SQL_DIAG_ROW_COUNT", false},
        {SQL_DIAG_CURSOR_ROW_COUNT, "SQL_DIAG_CURSOR_ROW_COUNT", false},
        {SQL_DIAG_DYNAMIC_FUNCTION, "SQL_DIAG_DYNAMIC_FUNCTION", true},
        {SQL_DIAG_DYNAMIC_FUNCTION_CODE, "SQL_DIAG_DYNAMIC_FUNCTION_CODE", false},
        {SQL_DIAG_SQLSTATE, "SQL_DIAG_SQLSTATE", true},
        {SQL_DIAG_MESSAGE_TEXT, "SQL_DIAG_MESSAGE_TEXT", true},
        {SQL_DIAG_NATIVE, "SQL_DIAG_NATIVE", false},
        {SQL_DIAG_CLASS_ORIGIN, "SQL_DIAG_CLASS_ORIGIN", true},
        {SQL_DIAG_SUBCLASS_ORIGIN, "SQL_DIAG_SUBCLASS_ORIGIN", true},
        {SQL_DIAG_CONNECTION_NAME, "SQL_DIAG_CONNECTION_NAME", true},
        {SQL_DIAG_SERVER_NAME, "SQL_DIAG_SERVER_NAME", true},
        {SQL_DIAG_ROW_NUMBER, "SQL_DIAG_ROW_NUMBER", false},
        {SQL_DIAG_COLUMN_NUMBER, "SQL_DIAG_COLUMN_NUMBER", false},
        {999, "999", false},
    };
    static const SQLSMALLINT RECORDS[] = {0, 1, 1, 2, -1};
    static const SQLSMALLINT LENGTHS[] = {0, 1, 2, 5, 6, 64, 512, -1};
    const HandleArg handle = AnyHandle(io_call);
    const bool isWide = io_call.in.OneIn(2);
    const SQLSMALLINT record = RECORDS[io_call.in.Below(std::size(RECORDS))];
    const DiagField& field = FIELDS[io_call.in.Below(std::size(FIELDS))];
    const SQLSMALLINT length = field.isText ? LENGTHS[io_call.in.Below(std::size(LENGTHS))] : SQL_IS_POINTER;
    const size_t size = field.isText ? static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)) : sizeof(SQLLEN);
    void* value = io_call.in.OneIn(10) ? nullptr : io_call.Buffer(size, "SQLGetDiagField value");
    auto* written = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetDiagField length"));
    const SQLRETURN code = isWide ? io_call.odbc.SQLGetDiagFieldW(handle.type, handle.value, record, field.field, value, length, written)
                                  : io_call.odbc.SQLGetDiagField(handle.type, handle.value, record, field.field, value, length, written);
    io_call.Done(isWide ? "SQLGetDiagFieldW" : "SQLGetDiagField", handle,
                 handle.name + ", " + std::to_string(record) + ", " + field.name + ", " + Show(value, "value") + ", "
                     + std::to_string(length),
                 code);
}

} // namespace Test
} // namespace Pelta
