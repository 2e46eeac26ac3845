#include "Sequence/SequenceCall.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Pelta {
namespace Test {

namespace {

// The return codes ODBC allows a function, besides SQL_INVALID_HANDLE (for a handle the call
// cannot find) and SQL_STILL_EXECUTING (for the statement functions that run asynchronously).
constexpr unsigned OK = 1;
constexpr unsigned INFO = 2;
constexpr unsigned ERR = 4;
constexpr unsigned NO_DATA = 8;
constexpr unsigned NEED_DATA = 16;

struct FunctionCodes
{
    const char* name;
    unsigned codes;
    bool isAsynchronous;
};

constexpr FunctionCodes FUNCTION_CODES[] = {
    {"SQLAllocHandle", OK | INFO | ERR, false},
    {"SQLBindCol", OK | INFO | ERR, false},
    {"SQLBindParameter", OK | INFO | ERR, false},
    {"SQLCancel", OK | INFO | ERR, false},
    {"SQLCancelHandle", OK | INFO | ERR, false},
    {"SQLCloseCursor", OK | INFO | ERR, false},
    {"SQLColAttribute", OK | INFO | ERR, true},
    {"SQLColumns", OK | INFO | ERR, true},
    {"SQLCopyDesc", OK | INFO | ERR, false},
    {"SQLDescribeCol", OK | INFO | ERR, true},
    {"SQLDescribeParam", OK | INFO | ERR, true},
    {"SQLDisconnect", OK | INFO | ERR, false},
    {"SQLDriverConnect", OK | INFO | NO_DATA | ERR, false},
    {"SQLEndTran", OK | INFO | ERR, false},
    {"SQLExecDirect", OK | INFO | NEED_DATA | NO_DATA | ERR, true},
    {"SQLExecute", OK | INFO | NEED_DATA | NO_DATA | ERR, true},
    {"SQLFetch", OK | INFO | NO_DATA | ERR, true},
    {"SQLFetchScroll", OK | INFO | NO_DATA | ERR, true},
    {"SQLForeignKeys", OK | INFO | ERR, true},
    {"SQLFreeHandle", OK | ERR, false},
    {"SQLFreeStmt", OK | ERR, false},
    {"SQLGetConnectAttr", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetCursorName", OK | INFO | ERR, false},
    {"SQLGetData", OK | INFO | NO_DATA | ERR, true},
    {"SQLGetDescField", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetDescRec", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetDiagField", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetDiagRec", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetEnvAttr", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetInfo", OK | INFO | ERR, false},
    {"SQLGetStmtAttr", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetTypeInfo", OK | INFO | ERR, true},
    {"SQLMoreResults", OK | INFO | NO_DATA | ERR, true},
    {"SQLNumParams", OK | ERR, true},
    {"SQLNumResultCols", OK | INFO | ERR, true},
    {"SQLParamData", OK | INFO | NEED_DATA | NO_DATA | ERR, true},
    {"SQLPrepare", OK | INFO | ERR, true},
    {"SQLPrimaryKeys", OK | INFO | ERR, true},
    {"SQLPutData", OK | INFO | ERR, true},
    {"SQLRowCount", OK | INFO | ERR, false},
    {"SQLSetConnectAttr", OK | INFO | ERR, false},
    {"SQLSetCursorName", OK | INFO | ERR, false},
    {"SQLSetDescField", OK | INFO | ERR, false},
    {"SQLSetDescRec", OK | INFO | ERR, false},
    {"SQLSetEnvAttr", OK | INFO | ERR, false},
    {"SQLSetStmtAttr", OK | INFO | ERR, false},
    {"SQLSpecialColumns", OK | INFO | ERR, true},
    {"SQLStatistics", OK | INFO | ERR, true},
    {"SQLTables", OK | INFO | ERR, true},
};

/// The function without the W of its wide form.
std::string Family(const char* in_function)
{
    std::string name(in_function);
    if (!name.empty() && name.back() == 'W')
    {
        name.pop_back();
    }
    return name;
}

const FunctionCodes& CodesOf(const std::string& in_family)
{
    for (const FunctionCodes& entry : FUNCTION_CODES)
    {
        if (in_family == entry.name)
        {
            return entry;
        }
    }
    throw SequenceFailure("no return codes known for " + in_family);
}

unsigned Bit(SQLRETURN in_code)
{
    switch (in_code)
    {
    case SQL_SUCCESS: return OK;
    case SQL_SUCCESS_WITH_INFO: return INFO;
    case SQL_ERROR: return ERR;
    case SQL_NO_DATA: return NO_DATA;
    case SQL_NEED_DATA: return NEED_DATA;
    default: return 0;
    }
}

const char* const HANDLE_TYPE_NAMES[] = {"", "environment", "connection", "statement", "descriptor"};

/// The statement functions that a pending asynchronous call refuses (HY010) unless they are that
/// call; descriptors, diagnostics and the cancel functions pass.
const char* const REFUSED_WHILE_PENDING[] = {
    "SQLBindCol",     "SQLBindParameter", "SQLCloseCursor",   "SQLColAttribute", "SQLColumns",
    "SQLDescribeCol", "SQLDescribeParam", "SQLExecDirect",    "SQLExecute",      "SQLFetch",
    "SQLFetchScroll", "SQLForeignKeys",   "SQLFreeStmt",      "SQLGetCursorName", "SQLGetData",
    "SQLGetStmtAttr", "SQLGetTypeInfo",   "SQLMoreResults",   "SQLNumParams",    "SQLNumResultCols",
    "SQLParamData",   "SQLPrepare",       "SQLPrimaryKeys",   "SQLPutData",      "SQLRowCount",
    "SQLSetCursorName", "SQLSetStmtAttr", "SQLSpecialColumns", "SQLStatistics",  "SQLTables",
};

/// The functions that begin a transaction in manual-commit mode before the state is asked.
const char* const BEGIN_TRANSACTIONS[] = {
    "SQLPrepare", "SQLExecute", "SQLExecDirect", "SQLMoreResults", "SQLTables", "SQLColumns", "SQLPrimaryKeys",
    "SQLStatistics", "SQLSpecialColumns", "SQLForeignKeys", "SQLGetTypeInfo",
};

/// Which functions each known state refuses, and with what; the rest it leaves to their checks.
struct StateRule
{
    Phase phase;
    const char* function;
    SQLRETURN code;
    const char* state;
};

constexpr StateRule STATE_RULES[] = {
    {Phase::ALLOCATED, "SQLFetch", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLFetchScroll", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLGetData", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLRowCount", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLNumResultCols", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLNumParams", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLDescribeParam", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLExecute", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLDescribeCol", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLColAttribute", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLParamData", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLPutData", SQL_ERROR, "HY010"},
    {Phase::ALLOCATED, "SQLCloseCursor", SQL_ERROR, "24000"},
    {Phase::ALLOCATED, "SQLMoreResults", SQL_NO_DATA, ""},
    {Phase::PREPARED, "SQLFetch", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLFetchScroll", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLGetData", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLRowCount", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLParamData", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLPutData", SQL_ERROR, "HY010"},
    {Phase::PREPARED, "SQLCloseCursor", SQL_ERROR, "24000"},
    {Phase::PREPARED, "SQLMoreResults", SQL_NO_DATA, ""},
    {Phase::EXECUTED, "SQLFetch", SQL_ERROR, "24000"},
    {Phase::EXECUTED, "SQLFetchScroll", SQL_ERROR, "24000"},
    {Phase::EXECUTED, "SQLGetData", SQL_ERROR, "24000"},
    {Phase::EXECUTED, "SQLDescribeCol", SQL_ERROR, "24000"},
    {Phase::EXECUTED, "SQLCloseCursor", SQL_ERROR, "24000"},
    {Phase::EXECUTED, "SQLParamData", SQL_ERROR, "HY010"},
    {Phase::EXECUTED, "SQLPutData", SQL_ERROR, "HY010"},
    {Phase::CURSOR, "SQLPrepare", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLExecDirect", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLTables", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLColumns", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLPrimaryKeys", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLStatistics", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLSpecialColumns", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLForeignKeys", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLGetTypeInfo", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLSetCursorName", SQL_ERROR, "24000"},
    {Phase::CURSOR, "SQLParamData", SQL_ERROR, "HY010"},
    {Phase::CURSOR, "SQLPutData", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLFetch", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLFetchScroll", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLGetData", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLPrepare", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLExecDirect", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLExecute", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLBindCol", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLBindParameter", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLNumResultCols", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLRowCount", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLDescribeCol", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLColAttribute", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLCloseCursor", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLMoreResults", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLNumParams", SQL_ERROR, "HY010"},
    {Phase::NEED_DATA, "SQLTables", SQL_ERROR, "HY010"},
};

} // namespace

std::string CodeName(SQLRETURN in_code)
{
    switch (in_code)
    {
    case SQL_SUCCESS: return "SQL_SUCCESS";
    case SQL_SUCCESS_WITH_INFO: return "SQL_SUCCESS_WITH_INFO";
    case SQL_ERROR: return "SQL_ERROR";
    case SQL_INVALID_HANDLE: return "SQL_INVALID_HANDLE";
    case SQL_NO_DATA: return "SQL_NO_DATA";
    case SQL_NEED_DATA: return "SQL_NEED_DATA";
    case SQL_STILL_EXECUTING: return "SQL_STILL_EXECUTING";
    default: return std::to_string(in_code);
    }
}

SequenceCall::SequenceCall(SequenceInput& io_input,
                           SequencePool& io_pool,
                           const OdbcFunctions& in_odbc,
                           const SequenceStore& in_store,
                           bool in_isShared,
                           std::vector<std::string>& io_trace)
    : in(io_input), pool(io_pool), odbc(in_odbc), store(in_store), isShared(in_isShared), m_trace(io_trace)
{
}

HandleArg SequenceCall::Environment()
{
    return in.OneIn(40) ? StaleOrWrong(SQL_HANDLE_ENV)
                        : HandleArg{SQL_HANDLE_ENV, pool.environment, Validity::VALID, -1, "E"};
}

HandleArg SequenceCall::Connection()
{
    return in.OneIn(40) ? StaleOrWrong(SQL_HANDLE_DBC)
                        : HandleArg{SQL_HANDLE_DBC, pool.connection, Validity::VALID, -1, "C"};
}

HandleArg SequenceCall::StatementOf(int in_slot)
{
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    const SQLHANDLE handle = pool.statements[in_slot].handle;
    HandleArg arg{SQL_HANDLE_STMT, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(), in_slot,
                  "S" + std::to_string(in_slot)};
    if (handle == SQL_NULL_HANDLE)
    {
        arg.statement = -1;
        arg.name += "(freed: null)";
    }
    return arg;
}

HandleArg SequenceCall::Statement()
{
    if (in.OneIn(30))
    {
        return StaleOrWrong(SQL_HANDLE_STMT);
    }
    int slot = static_cast<int>(in.Below(SequencePool::STATEMENTS));
    // A freed slot is passed now and then; mostly the call goes to the next live statement.
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    for (int step = 0; step < SequencePool::STATEMENTS && pool.statements[slot].handle == SQL_NULL_HANDLE && !in.OneIn(8); ++step)
    {
        slot = (slot + 1) % SequencePool::STATEMENTS;
    }
    return StatementOf(slot);
}

HandleArg SequenceCall::Descriptor()
{
    if (in.OneIn(30))
    {
        return StaleOrWrong(SQL_HANDLE_DESC);
    }
    static const char* const IMPLICIT_NAMES[] = {"APD", "ARD", "IPD", "IRD"};
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    uint32_t choice = in.Below(SequencePool::DESCRIPTORS + 4 * SequencePool::STATEMENTS);
    if (choice < SequencePool::DESCRIPTORS && pool.descriptors[choice] == SQL_NULL_HANDLE && !in.OneIn(4))
    {
        // An explicit descriptor not allocated: mostly one of the other, or of a live statement.
        choice = pool.descriptors[1 - choice] != SQL_NULL_HANDLE ? 1 - choice : SequencePool::DESCRIPTORS + in.Below(4);
    }
    if (choice >= SequencePool::DESCRIPTORS && pool.statements[(choice - SequencePool::DESCRIPTORS) / 4].handle == SQL_NULL_HANDLE
        && !in.OneIn(8))
    {
        for (int slot = 0; slot < SequencePool::STATEMENTS; ++slot)
        {
            if (pool.statements[slot].handle != SQL_NULL_HANDLE)
            {
                choice = SequencePool::DESCRIPTORS + 4 * slot + (choice - SequencePool::DESCRIPTORS) % 4;
                break;
            }
        }
    }
    if (choice < SequencePool::DESCRIPTORS)
    {
        const SQLHANDLE handle = pool.descriptors[choice];
        return HandleArg{SQL_HANDLE_DESC, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(), -1,
                         "D" + std::to_string(choice) + (handle == SQL_NULL_HANDLE ? "(freed: null)" : "")};
    }
    const int slot = static_cast<int>((choice - SequencePool::DESCRIPTORS) / 4);
    const int kind = static_cast<int>((choice - SequencePool::DESCRIPTORS) % 4);
    const StatementSlot& statement = pool.statements[slot];
    const SQLHANDLE handle = statement.handle == SQL_NULL_HANDLE ? SQL_NULL_HANDLE : statement.implicit[kind];
    return HandleArg{SQL_HANDLE_DESC, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(),
                     handle == SQL_NULL_HANDLE ? -1 : slot,
                     "S" + std::to_string(slot) + "." + IMPLICIT_NAMES[kind] + (handle == SQL_NULL_HANDLE ? "(freed: null)" : ""),
                     handle == SQL_NULL_HANDLE ? -1 : kind};
}

HandleArg SequenceCall::StaleOrWrong(SQLSMALLINT in_type)
{
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    const uint32_t choice = in.Below(3);
    if (choice == 0 && !pool.stale.empty())
    {
        const SequencePool::Stale& stale = pool.stale[in.Below(static_cast<uint32_t>(pool.stale.size()))];
        return HandleArg{in_type, stale.handle, Validity::INVALID, -1, "freed " + stale.name};
    }
    if (choice == 1)
    {
        // A live handle of another type.
        switch (in_type)
        {
        case SQL_HANDLE_ENV: return HandleArg{in_type, pool.connection, Validity::INVALID, -1, "C as environment"};
        case SQL_HANDLE_DBC:
        {
            const HandleArg statement = StatementOf(0);
            return HandleArg{in_type, statement.value, Validity::INVALID, -1, statement.name + " as connection"};
        }
        case SQL_HANDLE_STMT:
        {
            const SQLHANDLE handle = pool.statements[0].handle != SQL_NULL_HANDLE ? pool.statements[0].implicit[1]
                                                                                   : pool.connection;
            return HandleArg{in_type, handle, Validity::INVALID, -1, "S0.ARD or C as statement"};
        }
        default:
        {
            const HandleArg statement = StatementOf(1);
            return HandleArg{in_type, statement.value, Validity::INVALID, -1, statement.name + " as descriptor"};
        }
        }
    }
    return HandleArg{in_type, SQL_NULL_HANDLE, Validity::INVALID, -1, "null"};
}

void* SequenceCall::Buffer(size_t in_size, const std::string& in_label, uint8_t in_fill)
{
    return pool.arena.Make(in_size, in_fill, in_label);
}

void* SequenceCall::BoundBuffer(const std::string& in_label)
{
    // Text of one to three characters ending in a terminator wherever an element begins, in
    // narrow and wide form alike; every other type reads these bytes as some value of its own.
    // A long zero tail ends any text the driver may meet there and holds any length it may
    // take from a length array: a buffer bound for rows and then for parameters (through a
    // copied or shared descriptor) has the fetched values and their lengths.
    const size_t size = SequencePool::ROWS * SequencePool::ELEMENT;
    auto* bytes = static_cast<uint8_t*>(pool.arena.Make(size, 0, in_label, store.longestValue + 8));
    const uint32_t pattern = in.Below(3);
    for (size_t i = 0; i < size; ++i)
    {
        static const uint8_t TEXT[] = {'a', 0, 'b', 0, 0, 0};
        bytes[i] = pattern == 0 ? 0 : pattern == 1 ? TEXT[i % 6] : static_cast<uint8_t>(in.Below(256) % 3 == 0 ? 0 : 'x');
    }
    return bytes;
}

SQLLEN* SequenceCall::IndicatorBuffer(const std::string& in_label)
{
    static const SQLLEN VALUES[] = {SQL_NTS, 0, 1, 3, 8, 40, SQL_NULL_DATA, SQL_DATA_AT_EXEC, SQL_LEN_DATA_AT_EXEC(5),
                                    SQL_DEFAULT_PARAM, -7};
    const size_t size = SequencePool::ROWS * SequencePool::ELEMENT;
    auto* lengths = static_cast<SQLLEN*>(Buffer(size, in_label, 0));
    const SQLLEN common = VALUES[in.Below(std::size(VALUES))];
    for (size_t i = 0; i < size / sizeof(SQLLEN); ++i)
    {
        lengths[i] = in.OneIn(4) ? VALUES[in.Below(std::size(VALUES))] : common;
    }
    return lengths;
}

std::string SequenceCall::Text(int& out_text)
{
    if (in.OneIn(12))
    {
        out_text = -1;
        std::string text;
        const uint32_t length = in.Below(6);
        for (uint32_t i = 0; i < length; ++i)
        {
            text += static_cast<char>(' ' + in.Below(95));
        }
        return text;
    }
    out_text = static_cast<int>(in.Below(static_cast<uint32_t>(store.statements.size())));
    return store.statements[out_text].text;
}

bool SequenceCall::IsState(const char* in_odbc3State) const
{
    // An ODBC 2 application sees the older names of the states these rules use.
    const char* odbc2State = std::strcmp(in_odbc3State, "HY010") == 0 ? "S1010" : in_odbc3State;
    const char* wanted = pool.version == SQL_OV_ODBC2 ? odbc2State : in_odbc3State;
    for (const std::string& state : m_states)
    {
        if (state == wanted)
        {
            return true;
        }
    }
    return false;
}

void SequenceCall::Note(const std::string& in_line)
{
    m_trace.push_back(in_line);
    if (isEchoed)
    {
        std::fprintf(stderr, "  %zu %s\n", m_trace.size(), in_line.c_str());
    }
}

void SequenceCall::Fail(const std::string& in_what)
{
    throw SequenceFailure(in_what);
}

SQLRETURN SequenceCall::ReadRecords(const HandleArg& in_handle)
{
    // The wide function, without a message: the checks need the states alone.
    SQLRETURN read = SQL_SUCCESS;
    for (SQLSMALLINT number = 1; number <= 8; ++number)
    {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        read = odbc.SQLGetDiagRecW(in_handle.type, in_handle.value, number, state, &native, nullptr, 0, nullptr);
        if (read != SQL_SUCCESS && read != SQL_SUCCESS_WITH_INFO)
        {
            break;
        }
        m_states.push_back(std::string(state, state + 5));
    }
    return read;
}

SQLRETURN SequenceCall::Done(const char* in_function,
                             const HandleArg& in_handle,
                             const std::string& in_arguments,
                             SQLRETURN in_code,
                             const Expected* in_expected)
{
    const std::string family = Family(in_function);
    const bool isDiagnostics = family == "SQLGetDiagRec" || family == "SQLGetDiagField";
    m_states.clear();
    SQLRETURN read = SQL_NO_DATA;
    if (in_code != SQL_INVALID_HANDLE && in_code != SQL_SUCCESS && in_code != SQL_STILL_EXECUTING && !isDiagnostics)
    {
        read = ReadRecords(in_handle);
    }
    std::string line = std::string(in_function) + "(" + in_arguments + ") = " + CodeName(in_code);
    for (size_t i = 0; i < m_states.size(); ++i)
    {
        line += (i == 0 ? " [" : " ") + m_states[i] + (i + 1 == m_states.size() ? "]" : "");
    }
    Note(line);
    const bool needsRecord = in_code == SQL_ERROR || in_code == SQL_SUCCESS_WITH_INFO;
    // Threads sharing a handle clear each other's records.
    if (needsRecord && !isDiagnostics && !isShared && m_states.empty() && in_handle.validity == Validity::VALID)
    {
        Fail(CodeName(in_code) + " left no record on the " + HANDLE_TYPE_NAMES[in_handle.type]
             + " (SQLGetDiagRec gave " + CodeName(read) + ")");
    }

    const FunctionCodes& codes = CodesOf(family);
    bool isAllowed = (codes.codes & Bit(in_code)) != 0;
    isAllowed = isAllowed || (in_code == SQL_INVALID_HANDLE && in_handle.validity != Validity::VALID);
    isAllowed = isAllowed || (in_code == SQL_STILL_EXECUTING && codes.isAsynchronous && pool.mayBeAsync);
    if (!isAllowed)
    {
        Fail(family + " may not return " + CodeName(in_code)
             + (in_code == SQL_INVALID_HANDLE ? " for a live handle" : ""));
    }
    if (in_handle.validity == Validity::INVALID && in_code != SQL_INVALID_HANDLE)
    {
        Fail(family + " found a handle that is " + in_handle.name + ": " + CodeName(in_code));
    }
    if (in_expected != nullptr && in_code != SQL_STILL_EXECUTING
        && (in_code != in_expected->code || (in_code == SQL_ERROR && !IsState(in_expected->state))))
    {
        Fail(family + " in this state must give " + CodeName(in_expected->code)
             + (in_expected->code == SQL_ERROR ? std::string(" ") + in_expected->state : std::string()));
    }
    if (!isShared)
    {
        const std::string written = pool.arena.Check();
        if (!written.empty())
        {
            Fail("written past the end of " + written);
        }
    }
    return in_code;
}

bool SequenceCall::MayDescribeRows(const HandleArg& in_handle) const
{
    if (!Avoids(ROWS_DESCRIBED_AFTER_RESULT) || in_handle.validity == Validity::INVALID)
    {
        return true;
    }
    const bool isRowDescription = in_handle.type == SQL_HANDLE_STMT || in_handle.implicitKind == 3;
    if (!isRowDescription)
    {
        return true;
    }
    if (isShared || in_handle.statement < 0)
    {
        return false;
    }
    // A pending call may have replaced the results already.
    const StatementSlot& slot = pool.statements[in_handle.statement];
    return slot.model.phase != Phase::UNKNOWN && !slot.model.mayHaveLostResults && !slot.pending;
}

bool SequenceCall::MayShareRowDescriptor(const HandleArg& in_statement, const HandleArg& in_descriptor) const
{
    if (!Avoids(SHARED_ROW_DESCRIPTOR) || in_statement.statement < 0)
    {
        return true;
    }
    // Each explicit descriptor serves as the row descriptor of one statement only: D0 of S0, D1
    // of S1.
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    for (int slot = 0; slot < SequencePool::DESCRIPTORS; ++slot)
    {
        if (in_descriptor.value != SQL_NULL_HANDLE && in_descriptor.value == pool.descriptors[slot])
        {
            return slot == in_statement.statement;
        }
    }
    return true;
}

bool SequenceCall::MaySetForStatements(SQLINTEGER in_attribute) const
{
    if (isShared && Avoids(STATEMENT_ATTRIBUTE_AT_FREE))
    {
        return in_attribute != SQL_ATTR_MAX_ROWS && in_attribute != SQL_ATTR_QUERY_TIMEOUT
            && in_attribute != SQL_ATTR_METADATA_ID;
    }
    if (isShared || in_attribute != SQL_ATTR_ASYNC_ENABLE || !Avoids(ASYNC_SWITCH_CLEARS_RECORDS))
    {
        return true;
    }
    for (const StatementSlot& slot : pool.statements)
    {
        if (slot.pending)
        {
            return false;
        }
    }
    return true;
}

bool SequenceCall::MayPassNegativeLength(const HandleArg& in_handle, bool in_isWide, SQLSMALLINT in_length) const
{
    return !Avoids(ANSI_DIAGNOSTICS_LENGTH_FIRST) || in_isWide || in_length >= 0 || in_handle.validity == Validity::VALID;
}

void SequenceCall::Forget(int in_slot)
{
    for (int slot = 0; slot < SequencePool::STATEMENTS; ++slot)
    {
        if (in_slot == -1 || slot == in_slot)
        {
            pool.statements[slot].model = StatementModel{Phase::UNKNOWN, -1, -1, {}, true};
        }
    }
}

StatementModel* SequenceCall::Model(const HandleArg& in_handle)
{
    if (isShared || in_handle.validity != Validity::VALID || in_handle.statement < 0 || in_handle.type != SQL_HANDLE_STMT)
    {
        return nullptr;
    }
    return &pool.statements[in_handle.statement].model;
}

const Expected* SequenceCall::ExpectedFor(const HandleArg& in_handle, const char* in_function)
{
    StatementModel* model = Model(in_handle);
    if (model == nullptr)
    {
        return nullptr;
    }
    const std::string family = Family(in_function);
    const std::optional<PendingCall>& pending = pool.statements[in_handle.statement].pending;
    if (pending)
    {
        if (Family(pending->function.c_str()) == family)
        {
            return nullptr;
        }
        for (const char* refused : REFUSED_WHILE_PENDING)
        {
            if (family == refused)
            {
                m_expected = Expected{SQL_ERROR, "HY010"};
                return &m_expected;
            }
        }
        return nullptr;
    }
    if (pool.mayBeManualCommit)
    {
        // A transaction that cannot begin fails the call first.
        for (const char* beginning : BEGIN_TRANSACTIONS)
        {
            if (family == beginning)
            {
                return nullptr;
            }
        }
    }
    for (const StateRule& rule : STATE_RULES)
    {
        if (rule.phase == model->phase && family == rule.function)
        {
            m_expected = Expected{rule.code, rule.state};
            return &m_expected;
        }
    }
    // SQLExecute with a cursor open: 24000 for a prepared statement, HY010 for any other.
    if (model->phase == Phase::CURSOR && family == "SQLExecute" && model->isPrepared != -1)
    {
        m_expected = Expected{SQL_ERROR, model->isPrepared == 1 ? "24000" : "HY010"};
        return &m_expected;
    }
    return nullptr;
}

void SequenceCall::Settle(const HandleArg& in_handle,
                          SQLRETURN in_code,
                          const char* in_function,
                          std::function<SQLRETURN()> in_repeat,
                          std::function<void(SQLRETURN)> in_settle)
{
    if (isShared && in_code == SQL_STILL_EXECUTING)
    {
        // Threads collect their own asynchronous calls at once, while the others go on.
        SQLRETURN code = in_code;
        for (int poll = 0; code == SQL_STILL_EXECUTING && poll < 20000; ++poll)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            code = in_repeat();
        }
        Done(in_function, in_handle, in_handle.name + " again", code);
        return;
    }
    if (isShared || in_handle.statement < 0 || in_handle.validity != Validity::VALID || in_handle.type != SQL_HANDLE_STMT)
    {
        return;
    }
    std::optional<PendingCall>& pending = pool.statements[in_handle.statement].pending;
    if (in_code == SQL_STILL_EXECUTING)
    {
        if (!pending)
        {
            pending = PendingCall{in_function, std::move(in_repeat), std::move(in_settle)};
        }
        return;
    }
    if (pending && Family(pending->function.c_str()) == Family(in_function))
    {
        // The call collected the pending one, with whatever arguments it came with.
        pending.reset();
        Forget(in_handle.statement);
        return;
    }
    if (!pending && in_settle)
    {
        in_settle(in_code);
    }
}

} // namespace Test
} // namespace Pelta
