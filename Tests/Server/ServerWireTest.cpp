// The test server seen through libcurl, set up as the driver's HTTP transport sets it up: the
// same header line, keep-alive, GET for the probe and POST of the JSON body to /_sql?types.
// The replies must be the ones the server's own Python tests expect.

#include "Support/TestServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using Pelta::Test::TestServer;
using Pelta::Test::TestServerOptions;

namespace {

// The only header line the client adds to its requests; RequestLogHoldsTheBytesLibcurlSent expects
// it byte for byte in the server's raw log, right after libcurl's own Accept line.
const char* const UserAgentLine = "User agent: orvik-odbc 01.00.00.1000";

// libcurl write callback: appends each chunk of the reply to the std::string given as
// CURLOPT_WRITEDATA and returns the full byte count, since any other count makes libcurl end the
// transfer with a write error.
size_t Append(char* in_data, size_t in_size, size_t in_count, void* io_target)
{
    static_cast<std::string*>(io_target)->append(in_data, in_size * in_count);
    return in_size * in_count;
}

// The outcome of one request: the libcurl code, the HTTP status (0 when no reply arrived) and the
// reply body gathered by Append.
struct Exchange
{
    CURLcode result = CURLE_OK;
    long status = 0;
    std::string body;
};

// One easy handle reused for every request, with the driver's one extra header line.
class DriverLikeClient
{
public:
    // The header list lives as long as the handle, because CURLOPT_HTTPHEADER keeps a pointer to
    // the list rather than a copy of it.
    DriverLikeClient()
        : m_curl(curl_easy_init()), m_headers(curl_slist_append(nullptr, UserAgentLine))
    {
    }
    // Releases what the constructor made; copying is deleted so that no two clients free the same
    // handle and list.
    ~DriverLikeClient()
    {
        curl_slist_free_all(m_headers);
        curl_easy_cleanup(m_curl);
    }
    DriverLikeClient(const DriverLikeClient&) = delete;
    DriverLikeClient& operator=(const DriverLikeClient&) = delete;

    // A GET of the server root, which the probe test expects to answer with the node and cluster
    // names.
    Exchange Get(const std::string& in_server) { return Perform("http://" + in_server, nullptr); }

    // A POST of in_body to the statement endpoint.
    Exchange Post(const std::string& in_server, const std::string& in_body)
    {
        return Perform("http://" + in_server + "/_sql?types", &in_body);
    }

private:
    // curl_easy_reset clears the options of the previous request, such as POST mode and its body,
    // but keeps the handle's live connections. That is why every request of one client can share a
    // single kept-alive connection, which StatementsGetTheRepliesOfTheProtocol checks through the
    // server's counters.
    Exchange Perform(const std::string& in_url, const std::string* in_body)
    {
        Exchange exchange;
        curl_easy_reset(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_TCP_KEEPALIVE, 1L);
        // GET is set as the default here; when a body is given, CURLOPT_POST below switches the
        // method.
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 60L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Append);
        // WRITEDATA points at the local exchange, which is read only while curl_easy_perform runs
        // inside this call.
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &exchange.body);
        curl_easy_setopt(m_curl, CURLOPT_URL, in_url.c_str());
        if (in_body)
        {
            curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
            // POSTFIELDS does not copy the body, so in_body must stay alive until perform returns,
            // which holds here. libcurl's default Content-Type for such a body is
            // application/x-www-form-urlencoded, as the raw-log test expects.
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, in_body->data());
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, long(in_body->size()));
        }
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
        exchange.result = curl_easy_perform(m_curl);
        // The status is read even when perform failed; it stays 0 when no reply came, as in the
        // refused and faulted cases.
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &exchange.status);
        return exchange;
    }

    CURL* m_curl;
    curl_slist* m_headers;
};

