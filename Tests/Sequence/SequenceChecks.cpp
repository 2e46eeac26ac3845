// The checks of every call's outcome: the return codes ODBC allows each function, a record for
// every error, the guards of the buffers, the outcomes that a statement's known state leaves
// a call (the driver's state table, refusals while an asynchronous call is pending, on a
// statement or a connection), and in one thread that each call's records are its own.

#include "Sequence/SequenceCall.h"

#include <algorithm>
#include <cstring>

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
    {"SQLBrowseConnect", OK | INFO | NEED_DATA | ERR, false},
    {"SQLCancel", OK | INFO | ERR, false},
    {"SQLCancelHandle", OK | INFO | ERR, false},
    {"SQLCloseCursor", OK | INFO | ERR, false},
    {"SQLColAttribute", OK | INFO | ERR, true},
    {"SQLColumns", OK | INFO | ERR, true},
    {"SQLConnect", OK | INFO | ERR, false},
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
    {"SQLGetFunctions", OK | ERR, false},
    {"SQLGetInfo", OK | INFO | ERR, false},
    {"SQLGetStmtAttr", OK | INFO | NO_DATA | ERR, false},
    {"SQLGetTypeInfo", OK | INFO | ERR, true},
    {"SQLMoreResults", OK | INFO | NO_DATA | ERR, true},
    {"SQLNativeSql", OK | INFO | ERR, false},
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

/// The connection functions that run asynchronously when SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE is
/// on (SQLEndTran on a connection handle only).
const char* const ASYNCHRONOUS_CONNECTION_FUNCTIONS[] = {
    "SQLBrowseConnect", "SQLConnect", "SQLDisconnect", "SQLDriverConnect", "SQLEndTran",
};

bool IsAsynchronousConnectionFunction(const std::string& in_family, const HandleArg& in_handle)
{
    return in_handle.type == SQL_HANDLE_DBC
           && std::any_of(std::begin(ASYNCHRONOUS_CONNECTION_FUNCTIONS), std::end(ASYNCHRONOUS_CONNECTION_FUNCTIONS),
                          [&](const char* in_name) { return in_family == in_name; });
}

/// The refusal of a call beside a pending asynchronous call on its handle.
constexpr Expected REFUSED_BESIDE{SQL_ERROR, "HY010"};

/// The ODBC 2 names of the states the rules use, where they differ.
struct Odbc2State
{
    const char* odbc3;
    const char* odbc2;
};

constexpr Odbc2State ODBC2_STATES[] = {
    {"HY008", "S1008"},
    {"HY010", "S1010"},
    {"HY017", "S1000"},
    {"HY091", "S1091"},
    {"HY092", "S1092"},
};

std::string Shown(const DiagRecords& in_records)
{
    std::string shown = "[";
    for (const DiagRecord& record : in_records)
    {
        shown += (shown.size() > 1 ? "; " : "") + record.state + " \"" + record.message + "\"";
        if (record.row != 0 || record.column != 0)
        {
            shown += " row " + std::to_string(record.row) + " column " + std::to_string(record.column);
        }
    }
    return shown + "]";
}

/// Whether in_part's records are all among in_whole's, each as often as there.
bool IsWithin(const DiagRecords& in_part, DiagRecords in_whole)
{
    for (const DiagRecord& record : in_part)
    {
        const auto found = std::find(in_whole.begin(), in_whole.end(), record);
        if (found == in_whole.end())
        {
            return false;
        }
        in_whole.erase(found);
    }
    return true;
}

/// Whether in_head stands at the head of in_records, with more records after it. Records of a
/// row are left out: a fetch whose row converts as the row before it did posts that row's
/// records again (a row's number counts within the rowset), and goes on to post more.
bool StandsBefore(const DiagRecords& in_head, const DiagRecords& in_records)
{
    const bool isOfRows = std::any_of(in_head.begin(), in_head.end(), [](const DiagRecord& in_record) { return in_record.row > 0; });
    return !in_head.empty() && !isOfRows && in_records.size() > in_head.size()
           && std::equal(in_head.begin(), in_head.end(), in_records.begin());
}

