/*
 * Each test drives one RESTAction, created anew with its recording log, against a single-listener
 * test server that the fixture resets before the test. A test sets an endpoint and a body, runs a
 * verb through DoAction, Get or Post, and then checks the reply string, GetResponseCode,
 * GetLocation and the ErrorLine that Outcome makes of any thrown error. It also reads what the
 * server saw through its request log and counters. Faults posted to the server's control API make
 * it answer with given statuses or headers, delay, close or cut connections, or refuse "100
 * Continue". The table tests reuse one action across cases, so every case also shows that the
 * action still works after the previous outcome.
 */
#include "Pelta/RESTAction.h"
#include "Pelta/UnknownOutcomeException.h"

#include "Common/TemporaryDirectory.h"
#include "Unit/Pelta/PeltaTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using Orvik::Testing::ScopedEnvironment;
using Pelta::RESTAction;
using namespace Pelta::Test;

namespace {

// One listener is started per suite, so every URL built by Url reaches listener 0, the one that
// the down/up control requests switch.
class RESTActionTest : public ServerTest
{
protected:
    static void SetUpTestSuite() { StartServer(1); }

    // in_path is appended to the server's address as given; the empty default targets the root,
    // whose GET reply carries "cluster_name".
    std::string Url(const std::string& in_path = "") const
    {
        return "http://" + Server().Address() + in_path;
    }

    // Declared before m_action because members are built in declaration order, and m_action is
    // constructed from m_log.
    RecordingLog m_log;
    RESTAction m_action {m_log};
};

TEST_F(RESTActionTest, ErrorStatusesAndRedirectsComeBackAsRepliesWithoutFollowing)
{
    // Each case posts one reply fault and expects DoAction to return normally, with the fault's
    // status and body handed back as a reply.
    const struct
    {
        const char* fault;
        int verb;
        int status;
        // The reply text expected after the "kept:" prefix; an empty string for the bodiless 302.
        const char* body;
        // Only the 302 case expects a Location; the 301 with a lowercase "location" header and the
        // 200 with "X-Location" expect an empty one.
        const char* location;
    } cases[] = {
        {R"({"reply":{"status":404,"body":"{\"missing\":true}"}})", RESTAction::VERB_GET, 404,
         R"({"missing":true})", ""},
        {R"({"reply":{"status":500,"body":"{\"rowcount\":1}"}})", RESTAction::VERB_POST, 500,
         R"({"rowcount":1})", ""},
        {R"({"reply":{"status":302,"headers":[["Location","http://127.0.0.1:1/next"]]}})",
         RESTAction::VERB_GET, 302, "", "http://127.0.0.1:1/next"},
        {R"({"reply":{"status":301,"headers":[["location","http://127.0.0.1:1/lower"]],"body":"moved"}})",
         RESTAction::VERB_POST, 301, "moved", ""},
        {R"({"reply":{"status":200,"headers":[["X-Location","elsewhere"]],"body":"[]"}})",
         RESTAction::VERB_GET, 200, "[]", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // Resets between cases so that the request log, which ReadRequestLog returns since the
        // last reset, holds only this case's request.
        ASSERT_EQ(200, Server().Control("POST", "/reset").status);
        AddFault(Server(), c.fault);
        // POST cases go to "/_sql?types" with a statement body; GET cases go to the root with an
        // empty body.
        m_action.SetEndpoint(Url(c.verb == RESTAction::VERB_POST ? "/_sql?types" : ""));
        m_action.SetBody(c.verb == RESTAction::VERB_POST ? R"({"stmt":"select 1"})" : "");
        // Seeded with "kept:" to show that DoAction appends to the reply rather than replacing it:
        // the 404 case ends as kept:{"missing":true}.
        std::string reply = "kept:";
        EXPECT_EQ("ok", Outcome([&] { m_action.DoAction(c.verb, reply); }));
        EXPECT_EQ(std::string("kept:") + c.body, reply);
        EXPECT_EQ(c.status, m_action.GetResponseCode());
        EXPECT_EQ(c.location, m_action.GetLocation());
        EXPECT_EQ(1u, ReadRequestLog(Server()).size()) << "a redirect is not followed";
    }
}

