// Statement handles as an application with a statement cache keeps them: many live statements on
// one connection, through the driver's exports called directly (unixODBC's Driver Manager checks
// each statement handle against its own list of them, whose cost would hide the driver's). With
// 1,000 and then 100,000 statements live, it times one allocation and one free of a new statement
// (the newest), and the free of an old one in place of which a new one is allocated, and prints
// each figure with 100,000 live beside the same with 1,000 live as a ratio: a handle should cost
// the same however many stand beside it. It also prints how fast the live statements were allocated and the memory each
// holds (resident memory grown while they were allocated, over their number).
//
// Each measure runs in a fresh process of this program, once with no settings file (both
// registry files missing) and once with one (a user registry file with the driver's section).
//
// Usage: StatementHandleBench [rounds]

#include "Common/TemporaryDirectory.h"
#include "FreshProcess.h"
#include "Integration/Exports/DriverLibrary.h"
#include "Support/TestServer.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Orvik::Testing::TemporaryDirectory;

constexpr size_t FEW = 1000;
constexpr size_t MANY = 100000;

double Microseconds(Clock::time_point in_start, Clock::time_point in_end)
{
    return std::chrono::duration<double, std::micro>(in_end - in_start).count();
}

double Median(std::vector<double> in_values)
{
    std::sort(in_values.begin(), in_values.end());
    return in_values[in_values.size() / 2];
}

// Resident memory of this process in bytes.
long long ResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.compare(0, 6, "VmRSS:") == 0)
        {
            return std::atoll(line.c_str() + 6) * 1024;
        }
    }
    return 0;
}

/// What one count of live statements measured, in microseconds and bytes.
struct Figures
{
    double fill = 0;
    double allocation = 0;
    double free = 0;
    double oldFree = 0;
    double bytesEach = 0;
};

/// Ends the run when in_result is an error.
void Check(SQLRETURN in_result, const char* in_what)
{
    if (!SQL_SUCCEEDED(in_result))
    {
        std::fprintf(stderr, "%s failed\n", in_what);
        std::exit(1);
    }
}

/// A connection of the driver, reached through its exports, and its live statements.
class LiveStatements
{
public:
    explicit LiveStatements(const std::string& in_connectionString)
        : m_driver(PELTA_LIBRARY),
          m_allocate(PELTA_EXPORT(m_driver, SQLAllocHandle)),
          m_free(PELTA_EXPORT(m_driver, SQLFreeHandle))
    {
        Check(m_allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment), "SQLAllocHandle");
        Check(PELTA_EXPORT(m_driver, SQLSetEnvAttr)(m_environment, SQL_ATTR_ODBC_VERSION,
                                                    reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0),
              "SQLSetEnvAttr");
        Check(m_allocate(SQL_HANDLE_DBC, m_environment, &m_connection), "SQLAllocHandle");
        Check(PELTA_EXPORT(m_driver, SQLDriverConnect)(m_connection, nullptr, (SQLCHAR*)in_connectionString.c_str(),
                                                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
              "SQLDriverConnect");
    }

    ~LiveStatements()
    {
        for (SQLHSTMT statement : m_statements)
        {
            m_free(SQL_HANDLE_STMT, statement);
        }
        PELTA_EXPORT(m_driver, SQLDisconnect)(m_connection);
        m_free(SQL_HANDLE_DBC, m_connection);
        m_free(SQL_HANDLE_ENV, m_environment);
    }

    LiveStatements(const LiveStatements&) = delete;
    LiveStatements& operator=(const LiveStatements&) = delete;

    SQLHSTMT Allocate()
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        Check(m_allocate(SQL_HANDLE_STMT, m_connection, &statement), "SQLAllocHandle");
        return statement;
    }

    void Free(SQLHSTMT in_statement) { Check(m_free(SQL_HANDLE_STMT, in_statement), "SQLFreeHandle"); }

    /// Allocates statements until in_count are live, and times them.
    Figures FillTo(size_t in_count)
    {
        Figures figures;
        const size_t added = in_count - m_statements.size();
        const long long before = ResidentBytes();
        const Clock::time_point start = Clock::now();
        while (m_statements.size() < in_count)
        {
            m_statements.push_back(Allocate());
        }
        figures.fill = Microseconds(start, Clock::now()) / static_cast<double>(added);
        figures.bytesEach = static_cast<double>(ResidentBytes() - before) / static_cast<double>(added);
        return figures;
    }

    /// Times in_rounds allocations and frees of a new statement, then in_rounds frees of old
    /// statements spread over the live ones, each replaced by a new one: medians.
    void Measure(int in_rounds, Figures& io_figures)
    {
        std::vector<double> allocations;
        std::vector<double> frees;
        for (int round = 0; round < in_rounds; ++round)
        {
            const Clock::time_point start = Clock::now();
            const SQLHSTMT statement = Allocate();
            const Clock::time_point allocated = Clock::now();
            Free(statement);
            allocations.push_back(Microseconds(start, allocated));
            frees.push_back(Microseconds(allocated, Clock::now()));
        }
        std::vector<double> oldFrees;
        for (int round = 0; round < in_rounds; ++round)
        {
            SQLHSTMT& old = m_statements[static_cast<size_t>(round) * m_statements.size() / in_rounds];
            const Clock::time_point start = Clock::now();
            Free(old);
            oldFrees.push_back(Microseconds(start, Clock::now()));
            old = Allocate();
        }
        io_figures.allocation = Median(allocations);
        io_figures.free = Median(frees);
        io_figures.oldFree = Median(oldFrees);
    }