std::string Narrow(const SQLWCHAR* in_text, size_t in_length)
{
    std::string text;
    for (size_t i = 0; i < in_length && in_text[i] != 0; ++i)
    {
        text += in_text[i] < 0x80 ? static_cast<char>(in_text[i]) : '?';
    }
    return text;
}

/// The statement functions that a pending asynchronous call refuses (HY010) unless they are that
/// call; diagnostics and the cancel functions pass. Its descriptors' functions are refused on
/// their own handles (IsHeldByPendingStatement).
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

std::string FunctionFamily(const char* in_function)
{
    std::string name(in_function);
    if (!name.empty() && name.back() == 'W')
    {
        name.pop_back();
    }
    return name;
}

bool CollectsPendingCall(const char* in_function, const std::string& in_pendingFunction)
{
    static const char* const COPYING_TEXTS[] = {"SQLBrowseConnect", "SQLColAttribute", "SQLDescribeCol",
                                                "SQLDriverConnect"};
    const std::string family = FunctionFamily(in_function);
    if (family != FunctionFamily(in_pendingFunction.c_str()))
    {
        return false;
    }
    const bool copiesTexts = std::any_of(std::begin(COPYING_TEXTS), std::end(COPYING_TEXTS),
                                         [&family](const char* in_name) { return family == in_name; });
    return !copiesTexts || in_pendingFunction == in_function;
}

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

bool SequenceCall::IsState(const char* in_odbc3State) const
{
    // An ODBC 2 application sees the older names of the states these rules use.
    const char* wanted = in_odbc3State;
    for (const Odbc2State& names : ODBC2_STATES)
    {
        if (pool.version == SQL_OV_ODBC2 && std::strcmp(in_odbc3State, names.odbc3) == 0)
        {
            wanted = names.odbc2;
        }
    }
    for (const std::string& state : m_states)
    {
        if (state == wanted)
        {
            return true;
        }
    }
    return false;
}

SQLRETURN SequenceCall::ReadRecords(const HandleArg& in_handle, bool in_isWhole)
{
    // The wide function; the message, the row and the column only when the records are compared.
    SQLRETURN read = SQL_SUCCESS;
    for (SQLSMALLINT number = 1; number <= (in_isWhole ? 32 : 8); ++number)
    {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[512] = {};
        SQLSMALLINT length = 0;
        read = odbc.SQLGetDiagRecW(in_handle.type, in_handle.value, number, state, &native, in_isWhole ? message : nullptr,
                                   in_isWhole ? static_cast<SQLSMALLINT>(std::size(message)) : 0, in_isWhole ? &length : nullptr);
        if (read != SQL_SUCCESS && read != SQL_SUCCESS_WITH_INFO)
        {
            break;
        }
        m_states.push_back(std::string(state, state + 5));
        if (!in_isWhole)
        {
            continue;
        }
        DiagRecord record;
        record.state = m_states.back();
        record.native = native;
        record.message = Narrow(message, std::size(message));
        if (in_handle.type == SQL_HANDLE_STMT)
        {
            odbc.SQLGetDiagField(in_handle.type, in_handle.value, number, SQL_DIAG_ROW_NUMBER, &record.row, SQL_IS_INTEGER,
                                 nullptr);
            odbc.SQLGetDiagField(in_handle.type, in_handle.value, number, SQL_DIAG_COLUMN_NUMBER, &record.column,
                                 SQL_IS_INTEGER, nullptr);
        }
        m_read.push_back(record);
    }
    return read;
}

