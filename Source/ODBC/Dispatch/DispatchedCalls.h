/*
 * Each dispatched function gets a struct built on CallOn, which fixes the handle type, the
 * argument record, the character type and a default CopiesOutputs of false. The struct then names
 * its task template, instantiated on itself, along with its TaskName and a static Call. Catalog
 * functions go through CatalogCall, which takes the derived struct as Self. Its Call converts the
 * string arguments into N orvik_wstring values with Self::ConvertNames and passes them to
 * Self::Body, which forwards to the matching CInterface function. The ANSI and wide catalog forms
 * are one template over the character type, named twice by aliases.
 */
#pragma once

// What the dispatcher and the task of each dispatched function need to know of it, one struct
// per dispatcher: the handle kind it runs on, its argument record, the character type of the
// strings its task copies (void for the functions whose task copies none), its task class (void
// for the functions that never run as a task), the class name its task logs under, whether
// collecting the task copies its outputs into the collecting call's buffers, and the call
// itself, made alike on the application's thread and on a worker.

#include "ODBC/Dispatch/ArgumentRecords.h"
#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Dispatch/CatalogStrings.h"
#include "Support/orvik_wstring.h"

#include <cstddef>
#include <type_traits>

namespace Orvik {
namespace ODBC {

// Only references to these are used below, so declarations are enough.
class Connection;
class Statement;

// The task templates are only declared: naming a specialization in a Task alias needs no
// definition. Each one is given the call struct itself, whose Args, Char, TaskName, CopiesOutputs
// and Call it can then read.
template <class F>
class CallTask;
template <class F>
class CatalogTask;
template <class F>
class StatementTextTask;
template <class F>
class ConnectionStringTask;
template <class F>
class SQLColAttributeTask;
template <class F>
class SQLConnectTask;
template <class F>
class SQLDescribeColTask;

// Base of every call struct. Char defaults to void. The catalog calls name no character type in
// their CallOn, so theirs stays void in both the ANSI and the wide forms.
template <class HandleT, class ArgsT, typename CharT = void>
struct CallOn
{
    using Handle = HandleT;
    using Args = ArgsT;
    using Char = CharT;
    // A derived struct that declares its own CopiesOutputs hides this one. Only the
    // SQLBrowseConnect, SQLDriverConnect, SQLColAttribute and SQLDescribeCol forms set it to true;
    // every other struct keeps false.
    static constexpr bool CopiesOutputs = false;
};

// Connection functions.

struct SQLBrowseConnectCall : CallOn<Connection, SQLBrowseConnectArgs, SQLCHAR>
{
    using Task = ConnectionStringTask<SQLBrowseConnectCall>;
    // The ANSI and wide forms share the ConnectionStringTask template and this TaskName, so both
    // log under one name.
    static constexpr const char* TaskName = "SQLBrowseConnectTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

struct SQLBrowseConnectWCall : CallOn<Connection, SQLBrowseConnectWArgs, SQLWCHAR>
{
    using Task = ConnectionStringTask<SQLBrowseConnectWCall>;
    static constexpr const char* TaskName = "SQLBrowseConnectTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

// SQLConnect has its own task template and keeps CopiesOutputs false, unlike the two
// connection-string functions above.
struct SQLConnectCall : CallOn<Connection, SQLConnectArgs, SQLCHAR>
{
    using Task = SQLConnectTask<SQLConnectCall>;
    static constexpr const char* TaskName = "SQLConnectTask";
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

struct SQLConnectWCall : CallOn<Connection, SQLConnectWArgs, SQLWCHAR>
{
    using Task = SQLConnectTask<SQLConnectWCall>;
    static constexpr const char* TaskName = "SQLConnectTask";
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

struct SQLDriverConnectCall : CallOn<Connection, SQLDriverConnectArgs, SQLCHAR>
{
    using Task = ConnectionStringTask<SQLDriverConnectCall>;
    static constexpr const char* TaskName = "SQLDriverConnectTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

struct SQLDriverConnectWCall : CallOn<Connection, SQLDriverConnectWArgs, SQLWCHAR>
{
    using Task = ConnectionStringTask<SQLDriverConnectWCall>;
    static constexpr const char* TaskName = "SQLDriverConnectTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

// CallTask is the generic task. Each struct that uses it leaves Char void, as these functions have
// no strings for their task to copy.
struct SQLDisconnectCall : CallOn<Connection, SQLDisconnectArgs>
{
    using Task = CallTask<SQLDisconnectCall>;
    static constexpr const char* TaskName = "SQLDisconnectTask";
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

struct SQLEndTranCall : CallOn<Connection, SQLEndTranArgs>
{
    using Task = CallTask<SQLEndTranCall>;
    static constexpr const char* TaskName = "SQLEndTranTask";
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

// Task is void and no TaskName is given, since this function never runs as a task.
struct SQLSetConnectAttrCall : CallOn<Connection, SQLSetConnectAttrArgs>
{
    using Task = void;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

// Although this is the wide form, Char stays void: with no task, there is nothing to copy.
struct SQLSetConnectAttrWCall : CallOn<Connection, SQLSetConnectAttrWArgs>
{
    using Task = void;
    static SQLRETURN Call(Connection& io_connection, const Args& in_args);
};

// Statement functions.

struct SQLColAttributeCall : CallOn<Statement, SQLColAttributeArgs, SQLCHAR>
{
    using Task = SQLColAttributeTask<SQLColAttributeCall>;
    static constexpr const char* TaskName = "SQLColAttributeTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLColAttributeWCall : CallOn<Statement, SQLColAttributeWArgs, SQLWCHAR>
{
    using Task = SQLColAttributeTask<SQLColAttributeWCall>;
    static constexpr const char* TaskName = "SQLColAttributeTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// Like SQLColAttribute, both SQLDescribeCol forms share a task template and TaskName and copy
// outputs when collected.
struct SQLDescribeColCall : CallOn<Statement, SQLDescribeColArgs, SQLCHAR>
{
    using Task = SQLDescribeColTask<SQLDescribeColCall>;
    static constexpr const char* TaskName = "SQLDescribeColTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLDescribeColWCall : CallOn<Statement, SQLDescribeColWArgs, SQLWCHAR>
{
    using Task = SQLDescribeColTask<SQLDescribeColWCall>;
    static constexpr const char* TaskName = "SQLDescribeColTask";
    static constexpr bool CopiesOutputs = true;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLDescribeParam runs as a generic task, unlike SQLDescribeCol, and collecting it copies nothing
// into the caller's buffers.
struct SQLDescribeParamCall : CallOn<Statement, SQLDescribeParamArgs>
{
    using Task = CallTask<SQLDescribeParamCall>;
    static constexpr const char* TaskName = "SQLDescribeParamTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLExecDirect shares StatementTextTask with SQLPrepare below. Char gives the task the character
// type of the strings it copies, and no outputs are copied back.
struct SQLExecDirectCall : CallOn<Statement, SQLExecDirectArgs, SQLCHAR>
{
    using Task = StatementTextTask<SQLExecDirectCall>;
    static constexpr const char* TaskName = "SQLExecDirectTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLExecDirectWCall : CallOn<Statement, SQLExecDirectWArgs, SQLWCHAR>
{
    using Task = StatementTextTask<SQLExecDirectWCall>;
    static constexpr const char* TaskName = "SQLExecDirectTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLExecute carries no text, so it uses the generic task instead of StatementTextTask.
struct SQLExecuteCall : CallOn<Statement, SQLExecuteArgs>
{
    using Task = CallTask<SQLExecuteCall>;
    static constexpr const char* TaskName = "SQLExecuteTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLFetch and SQLMoreResults never run as tasks: their rows and results are already in memory,
// and the Driver Manager wedges a statement whose SQLFetch answers SQL_NO_DATA, or whose
// SQLMoreResults is called again, after SQL_STILL_EXECUTING (every later call is HY010).
struct SQLFetchCall : CallOn<Statement, SQLFetchArgs>
{
    using Task = void;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// Unlike SQLFetch, SQLFetchScroll may run as a task.
struct SQLFetchScrollCall : CallOn<Statement, SQLFetchScrollArgs>
{
    using Task = CallTask<SQLFetchScrollCall>;
    static constexpr const char* TaskName = "SQLFetchScrollTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// CopiesOutputs stays false here, so collecting this task copies nothing into the collecting
// call's buffers.
struct SQLGetDataCall : CallOn<Statement, SQLGetDataArgs>
{
    using Task = CallTask<SQLGetDataCall>;
    static constexpr const char* TaskName = "SQLGetDataTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLGetTypeInfoCall : CallOn<Statement, SQLGetTypeInfoArgs>
{
    using Task = CallTask<SQLGetTypeInfoCall>;
    static constexpr const char* TaskName = "SQLGetTypeInfoTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLMoreResultsCall : CallOn<Statement, SQLMoreResultsArgs>
{
    using Task = void;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLNumParams and SQLNumResultCols never run as tasks either.
struct SQLNumParamsCall : CallOn<Statement, SQLNumParamsArgs>
{
    using Task = void;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLNumResultColsCall : CallOn<Statement, SQLNumResultColsArgs>
{
    using Task = void;
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLParamData and SQLPutData below both run as generic tasks with void Char.
struct SQLParamDataCall : CallOn<Statement, SQLParamDataArgs>
{
    using Task = CallTask<SQLParamDataCall>;
    static constexpr const char* TaskName = "SQLParamDataTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// Both SQLPrepare forms log under one TaskName, as the SQLExecDirect forms do.
struct SQLPrepareCall : CallOn<Statement, SQLPrepareArgs, SQLCHAR>
{
    using Task = StatementTextTask<SQLPrepareCall>;
    static constexpr const char* TaskName = "SQLPrepareTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLPrepareWCall : CallOn<Statement, SQLPrepareWArgs, SQLWCHAR>
{
    using Task = StatementTextTask<SQLPrepareWCall>;
    static constexpr const char* TaskName = "SQLPrepareTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

struct SQLPutDataCall : CallOn<Statement, SQLPutDataArgs>
{
    using Task = CallTask<SQLPutDataCall>;
    static constexpr const char* TaskName = "SQLPutDataTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// SQLSetPos is the last generic task. The catalog calls that follow all use CatalogTask.
struct SQLSetPosCall : CallOn<Statement, SQLSetPosArgs>
{
    using Task = CallTask<SQLSetPosCall>;
    static constexpr const char* TaskName = "SQLSetPosTask";
    static SQLRETURN Call(Statement& io_statement, const Args& in_args);
};

// Catalog functions: the names are converted when the call is made, or at once when a task
// captures it; the task never reads the application's buffers afterwards.

template <class Self, class ArgsT, size_t N>
struct CatalogCall : CallOn<Statement, ArgsT>
{
    using Task = CatalogTask<Self>;
    using Names = Support::orvik_wstring[N];

    // This is the default conversion. CatalogStrings takes its count from in_args.Names, which
    // must have exactly N entries to match Names, or this does not compile.
    static void ConvertNames(const ArgsT& in_args, Names& out_names) { CatalogStrings::Convert(in_args.Names, out_names); }

    // Every catalog call shares the same Task, CatalogTask<Self>, and a CopiesOutputs of false.
    static SQLRETURN Call(Statement& io_statement, const ArgsT& in_args)
    {
        // Default-constructed first, then filled in place by the conversion.
        Names names;
        // Qualified with Self:: so that a derived ConvertNames, like the one in SQLTables, is used
        // in place of the default. If conversion throws, Body never runs.
        Self::ConvertNames(in_args, names);
        return Self::Body(io_statement, in_args, names);
    }
};

template <typename CharT>
struct SQLTablesCallT : CatalogCall<SQLTablesCallT<CharT>, SQLTablesArgsT<CharT>, 4>
{
    using Names = Support::orvik_wstring[4];
    static constexpr const char* TaskName = "SQLTablesTask";

    /// The wide form's table types end at the first U+0000, as the wide function's list ends.
    static void ConvertNames(const SQLTablesArgsT<CharT>& in_args, Names& out_names)
    {
        CatalogStrings::Convert(in_args.Names, out_names);
        // This is a plain if on a constant, so both branches compile for SQLCHAR and SQLWCHAR
        // alike. Index 3 is the fourth of the four names.
        if (std::is_same<CharT, SQLWCHAR>::value)
        {
            out_names[3].TruncateAtNul(0);
        }
    }

    // Only the converted names reach DoSQLTables. The argument record goes unused.
    static SQLRETURN Body(Statement& io_statement, const SQLTablesArgsT<CharT>&, const Names& in_names)
    {
        return CInterface::DoSQLTables(io_statement, in_names);
    }
};
using SQLTablesCall = SQLTablesCallT<SQLCHAR>;
using SQLTablesWCall = SQLTablesCallT<SQLWCHAR>;

template <typename CharT>
struct SQLTablePrivilegesCallT : CatalogCall<SQLTablePrivilegesCallT<CharT>, SQLTablePrivilegesArgsT<CharT>, 3>
{
    static constexpr const char* TaskName = "SQLTablePrivilegesTask";
    // Three names are converted, and the argument record goes unused.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLTablePrivilegesArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[3])
    {
        return CInterface::DoSQLTablePrivileges(io_statement, in_names);
    }
};
using SQLTablePrivilegesCall = SQLTablePrivilegesCallT<SQLCHAR>;
using SQLTablePrivilegesWCall = SQLTablePrivilegesCallT<SQLWCHAR>;

template <typename CharT>
struct SQLColumnsCallT : CatalogCall<SQLColumnsCallT<CharT>, SQLColumnsArgsT<CharT>, 4>
{
    static constexpr const char* TaskName = "SQLColumnsTask";
    // Four names are converted, and only they reach DoSQLColumns.
    static SQLRETURN Body(Statement& io_statement, const SQLColumnsArgsT<CharT>&, const Support::orvik_wstring (&in_names)[4])
    {
        return CInterface::DoSQLColumns(io_statement, in_names);
    }
};
using SQLColumnsCall = SQLColumnsCallT<SQLCHAR>;
using SQLColumnsWCall = SQLColumnsCallT<SQLWCHAR>;

template <typename CharT>
struct SQLColumnPrivilegesCallT : CatalogCall<SQLColumnPrivilegesCallT<CharT>, SQLColumnPrivilegesArgsT<CharT>, 4>
{
    static constexpr const char* TaskName = "SQLColumnPrivilegesTask";
    // Four names are converted, and the argument record goes unused.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLColumnPrivilegesArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[4])
    {
        return CInterface::DoSQLColumnPrivileges(io_statement, in_names);
    }
};
using SQLColumnPrivilegesCall = SQLColumnPrivilegesCallT<SQLCHAR>;
using SQLColumnPrivilegesWCall = SQLColumnPrivilegesCallT<SQLWCHAR>;

template <typename CharT>
struct SQLForeignKeysCallT : CatalogCall<SQLForeignKeysCallT<CharT>, SQLForeignKeysArgsT<CharT>, 6>
{
    static constexpr const char* TaskName = "SQLForeignKeysTask";
    // Six names, the most of any catalog call here. Only the names reach DoSQLForeignKeys.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLForeignKeysArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[6])
    {
        return CInterface::DoSQLForeignKeys(io_statement, in_names);
    }
};
using SQLForeignKeysCall = SQLForeignKeysCallT<SQLCHAR>;
using SQLForeignKeysWCall = SQLForeignKeysCallT<SQLWCHAR>;

template <typename CharT>
struct SQLPrimaryKeysCallT : CatalogCall<SQLPrimaryKeysCallT<CharT>, SQLPrimaryKeysArgsT<CharT>, 3>
{
    static constexpr const char* TaskName = "SQLPrimaryKeysTask";
    // Three names are converted, and the argument record goes unused.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLPrimaryKeysArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[3])
    {
        return CInterface::DoSQLPrimaryKeys(io_statement, in_names);
    }
};
using SQLPrimaryKeysCall = SQLPrimaryKeysCallT<SQLCHAR>;
using SQLPrimaryKeysWCall = SQLPrimaryKeysCallT<SQLWCHAR>;

template <typename CharT>
struct SQLProcedureColumnsCallT : CatalogCall<SQLProcedureColumnsCallT<CharT>, SQLProcedureColumnsArgsT<CharT>, 4>
{
    static constexpr const char* TaskName = "SQLProcedureColumnsTask";
    // Four names are converted, and only they reach DoSQLProcedureColumns.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLProcedureColumnsArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[4])
    {
        return CInterface::DoSQLProcedureColumns(io_statement, in_names);
    }
};
using SQLProcedureColumnsCall = SQLProcedureColumnsCallT<SQLCHAR>;
using SQLProcedureColumnsWCall = SQLProcedureColumnsCallT<SQLWCHAR>;

template <typename CharT>
struct SQLProceduresCallT : CatalogCall<SQLProceduresCallT<CharT>, SQLProceduresArgsT<CharT>, 3>
{
    static constexpr const char* TaskName = "SQLProceduresTask";
    // Three names are converted, and the argument record goes unused.
    static SQLRETURN Body(Statement& io_statement,
                          const SQLProceduresArgsT<CharT>&,
                          const Support::orvik_wstring (&in_names)[3])
    {
        return CInterface::DoSQLProcedures(io_statement, in_names);
    }
};
using SQLProceduresCall = SQLProceduresCallT<SQLCHAR>;
using SQLProceduresWCall = SQLProceduresCallT<SQLWCHAR>;

template <typename CharT>
struct SQLSpecialColumnsCallT : CatalogCall<SQLSpecialColumnsCallT<CharT>, SQLSpecialColumnsArgsT<CharT>, 3>
{
    static constexpr const char* TaskName = "SQLSpecialColumnsTask";
    static SQLRETURN Body(Statement& io_statement,
                          const SQLSpecialColumnsArgsT<CharT>& in_args,
                          const Support::orvik_wstring (&in_names)[3])
    {
        // Besides the names, non-string arguments come from in_args: the identifier type goes
        // before the names, and the scope and nullable flag after them.
        return CInterface::DoSQLSpecialColumns(io_statement, in_args.IdentifierType, in_names, in_args.Scope,
                                               in_args.Nullable);
    }
};
using SQLSpecialColumnsCall = SQLSpecialColumnsCallT<SQLCHAR>;
using SQLSpecialColumnsWCall = SQLSpecialColumnsCallT<SQLWCHAR>;

template <typename CharT>
struct SQLStatisticsCallT : CatalogCall<SQLStatisticsCallT<CharT>, SQLStatisticsArgsT<CharT>, 3>
{
    static constexpr const char* TaskName = "SQLStatisticsTask";
    static SQLRETURN Body(Statement& io_statement,
                          const SQLStatisticsArgsT<CharT>& in_args,
                          const Support::orvik_wstring (&in_names)[3])
    {
        // As with SQLSpecialColumns, non-string arguments are read from in_args, here Unique and
        // Reserved after the names.
        return CInterface::DoSQLStatistics(io_statement, in_names, in_args.Unique, in_args.Reserved);
    }
};
using SQLStatisticsCall = SQLStatisticsCallT<SQLCHAR>;
using SQLStatisticsWCall = SQLStatisticsCallT<SQLWCHAR>;

} // namespace ODBC
} // namespace Orvik