// Stops a server through its control port, which no TestServer of this process owns.
void StopServer(const std::string& in_control)
{
    // Used only when a server outlived the process that started it: a POST of "{}" to /stop on its
    // control address.
    CURL* curl = curl_easy_init();
    const std::string url = "http://" + in_control + "/stop";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "{}");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_perform(curl);
    curl_easy_cleanup(curl);
}

// One server with two listeners serves the whole suite; each test gets a new client and a freshly
// reset server.
class ServerWire : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The global init runs before any handle exists, because m_client is built per test, after
        // SetUpTestSuite.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Two listeners, so that Address(1) exists for the log and listener tests; no sample data.
        s_server = new TestServer(TestServerOptions{2, false, {}});
    }
    static void TearDownTestSuite()
    {
        // Deleting the server closes its input and kills and reaps it.
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // ASSERT ends the test when the reset is refused, so no case runs on leftover state.
        ASSERT_EQ(200, s_server->Control("POST", "/reset", R"~({"data": true})~").status);
    }

    static TestServer* s_server;
    DriverLikeClient m_client;
};

TestServer* ServerWire::s_server = nullptr;

TEST_F(ServerWire, ProbeAnswersWithClusterNameAndVersion)
{
    const Exchange probe = m_client.Get(s_server->Address());
    ASSERT_EQ(CURLE_OK, probe.result);
    EXPECT_EQ(200, probe.status);
    EXPECT_EQ(R"~({"name":"node-0","cluster_name":"test-cluster","version":{"number":"1.0.0"}})~",
              probe.body);
}

TEST_F(ServerWire, StatementsGetTheRepliesOfTheProtocol)
{
    struct Case
    {
        const char* request;
        long status;
        const char* reply;
    };
    // The order matters: the create makes t, the inserts fill it, and the select reads back what
    // they wrote. The second create of t gets 409 only because the first ran. In the bulk insert,
    // the second row repeats key 1, so its rowcount is -2 while the first row's is 1. The name
    // sent as "a\/b \"q\"" comes back as "a/b \"q\"", with the escaped slash decoded.
    const Case cases[] = {
        {R"~({"stmt":"select 1"})~", 200, R"~({"cols":["1"],"col_types":[9],"rows":[[1]],"rowcount":1})~"},
        {R"~({"stmt":"create table t (id integer primary key, name string, at timestamp, ok boolean)"})~",
         200, R"~({"rowcount":1})~"},
        {R"~({"stmt":"insert into t values (?, ?, ?, ?)", "args":[1, "a\/b \"q\"", -1, true]})~",
         200, R"~({"cols":[],"col_types":[],"rows":[],"rowcount":1})~"},
        {R"~({"stmt":"insert into t values (?, ?, ?, ?)", "bulk_args":[[2, null, 0, false], [1, "dup", 0, true]]})~",
         200, R"~({"results":[{"rowcount":1},{"rowcount":-2}]})~"},
        {R"~({"stmt":"select * from t order by id"})~", 200,
         R"~({"cols":["id","name","at","ok"],"col_types":[9,4,11,3],)~"
         R"~("rows":[[1,"a/b \"q\"",-1,true],[2,null,0,false]],"rowcount":2})~"},
        {R"~({"stmt":"select * from (select name from t where id = ?) limit 0", "args":[null]})~", 200,
         R"~({"cols":["name"],"col_types":[4],"rows":[],"rowcount":0})~"},
        {R"~({"stmt":"select * from missing"})~", 404,
         R"~({"error":{"code":4041,"message":"no such table: missing"}})~"},
        {R"~({"stmt":"select nope from t"})~", 404,
         R"~({"error":{"code":4043,"message":"no such column: nope"}})~"},
        {R"~({"stmt":"create table t (a integer)"})~", 409,
         R"~({"error":{"code":4093,"message":"table t already exists"}})~"},
        {R"~({"stmt":"select * from information_schema.schemata"})~", 200,
         R"~({"cols":["schema_name"],"col_types":[4],)~"
         R"~("rows":[["information_schema"],["main"],["sys"]],"rowcount":3})~"},
    };
    // SCOPED_TRACE names the failing request. ASSERT on the transport result stops at the first
    // broken case, because later cases depend on earlier ones.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        const Exchange exchange = m_client.Post(s_server->Address(), c.request);
        ASSERT_EQ(CURLE_OK, exchange.result);
        EXPECT_EQ(c.status, exchange.status);
        EXPECT_EQ(c.reply, exchange.body);
    }
    // One handle, one kept-alive connection for all of them.
    const std::string counters = s_server->Control("GET", "/counters").body;
    // The match includes the comma, so a count of 10 or more does not pass as 1.
    EXPECT_NE(std::string::npos, counters.find("\"connections\": 1,")) << counters;
}