std::optional<PendingCall>* SequenceCall::PendingOf(const HandleArg& in_handle)
{
    if (isShared || in_handle.validity != Validity::VALID)
    {
        return nullptr;
    }
    if (in_handle.type == SQL_HANDLE_STMT && in_handle.statement >= 0)
    {
        return &pool.statements[in_handle.statement].pending;
    }
    const int index = ConnectionIndex(in_handle);
    return index >= 0 ? &pool.connections[index].pending : nullptr;
}

int SequenceCall::ConnectionIndex(const HandleArg& in_handle) const
{
    for (int index = 0; index < SequencePool::CONNECTIONS; ++index)
    {
        if (in_handle.type == SQL_HANDLE_DBC && in_handle.validity == Validity::VALID && in_handle.value != SQL_NULL_HANDLE
            && in_handle.value == pool.connections[index].handle)
        {
            return index;
        }
    }
    return -1;
}

bool SequenceCall::IsHeldByPendingStatement(const std::string& in_family, const HandleArg& in_handle) const
{
    if (isShared || in_handle.validity != Validity::VALID)
    {
        // Another thread's pending calls are its own to know.
        return false;
    }
    const auto isOneOf = [&in_family](std::initializer_list<const char*> in_families) {
        return std::any_of(in_families.begin(), in_families.end(),
                           [&](const char* in_name) { return in_family == in_name; });
    };
    switch (in_handle.type)
    {
    case SQL_HANDLE_ENV:
        for (int index = 0; index < SequencePool::CONNECTIONS; ++index)
        {
            if (in_family == "SQLEndTran" && (pool.connections[index].pending || HasPendingStatement(index)))
            {
                return true;
            }
        }
        return false;
    case SQL_HANDLE_DBC:
    {
        const int index = ConnectionIndex(in_handle);
        return index >= 0 && isOneOf({"SQLEndTran", "SQLSetConnectAttr"}) && HasPendingStatement(index);
    }
    case SQL_HANDLE_DESC:
        // The model knows which statement an implicit descriptor is of, not which use an
        // explicit one.
        return in_handle.statement >= 0 && pool.statements[in_handle.statement].pending
               && isOneOf({"SQLGetDescField", "SQLSetDescField", "SQLGetDescRec", "SQLSetDescRec", "SQLCopyDesc"});
    default:
        return false;
    }
}

bool SequenceCall::HasPendingStatement(int in_index) const
{
    for (int slot = 0; slot < SequencePool::ALL_STATEMENTS; ++slot)
    {
        if (SequencePool::ConnectionOf(slot) == in_index && pool.statements[slot].pending)
        {
            return true;
        }
    }
    return false;
}

void SequenceCall::CheckRecords(const std::string& in_family,
                                const HandleArg& in_handle,
                                SQLRETURN in_code,
                                const Expected* in_expected,
                                const std::optional<PendingCall>* in_pending,
                                bool in_isBeside)
{
    HandleRecords& kept = m_records[in_handle.value];
    const DiagRecords before = kept.records;
    const SQLRETURN beforeCode = kept.code;
    kept.records = m_read;
    kept.code = in_code;
    const bool wasPending = in_pending != nullptr && in_pending->has_value();
    if (!wasPending && in_code == SQL_STILL_EXECUTING)
    {
        // An asynchronous call began: what the handle held before it is no longer anyone's.
        kept.beforePending = before;
        kept.beforePendingCode = beforeCode;
        kept.refusals.clear();
        return;
    }
    if (in_isBeside)
    {
        // Its HY010 is checked as any expected outcome; the rest is the pending call's, which
        // its collection shows.
        if (in_code == SQL_ERROR)
        {
            kept.refusals.push_back(m_read);
        }
        return;
    }
    if (in_code == SQL_STILL_EXECUTING || (wasPending && in_family != FunctionFamily((*in_pending)->function.c_str())))
    {
        // Polling, or a cancel or a diagnostic function beside the pending call.
        return;
    }
    if (in_code == SQL_SUCCESS && !m_read.empty())
    {
        Fail(in_family + " returned SQL_SUCCESS with records " + Shown(m_read));
    }
    if (in_expected != nullptr && in_code == SQL_ERROR && m_read.size() != 1)
    {
        Fail(in_family + " refused with " + in_expected->state
             + (in_expected->otherState != nullptr ? std::string(" or ") + in_expected->otherState : std::string())
             + " must have that one record, not " + Shown(m_read));
    }
    if (wasPending)
    {
        CheckCollected(in_family, **in_pending, kept);
        return;
    }
    // An error's records are the call's until the next call on the handle clears them: a call
    // whose records begin with them and go on kept them instead of clearing them first.
    if (beforeCode == SQL_ERROR && StandsBefore(before, m_read))
    {
        Fail(in_family + " kept the records of the call before it, " + Shown(before) + ", ahead of its own: "
             + Shown(m_read));
    }
}

