// Fetching a large result as applications do: a canned reply of 1,000,000 rows of six columns
// (integer, long, double, string of 20 characters, timestamp, boolean) read through unixODBC's
// Driver Manager and the driver, once with bound row arrays of 1,000 rows and once with
// SQLGetData per cell, beside a bare libcurl POST with a RapidJSON parse and walk of the same
// reply. Each reader runs in a fresh process of this program, so that its time and its peak of
// resident memory are its own, and reads the result twice there: "cold" is the first statement
// of the process, "warm" the second. The rounds alternate between the three readers.
//
// Usage: OdbcFetchBench [rows] [rounds]

#include "BareHttp.h"
#include "FreshProcess.h"
#include "OdbcClient.h"
#include "Support/TestServer.h"

#include <rapidjson/document.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bench::Check;
using Bench::Fail;
using Bench::OdbcStatement;
using Clock = std::chrono::steady_clock;

// The text the canned reply is registered for in main; every reader sends this same text, so the
// server answers each of them with the generated rows.
constexpr char STATEMENT[] = "select * from bench";
// Rows per SQLFetch in the bound reader: 1,000,000 rows take 1,000 fetches.
constexpr SQLULEN ROW_ARRAY_SIZE = 1000;
// Room for the 20-character text column of single-byte characters plus its terminator; it is also
// the stride between elements of the bound text array.
constexpr SQLLEN TEXT_SIZE = 32;

// What every reader adds up, so that none can skip a cell and all must agree.
struct Totals
{
    long long integers = 0;
    long long longs = 0;
    double doubles = 0;
    long long textBytes = 0;
    long long seconds = 0;
    long long trues = 0;
    // Counted so that a reader that stops early disagrees even where its other sums might happen
    // to match.
    long long rows = 0;
};

// Resident memory of this process in bytes: now (VmRSS) or its peak (VmHWM).
long long ReadMemory(const char* in_field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(in_field);
    while (std::getline(status, line))
    {
        if (line.compare(0, length, in_field) == 0)
        {
            return std::atoll(line.c_str() + length) * 1024;
        }
    }
    return 0;
}

// Only the seconds within the minute (0 to 59) are added, because that is all the bare reader
// derives from the reply's number.
void AddTimestamp(Totals& io_totals, const SQL_TIMESTAMP_STRUCT& in_value)
{
    io_totals.seconds += in_value.second;
}

Totals ReadBound(OdbcStatement& io_odbc)
{
    // Column-wise binding, the default row bind type: one array per column, with element i of each
    // array holding row i of the block. It is about 117 KB, so it lives in a vector on the heap
    // rather than on the stack.
    struct Columns
    {
        SQLINTEGER integers[ROW_ARRAY_SIZE];
        SQLBIGINT longs[ROW_ARRAY_SIZE];
        double doubles[ROW_ARRAY_SIZE];
        char texts[ROW_ARRAY_SIZE][TEXT_SIZE];
        SQL_TIMESTAMP_STRUCT timestamps[ROW_ARRAY_SIZE];
        unsigned char bits[ROW_ARRAY_SIZE];
        // One length or indicator array per column; for the text column it holds the byte length
        // without the terminator.
        SQLLEN indicators[6][ROW_ARRAY_SIZE];
    };
    std::vector<Columns> storage(1);
    Columns& c = storage[0];
    SQLULEN fetched = 0;
    const SQLHSTMT s = io_odbc.statement;
    // Both attributes are set before the execution. SQLFetch writes into fetched the rows of each
    // block, so 1,500 rows give blocks of 1,000 and 500.
    Check(SQLSetStmtAttr(s, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(ROW_ARRAY_SIZE), 0), "row array",
          SQL_HANDLE_STMT, s);
    Check(SQLSetStmtAttr(s, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), "rows fetched", SQL_HANDLE_STMT, s);
    io_odbc.Execute(STATEMENT);
    Check(SQLBindCol(s, 1, SQL_C_SLONG, c.integers, sizeof c.integers[0], c.indicators[0]), "bind", SQL_HANDLE_STMT, s);
    Check(SQLBindCol(s, 2, SQL_C_SBIGINT, c.longs, sizeof c.longs[0], c.indicators[1]), "bind", SQL_HANDLE_STMT, s);
    Check(SQLBindCol(s, 3, SQL_C_DOUBLE, c.doubles, sizeof c.doubles[0], c.indicators[2]), "bind", SQL_HANDLE_STMT, s);
    // With column-wise binding, TEXT_SIZE tells the driver where each next text element starts
    // within texts.
    Check(SQLBindCol(s, 4, SQL_C_CHAR, c.texts, TEXT_SIZE, c.indicators[3]), "bind", SQL_HANDLE_STMT, s);
    Check(SQLBindCol(s, 5, SQL_C_TYPE_TIMESTAMP, c.timestamps, sizeof c.timestamps[0], c.indicators[4]), "bind",
          SQL_HANDLE_STMT, s);
    Check(SQLBindCol(s, 6, SQL_C_BIT, c.bits, 1, c.indicators[5]), "bind", SQL_HANDLE_STMT, s);
    Totals totals;
    SQLRETURN result;
    // Runs until SQL_NO_DATA; any other result, including a failure, goes through Check before the
    // block is summed.
    while ((result = SQLFetch(s)) != SQL_NO_DATA)
    {
        Check(result, "SQLFetch", SQL_HANDLE_STMT, s);
        for (SQLULEN row = 0; row < fetched; ++row)
        {
            totals.integers += c.integers[row];
            totals.longs += c.longs[row];
            totals.doubles += c.doubles[row];
            // Adds the length the driver reports rather than a strlen of the buffer, so it matches
            // the bare reader's string lengths.
            totals.textBytes += c.indicators[3][row];
            AddTimestamp(totals, c.timestamps[row]);
            totals.trues += c.bits[row];
        }
        totals.rows += static_cast<long long>(fetched);
    }
    return totals;
}

