/*
 * Builds one struct of function pointers from a single list of ODBC entry points, so the same call
 * code can be pointed at either set of implementations. PELTA_SEQUENCE_FUNCTIONS is an X-macro:
 * each user passes a one-argument macro, and the list expands it once per name in a fixed order.
 * OdbcFunctions applies it to declare one member per name, and a filler applying its own macro to
 * the same list yields initializers in that same order, so aggregate initialization matches names
 * to members. Nothing here fills or checks the pointers; callers invoke them as odbc.SQLName(...).
 */
#pragma once

// Test helper: the ODBC functions a call sequence uses, as pointers, so that one sequence runs
// against the driver's exports linked into the program (over the canned store) or looked up in
// the built library (over the test server). A user fills them with PELTA_SEQUENCE_FUNCTIONS and
// a macro of its own that makes one pointer and a comma.

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

/// The functions, each as X(NAME).
#define PELTA_SEQUENCE_FUNCTIONS(X)                                                                                    \
    X(SQLAllocHandle)                                                                                                  \
    X(SQLBindCol)                                                                                                      \
    X(SQLBindParameter)                                                                                                \
    X(SQLBrowseConnect)                                                                                                \
    X(SQLCancel)                                                                                                       \
    X(SQLCancelHandle)                                                                                                 \
    X(SQLCloseCursor)                                                                                                  \
    X(SQLColAttribute)                                                                                                 \
    X(SQLColAttributeW)                                                                                                \
    X(SQLColumns)                                                                                                      \
    X(SQLColumnsW)                                                                                                     \
    X(SQLConnect)                                                                                                      \
    X(SQLCopyDesc)                                                                                                     \
    X(SQLDescribeCol)                                                                                                  \
    X(SQLDescribeColW)                                                                                                 \
    X(SQLDescribeParam)                                                                                                \
    X(SQLDisconnect)                                                                                                   \
    X(SQLDriverConnect)                                                                                                \
    X(SQLDriverConnectW)                                                                                               \
    X(SQLEndTran)                                                                                                      \
    X(SQLExecDirect)                                                                                                   \
    X(SQLExecDirectW)                                                                                                  \
    X(SQLExecute)                                                                                                      \
    X(SQLFetch)                                                                                                        \
    X(SQLFetchScroll)                                                                                                  \
    X(SQLForeignKeys)                                                                                                  \
    X(SQLFreeHandle)                                                                                                   \
    X(SQLFreeStmt)                                                                                                     \
    X(SQLGetConnectAttr)                                                                                               \
    X(SQLGetConnectAttrW)                                                                                              \
    X(SQLGetCursorName)                                                                                                \
    X(SQLGetCursorNameW)                                                                                               \
    X(SQLGetData)                                                                                                      \
    X(SQLGetDescField)                                                                                                 \
    X(SQLGetDescFieldW)                                                                                                \
    X(SQLGetDescRec)                                                                                                   \
    X(SQLGetDescRecW)                                                                                                  \
    X(SQLGetDiagField)                                                                                                 \
    X(SQLGetDiagFieldW)                                                                                                \
    X(SQLGetDiagRec)                                                                                                   \
    X(SQLGetDiagRecW)                                                                                                  \
    X(SQLGetEnvAttr)                                                                                                   \
    X(SQLGetFunctions)                                                                                                 \
    X(SQLGetInfo)                                                                                                      \
    X(SQLGetInfoW)                                                                                                     \
    X(SQLGetStmtAttr)                                                                                                  \
    X(SQLGetStmtAttrW)                                                                                                 \
    X(SQLGetTypeInfo)                                                                                                  \
    X(SQLMoreResults)                                                                                                  \
    X(SQLNativeSql)                                                                                                    \
    X(SQLNativeSqlW)                                                                                                   \
    X(SQLNumParams)                                                                                                    \
    X(SQLNumResultCols)                                                                                                \
    X(SQLParamData)                                                                                                    \
    X(SQLPrepare)                                                                                                      \
    X(SQLPrepareW)                                                                                                     \
    X(SQLPrimaryKeys)                                                                                                  \
    X(SQLPutData)                                                                                                      \
    X(SQLRowCount)                                                                                                     \
    X(SQLSetConnectAttr)                                                                                               \
    X(SQLSetConnectAttrW)                                                                                              \
    X(SQLSetCursorName)                                                                                                \
    X(SQLSetCursorNameW)                                                                                               \
    X(SQLSetDescField)                                                                                                 \
    X(SQLSetDescFieldW)                                                                                                \
    X(SQLSetDescRec)                                                                                                   \
    X(SQLSetEnvAttr)                                                                                                   \
    X(SQLSetStmtAttr)                                                                                                  \
    X(SQLSetStmtAttrW)                                                                                                 \
    X(SQLSpecialColumns)                                                                                               \
    X(SQLStatistics)                                                                                                   \
    X(SQLTables)                                                                                                       \
    X(SQLTablesW)

namespace Pelta {
namespace Test {

// A plain aggregate with no constructor: declared without an initializer its pointers are
// indeterminate, while OdbcFunctions{} sets each to null. Filled with a brace list, the n-th
// initializer goes to the n-th name of PELTA_SEQUENCE_FUNCTIONS, so a filler's list and this
// struct stay in step as long as both come from the same macro, even when a name is inserted
// mid-list. Copying it copies the pointers only.
struct OdbcFunctions
{
// decltype(&::NAME) takes each member's type from the global declaration in the ODBC headers
// included above, calling convention included, so storing a pointer of another signature or
// calling with wrong argument types fails to compile. The member bears the function's own name; as
// a struct member it hides nothing at namespace scope, so an unqualified SQLName(...) still calls
// the linked export while odbc.SQLName(...) goes through the pointer. A name added to the list
// must be declared by those headers, and the list's last line takes no trailing backslash.
#define PELTA_SEQUENCE_FUNCTION_MEMBER(NAME) decltype(&::NAME) NAME;
    // Expands to the members in list order; the #undef after it keeps the helper name free, so a
    // filler can define its own macro for the same list.
    PELTA_SEQUENCE_FUNCTIONS(PELTA_SEQUENCE_FUNCTION_MEMBER)
#undef PELTA_SEQUENCE_FUNCTION_MEMBER
};

} // namespace Test
} // namespace Pelta
