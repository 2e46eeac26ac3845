// A program that meets its descriptor limit as a busy server does: it connects once and opens a
// statement, then lowers its limit and takes every descriptor left, and calls a second connect
// and an execution on the open statement; then it gives the descriptors back and calls both
// again on the same handles.
//
//     NoDescriptorLeft exports <driver library> <connection string>
//     NoDescriptorLeft manager <connection string>
//
// "exports" calls the library's exported functions directly; "manager" goes through unixODBC's
// Driver Manager, with the profile the environment names. It writes one line per call, what it
// returned, followed by one line per record of its handle:
//
//     starved connect: -1
//     record: 08001:[Pelta][Pelta] (34) None of ...
//
// and for the calls after the descriptors came back ("freed connect", "freed execute") also
// "value: <first column of the first row>" when the execution returned rows. The status is 2
// when the program could not begin.

#include "Common/DescriptorsTaken.h"
#include "Integration/Exit/ProgramApi.h"

#include <cstdio>
#include <memory>
#include <string>

using Orvik::Testing::DescriptorsTaken;
using Pelta::Test::Fail;
using Pelta::Test::OdbcApi;
using Pelta::Test::ProgramApi;
using Pelta::Test::Text;

namespace {

constexpr char PROGRAM[] = "NoDescriptorLeft";

void Report(const OdbcApi& in_api, const char* in_call, SQLRETURN in_result, SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::printf("%s: %d\n", in_call, static_cast<int>(in_result));
    for (const std::string& record : in_api.Records(in_type, in_handle))
    {
        std::printf("record: %s\n", record.c_str());
    }
}

SQLRETURN Connect(const OdbcApi& in_api, SQLHANDLE in_connection, const char* in_connectionString)
{
    return in_api.SQLDriverConnect(in_connection, nullptr, Text(in_connectionString), SQL_NTS, nullptr, 0, nullptr,
                                   SQL_DRIVER_NOPROMPT);
}

void Execute(const OdbcApi& in_api, const char* in_call, SQLHANDLE in_statement)
{
    const SQLRETURN result = in_api.SQLExecDirect(in_statement, Text("select 1"), SQL_NTS);
    Report(in_api, in_call, result, SQL_HANDLE_STMT, in_statement);
    char value[32] = {};
    SQLLEN length = 0;
    if (result == SQL_SUCCESS && in_api.SQLFetch(in_statement) == SQL_SUCCESS
        && in_api.SQLGetData(in_statement, 1, SQL_C_CHAR, value, sizeof value, &length) == SQL_SUCCESS)
    {
        std::printf("value: %s\n", value);
    }
    in_api.SQLCloseCursor(in_statement);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "exports" && argc == 4) || (mode == "manager" && argc == 3)))
    {
        std::fprintf(stderr, "usage: %s exports <library> <connection string> | manager <connection string>\n",
                     argv[0]);
        return 2;
    }
    // Nothing the program writes may wait in a buffer for a descriptor.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const OdbcApi& api = ProgramApi(mode == "exports" ? argv[2] : nullptr);
    const char* connectionString = argv[argc - 1];
    SQLHANDLE environment = SQL_NULL_HANDLE;
    SQLHANDLE first = SQL_NULL_HANDLE;
    SQLHANDLE second = SQL_NULL_HANDLE;
    SQLHANDLE statement = SQL_NULL_HANDLE;
    if (api.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS
        || api.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0)
               != SQL_SUCCESS
        || api.SQLAllocHandle(SQL_HANDLE_DBC, environment, &first) != SQL_SUCCESS
        || api.SQLAllocHandle(SQL_HANDLE_DBC, environment, &second) != SQL_SUCCESS)
    {
        return Fail(PROGRAM, "allocation");
    }
    if (Connect(api, first, connectionString) != SQL_SUCCESS
        || api.SQLAllocHandle(SQL_HANDLE_STMT, first, &statement) != SQL_SUCCESS)
    {
        return Fail(PROGRAM, "connect");
    }

    {
        const DescriptorsTaken taken;
        Report(api, "starved connect", Connect(api, second, connectionString), SQL_HANDLE_DBC, second);
        Execute(api, "starved execute", statement);
    }

    Report(api, "freed connect", Connect(api, second, connectionString), SQL_HANDLE_DBC, second);
    Execute(api, "freed execute", statement);
    api.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    api.SQLDisconnect(first);
    api.SQLDisconnect(second);
    api.SQLFreeHandle(SQL_HANDLE_DBC, first);
    api.SQLFreeHandle(SQL_HANDLE_DBC, second);
    api.SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return 0;
}