// No columns are bound: each row is fetched alone and its six cells are read with SQLGetData, in
// increasing column order.
Totals ReadCellByCell(OdbcStatement& io_odbc)
{
    const SQLHSTMT s = io_odbc.statement;
    io_odbc.Execute(STATEMENT);
    Totals totals;
    SQLRETURN result;
    while ((result = SQLFetch(s)) != SQL_NO_DATA)
    {
        Check(result, "SQLFetch", SQL_HANDLE_STMT, s);
        SQLINTEGER integer = 0;
        SQLBIGINT longValue = 0;
        double doubleValue = 0;
        char text[TEXT_SIZE];
        SQL_TIMESTAMP_STRUCT timestamp{};
        unsigned char bit = 0;
        // One indicator is shared by the columns whose indicators are not used; the text column
        // has its own, because its length is summed.
        SQLLEN indicator = 0;
        SQLLEN textLength = 0;
        Check(SQLGetData(s, 1, SQL_C_SLONG, &integer, 0, &indicator), "SQLGetData", SQL_HANDLE_STMT, s);
        Check(SQLGetData(s, 2, SQL_C_SBIGINT, &longValue, 0, &indicator), "SQLGetData", SQL_HANDLE_STMT, s);
        Check(SQLGetData(s, 3, SQL_C_DOUBLE, &doubleValue, 0, &indicator), "SQLGetData", SQL_HANDLE_STMT, s);
        Check(SQLGetData(s, 4, SQL_C_CHAR, text, TEXT_SIZE, &textLength), "SQLGetData", SQL_HANDLE_STMT, s);
        Check(SQLGetData(s, 5, SQL_C_TYPE_TIMESTAMP, &timestamp, 0, &indicator), "SQLGetData", SQL_HANDLE_STMT, s);
        Check(SQLGetData(s, 6, SQL_C_BIT, &bit, 0, &indicator), "SQLGetData", SQL_HANDLE_STMT, s);
        totals.integers += integer;
        totals.longs += longValue;
        totals.doubles += doubleValue;
        totals.textBytes += textLength;
        AddTimestamp(totals, timestamp);
        totals.trues += bit;
        ++totals.rows;
    }
    return totals;
}