void SequenceCall::CheckCollected(const std::string& in_family, const PendingCall& in_pending, const HandleRecords& in_kept)
{
    if (in_kept.beforePendingCode == SQL_ERROR && StandsBefore(in_kept.beforePending, m_read))
    {
        Fail("the collected " + in_family + " kept the records of the call before it began, " + Shown(in_kept.beforePending)
             + ", ahead of its own: " + Shown(m_read));
    }
    if (in_pending.isCancelled)
    {
        // A cancel's outcome may replace whatever the call had posted when it was refused.
        return;
    }
    const std::string sequenceError = pool.version == SQL_OV_ODBC2 ? "S1010" : "HY010";
    for (const DiagRecords& refusal : in_kept.refusals)
    {
        // The refusal's own HY010, and besides it what the pending call had posted so far.
        DiagRecords rest = refusal;
        const auto own = std::find_if(rest.begin(), rest.end(),
                                      [&](const DiagRecord& in_record) { return in_record.state == sequenceError; });
        if (own != rest.end())
        {
            rest.erase(own);
        }
        if (!IsWithin(rest, m_read))
        {
            const bool isOlder = std::any_of(rest.begin(), rest.end(), [&](const DiagRecord& in_record) {
                return std::find(in_kept.beforePending.begin(), in_kept.beforePending.end(), in_record)
                       != in_kept.beforePending.end();
            });
            Fail("a call refused beside the pending " + in_family + " had records " + Shown(refusal) + " that are neither its HY010 nor "
                 + "the pending call's " + Shown(m_read) + (isOlder ? ", but what the handle held before the pending call began" : ""));
        }
    }
    // The call's own HY010 may be one (a disconnect that a statement's call refused), never more.
    const auto refusals = std::count_if(m_read.begin(), m_read.end(),
                                        [&](const DiagRecord& in_record) { return in_record.state == sequenceError; });
    if (!in_kept.refusals.empty() && refusals > 1)
    {
        Fail("the collected " + in_family + " kept the refusals posted beside it: " + Shown(m_read));
    }
}

