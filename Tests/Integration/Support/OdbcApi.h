/*
 * Lists the ODBC calls once and turns them into one typed function pointer each on OdbcApi, so a
 * program fills the pointers by brace initialization in list order, through its own macro that
 * yields a pointer and a comma. Each pointer has exactly the type of the function's declaration in
 * sql.h or sqlext.h. Two helpers on top read a handle's diagnostic records through the
 * SQLGetDiagRec pointer. That pointer must therefore be filled before Records or FirstState is
 * called.
 */
#pragma once

// Test helper: the ODBC functions a scenario calls, as pointers, so that one scenario drives the
// driver through unixODBC's Driver Manager (the functions libodbc exports) or directly (the
// driver's own exports, looked up in the library). A program fills them with
// PELTA_ODBC_API_FUNCTIONS and a macro of its own that makes one pointer and a comma.

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

/// The functions, each as X(NAME).
#define PELTA_ODBC_API_FUNCTIONS(X)                                                                                    \
    X(SQLAllocHandle)                                                                                                  \
    X(SQLBindCol)                                                                                                      \
    X(SQLBindParameter)                                                                                                \
    X(SQLBrowseConnect)                                                                                                \
    X(SQLCancel)                                                                                                       \
    X(SQLCancelHandle)                                                                                                 \
    X(SQLCloseCursor)                                                                                                  \
    X(SQLColumns)                                                                                                      \
    X(SQLConnect)                                                                                                      \
    X(SQLCopyDesc)                                                                                                     \
    X(SQLDescribeCol)                                                                                                  \
    X(SQLDescribeColW)                                                                                                 \
    X(SQLDisconnect)                                                                                                   \
    X(SQLDriverConnect)                                                                                                \
    X(SQLEndTran)                                                                                                      \
    X(SQLExecDirect)                                                                                                   \
    X(SQLExecute)                                                                                                      \
    X(SQLFetch)                                                                                                        \
    X(SQLFetchScroll)                                                                                                  \
    X(SQLFreeHandle)                                                                                                   \
    X(SQLFreeStmt)                                                                                                     \
    X(SQLGetConnectAttr)                                                                                               \
    X(SQLGetData)                                                                                                      \
    X(SQLGetDescField)                                                                                                 \
    X(SQLGetDiagField)                                                                                                 \
    X(SQLGetDiagRec)                                                                                                   \
    X(SQLGetFunctions)                                                                                                 \
    X(SQLGetInfo)                                                                                                      \
    X(SQLGetStmtAttr)                                                                                                  \
    X(SQLNativeSql)                                                                                                    \
    X(SQLNumParams)                                                                                                    \
    X(SQLNumResultCols)                                                                                                \
    X(SQLPrepare)                                                                                                      \
    X(SQLRowCount)                                                                                                     \
    X(SQLSetConnectAttr)                                                                                               \
    X(SQLSetCursorName)                                                                                                \
    X(SQLSetDescField)                                                                                                 \
    X(SQLSetEnvAttr)                                                                                                   \
    X(SQLSetStmtAttr)

namespace Pelta {
namespace Test {

// Holds only pointers with no initializers and no constructor, so it is an aggregate. Braced
// initializers bind to the 39 members in the order PELTA_ODBC_API_FUNCTIONS gives them.
struct OdbcApi
{
// The :: reaches the global function, since inside the struct a bare NAME would mean the member
// being declared. A filler with another signature fails to compile rather than being called with
// the wrong arguments.
#define PELTA_ODBC_API_MEMBER(NAME) decltype(&::NAME) NAME;
    // Members come out in the list's order, which is the order a braced initializer must follow.
    PELTA_ODBC_API_FUNCTIONS(PELTA_ODBC_API_MEMBER)
#undef PELTA_ODBC_API_MEMBER

    /// The records of a handle as "STATE:message" lines, read with SQLGetDiagRec.
    std::vector<std::string> Records(SQLSMALLINT in_type, SQLHANDLE in_handle) const
    {
        // Unqualified SQLGetDiagRec here resolves to the member pointer, not the global function,
        // so the records come from whichever library the pointers were filled from.
        std::vector<std::string> records;
        // Diagnostic records are numbered from 1. Any result other than SQL_SUCCESS ends the list:
        // SQL_NO_DATA after the last record, an error, and also SQL_SUCCESS_WITH_INFO for a
        // message cut to fit the buffer.
        for (SQLSMALLINT number = 1;; ++number)
        {
            // Five SQLSTATE characters plus the terminator. Zero-filling keeps both buffers
            // terminated whatever the call writes.
            SQLCHAR state[6] = {};
            // sizeof gives the length in bytes, which equals characters for SQLCHAR, so the driver
            // truncates longer messages to 1023 characters and a terminator.
            SQLCHAR message[1024] = {};
            // The call requires somewhere to write the native error and the full message length;
            // neither is used.
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (SQLGetDiagRec(in_type, in_handle, number, state, &native, message, sizeof message, &length)
                != SQL_SUCCESS)
            {
                return records;
            }
            // A record with state 08001 and message "[Pelta][Pelta] (34) ..." becomes
            // "08001:[Pelta][Pelta] (34) ...".
            records.push_back(std::string(reinterpret_cast<char*>(state)) + ":" + reinterpret_cast<char*>(message));
        }
    }

    /// The SQLSTATE of the handle's first record, or "" when it has none.
    std::string FirstState(SQLSMALLINT in_type, SQLHANDLE in_handle) const
    {
        // Reads every record even though only the first is needed.
        const std::vector<std::string> records = Records(in_type, in_handle);
        // The state is always the first five characters before the colon, so "HY000:[Pelta]..."
        // yields "HY000". A handle with no records, or a first call that fails, yields "".
        return records.empty() ? std::string() : records[0].substr(0, 5);
    }
};

} // namespace Test
} // namespace Pelta