TEST_F(RESTActionTest, ARefusedConnectionGivesLibcurlsTextAndStillLogsTheTiming)
{
    // With the listener down, the connection is refused and libcurl's own text becomes the
    // bracketed part of the error.
    ASSERT_EQ(200, Server().Control("POST", "/listeners/0/down").status);
    m_action.SetEndpoint(Url());
    std::string reply;
    EXPECT_EQ("PeltaAPIErr HY000 117 [Couldn't connect to server]",
              Outcome([&] { m_action.Get(reply); }));
    // Both timing lines are logged even though the request failed, one of each.
    EXPECT_EQ(1u, m_log.Matching("RESTAction::DoAction: Send REST request.").size());
    EXPECT_EQ(1u, m_log.Matching("RESTAction::DoAction: Received REST response in ").size());

    // The action stays usable.
    ASSERT_EQ(200, Server().Control("POST", "/listeners/0/up").status);
    // The endpoint is set again before the action is reused, as every other test does before each
    // request.
    m_action.SetEndpoint(Url());
    m_action.Get(reply);
    EXPECT_NE(std::string::npos, reply.find("\"cluster_name\""));
}

TEST_F(RESTActionTest, ATimeLimitLastsForOneActionOnly)
{
    // The 2 delay outlasts the limit of 1 set below; "times":2 delays the next GET as well.
    AddFault(Server(), R"({"method":"GET","delay":2,"times":2})");
    m_action.SetEndpoint(Url());
    m_action.SetTimeout(1);
    std::string reply;
    EXPECT_EQ("PeltaAPIErr HYT00 117 [Timeout was reached]", Outcome([&] { m_action.Get(reply); }));

    m_action.SetEndpoint(Url());
    reply.clear();
    // This second GET is also delayed by the fault, yet it succeeds because the time limit set
    // before the first action no longer applies.
    EXPECT_EQ("ok", Outcome([&] { m_action.Get(reply); }));
    EXPECT_NE(std::string::npos, reply.find("\"cluster_name\""));
}

TEST_F(RESTActionTest, OnlyAGetGoesOutAgainAndAnyOtherRequestLostAfterItWentOutMayHaveRun)
{
    // The expected ErrorLine texts shared by several cases.
    const char* const nothing = "PeltaSentRequestUnanswered 08S01 117 [Server returned nothing (no headers, no data)]";
    const char* const timeout = "PeltaAPIErr HYT00 117 [Timeout was reached]";
    const struct
    {
        const char* fault;
        int verb;
        // Passed to SetTimeout before each case; the cases that expect no timeout use 0.
        uint64_t timeLimit;
        const char* outcome;
        // How many requests the server logged for this case alone, counted from before.
        size_t sent;
        // Whether the error says that the server may have run the request.
        bool mayHaveRun;
    } cases[] = {
        // libcurl's own second try, on a new connection, is stopped before it sends.
        {R"({"method":"POST","close":true})", RESTAction::VERB_POST, 0, nothing, 1, true},
        {R"({"method":"POST","close":"after"})", RESTAction::VERB_POST, 0, nothing, 1, true},
        {R"({"close":true})", RESTAction::VERB_PUT, 0, nothing, 1, true},
        // The reason is the first try's: the refused second one does not tell why it failed.
        {R"({"method":"POST","close":"after","down":true})", RESTAction::VERB_POST, 0,
         nothing, 1, true},
        {R"({"close":true,"down":true})", RESTAction::VERB_PUT, 0, nothing, 1, true},
        {R"({"method":"POST","cut":true})", RESTAction::VERB_POST, 0,
         "PeltaSentRequestUnanswered 08S01 117 [Transferred a partial file]", 1, true},
        // A time limit keeps its own state, but the server still has the statement.
        {R"({"method":"POST","delay":2})", RESTAction::VERB_POST, 1, timeout, 1, true},
        // A GET changes nothing: libcurl may send it again.
        {R"({"method":"GET","close":true})", RESTAction::VERB_GET, 0, "ok", 2, false},
        {R"({"method":"GET","close":true,"times":2})", RESTAction::VERB_GET, 0,
         "PeltaAPIErr HY000 117 [Server returned nothing (no headers, no data)]", 2, false},
        {R"({"method":"GET","delay":2})", RESTAction::VERB_GET, 1, timeout, 1, false},
    };
    // The same action runs every case, so its state after each failure must not spoil the next
    // one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(200, Server().Control("POST", "/reset").status);
        // The request of the case goes on the connection this one leaves open.
        std::string reply;
        m_action.SetEndpoint(Url());
        m_action.Get(reply);
        AddFault(Server(), c.fault);
        // Taken after the warm-up GET so that the count at the end covers only the case's own
        // request or requests.
        const size_t before = ReadRequestLog(Server()).size();

        m_action.SetEndpoint(Url(c.verb == RESTAction::VERB_GET ? "" : "/_sql?types"));
        m_action.SetBody(c.verb == RESTAction::VERB_GET ? "" : R"({"stmt":"select 1"})");
        // Set in every case, so a limit from an earlier case never carries over.
        m_action.SetTimeout(c.timeLimit);
        bool mayHaveRun = false;
        // The inner catch only notes the exception type and rethrows, so Outcome still turns the
        // error into its ErrorLine.
        EXPECT_EQ(c.outcome, Outcome([&] {
                      try
                      {
                          m_action.DoAction(c.verb, reply);
                      }
                      catch (const Pelta::UnknownOutcomeException&)
                      {
                          mayHaveRun = true;
                          throw;
                      }
                  }));
        // Only UnknownOutcomeException sets the flag. For example, a GET whose connection closes
        // once is sent again and ends "ok" with 2 requests logged; with "times":2 both tries fail
        // and the error stays a plain PeltaAPIErr.
        EXPECT_EQ(c.mayHaveRun, mayHaveRun);
        EXPECT_EQ(c.sent, ReadRequestLog(Server()).size() - before);
        // Every case reached the server at least once, so no case counts as refused before
        // sending.
        EXPECT_FALSE(m_action.IsRefusedBeforeSending());
    }
}