// The least a client can do: POST the statement, parse the reply into a document, walk it.
Totals ReadBare(const std::string& in_url)
{
    // No "generate" member, so the server replies with the canned rows registered for this
    // statement.
    const std::string body = std::string("{\"stmt\":\"") + STATEMENT + "\"}";
    std::string reply;
    const bool isPosted = Bench::PostOnce(in_url, body, reply);
    rapidjson::Document document;
    document.Parse(reply.c_str());
    if (!isPosted || !document.IsObject() || !document.HasMember("rows"))
    {
        Fail("the bare request");
    }
    Totals totals;
    for (const rapidjson::Value& row : document["rows"].GetArray())
    {
        totals.integers += row[0].GetInt();
        totals.longs += row[1].GetInt64();
        totals.doubles += row[2].GetDouble();
        totals.textBytes += row[3].GetStringLength();
        // Turns the number into seconds within the minute, as AddTimestamp sums them: 125000 /
        // 1000 = 125, and 125 % 60 = 5.
        totals.seconds += row[4].GetInt64() / 1000 % 60;
        totals.trues += row[5].GetBool() ? 1 : 0;
        ++totals.rows;
    }
    return totals;
}

/// A child's work: the same reading twice, then one line "cold-seconds warm-seconds
/// peak-bytes totals...".
int RunChild(const std::string& in_mode, const std::string& in_target)
{
    // The setup before the baseline is taken, curl_global_init or the ODBC connection, is excluded
    // from both the timings and the peak.
    Totals totals;
    long long before = 0;
    double seconds[2] = {};
    std::unique_ptr<OdbcStatement> odbc;
    if (in_mode == "bare")
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    else
    {
        odbc = std::make_unique<OdbcStatement>(in_target);
    }
    before = ReadMemory("VmRSS:");
    // The first pass is the cold reading and the second the warm one; the totals of the second
    // pass are the ones reported.
    for (double& time : seconds)
    {
        const Clock::time_point start = Clock::now();
        if (odbc == nullptr)
        {
            totals = ReadBare(in_target);
        }
        else
        {
            totals = in_mode == "bound" ? ReadBound(*odbc) : ReadCellByCell(*odbc);
            // Close runs inside the timed span, after each ODBC reading and before the next
            // execution on the same statement.
            odbc->Close();
        }
        time = std::chrono::duration<double>(Clock::now() - start).count();
    }
    // %.17g prints the double sum exactly enough that the parent can compare the readers' totals
    // as text.
    std::printf("%.6f %.6f %lld %lld %lld %lld %.17g %lld %lld %lld\n", seconds[0], seconds[1],
                ReadMemory("VmHWM:") - before, totals.rows, totals.integers, totals.longs, totals.doubles,
                totals.textBytes, totals.seconds, totals.trues);
    return 0;
}

// What the parent reads back from one child; the totals stay text and are compared as strings.
struct Run
{
    double cold = 0;
    double warm = 0;
    long long peakBytes = 0;
    std::string totals;
};

/// Runs this program again for one reading and reads its line.
Run RunFresh(const char* in_mode, const std::string& in_target)
{
    // RunSelf ends the run if the child cannot start or exits nonzero. The child sees four
    // arguments, which main routes to RunChild.
    const std::string line = Bench::RunSelf({"OdbcFetchBench", "--child", in_mode, in_target});
    if (line.empty())
    {
        std::fprintf(stderr, "the %s reading failed\n", in_mode);
        std::exit(1);
    }
    Run run;
    char* rest = nullptr;
    // Parses the line field by field with strtod and strtoll: "0.81 0.70 52428800 1000000 …" gives
    // cold 0.81, warm 0.70 and peak 52428800 bytes. The rest, leading space included, is kept as
    // the totals, and its form is the same for every reader.
    run.cold = std::strtod(line.c_str(), &rest);
    run.warm = std::strtod(rest, &rest);
    run.peakBytes = std::strtoll(rest, &rest, 10);
    run.totals = rest;
    return run;
}