private:
    Pelta::Test::DriverLibrary m_driver;
    decltype(&::SQLAllocHandle) m_allocate;
    decltype(&::SQLFreeHandle) m_free;
    SQLHENV m_environment = SQL_NULL_HENV;
    SQLHDBC m_connection = SQL_NULL_HDBC;
    std::vector<SQLHSTMT> m_statements;
};

/// A child's work: prints one line of figures for FEW live statements and one for MANY.
int RunChild(const std::string& in_connectionString, int in_rounds)
{
    LiveStatements live(in_connectionString);
    for (size_t count : {FEW, MANY})
    {
        Figures figures = live.FillTo(count);
        live.Measure(in_rounds, figures);
        std::printf("%.3f %.3f %.3f %.3f %.1f\n", figures.fill, figures.allocation, figures.free, figures.oldFree,
                    figures.bytesEach);
    }
    return 0;
}

/// Runs this program again with in_user and in_machine as the two registry files, and reads its
/// figures.
std::vector<Figures> RunFresh(const std::string& in_connectionString, int in_rounds, const std::string& in_user,
                              const std::string& in_machine)
{
    setenv("PELTA_REGISTRY_HKCU", in_user.c_str(), 1);
    setenv("PELTA_REGISTRY_HKLM", in_machine.c_str(), 1);
    const std::string output =
        Bench::RunSelf({"StatementHandleBench", "--child", in_connectionString, std::to_string(in_rounds)});
    std::vector<Figures> lines(2);
    if (std::sscanf(output.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &lines[0].fill, &lines[0].allocation,
                    &lines[0].free, &lines[0].oldFree, &lines[0].bytesEach, &lines[1].fill, &lines[1].allocation,
                    &lines[1].free, &lines[1].oldFree, &lines[1].bytesEach) != 10)
    {
        std::fprintf(stderr, "the measuring process wrote no figures\n");
        std::exit(1);
    }
    return lines;
}

void Print(const char* in_what, const std::vector<Figures>& in_lines)
{
    const Figures& few = in_lines[0];
    const Figures& many = in_lines[1];
    std::printf("%s\n", in_what);
    std::printf("  %-36s %12s %12s %8s\n", "", "1,000 live", "100,000 live", "ratio");
    std::printf("  %-36s %9.1f us %9.1f us %7.2fx\n", "allocation of a new statement", few.allocation,
                many.allocation, many.allocation / few.allocation);
    std::printf("  %-36s %9.1f us %9.1f us %7.2fx\n", "free of the newest statement", few.free, many.free,
                many.free / few.free);
    std::printf("  %-36s %9.1f us %9.1f us %7.2fx\n", "free of an old statement", few.oldFree, many.oldFree,
                many.oldFree / few.oldFree);
    std::printf("  %-36s %9.1f us %9.1f us %7.2fx\n", "allocation while filling, mean", few.fill, many.fill,
                many.fill / few.fill);
    std::printf("  %-36s %9.0f B  %9.0f B\n", "memory per live statement", few.bytesEach, many.bytesEach);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--child")
    {
        return RunChild(argv[2], std::atoi(argv[3]));
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    try
    {
        TemporaryDirectory directory;
        const std::string settings = directory / "registry.reg";
        std::FILE* file = std::fopen(settings.c_str(), "w");
        std::fprintf(file, "[SOFTWARE\\Pelta\\Driver]\n\"DriverLocale\"=\"en-US\"\n");
        std::fclose(file);
        Pelta::Test::TestServer server;
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        const std::string connectionString = std::string("DRIVER=") + PELTA_LIBRARY + ";Servers=" + server.Address();
        std::printf("statement handles on one connection through the driver's exports, medians of %d rounds, "
                    "a fresh process each\n",
                    rounds);
        Print("no settings file:", RunFresh(connectionString, rounds, directory / "missing-user.reg",
                                            directory / "missing-machine.reg"));
        Print("a settings file:", RunFresh(connectionString, rounds, settings, directory / "missing-machine.reg"));
        std::printf("aim: each ratio at most 1.5x\n");
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