TEST_F(RESTActionTest, ALargeBodyGoesOutOnceWithItsRequestToAServerThatRefusesToContinue)
{
    // Past 1 MiB libcurl would wait for "100 Continue" before the body, and after a 417 send
    // the request again.
    const std::string text(1536 * 1024, 'x');
    // The text is 1536 × 1024 = 1,572,864 characters, which is the length the POST's reply row
    // must show.
    const std::string body = R"j({"stmt":"select length(?)","args":[")j" + text + "\"]}";
    const struct
    {
        int verb;
        int status;
        const char* reply;
        const char* kind;
    } cases[] = {
        {RESTAction::VERB_POST, 200, R"("rows":[[1572864]])", "statement"},
        {RESTAction::VERB_PUT, 405, "method PUT not allowed", "other"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.verb);
        ASSERT_EQ(200, Server().Control("POST", "/reset").status);
        // Every request in this case meets a refused continue, so any second send of the request
        // would also show up in the log.
        AddFault(Server(), R"({"refuse_continue":true,"times":-1})");
        m_action.SetEndpoint(Url("/_sql?types"));
        m_action.SetBody(body);
        std::string reply;
        EXPECT_EQ("ok", Outcome([&] { m_action.DoAction(c.verb, reply); }));
        EXPECT_EQ(c.status, m_action.GetResponseCode());
        EXPECT_NE(std::string::npos, reply.find(c.reply)) << reply;
        const std::vector<LoggedRequest> requests = ReadRequestLog(Server());
        // Exactly one logged request shows that the body went out with the request and was not
        // sent again.
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(c.kind, requests[0].kind);
        // The log keeps the first MiB.
        EXPECT_TRUE(requests[0].body == body.substr(0, 1024 * 1024)) << requests[0].body.size();
    }
}

TEST_F(RESTActionTest, AConnectionTheServerClosedOrThatWasLongIdleIsReplacedBeforeTheRequest)
{
    std::string reply;
    // Each call sets the endpoint and body again and reports the Post through Outcome.
    const auto post = [&] {
        m_action.SetEndpoint(Url("/_sql?types"));
        m_action.SetBody(R"({"stmt":"select 1"})");
        return Outcome([&] { m_action.Post(reply); });
    };
    ASSERT_EQ("ok", post());
    // Switching the listener down and up drops the connection that the first post left open.
    ASSERT_EQ(200, Server().Control("POST", "/listeners/0/down").status);
    ASSERT_EQ(200, Server().Control("POST", "/listeners/0/up").status);
    EXPECT_EQ("ok", post());
    // The pause leaves the kept connection idle for 3.2 seconds before the third post.
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    EXPECT_EQ("ok", post());
    EXPECT_EQ(3u, ReadRequestLog(Server()).size());
    const std::string counters = Server().Control("GET", "/counters").body;
    // Three requests on three connections: each post after the drop and after the idle pause
    // opened a fresh connection instead of failing on the old one.
    EXPECT_NE(std::string::npos, counters.find("\"connections\": 3,")) << counters;
}

