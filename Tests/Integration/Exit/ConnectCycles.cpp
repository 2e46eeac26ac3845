// A program that connects and disconnects through unixODBC's Driver Manager over and over, each
// time with an environment and a connection of its own. With "DontDLClose = 0" in the profile the
// environment names, the manager unloads the driver at each disconnect, and loads it again at
// the next connect.
//
//     ConnectCycles <connection string> <cycles> <cycles> ...
//
// After each of the given numbers of cycles (ascending) it writes a line to standard output:
//
//     after <cycles> cycles: <heap> bytes allocated, <resident> bytes resident, <descriptors> descriptors open
//
// The bytes allocated are those of the heap in use, as the sanitizer's allocator counts them when
// the program runs under one (which also grows the resident size by the shadow of each new place
// the library is loaded at), else as the C library's allocator does.
// The status is 2 when a cycle fails, with the failing call named on standard error.

#include <sql.h>
#include <sqlext.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

size_t AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

long ResidentBytes()
{
    long size = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
    {
        resident = -1;
    }
    if (statm != nullptr)
    {
        std::fclose(statm);
    }
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

int OpenDescriptors()
{
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr)
    {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = readdir(directory))
    {
        count += entry->d_name[0] != '.';
    }
    closedir(directory);
    // Less the one the count itself opened.
    return count - 1;
}

bool Succeeded(SQLRETURN in_returned)
{
    return in_returned == SQL_SUCCESS || in_returned == SQL_SUCCESS_WITH_INFO;
}

/// One environment, one connection, connected and disconnected, and both freed; the failing
/// call, or null.
const char* Cycle(const std::string& in_connectionString)
{
    SQLHANDLE environment = SQL_NULL_HANDLE;
    SQLHANDLE connection = SQL_NULL_HANDLE;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))
        || !Succeeded(SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
        || !Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection)))
    {
        return "allocation";
    }
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_connectionString.c_str()));
    if (!Succeeded(SQLDriverConnect(connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
    {
        return "SQLDriverConnect";
    }
    if (!Succeeded(SQLDisconnect(connection)) || !Succeeded(SQLFreeHandle(SQL_HANDLE_DBC, connection))
        || !Succeeded(SQLFreeHandle(SQL_HANDLE_ENV, environment)))
    {
        return "disconnect and free";
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <connection string> <cycles> <cycles> ...\n", argv[0]);
        return 2;
    }
    int done = 0;
    for (int argument = 2; argument < argc; ++argument)
    {
        for (const int until = std::atoi(argv[argument]); done < until; ++done)
        {
            if (const char* failed = Cycle(argv[1]))
            {
                std::fprintf(stderr, "ConnectCycles: %s failed in cycle %d\n", failed, done + 1);
                return 2;
            }
        }
        std::printf("after %d cycles: %zu bytes allocated, %ld bytes resident, %d descriptors open\n", done,
                    AllocatedBytes(), ResidentBytes(), OpenDescriptors());
        std::fflush(stdout);
    }
    return 0;
}