TEST_F(ServerWire, RequestLogHoldsTheBytesLibcurlSent)
{
    // Listener 1 is used here, so the expected Host line must name its port.
    ASSERT_EQ(CURLE_OK, m_client.Post(s_server->Address(1), R"~({"stmt":"select 1"})~").result);
    // Content-Length is 19, the byte count of {"stmt":"select 1"}: the braces 2, "stmt" 6, the
    // colon 1, "select 1" 10.
    const std::string expected = "POST /_sql?types HTTP/1.1\r\n"
                                 "Host: " + s_server->Address(1) + "\r\n"
                                 "Accept: */*\r\n" +
                                 std::string(UserAgentLine) + "\r\n"
                                 "Content-Length: 19\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\n"
                                 "\r\n"
                                 R"~({"stmt":"select 1"})~";
    EXPECT_EQ(expected, s_server->Control("GET", "/log/-1/raw").body);
}

TEST_F(ServerWire, TwoMebibyteBodyIsAnsweredThroughExpectContinue)
{
    // 2 * 1024 * 1024 = 2097152 characters, the length the reply must report. A body this large
    // makes libcurl send Expect: 100-continue before the body, and the log search below checks for
    // it.
    const std::string text(2 * 1024 * 1024, 'x');
    const Exchange exchange = m_client.Post(
        s_server->Address(), R"~({"stmt":"select length(?)", "args":[")~" + text + "\"]}");
    ASSERT_EQ(CURLE_OK, exchange.result);
    EXPECT_EQ(R"~({"cols":["length(?)"],"col_types":[9],"rows":[[2097152]],"rowcount":1})~",
              exchange.body);
    const std::string log = s_server->Control("GET", "/log?body_limit=0").body;
    EXPECT_NE(std::string::npos, log.find("\"Expect: 100-continue\"")) << log;
    EXPECT_NE(std::string::npos, log.find("\"continue\": true")) << log;
}

TEST_F(ServerWire, ListenerDownRefusesUntilItIsUpAgain)
{
    // While listener 1 is down, connecting to it is refused while listener 0 still answers. After
    // it is up again, the probe names node-1, so the same listener came back.
    ASSERT_EQ(200, s_server->Control("POST", "/listeners/1/down").status);
    const Exchange refused = m_client.Get(s_server->Address(1));
    EXPECT_EQ(CURLE_COULDNT_CONNECT, refused.result);
    EXPECT_EQ(CURLE_OK, m_client.Get(s_server->Address(0)).result);
    ASSERT_EQ(200, s_server->Control("POST", "/listeners/1/up").status);
    const Exchange probe = m_client.Get(s_server->Address(1));
    EXPECT_EQ(CURLE_OK, probe.result);
    EXPECT_NE(std::string::npos, probe.body.find("\"node-1\""));
}

