// The calls that run statements and walk their results: preparing, executing, the catalog
// functions, further results, cancels, data at execution, and the collection of pending
// asynchronous calls; with the changes each makes to what the sequence knows of the statement.

#include "Sequence/SequenceCalls.h"

#include <cstring>

namespace Pelta {
namespace Test {

namespace {

// Turns one entry of laterResults into the phase the next result opens: true is a result with
// rows, false a row count.
Phase PhaseOfResult(bool in_isRows)
{
    return in_isRows ? Phase::CURSOR : Phase::EXECUTED;
}

bool IsRefusal(SequenceCall& io_call, SQLRETURN in_code)
{
    // HY010 (function sequence error) and 24000 (invalid cursor state) are ODBC SQLSTATEs for a
    // call refused before it did anything. UnknownUnlessRefused keeps the model only in that case.
    return in_code == SQL_ERROR && (io_call.IsState("HY010") || io_call.IsState("24000"));
}

/// Runs a statement call, checks it and records it as pending when it is still executing.
template <class Repeat, class Settle>
void RunStatementCall(SequenceCall& io_call,
                      const HandleArg& in_statement,
                      const char* in_function,
                      const std::string& in_arguments,
                      bool in_isPlain,
                      Repeat in_repeat,
                      Settle in_settle)
{
    // As in ReadCall, the lambda is called once here. If it is still executing, Settle keeps it
    // with in_settle so Poll can repeat and collect it.
    const SQLRETURN code = in_repeat();
    io_call.Done(in_function, in_statement, in_arguments, code,
                 in_isPlain ? io_call.ExpectedFor(in_statement, in_function) : nullptr);
    io_call.Settle(in_statement, code, in_function, in_repeat, in_settle);
}

/// A catalog argument: null, empty, a pattern or a name.
TextArg CatalogText(SequenceCall& io_call, bool in_isWide)
{
    // The texts offer an empty string, the "%" search pattern and plain names.
    static const char* const TEXTS[] = {"", "%", "orders", "main", "ord_rs", "canned"};
    // One time in three the argument is shown as null with a length of 0.
    if (io_call.in.OneIn(3))
    {
        TextArg none;
        none.length = 0;
        none.shown = "null";
        return none;
    }
    TextArg text = MakeText(io_call, TEXTS[io_call.in.Below(std::size(TEXTS))], in_isWide);
    return text;
}

/// in_chosen (the store's text numbered io_number, or another) as the application passes it;
/// io_number becomes -1 when MakeText made another text of it.
TextArg AsPassed(SequenceCall& io_call, const std::string& in_chosen, bool in_isWide, int& io_number)
{
    const TextArg text = MakeText(io_call, in_chosen, in_isWide);
    // A negative number, or a text that MakeText altered from the store's entry, marks the passed
    // text as unknown to the store. AfterExecution then forgets the statement on success.
    if (io_number < 0 || text.text != io_call.store.statements[io_number].text)
    {
        io_number = -1;
    }
    return text;
}

/// One of the store's texts as the application passes it, its number in out_number (-1 when
/// another text is passed).
TextArg StoreText(SequenceCall& io_call, bool in_isWide, int& out_number)
{
    const std::string chosen = io_call.Text(out_number);
    return AsPassed(io_call, chosen, in_isWide, out_number);
}

/// One of the store's texts that give rows, as StoreText gives it.
TextArg QueryText(SequenceCall& io_call, bool in_isWide, int& out_number)
{
    std::vector<int> queries;
    // Only texts whose results are ROWS or ROWS_COUNT_ROWS are kept, so a query always opens a
    // cursor when it succeeds.
    for (size_t number = 0; number < io_call.store.statements.size(); ++number)
    {
        if (io_call.store.statements[number].results != SequenceStore::Results::NONE
            && io_call.store.statements[number].results != SequenceStore::Results::COUNT)
        {
            queries.push_back(static_cast<int>(number));
        }
    }
    // With no such text in the store, the number is -1 and an empty string is passed.
    out_number = queries.empty() ? -1 : queries[io_call.in.Below(static_cast<uint32_t>(queries.size()))];
    return AsPassed(io_call, out_number >= 0 ? io_call.store.statements[out_number].text : "", in_isWide, out_number);
}

} // namespace

void AfterExecution(SequenceCall& io_call, int in_slot, SQLRETURN in_code, int in_text)
{
    StatementModel& model = io_call.pool.statements[in_slot].model;
    // NEED_DATA is checked first because it leaves the statement mid-execution regardless of the
    // text.
    if (in_code == SQL_NEED_DATA)
    {
        model.phase = Phase::NEED_DATA;
        return;
    }
    // An error forgets the statement unless the driver refused the call outright.
    if (in_code == SQL_ERROR)
    {
        UnknownUnlessRefused(io_call, in_slot, in_code);
        return;
    }
    // An unknown text, or any code other than success, success with info or no data, leaves no way
    // to tell the resulting phase, so the slot is forgotten.
    if (in_text < 0 || (in_code != SQL_SUCCESS && in_code != SQL_SUCCESS_WITH_INFO && in_code != SQL_NO_DATA))
    {
        io_call.Forget(in_slot);
        return;
    }
    switch (io_call.store.statements[in_text].results)
    {
    case SequenceStore::Results::ROWS:
        model.phase = Phase::CURSOR;
        model.laterResults.clear();
        break;
    case SequenceStore::Results::COUNT:
        model.phase = Phase::EXECUTED;
        model.laterResults.clear();
        break;
    // A rows, count, rows text opens its first cursor and queues {false, true}: the first
    // MoreResults moves to EXECUTED, the second back to CURSOR.
    case SequenceStore::Results::ROWS_COUNT_ROWS:
        model.phase = Phase::CURSOR;
        model.laterResults = {false, true};
        break;
    // The store marks this text as one that must fail, so its success fails the sequence.
    case SequenceStore::Results::NONE: io_call.Fail("a statement that must fail succeeded");
    }
}

void AfterClose(SequenceCall& io_call, int in_slot, SQLRETURN in_code)
{
    StatementModel& model = io_call.pool.statements[in_slot].model;
    // A failed close keeps the model only when the driver refused it.
    if (in_code != SQL_SUCCESS && in_code != SQL_SUCCESS_WITH_INFO)
    {
        UnknownUnlessRefused(io_call, in_slot, in_code);
        return;
    }
    // A statement with no cursor or pending results has nothing to close, so its model stays.
    if (model.phase == Phase::ALLOCATED || model.phase == Phase::PREPARED)
    {
        return;
    }
    model.laterResults.clear();
    // An unknown preparation (-1) or an interrupted data-at-execution leaves the phase after the
    // close unknown.
    if (model.isPrepared == -1 || model.phase == Phase::NEED_DATA)
    {
        io_call.Forget(in_slot);
        return;
    }
    // A closed statement falls back to PREPARED if it holds a prepared text, otherwise to
    // ALLOCATED.
    model.phase = model.isPrepared == 1 ? Phase::PREPARED : Phase::ALLOCATED;
}

void UnknownUnlessRefused(SequenceCall& io_call, int in_slot, SQLRETURN in_code)
{
    if (!IsRefusal(io_call, in_code))
    {
        io_call.Forget(in_slot);
    }
}

void Prepare(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    int number = -1;
    const bool isWide = io_call.in.OneIn(2);
    // number receives the store's index of the text, or -1 when the text passed is not one of
    // them.
    const TextArg text = StoreText(io_call, isWide, number);
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    // The call is plain only when the passed text is valid.
    RunStatementCall(
        io_call, statement, isWide ? "SQLPrepareW" : "SQLPrepare", statement.name + ", " + text.shown, text.isValid,
        [&odbc, handle, text, isWide] {
            return isWide ? odbc.SQLPrepareW(handle, static_cast<SQLWCHAR*>(text.data), text.length)
                          : odbc.SQLPrepare(handle, static_cast<SQLCHAR*>(text.data), text.length);
        },
        [&io_call, slot, number](SQLRETURN in_code) {
            StatementModel& model = io_call.pool.statements[slot].model;
            if (in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO)
            {
                // Success replaces the whole model: PREPARED, prepared flag 1, the text's number
                // (possibly -1) and no later results.
                model = StatementModel{Phase::PREPARED, 1, number, {}};
                return;
            }
            UnknownUnlessRefused(io_call, slot, in_code);
        });
}

void Execute(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    RunStatementCall(
        io_call, statement, "SQLExecute", statement.name, true, [&odbc, handle] { return odbc.SQLExecute(handle); },
        [&io_call, slot](SQLRETURN in_code) {
            const StatementModel& model = io_call.pool.statements[slot].model;
            // Only a known preparation lends its text to AfterExecution; with isPrepared 0 or -1
            // the -1 passed makes a success forget the slot.
            AfterExecution(io_call, slot, in_code, model.isPrepared == 1 ? model.preparedText : -1);
        });
}

void ExecDirect(SequenceCall& io_call)
{
    ExecDirectOn(io_call, io_call.Statement(), false);
}

void ExecDirectOn(SequenceCall& io_call, const HandleArg& in_statement, bool in_isQuery)
{
    int number = -1;
    const bool isWide = io_call.in.OneIn(2);
    // in_isQuery restricts the choice to texts that give rows, which QueryAndFetchOn relies on
    // before it fetches.
    const TextArg text = in_isQuery ? QueryText(io_call, isWide, number) : StoreText(io_call, isWide, number);
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = in_statement.value;
    const int slot = in_statement.statement;
    RunStatementCall(
        io_call, in_statement, isWide ? "SQLExecDirectW" : "SQLExecDirect", in_statement.name + ", " + text.shown,
        text.isValid,
        [&odbc, handle, text, isWide] {
            return isWide ? odbc.SQLExecDirectW(handle, static_cast<SQLWCHAR*>(text.data), text.length)
                          : odbc.SQLExecDirect(handle, static_cast<SQLCHAR*>(text.data), text.length);
        },
        [&io_call, slot, number](SQLRETURN in_code) {
            StatementModel& model = io_call.pool.statements[slot].model;
            // Any outcome but a refusal discards an earlier preparation, so a later SQLExecute has
            // no known text.
            if (!IsRefusal(io_call, in_code))
            {
                model.isPrepared = 0;
                model.preparedText = -1;
            }
            AfterExecution(io_call, slot, in_code, number);
        });
}

void Catalog(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    // which runs from 0 to 7. Values 0 to 5 pick one catalog function each, and both 6 and 7 reach
    // SQLGetTypeInfo, giving it two of the eight.
    const uint32_t which = io_call.in.Below(8);
    // Only SQLTables and SQLColumns are called in wide form.
    const bool isWide = which < 2 && io_call.in.OneIn(2);
    const TextArg a = CatalogText(io_call, isWide);
    const TextArg b = CatalogText(io_call, isWide);
    const TextArg c = CatalogText(io_call, isWide);
    const TextArg d = CatalogText(io_call, isWide);
    // The length of each text is passed as SQLSMALLINT, as the catalog functions take it.
    auto len = [](const TextArg& in_text) { return static_cast<SQLSMALLINT>(in_text.length); };
    auto narrow = [](const TextArg& in_text) { return static_cast<SQLCHAR*>(in_text.data); };
    auto wide = [](const TextArg& in_text) { return static_cast<SQLWCHAR*>(in_text.data); };
    // The shown text lists three names; d is appended only where it is passed as the fourth.
    const std::string texts = a.shown + ", " + b.shown + ", " + c.shown;
    // A call is plain only when all four texts are valid, even for functions that pass fewer of
    // them.
    const bool isPlain = a.isValid && b.isValid && c.isValid && d.isValid;
    auto settle = [&io_call, slot](SQLRETURN in_code) {
        StatementModel& model = io_call.pool.statements[slot].model;
        if (in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO)
        {
            // Any successful catalog call leaves an open cursor on a statement with no prepared
            // text.
            model = StatementModel{Phase::CURSOR, 0, -1, {}};
            return;
        }
        UnknownUnlessRefused(io_call, slot, in_code);
    };
    switch (which)
    {
    case 0:
        RunStatementCall(io_call, statement, isWide ? "SQLTablesW" : "SQLTables",
                         statement.name + ", " + texts + ", " + d.shown, isPlain,
                         [=, &odbc] {
                             return isWide ? odbc.SQLTablesW(handle, wide(a), len(a), wide(b), len(b), wide(c), len(c), wide(d), len(d))
                                           : odbc.SQLTables(handle, narrow(a), len(a), narrow(b), len(b), narrow(c), len(c), narrow(d), len(d));
                         },
                         settle);
        break;
    case 1:
        RunStatementCall(io_call, statement, isWide ? "SQLColumnsW" : "SQLColumns",
                         statement.name + ", " + texts + ", " + d.shown, isPlain,
                         [=, &odbc] {
                             return isWide ? odbc.SQLColumnsW(handle, wide(a), len(a), wide(b), len(b), wide(c), len(c), wide(d), len(d))
                                           : odbc.SQLColumns(handle, narrow(a), len(a), narrow(b), len(b), narrow(c), len(c), narrow(d), len(d));
                         },
                         settle);
        break;
    case 2:
        RunStatementCall(io_call, statement, "SQLPrimaryKeys", statement.name + ", " + texts, isPlain,
                         [=, &odbc] { return odbc.SQLPrimaryKeys(handle, narrow(a), len(a), narrow(b), len(b), narrow(c), len(c)); },
                         settle);
        break;
    case 3:
    {
        // One call in five passes 7 in place of SQL_INDEX_ALL.
        const SQLUSMALLINT unique = io_call.in.OneIn(5) ? 7 : SQL_INDEX_ALL;
        RunStatementCall(io_call, statement, "SQLStatistics", statement.name + ", " + texts + ", " + std::to_string(unique),
                         isPlain,
                         [=, &odbc] {
                             return odbc.SQLStatistics(handle, narrow(a), len(a), narrow(b), len(b), narrow(c), len(c), unique,
                                                       SQL_QUICK);
                         },
                         settle);
        break;
    }
    case 4:
    {
        // One call in five passes 9 in place of SQL_BEST_ROWID.
        const SQLUSMALLINT identifier = io_call.in.OneIn(5) ? 9 : SQL_BEST_ROWID;
        RunStatementCall(io_call, statement, "SQLSpecialColumns",
                         statement.name + ", " + std::to_string(identifier) + ", " + texts, isPlain,
                         [=, &odbc] {
                             return odbc.SQLSpecialColumns(handle, identifier, narrow(a), len(a), narrow(b), len(b), narrow(c),
                                                           len(c), SQL_SCOPE_SESSION, SQL_NULLABLE);
                         },
                         settle);
        break;
    }
    case 5:
        RunStatementCall(io_call, statement, "SQLForeignKeys", statement.name + ", " + texts, isPlain,
                         [=, &odbc] {
                             // The foreign-key table's own name arguments are passed null with
                             // length 0.
                             return odbc.SQLForeignKeys(handle, narrow(a), len(a), narrow(b), len(b), narrow(c), len(c), narrow(d),
                                                        len(d), nullptr, 0, nullptr, 0);
                         },
                         settle);
        break;
    default:
    {
        static const Named TYPES[] = {{SQL_ALL_TYPES, "SQL_ALL_TYPES"}, {SQL_INTEGER, "SQL_INTEGER"},
                                      {SQL_WVARCHAR, "SQL_WVARCHAR"},   {SQL_TYPE_TIMESTAMP, "SQL_TYPE_TIMESTAMP"},
                                      {SQL_TIMESTAMP, "SQL_TIMESTAMP"}, {SQL_GUID, "SQL_GUID"},
                                      {1234, "1234"}};
        const Named& type = io_call.Pick(TYPES);
        // SQLGetTypeInfo is always checked, even with the 1234 type.
        RunStatementCall(io_call, statement, "SQLGetTypeInfo", statement.name + ", " + type.name, true,
                         [=, &odbc] { return odbc.SQLGetTypeInfo(handle, static_cast<SQLSMALLINT>(type.value)); }, settle);
    }
    }
}

void MoreResults(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    RunStatementCall(
        io_call, statement, "SQLMoreResults", statement.name, true, [&odbc, handle] { return odbc.SQLMoreResults(handle); },
        [&io_call, slot](SQLRETURN in_code) {
            StatementModel& model = io_call.pool.statements[slot].model;
            // A success with later results queued moves to the next result's phase and drops it
            // from the queue. For example, {false, true} gives EXECUTED and leaves {true}.
            if ((in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO) && !model.laterResults.empty()
                && (model.phase == Phase::CURSOR || model.phase == Phase::EXECUTED))
            {
                model.phase = PhaseOfResult(model.laterResults.front());
                model.laterResults.erase(model.laterResults.begin());
                return;
            }
            // No more results returns a known statement to PREPARED if it has a prepared text or
            // was already prepared, and to ALLOCATED otherwise.
            if (in_code == SQL_NO_DATA && model.isPrepared != -1 && model.phase != Phase::UNKNOWN)
            {
                model.laterResults.clear();
                model.phase = model.isPrepared == 1 ? Phase::PREPARED
                            : model.phase == Phase::PREPARED ? Phase::PREPARED : Phase::ALLOCATED;
                return;
            }
            // Any other outcome, including a success with nothing queued, leaves the phase
            // unknown.
            io_call.Forget(slot);
        });
}

void Cancel(SequenceCall& io_call)
{
    // One cancel in three goes through SQLCancelHandle, and one of those in three targets the
    // connection, so about one in nine does.
    const bool isByHandle = io_call.in.OneIn(3);
    const bool isConnection = isByHandle && io_call.in.OneIn(3);
    const HandleArg handle = isConnection ? io_call.Connection() : io_call.Statement();
    const SQLRETURN code = isByHandle ? io_call.odbc.SQLCancelHandle(handle.type, handle.value)
                                      : io_call.odbc.SQLCancel(handle.value);
    io_call.Done(isByHandle ? "SQLCancelHandle" : "SQLCancel", handle,
                 isByHandle ? std::string(isConnection ? "SQL_HANDLE_DBC, " : "SQL_HANDLE_STMT, ") + handle.name : handle.name,
                 code);
    // A connection cancel changes no statement's model here.
    if (isConnection)
    {
        return;
    }
    StatementModel* model = io_call.Model(handle);
    // A statement with no model has nothing to update.
    if (model == nullptr || io_call.pool.statements[handle.statement].pending)
    {
        // A pending call ends with the cancel's outcome when it is collected.
        return;
    }
    // An ODBC 2 application's cancel closes an open cursor; needing data, a cancel goes back to
    // before the execution.
    if (io_call.pool.version == SQL_OV_ODBC2 || model->phase == Phase::NEED_DATA)
    {
        io_call.Forget(handle.statement);
    }
}

void ParamData(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    auto* token = static_cast<SQLPOINTER*>(Output(io_call, sizeof(SQLPOINTER), "SQLParamData token"));
    RunStatementCall(
        io_call, statement, "SQLParamData", statement.name + ", " + Show(token, "token"), true,
        [&odbc, handle, token] { return odbc.SQLParamData(handle, token); },
        [&io_call, slot](SQLRETURN in_code) {
            StatementModel& model = io_call.pool.statements[slot].model;
            // Still needing data keeps the NEED_DATA phase. Any other code, including the success
            // that ends data at execution, forgets the slot unless refused.
            if (in_code == SQL_NEED_DATA && model.phase == Phase::NEED_DATA)
            {
                return;
            }
            UnknownUnlessRefused(io_call, slot, in_code);
        });
}

void PutData(SequenceCall& io_call)
{
    // The lengths include SQL_NTS, SQL_NULL_DATA, SQL_DEFAULT_PARAM and -9, as well as plain byte
    // counts.
    static const SQLLEN LENGTHS[] = {SQL_NTS, 0, 1, 2, 8, 40, SQL_NULL_DATA, SQL_DEFAULT_PARAM, -9};
    const HandleArg statement = io_call.Statement();
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE handle = statement.value;
    const int slot = statement.statement;
    // One call in ten passes null data; otherwise BoundBuffer supplies it.
    void* data = io_call.in.OneIn(10) ? nullptr : io_call.BoundBuffer("SQLPutData data");
    const SQLLEN length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    RunStatementCall(
        io_call, statement, "SQLPutData", statement.name + ", " + Show(data, "data") + ", " + std::to_string(length),
        true, [&odbc, handle, data, length] { return odbc.SQLPutData(handle, data, length); },
        [&io_call, slot](SQLRETURN in_code) {
            StatementModel& model = io_call.pool.statements[slot].model;
            // A success while needing data keeps the NEED_DATA phase, since more parameters may
            // follow.
            if ((in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO) && model.phase == Phase::NEED_DATA)
            {
                return;
            }
            UnknownUnlessRefused(io_call, slot, in_code);
        });
}

void Poll(SequenceCall& io_call)
{
    // The slot is picked among all statement slots, so it may hold no pending call.
    const int slot = static_cast<int>(io_call.in.Below(SequencePool::STATEMENTS));
    std::optional<PendingCall>& pending = io_call.pool.statements[slot].pending;
    if (!pending)
    {
        // The connection's call then, if it has one: polled once, as a statement's.
        std::optional<PendingCall>& connectionCall = io_call.pool.connections[0].pending;
        // Only connection 0's pending call is polled, and RunConnectionCall gets no settle
        // callback for it.
        if (connectionCall)
        {
            const std::string function = connectionCall->function;
            const HandleArg connection = io_call.ConnectionAt(0);
            RunConnectionCall(io_call, connection, function.c_str(), connection.name + " again", connectionCall->repeat, nullptr,
                              false);
        }
        return;
    }
    const HandleArg statement = io_call.StatementOf(slot);
    // The stored lambda repeats the original call with its original arguments.
    const SQLRETURN code = pending->repeat();
    io_call.Done(pending->function.c_str(), statement, statement.name + " again", code);
    if (code != SQL_STILL_EXECUTING)
    {
        // The settle callback is copied before reset, because reset destroys the PendingCall that
        // holds it.
        const std::function<void(SQLRETURN)> settle = pending->settle;
        pending.reset();
        if (settle)
        {
            settle(code);
        }
    }
}

void QueryAndFetch(SequenceCall& io_call)
{
    QueryAndFetchOn(io_call, io_call.Statement());
}

void QueryAndFetchOn(SequenceCall& io_call, const HandleArg& in_statement)
{
    // An application's commonest idiom as one step.
    static const Named CLOSE{SQL_CLOSE, "SQL_CLOSE"};
    // The close comes first so the statement has no cursor when the query runs, then ExecDirectOn
    // picks a row-giving text and the fetch reads it.
    FreeStmtOn(io_call, in_statement, CLOSE);
    ExecDirectOn(io_call, in_statement, true);
    FetchOn(io_call, in_statement);
}

void DetailQuery(SequenceCall& io_call)
{
    // Between two rows of a master query, a detail query on another statement: the two meet
    // each other's changes to what they share.
    const HandleArg master = io_call.Statement();
    // The detail statement closes, queries and fetches while the master's cursor stays open, and
    // then the master fetches its next row.
    QueryAndFetchOn(io_call, io_call.OtherStatement(master));
    FetchOn(io_call, master);
}

} // namespace Test
} // namespace Pelta
