// A program whose main thread returns while a second thread is inside the driver's calls, as a
// runtime ends whose worker thread still works: the process must end with status 0 and nothing
// reported by the sanitizers, however far the second thread has come.
//
//     ExitWhileCalling exports <driver library> <connection string> <calls>
//     ExitWhileCalling manager <connection string> <calls>
//
// "exports" calls the library's exported functions directly; "manager" goes through unixODBC's
// Driver Manager, with the profile the environment names. <calls> names what the second thread
// does over and over (see CALLS). The status is 2 when the program could not begin calling.

#include "Integration/Exit/ProgramApi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

using Pelta::Test::Fail;
using Pelta::Test::OdbcApi;
using Pelta::Test::ProgramApi;
using Pelta::Test::Text;

namespace {

constexpr char PROGRAM[] = "ExitWhileCalling";

/// What the second thread works on: a connection of the program's environment, connected
/// unless the calls connect it themselves, and a statement on it then.
struct Handles
{
    const OdbcApi* api;
    const char* connectionString;
    SQLHANDLE connection;
    SQLHANDLE statement;
};

bool Connect(const Handles& in_handles)
{
    const SQLRETURN connected = in_handles.api->SQLDriverConnect(
        in_handles.connection, nullptr, Text(in_handles.connectionString), SQL_NTS, nullptr, 0, nullptr,
        SQL_DRIVER_NOPROMPT);
    return connected == SQL_SUCCESS || connected == SQL_SUCCESS_WITH_INFO;
}

void ConnectAndDisconnect(const Handles& in_handles)
{
    Connect(in_handles);
    in_handles.api->SQLDisconnect(in_handles.connection);
}

// A parameter bound as text, which the driver converts to the column's type at each execution.
void ExecuteWithAParameter(const Handles& in_handles)
{
    static char id[] = "2";
    static SQLLEN length = SQL_NTS;
    const OdbcApi& api = *in_handles.api;
    api.SQLBindParameter(in_handles.statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 0, 0, id, sizeof id,
                         &length);
    api.SQLExecDirect(in_handles.statement, Text("select id, value from sample_string where id = ?"), SQL_NTS);
    api.SQLCloseCursor(in_handles.statement);
}

void FetchAsText(const Handles& in_handles)
{
    const OdbcApi& api = *in_handles.api;
    api.SQLExecDirect(in_handles.statement, Text("select id, value from sample_string"), SQL_NTS);
    while (api.SQLFetch(in_handles.statement) == SQL_SUCCESS)
    {
        for (SQLUSMALLINT column = 1; column <= 2; ++column)
        {
            char value[64];
            SQLLEN length = 0;
            api.SQLGetData(in_handles.statement, column, SQL_C_CHAR, value, sizeof value, &length);
        }
    }
    api.SQLCloseCursor(in_handles.statement);
}

void ReadInformation(const Handles& in_handles)
{
    static const SQLUSMALLINT TYPES[] = {SQL_DBMS_NAME, SQL_DBMS_VER, SQL_SERVER_NAME, SQL_KEYWORDS,
                                         SQL_DRIVER_NAME, SQL_IDENTIFIER_QUOTE_CHAR, SQL_MAX_CONCURRENT_ACTIVITIES,
                                         SQL_CONVERT_FUNCTIONS};
    for (const SQLUSMALLINT type : TYPES)
    {
        char value[2048];
        SQLSMALLINT length = 0;
        in_handles.api->SQLGetInfo(in_handles.connection, type, value, sizeof value, &length);
    }
}

// An execution the server refuses leaves records to read, by record and by field.
void ReadDiagnostics(const Handles& in_handles)
{
    const OdbcApi& api = *in_handles.api;
    api.SQLExecDirect(in_handles.statement, Text("select nothing from no_such_table"), SQL_NTS);
    for (int read = 0; read < 10; ++read)
    {
        api.Records(SQL_HANDLE_STMT, in_handles.statement);
        SQLINTEGER count = 0;
        api.SQLGetDiagField(SQL_HANDLE_STMT, in_handles.statement, 0, SQL_DIAG_NUMBER, &count, 0, nullptr);
        char text[512];
        SQLSMALLINT length = 0;
        api.SQLGetDiagField(SQL_HANDLE_STMT, in_handles.statement, 1, SQL_DIAG_MESSAGE_TEXT, text, sizeof text,
                            &length);
    }
}

// A disconnect that frees statements, one of them with a cursor open.
void DisconnectWithStatements(const Handles& in_handles)
{
    const OdbcApi& api = *in_handles.api;
    if (!Connect(in_handles))
    {
        return;
    }
    SQLHANDLE statements[2] = {SQL_NULL_HANDLE, SQL_NULL_HANDLE};
    for (SQLHANDLE& statement : statements)
    {
        api.SQLAllocHandle(SQL_HANDLE_STMT, in_handles.connection, &statement);
    }
    api.SQLExecDirect(statements[0], Text("select id, value from sample_long"), SQL_NTS);
    api.SQLFetch(statements[0]);
    api.SQLDisconnect(in_handles.connection);
}

/// The calls the second thread can make, and whether they connect the connection themselves.
struct Calls
{
    const char* name;
    void (*round)(const Handles&);
    bool isConnecting;
};

constexpr Calls CALLS[] = {
    {"connect", ConnectAndDisconnect, true},
    {"execute", ExecuteWithAParameter, false},
    {"fetch", FetchAsText, false},
    {"info", ReadInformation, false},
    {"diagnostics", ReadDiagnostics, false},
    {"disconnect", DisconnectWithStatements, true},
};

const Calls* FindCalls(const char* in_name)
{
    for (const Calls& calls : CALLS)
    {
        if (std::strcmp(calls.name, in_name) == 0)
        {
            return &calls;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const Calls* calls = argc > 2 ? FindCalls(argv[argc - 1]) : nullptr;
    if (!((mode == "exports" && argc == 5) || (mode == "manager" && argc == 4)) || calls == nullptr)
    {
        std::fprintf(stderr,
                     "usage: %s exports <library> <connection string> <calls> | manager <connection string> <calls>\n"
                     "<calls>: connect, execute, fetch, info, diagnostics or disconnect\n",
                     argv[0]);
        return 2;
    }
    const OdbcApi& api = ProgramApi(mode == "exports" ? argv[2] : nullptr);
    SQLHANDLE environment = SQL_NULL_HANDLE;
    Handles handles{&api, argv[argc - 2], SQL_NULL_HANDLE, SQL_NULL_HANDLE};
    if (api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS
        || api.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0)
               != SQL_SUCCESS
        || api.SQLAllocHandle(SQL_HANDLE_DBC, environment, &handles.connection) != SQL_SUCCESS)
    {
        return Fail(PROGRAM, "allocation");
    }
    if (!calls->isConnecting
        && (!Connect(handles) || api.SQLAllocHandle(SQL_HANDLE_STMT, handles.connection, &handles.statement) != SQL_SUCCESS))
    {
        return Fail(PROGRAM, "connect");
    }
    // Detached: nothing ends it, and main does not wait for it.
    static std::atomic<int> rounds{0};
    std::thread([calls, handles] {
        for (;;)
        {
            calls->round(handles);
            ++rounds;
        }
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rounds < 3)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return Fail(PROGRAM, "calling");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