TEST_F(ServerWire, InjectedConnectionFaultsReachTheClientAsTransportErrors)
{
    struct Case
    {
        const char* fault;
        CURLcode result;
    };
    const Case cases[] = {
        {R"~({"method": "POST", "close": true, "times": 2})~", CURLE_GOT_NOTHING},
        {R"~({"method": "POST", "cut": true})~", CURLE_PARTIAL_FILE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // A new client each time: libcurl retries once on a reused connection that closes
        // before any reply, which a fresh connection does not do.
        DriverLikeClient client;
        // ASSERT stops the case when the server does not accept the fault.
        ASSERT_EQ(200, s_server->Control("POST", "/faults", c.fault).status);
        EXPECT_EQ(c.result, client.Post(s_server->Address(), R"~({"stmt":"select 1"})~").result);
        // Clears the fault so the next case starts without it; the reply is not checked.
        s_server->Control("POST", "/faults/clear");
    }
}

TEST(TestServerLauncher, ReportsDistinctPortsAndIsGoneAfterStop)
{
    // Three listeners with sample data. Servers must join the addresses with commas, in listener
    // order.
    TestServer server(TestServerOptions{3, true, {}});
    ASSERT_EQ(3u, server.Ports().size());
    EXPECT_NE(server.Port(0), server.Port(1));
    EXPECT_NE(server.Port(1), server.Port(2));
    EXPECT_EQ(server.Address(0) + "," + server.Address(1) + "," + server.Address(2),
              server.Servers());
    const std::string tables = server.Control("POST", "/sql",
        R"~({"stmt": "select count(*) from information_schema.tables where table_name like 'sample%'"})~").body;
    EXPECT_EQ(R"~({"cols":["count(*)"],"col_types":[10],"rows":[[16]],"rowcount":1})~", tables);

    // After Stop, the listener refuses connections, and Control throws because libcurl cannot
    // connect.
    server.Stop();
    DriverLikeClient client;
    EXPECT_EQ(CURLE_COULDNT_CONNECT, client.Get(server.Address(0)).result);
    EXPECT_THROW(server.Control("GET", "/status"), std::runtime_error);
}

TEST(TestServerLauncher, OutlivesTheThreadThatStartedIt)
{
    // A fixture may start its server on first use, which can be on a worker thread.
    std::unique_ptr<TestServer> server;
    // The thread is joined before the server is used, so the server must still answer after the
    // thread that started it has ended.
    std::thread([&server] { server = std::make_unique<TestServer>(); }).join();
    EXPECT_EQ(200, server->Control("GET", "/status").status);
}

TEST(TestServerLauncher, EndsWithTheProcessThatStartedItEvenOneKilledOutright)
{
    // No destructor runs in a killed process: the system closes its end of the server's input.
    int portPipe[2];
    ASSERT_EQ(0, pipe(portPipe));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child starts a server, writes its control address and kills itself with SIGKILL, so no
    // destructor runs. _exit(1) is reached only when the server did not start or the write came up
    // short; the parent sees this as a status other than SIGKILL.
    if (child == 0)
    {
        close(portPipe[0]);
        try
        {
            TestServer server;
            const std::string address = "127.0.0.1:" + std::to_string(server.ControlPort());
            if (write(portPipe[1], address.data(), address.size()) == ssize_t(address.size()))
                raise(SIGKILL);
        }
        catch (...)
        {
        }
        _exit(1);
    }
    // With the write end closed here, read returns 0 instead of blocking when the child ends
    // without writing.
    close(portPipe[1]);
    char buffer[64];
    const ssize_t length = read(portPipe[0], buffer, sizeof buffer);
    close(portPipe[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not start the server";
    const std::string control(buffer, size_t(std::max<ssize_t>(length, 0)));

    // The bound only keeps a failure finite: the server ends within moments.
    DriverLikeClient client;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 20 ms until the connection is refused or 30 seconds pass.
    while (client.Get(control).result != CURLE_COULDNT_CONNECT && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool isGone = client.Get(control).result == CURLE_COULDNT_CONNECT;
    // A server that is still alive is stopped through its control port, so it does not outlast the
    // test.
    if (!isGone)
        StopServer(control);
    EXPECT_TRUE(isGone) << "the server outlived the process that started it";
}

} // namespace
