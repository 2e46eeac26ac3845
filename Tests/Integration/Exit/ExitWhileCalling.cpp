// A program whose main thread returns while a second thread is inside the driver's calls, as a
// runtime ends whose worker thread still queries: the process must end with status 0 and
// nothing reported by the sanitizers, however far the second thread has come.
//
//     ExitWhileCalling exports <driver library> <connection string>
//     ExitWhileCalling manager <connection string>
//
// "exports" calls the library's exported functions directly; "manager" goes through unixODBC's
// Driver Manager, with the profile the environment names. The status is 2 when the program
// could not begin calling.

#include "Integration/Exports/DriverLibrary.h"
#include "Integration/Support/OdbcApi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

using Pelta::Test::DriverLibrary;
using Pelta::Test::OdbcApi;

namespace {

SQLCHAR* Text(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

int Fail(const char* in_step)
{
    std::fprintf(stderr, "ExitWhileCalling: %s failed\n", in_step);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "exports" && argc == 4) || (mode == "manager" && argc == 3)))
    {
        std::fprintf(stderr, "usage: %s exports <library> <connection string> | manager <connection string>\n", argv[0]);
        return 2;
    }
    // Kept open to the end: the process ends with the library loaded, as an application does.
    static std::unique_ptr<DriverLibrary> library;
    OdbcApi api;
    if (mode == "exports")
    {
        library = std::make_unique<DriverLibrary>(argv[2]);
#define PELTA_FROM_LIBRARY(NAME) PELTA_EXPORT(*library, NAME),
        api = OdbcApi{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_LIBRARY)};
#undef PELTA_FROM_LIBRARY
    }
    else
    {
#define PELTA_FROM_MANAGER(NAME) &::NAME,
        api = OdbcApi{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_MANAGER)};
#undef PELTA_FROM_MANAGER
    }
    SQLHANDLE environment = SQL_NULL_HANDLE;
    SQLHANDLE connection = SQL_NULL_HANDLE;
    SQLHANDLE statement = SQL_NULL_HANDLE;
    if (api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS
        || api.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0)
               != SQL_SUCCESS
        || api.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection) != SQL_SUCCESS)
    {
        return Fail("allocation");
    }
    const SQLRETURN connected = api.SQLDriverConnect(connection, nullptr, Text(argv[argc - 1]), SQL_NTS, nullptr, 0,
                                                     nullptr, SQL_DRIVER_NOPROMPT);
    if ((connected != SQL_SUCCESS && connected != SQL_SUCCESS_WITH_INFO)
        || api.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement) != SQL_SUCCESS)
    {
        return Fail("connect");
    }
    // Detached: nothing ends it, and main does not wait for it.
    static std::atomic<int> rounds{0};
    std::thread([api, statement] {
        for (;;)
        {
            api.SQLExecDirect(statement, Text("select id, value from sample_long"), SQL_NTS);
            while (api.SQLFetch(statement) == SQL_SUCCESS)
            {
            }
            api.SQLCloseCursor(statement);
            ++rounds;
        }
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (rounds < 3)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return Fail("querying");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}