TEST_F(RESTActionTest, VerbsAndTheirRequests)
{
    std::string reply;
    m_action.SetEndpoint(Url("/thing"));
    m_action.SetBody("payload");
    // Verbs outside the known ones are rejected with the verb's number in the error, before
    // anything is sent, as the empty log just below shows.
    EXPECT_EQ("RESTAPIUnknownRequestType HY000 117 [4]", Outcome([&] { m_action.DoAction(4, reply); }));
    EXPECT_EQ("RESTAPIUnknownRequestType HY000 117 [-1]", Outcome([&] { m_action.DoAction(-1, reply); }));
    EXPECT_TRUE(ReadRequestLog(Server()).empty());

    m_action.SetEndpoint(Url("/thing"));
    m_action.SetBody("a=1");
    // For a GET, the body "a=1" becomes the query string: the server logs "/thing?a=1" with an
    // empty body.
    m_action.Get(reply);
    m_action.SetEndpoint(Url("/thing"));
    // The DELETE is sent with no new SetBody call, and its logged target carries no query.
    m_action.DoAction(RESTAction::VERB_DELETE, reply);
    m_action.SetEndpoint(Url("/thing"));
    m_action.SetBody("put body");
    m_action.DoAction(RESTAction::VERB_PUT, reply);
    m_action.SetEndpoint(Url("/_sql?types"));
    m_action.SetBody(R"({"stmt":"select 1"})");
    m_action.Post(reply);

    const std::vector<LoggedRequest> requests = ReadRequestLog(Server());
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ("GET /thing?a=1", requests[0].method + " " + requests[0].target);
    EXPECT_EQ("", requests[0].body);
    EXPECT_EQ("DELETE /thing", requests[1].method + " " + requests[1].target);
    EXPECT_EQ("PUT /thing put body", requests[2].method + " " + requests[2].target + " " + requests[2].body);
    EXPECT_EQ(R"(POST /_sql?types {"stmt":"select 1"})",
              requests[3].method + " " + requests[3].target + " " + requests[3].body);
}

TEST_F(RESTActionTest, EveryRequestCarriesTheHeaderLinesOnOneKeptAliveConnection)
{
    // The header is added once, before the loop, yet the Reset after each action does not drop it:
    // every request carries it exactly once.
    m_action.AddHeaderOption("User agent: orvik-odbc 01.00.00.1000");
    std::string reply;
    for (int i = 0; i < 3; ++i)
    {
        m_action.SetEndpoint(Url(i == 1 ? "/_sql?types" : ""));
        m_action.SetBody(i == 1 ? R"({"stmt":"select 1"})" : "");
        m_action.DoAction(i == 1 ? RESTAction::VERB_POST : RESTAction::VERB_GET, reply);
        m_action.Reset();
    }
    const std::vector<LoggedRequest> requests = ReadRequestLog(Server());
    ASSERT_EQ(3u, requests.size());
    for (const LoggedRequest& request : requests)
    {
        int found = 0;
        for (const std::string& line : request.headerLines)
        {
            found += line == "User agent: orvik-odbc 01.00.00.1000";
        }
        EXPECT_EQ(1, found) << request.method;
    }
    const std::string counters = Server().Control("GET", "/counters").body;
    // One connection in the counters shows that the three requests, and the Resets between them,
    // kept the same connection alive.
    EXPECT_NE(std::string::npos, counters.find("\"connections\": 1,")) << counters;
}

TEST_F(RESTActionTest, AProxyNamedByTheEnvironmentIsNotUsed)
{
    // Clearing both spellings of no_proxy keeps loopback addresses from being exempted by them.
    ScopedEnvironment noProxy("no_proxy", std::nullopt);
    ScopedEnvironment noProxyUpper("NO_PROXY", std::nullopt);
    // Both variables name a proxy that is not the test server; the one request in its log shows
    // the GET went directly.
    ScopedEnvironment httpProxy("http_proxy", std::string("http://127.0.0.1:1"));
    ScopedEnvironment allProxy("ALL_PROXY", std::string("http://127.0.0.1:1"));
    m_action.SetEndpoint(Url());
    std::string reply;
    EXPECT_EQ("ok", Outcome([&] { m_action.Get(reply); }));
    EXPECT_EQ(1u, ReadRequestLog(Server()).size());
}

} // namespace