SQLRETURN SequenceCall::Done(const char* in_function,
                             const HandleArg& in_handle,
                             const std::string& in_arguments,
                             SQLRETURN in_code,
                             const Expected* in_expected)
{
    const std::string family = FunctionFamily(in_function);
    const bool isDiagnostics = family == "SQLGetDiagRec" || family == "SQLGetDiagField";
    const bool isCancel = family == "SQLCancel" || family == "SQLCancelHandle";
    // The asynchronous call pending on the handle before this call, which only its own function
    // polls and collects.
    std::optional<PendingCall>* pending = PendingOf(in_handle);
    const bool wasPending = pending != nullptr && pending->has_value();
    const bool isPendingFunction = wasPending && CollectsPendingCall(in_function, (*pending)->function);
    const bool isBeside = wasPending && !isPendingFunction && !isDiagnostics && !isCancel;
    if ((isBeside && in_handle.type == SQL_HANDLE_DBC) || (!wasPending && IsHeldByPendingStatement(family, in_handle)))
    {
        // Refused before anything else the call would check.
        in_expected = &REFUSED_BESIDE;
    }
    if (isPendingFunction && in_code != SQL_STILL_EXECUTING && (*pending)->outcome && !(*pending)->isCancelled)
    {
        in_expected = &*(*pending)->outcome;
    }
    if (wasPending && isCancel)
    {
        (*pending)->isCancelled = true;
    }
    // One thread reads the records after every call but a successful free, which leaves no
    // handle to read them from, and a cancel, which may reach a call running on another thread or
    // asynchronously and leaves the records to that call.
    const bool isRecordChecked = !isShared && in_handle.validity == Validity::VALID && !isDiagnostics && !isCancel
                                 && in_code != SQL_INVALID_HANDLE && !(family == "SQLFreeHandle" && in_code == SQL_SUCCESS);
    m_states.clear();
    m_read.clear();
    SQLRETURN read = SQL_NO_DATA;
    if (isRecordChecked)
    {
        read = ReadRecords(in_handle, true);
    }
    else if (in_code != SQL_INVALID_HANDLE && in_code != SQL_SUCCESS && in_code != SQL_STILL_EXECUTING && !isDiagnostics)
    {
        read = ReadRecords(in_handle, false);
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
    const bool isConnectionAsynchronous = IsAsynchronousConnectionFunction(family, in_handle);
    isAllowed = isAllowed || (in_code == SQL_STILL_EXECUTING && isConnectionAsynchronous && pool.mayBeAsyncConnection);
    if (!isAllowed)
    {
        Fail(family + " may not return " + CodeName(in_code)
             + (in_code == SQL_INVALID_HANDLE ? " for a live handle" : ""));
    }
    const int connection = ConnectionIndex(in_handle);
    if (!isShared && isConnectionAsynchronous && connection >= 0 && !wasPending && in_code != SQL_INVALID_HANDLE)
    {
        // SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE decides, and nothing else: on, the call starts and
        // returns SQL_STILL_EXECUTING; off, it runs to its end.
        const int asyncFunctions = pool.connections[connection].asyncFunctions;
        if (asyncFunctions == 1 && in_code != SQL_STILL_EXECUTING)
        {
            Fail(family + " ran to its end with the connection's asynchronous functions on: " + CodeName(in_code));
        }
        if (asyncFunctions == 0 && in_code == SQL_STILL_EXECUTING)
        {
            Fail(family + " ran asynchronously with the connection's asynchronous functions off");
        }
    }
    if (in_handle.validity == Validity::INVALID && in_code != SQL_INVALID_HANDLE)
    {
        Fail(family + " found a handle that is " + in_handle.name + ": " + CodeName(in_code));
    }
    const bool isExpectedState = in_expected != nullptr
                                 && (IsState(in_expected->state) || (in_expected->otherState != nullptr && IsState(in_expected->otherState)));
    if (in_expected != nullptr && in_code != SQL_STILL_EXECUTING
        && (in_code != in_expected->code || (in_code == SQL_ERROR && !isExpectedState)))
    {
        Fail(family + " in this state must give " + CodeName(in_expected->code)
             + (in_expected->code == SQL_ERROR ? std::string(" ") + in_expected->state : std::string())
             + (in_expected->otherState != nullptr ? std::string(" or ") + in_expected->otherState : std::string()));
    }
    if (isRecordChecked)
    {
        CheckRecords(family, in_handle, in_code, in_expected, pending, isBeside);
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

const Expected* SequenceCall::ExpectedFor(const HandleArg& in_handle, const char* in_function)
{
    StatementModel* model = Model(in_handle);
    if (model == nullptr)
    {
        return nullptr;
    }
    const std::string family = FunctionFamily(in_function);
    const std::optional<PendingCall>& pending = pool.statements[in_handle.statement].pending;
    if (pending)
    {
        if (CollectsPendingCall(in_function, pending->function))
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

} // namespace Test
} // namespace Pelta