// Sorts a copy. With an even count it takes the upper middle value: for 4 values, index 2. There
// is always at least one value, because rounds is at least 1.
double Median(std::vector<double> in_values)
{
    std::sort(in_values.begin(), in_values.end());
    return in_values[in_values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // A child takes this branch before anything else, so it starts no server of its own.
    if (argc == 4 && std::string(argv[1]) == "--child")
    {
        return RunChild(argv[2], argv[3]);
    }
    // Zero, negative and non-numeric arguments are raised to 1.
    const long long rows = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 1000000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    Pelta::Test::TestServerOptions options;
    options.extraArguments = {"--log-limit", "1"};
    Pelta::Test::TestServer server(options);
    const std::string canned = std::string("{\"stmt\":\"") + STATEMENT + "\",\"generate\":{\"rows\":" + std::to_string(rows)
                               + ",\"types\":[\"integer\",\"long\",\"double\",\"string(20)\",\"timestamp\",\"boolean\"]}}";
    const Pelta::Test::ControlReply reply = server.Control("POST", "/canned", canned);
    // The byte count is parsed from after the first ':' of the reply body. With no ':', find
    // returns npos, npos + 1 wraps to 0, and atoll of the leading '{' gives 0, which takes the
    // refusal branch.
    const long long replyBytes = std::atoll(reply.body.c_str() + reply.body.find(':') + 1);
    if (reply.status != 200 || replyBytes <= 0)
    {
        std::fprintf(stderr, "the server refused the canned reply: %s\n", reply.body.c_str());
        return 1;
    }
    // Set before the children are spawned: they inherit this environment through RunSelf, so their
    // local requests skip any proxy.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    const std::string connectionString = std::string("DRIVER=") + PELTA_LIBRARY + ";Servers=" + server.Address();
    const std::string url = "http://" + server.Address() + "/_sql?types";

    const char* const modes[] = {"bare", "bound", "getdata"};
    const char* const labels[] = {"bare libcurl + RapidJSON parse and walk", "ODBC, bound row arrays of 1,000 rows",
                                  "ODBC, SQLGetData per cell"};
    std::vector<double> colds[3];
    std::vector<double> warms[3];
    long long peaks[3] = {};
    std::string totals[3];
    // Each round runs all three readers in turn, so drift in the machine's load spreads over them
    // evenly.
    for (int round = 0; round < rounds; ++round)
    {
        for (int mode = 0; mode < 3; ++mode)
        {
            const Run run = RunFresh(modes[mode], mode == 0 ? url : connectionString);
            colds[mode].push_back(run.cold);
            warms[mode].push_back(run.warm);
            peaks[mode] = std::max(peaks[mode], run.peakBytes);
            totals[mode] = run.totals;
        }
        // Each round's totals are checked against the bare reader's, so a disagreement stops the
        // run before any medians are printed.
        if (totals[1] != totals[0] || totals[2] != totals[0])
        {
            std::fprintf(stderr, "the readers disagree on the values:\n  %s\n  %s\n  %s\n", totals[0].c_str(),
                         totals[1].c_str(), totals[2].c_str());
            return 1;
        }
    }

    const double megabyte = 1024.0 * 1024.0;
    double cold[3];
    double warm[3];
    for (int mode = 0; mode < 3; ++mode)
    {
        cold[mode] = Median(colds[mode]);
        warm[mode] = Median(warms[mode]);
    }
    std::printf("fetch of %lld rows x 6 columns through unixODBC, reply %.1f MiB, %d rounds, a fresh process each; "
                "medians, cold = first statement of the process, warm = second\n",
                rows, replyBytes / megabyte, rounds);
    for (int mode = 0; mode < 3; ++mode)
    {
        // The ratios are against the bare reader (mode 0), and the peak is shown in MiB and as a
        // multiple of the reply's size.
        std::printf("  %-40s cold %7.3f s (%5.2f x bare)  warm %7.3f s (%5.2f x bare)  peak %7.1f MiB = %.2f x the reply\n",
                    labels[mode], cold[mode], cold[mode] / cold[0], warm[mode], warm[mode] / warm[0],
                    peaks[mode] / megabyte, static_cast<double>(peaks[mode]) / replyBytes);
    }
    // Compares the two ODBC readers directly, against the aim printed on the next line.
    std::printf("  SQLGetData per cell: cold %.2f x, warm %.2f x the bound arrays\n", cold[2] / cold[1], warm[2] / warm[1]);
    std::printf("  aims: bound arrays within 1.5 x the bare time cold, SQLGetData within 1.6 x the bound arrays, "
                "peak memory within 2 x the reply\n");
    return 0;
}
