// Preparing and executing: markers, the text the server receives, selects and other
// statements, the column probe and its fallbacks, parameter sets with their statuses, and the
// parameters the server cannot take.

#include "DSI/StatementPropertyKey.h"
#include "Pelta/PeltaDataEngine.h"
#include "Pelta/PeltaQueryExecutor.h"
#include "Support/AttributeData.h"

#include "Unit/Pelta/BackEndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvik::Support::Variant;
using namespace Pelta::Test;

namespace {

class PeltaQueryExecutorTest : public BackEndTest
{
protected:
    static void SetUpTestSuite() { StartServer(1); }

    // Each test starts with table t(a integer, b string) and an empty log, so Requests() shows
    // only what the test itself sent.
    void SetUp() override
    {
        BackEndTest::SetUp();
        Connect();
        ServerSql("create table t (a integer, b string)");
        // The log is cleared after the create, so the setup's own request does not appear.
        ClearRequestLog();
    }

    // "kind body" of each logged request.
    std::vector<std::string> Requests()
    {
        std::vector<std::string> requests;
        for (const LoggedRequest& request : ReadRequestLog(Server()))
        {
            requests.push_back(request.kind + " " + request.body);
        }
        return requests;
    }

    static Orvik::DSI::IResult& Result(Orvik::DSI::IQueryExecutor& in_executor)
    {
        // The current result is dereferenced without a check; every caller expects one to exist.
        return *in_executor.GetResults().GetCurrentResult();
    }

    static std::string RowCount(Orvik::DSI::IQueryExecutor& in_executor)
    {
        Orvik::DSI::IResult& result = Result(in_executor);
        // A row-count result gives, for example, "count 1". Any other result gives just "rows",
        // and the caller then reads the rows.
        return result.GetResultType() == Orvik::DSI::DSI_ROW_COUNT ? "count " + std::to_string(result.GetRowCount())
                                                                   : "rows";
    }
};

// Markers are counted outside quotes and comments. Single and double quotes each close only their
// own kind, a doubled single quote stays inside, and a backslash escapes nothing, so 'a\' closes
// at its second quote. A quote never closed makes the whole count 0, while an unclosed comment
// just runs to the end and keeps the markers before it.
TEST(PeltaDataEngine, MarkersOutsideQuotesAndCommentsAreCountedAndAnUnclosedQuoteCountsNone)
{
    const struct
    {
        const char16_t* text;
        uint32_t markers;
    } cases[] = {
        {u"select 1", 0},
        {u"select ?", 1},
        {u"insert into t values (?, ?, ?)", 3},
        {u"select '?' , \"?\"", 0},
        {u"select ? , '?' , ?", 2},
        {u"select 'it''s' , ?", 1},
        {u"select ? , ? , 'unclosed ?", 0},
        {u"select \"a'b\" , ?", 1},
        {u"select 'a\\' , ?", 1},
        // A comment holds neither markers nor quotes: "--" to the end of its line, "/*" to "*/".
        {u"select 1 as x -- why?", 0},
        {u"select 1 as x /* what? */", 0},
        {u"/* ? */ select ? as p", 1},
        {u"-- don't\nselect ? as p", 1},
        {u"select ? as p -- it's", 1},
        {u"select ? -- ?\n, ?", 2},
        {u"select ? /* a\n? */ , ?", 2},
        {u"select ? /*/ ? */ , ?", 2},
        {u"select ? /* \"?\" -- ?\n*/ , ?", 2},
        {u"select ?-? , ?/? , ?*?", 6},
        {u"select 'it''s' -- ?\n, ?", 1},
        // Comment openers inside quotes open nothing.
        {u"select '--?' , \"/*?\" , ?", 1},
        // A comment never closed runs to the end of the text; a quote never closed still counts none.
        {u"select ? /* unclosed ?", 1},
        {u"select ? -", 1},
        {u"select ? /", 1},
        {u"select ? /* x */ 'unclosed", 0},
        {u"", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.markers, Pelta::PeltaDataEngine::CountParameterMarkers(c.text))
            << Orvik::Support::orvik_wstring(c.text).GetAsUTF8();
    }
}

// Each text is prepared without parameters and run once. Exactly one statement request must be
// logged, carrying the text without its leading and trailing whitespace. Results with columns are
// read as rows, the rest as a row count, with -1 for the creates and drops.
TEST_F(PeltaQueryExecutorTest, DirectTextsAreSentOnceAsTheyStandAndEveryReplyWithColumnsGivesItsRows)
{
    ServerSql("insert into t values (1, 'x'), (2, 'y')");
    const struct
    {
        const char16_t* sql;
        const char* body;
        const char* outcome;
    } cases[] = {
        {u"SELECT a FROM t ORDER BY a", R"j({"stmt":"SELECT a FROM t ORDER BY a"})j", "rows 1 2"},
        {u" \n\t select a from t where b = 'x'\n", R"j({"stmt":"select a from t where b = 'x'"})j", "rows 1"},
        // Rows whatever the text begins with.
        {u"with x as (select a from t) select a from x order by a",
         R"j({"stmt":"with x as (select a from t) select a from x order by a"})j", "rows 1 2"},
        {u"/* first */ select a from t order by a", R"j({"stmt":"\/* first *\/ select a from t order by a"})j", "rows 1 2"},
        {u"-- note\nselect 1", R"j({"stmt":"-- note\nselect 1"})j", "rows 1"},
        {u"values (3), (4)", R"j({"stmt":"values (3), (4)"})j", "rows 3 4"},
        // A reply without columns is a row count.
        {u"update t set b = 'z' where a = 2", R"j({"stmt":"update t set b = 'z' where a = 2"})j", "count 1"},
        {u"/* all */ delete from t where a > 5", R"j({"stmt":"\/* all *\/ delete from t where a > 5"})j", "count 0"},
        {u"CREATE TABLE u (c long)", R"j({"stmt":"CREATE TABLE u (c long)"})j", "count -1"},
        {u"drop table u", R"j({"stmt":"drop table u"})j", "count -1"},
        {u"-- again\n/* it's */ create table u (c long)", R"j({"stmt":"-- again\n\/* it's *\/ create table u (c long)"})j", "count -1"},
        {u"/**/drop table u", R"j({"stmt":"\/**\/drop table u"})j", "count -1"},
    };
    for (const auto& c : cases)
    {
        ClearRequestLog();
        std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Engine(true)->Prepare(c.sql);
        // Before it runs, the statement has no columns. Since only the statement request is
        // logged, preparing sent nothing.
        EXPECT_TRUE(DescribeColumns(Result(*executor)).empty()) << c.body;
        // These texts have no markers, so one empty collection serves as every set argument.
        TestParameterSets none;
        ASSERT_EQ("ok", Outcome([&] { executor->Execute(nullptr, none, none, none); })) << c.body;
        std::string outcome = RowCount(*executor);
        // A row-count result reads no rows, so the outcome stays, for example, "count 1".
        for (const std::string& row : outcome == "rows" ? ReadRows(Result(*executor)) : std::vector<std::string>())
        {
            outcome += " " + row;
        }
        EXPECT_EQ(c.outcome, outcome) << c.body;
        EXPECT_EQ(std::vector<std::string>{std::string("statement ") + c.body}, Requests());
    }
}

TEST_F(PeltaQueryExecutorTest, LineEndsQuotesAndBackslashesInLiteralsReachTheServerUnchanged)
{
    // The literal holds a double quote, a backslash, a slash, a newline and a tab. The body
    // escapes each of them, and the row read back has them raw again.
    std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Run(u"select 'a\"b\\c/d\n\te' as v");
    EXPECT_EQ(std::string(R"j({"stmt":"select 'a\"b\\c\/d\n\te' as v"})j"), LastRawBody(Server()));
    EXPECT_EQ(std::vector<std::string>{"a\"b\\c/d\n\te"}, ReadRows(Result(*executor)));
}

// A max rows of 0 means no limit, 2 keeps two rows, and 3 or 4 over three rows keep all three.
TEST_F(PeltaQueryExecutorTest, MaxRowsKeepsTheFirstRowsOfASelectAndQueryTimeoutLimitsItsRequest)
{
    ServerSql("insert into t values (1, 'x'), (2, 'y'), (3, 'z')");
    Engine();
    // Sets an unsigned statement property, which the next Run on the same statement uses.
    const auto setProperty = [&](int32_t in_key, uint64_t in_value) {
        m_statement->SetProperty(in_key, std::unique_ptr<Orvik::Support::AttributeData>(
                                             Orvik::Support::AttributeData::MakeNewUIntNativeAttributeData(in_value)));
    };
    const struct
    {
        uint64_t maxRows;
        std::vector<std::string> rows;
    } cases[] = {
        {0, {"1", "2", "3"}},
        {2, {"1", "2"}},
        {3, {"1", "2", "3"}},
        {4, {"1", "2", "3"}},
    };
    for (const auto& c : cases)
    {
        setProperty(Orvik::DSI::STMT_PROP_MAX_ROWS, c.maxRows);
        EXPECT_EQ(c.rows, ReadRows(Result(*Run(u"select a from t order by a")))) << c.maxRows;
    }
    // Other statements are not limited.
    setProperty(Orvik::DSI::STMT_PROP_MAX_ROWS, 1);
    // The update still changes all three rows under a max rows of 1.
    EXPECT_EQ("count 3", RowCount(*Run(u"update t set b = 'w'")));
    // Nor a catalog query, whose rows are filtered before the limit counts them.
    std::unique_ptr<Orvik::DSI::IQueryExecutor> catalog = Engine(true)->Prepare(u"select a from t order by a");
    // KeepEveryRow makes this executor ignore the max rows of 1 that is still set.
    dynamic_cast<Pelta::PeltaQueryExecutor&>(*catalog).KeepEveryRow();
    TestParameterSets none;
    catalog->Execute(nullptr, none, none, none);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ReadRows(Result(*catalog)));

    // The statement's query timeout becomes the time limit of its requests.
    AddFault(Server(), R"j({"method":"POST","delay":3,"times":1})j");
    setProperty(Orvik::DSI::STMT_PROP_QUERY_TIMEOUT, 1);
    EXPECT_EQ("PeltaAPIErr HYT00 117 [Timeout was reached]", Outcome([&] { Run(u"select a from t"); }));
}

// Preparing a select sends a probe that wraps the text in a subquery with limit 0, with null for
// each marker. The columns are known before Execute, and Execute sends the real statement with the
// bound value.
TEST_F(PeltaQueryExecutorTest, APreparedSelectIsDescribedByTheProbeBeforeItRuns)
{
    std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Engine()->Prepare(u"select a, b from t where a = ?");
    // Each entry is name:type; 4 is SQL_INTEGER and -9 is SQL_WVARCHAR.
    EXPECT_EQ((std::vector<std::string>{"a:4", "b:-9"}), DescribeColumns(Result(*executor)));
    EXPECT_EQ(1, executor->GetNumParams());

    ServerSql("insert into t values (1, 'x')");
    TestParameterSets sets({{Integer(1)}});
    executor->Execute(nullptr, sets, sets, sets);
    EXPECT_EQ(std::vector<std::string>{"1|x"}, ReadRows(Result(*executor)));
    EXPECT_EQ("1:0", sets.Statuses());
    EXPECT_EQ((std::vector<std::string>{
                  R"j(probe-subquery {"stmt":"select * from (select a, b from t where a = ?\n) limit 0", "args":[null]})j",
                  R"j(statement {"stmt":"select a, b from t where a = ?", "args":[1]})j"}),
              Requests());
}

// When the subquery probe fails, the second form puts "limit 0" after the text itself. When both
// fail, the statement has no columns and its result has no row to move to.
TEST_F(PeltaQueryExecutorTest, TheProbeFallsBackToItsSecondFormAndThenToNoColumns)
{
    AddFault(Server(), R"j({"probe":"subquery","error":{"code":4000}})j");
    EXPECT_EQ((std::vector<std::string>{"a:4"}), DescribeColumns(Result(*Engine()->Prepare(u"select a from t"))));
    EXPECT_EQ((std::vector<std::string>{R"j(probe-subquery {"stmt":"select * from (select a from t\n) limit 0"})j",
                                        R"j(probe-fallback {"stmt":"select a from t\nlimit 0"})j"}),
              Requests());

    // "times":2 lets the fault hit both probe forms.
    AddFault(Server(), R"j({"probe":"both","times":2,"error":{"code":4000}})j");
    std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Engine()->Prepare(u"select a from t");
    EXPECT_TRUE(DescribeColumns(Result(*executor)).empty());
    EXPECT_FALSE(Result(*executor).Move(Orvik::DSI::DSI_DIR_NEXT, 0));
}

// The "\n" before the limit keeps a trailing "--" comment from swallowing it in either form. A
// text with one marker is probed with one null.
TEST_F(PeltaQueryExecutorTest, TheProbesLimitStandsOnALineOfItsOwnSoThatNeitherFormRunsAStatementThatEndsInAComment)
{
    ServerSql("insert into t values (1, 'x'), (2, 'y')");
    const char* const subquery = R"j(probe-subquery {"stmt":"select * from (select a from t -- note\n) limit 0"})j";
    const struct
    {
        const char16_t* sql;
        const char* fault;
        std::vector<std::string> requests;
    } cases[] = {
        {u"select a from t -- note", "", {subquery}},
        {u"select a from t -- note",
         R"j({"probe":"subquery","error":{"code":4000}})j",
         {subquery, R"j(probe-fallback {"stmt":"select a from t -- note\nlimit 0"})j"}},
        // Comments before the select: it is still a select, and described.
        {u"/* it's */ -- why?\nselect a from t where a = ?",
         "",
         {R"j(probe-subquery {"stmt":"select * from (\/* it's *\/ -- why?\nselect a from t where a = ?\n) limit 0", "args":[null]})j"}},
    };
    for (const auto& c : cases)
    {
        ClearRequestLog();
        // An empty fault string means the case adds no fault.
        if (*c.fault != '\0')
        {
            AddFault(Server(), c.fault);
        }
        std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Engine()->Prepare(c.sql);
        EXPECT_EQ(std::vector<std::string>{"a:4"}, DescribeColumns(Result(*executor))) << c.requests.back();
        // The probe's limit 0 leaves nothing to read before execution.
        EXPECT_TRUE(ReadRows(Result(*executor)).empty()) << c.requests.back();
        EXPECT_EQ(c.requests, Requests());
    }
}

// Three sets go as one bulk_args request and give a count of 3, with null in the second set. When
// the server fails set index 1 of three, the error's parameters are 2 succeeded and 1 failed. An
// error on the whole request instead gives PeltaAPIError with the server's code and message.
TEST_F(PeltaQueryExecutorTest, SeveralSetsGoInOneBulkRequestAndEachSetGetsItsOwnStatus)
{
    TestParameterSets sets({{Integer(1), Text("x")}, {Integer(2), Null()}, {Integer(3), Text("z")}});
    std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Run(u"insert into t values (?, ?)", std::move(sets));
    EXPECT_EQ("count 3", RowCount(*executor));
    EXPECT_EQ(R"j({"stmt":"insert into t values (?, ?)", "bulk_args":[[1, "x"], [2, null], [3, "z"]]})j",
              LastRawBody(Server()));

    TestParameterSets partly({{Integer(4), Text("p")}, {Integer(5), Text("q")}, {Integer(6), Text("r")}});
    AddFault(Server(), R"j({"bulk_fail":[1]})j");
    EXPECT_EQ("PeltaBulkOperationError HY000 117 [2|1]", Outcome([&] { Run(u"insert into t values (?, ?)", std::move(partly)); }));

    TestParameterSets failing({{Integer(7), Text("s")}, {Integer(8), Text("t")}});
    AddFault(Server(), R"j({"method":"POST","error":{"code":5000}})j");
    EXPECT_EQ("PeltaAPIError HY000 117 [5000|injected]", Outcome([&] { Run(u"insert into t values (?, ?)", std::move(failing)); }));
}

// A set the server certainly did not run is an error (4). One it may have run, whose request went
// out and got no reply that tells, is neither an error nor a success (3): a retry could store it
// twice.
TEST_F(PeltaQueryExecutorTest, StatusesAreWrittenAfterTheReply)
{
    // The cases below hold these sets by reference, so they must outlive the table.
    const std::vector<std::vector<TestValue>> one = {{Integer(1), Text("a")}};
    const std::vector<std::vector<TestValue>> two = {{Integer(1), Text("a")}, {Integer(2), Text("b")}};
    const std::vector<std::vector<TestValue>> three = {
        {Integer(1), Text("a")}, {Integer(2), Text("b")}, {Integer(3), Text("c")}};
    const char* const lost = "PeltaSentRequestUnanswered 08S01 117 [Server returned nothing (no headers, no data)]";
    const char* const cut = "PeltaSentRequestUnanswered 08S01 117 [Transferred a partial file]";
    const char* const timeout = "PeltaAPIErr HYT00 117 [Timeout was reached]";
    const char* const refused = "PeltaAPIErr HY000 117 [Couldn't connect to server]";
    const struct
    {
        const std::vector<std::vector<TestValue>>& sets;
        const char* fault;
        const char* statuses;
        const char* outcome;
        // The statement's query timeout in seconds.
        uint64_t timeLimit = 0;
        // Whether the server is down, so that it refuses the connection.
        bool isDown = false;
    } cases[] = {
        {one, nullptr, "1:0", "ok"},
        {one, R"j({"method":"POST","error":{"code":4000}})j", "1:4", "PeltaAPIError 42000 117 [4000|injected]"},
        {one, R"j({"method":"POST","close":"after"})j", "1:3", lost},
        {one, R"j({"method":"POST","close":true})j", "1:3", lost},
        {one, R"j({"method":"POST","delay":2})j", "1:3", timeout, 1},
        {one, nullptr, "1:4", refused, 0, true},
        {three, nullptr, "1:0 2:0 3:0", "ok"},
        {three, R"j({"bulk_fail":[0,2]})j", "1:4 2:0 3:4", "PeltaBulkOperationError HY000 117 [1|2]"},
        {two, R"j({"method":"POST","error":{"code":5000}})j", "1:4 2:4", "PeltaAPIError HY000 117 [5000|injected]"},
        {two, R"j({"method":"POST","close":"after"})j", "1:3 2:3", lost},
        {two, R"j({"method":"POST","close":true})j", "1:3 2:3", lost},
        {two, R"j({"method":"POST","cut":true})j", "1:3 2:3", cut},
        {two, R"j({"method":"POST","delay":2})j", "1:3 2:3", timeout, 1},
        {two, R"j({"reply":{"body":"{\"results\":[{\"rowcount\":1}]}"}})j", "1:3 2:3",
         "PeltaBulkResultCountMismatch HY000 117 [2|1]"},
        {two, nullptr, "1:4 2:4", refused, 0, true},
    };
    // Each case prepares a fresh executor with Engine(true).
    Engine();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.fault ? c.fault : c.isDown ? "down" : "no fault") + ", time limit "
                     + std::to_string(c.timeLimit));
        if (c.fault != nullptr)
        {
            AddFault(Server(), c.fault);
        }
        if (c.isDown)
        {
            // Bringing listener 0 down makes the connection be refused; it is brought back up at
            // the end of each case.
            ASSERT_EQ(200, Server().Control("POST", "/listeners/0/down").status);
        }
        // Every case sets its timeout, 0 included, so a 1 from an earlier case does not carry
        // over.
        m_statement->SetProperty(
            Orvik::DSI::STMT_PROP_QUERY_TIMEOUT,
            std::unique_ptr<Orvik::Support::AttributeData>(
                Orvik::Support::AttributeData::MakeNewUIntNativeAttributeData(c.timeLimit)));
        TestParameterSets sets(c.sets);
        EXPECT_EQ(c.outcome, Outcome([&] {
                      Engine(true)->Prepare(u"insert into t values (?, ?)")->Execute(nullptr, sets, sets, sets);
                  }));
        // The statuses are read after Outcome returns, whether or not the call threw.
        EXPECT_EQ(c.statuses, sets.Statuses());
        ASSERT_EQ(200, Server().Control("POST", "/listeners/0/up").status);
    }
}

// Each value without a JSON form sits in the middle set. The whole call fails before any request
// is logged, and an integer bit of 2 is refused as invalid data.
TEST_F(PeltaQueryExecutorTest, ParametersWithoutAJsonFormAreRefusedBeforeAnythingIsSent)
{
    const uint8_t bitTwo = 2;
    const SQL_DATE_STRUCT date{2024, 1, 31};
    const struct
    {
        TestValue value;
        const char* outcome;
    } cases[] = {
        {Default(), "PeltaDefaultParameterNotSupported HY000 117 [1]"},
        {Binary(SQL_TYPE_DATE, date), "PeltaUnsupportedParameterType HY000 117 [SQL_TYPE_DATE (91)]"},
        {Binary(SQL_NUMERIC, date), "PeltaUnsupportedParameterType HY000 117 [SQL_NUMERIC (2)]"},
        {Binary(SQL_BIT, bitTwo), "PeltaInvalidParameterData HY000 117 []"},
    };
    for (const auto& c : cases)
    {
        ClearRequestLog();
        TestParameterSets sets({{Integer(1), Text("a")}, {Integer(2), c.value}, {Integer(3), Text("c")}});
        EXPECT_EQ(c.outcome, Outcome([&] { Run(u"insert into t values (?, ?)", std::move(sets)); }));
        EXPECT_TRUE(Requests().empty()) << c.outcome;
    }
    TestParameterSets sets({{Integer(1), Text("a")}, {Integer(2), Default()}, {Integer(3), Text("c")}});
    // The middle set gets status 4 and the other two get 2 when one set holds a default.
    Outcome([&] { Engine(true)->Prepare(u"insert into t values (?, ?)")->Execute(nullptr, sets, sets, sets); });
    EXPECT_EQ("1:2 2:4 3:2", sets.Statuses());

    TestParameterSets none;
    // A text with a marker but no sets is refused without sending anything.
    EXPECT_EQ("PeltaNoParameterSet HY000 117 []", Outcome([&] { Run(u"select a from t where a = ?", std::move(none)); }));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(PeltaQueryExecutorTest, ParametersAreDescribedAsInputWideTextOfMaxColumnSize)
{
    // MaxColumnSize 123 becomes the described size of every parameter.
    Connect({{u"MaxColumnSize", Variant("123")}});
    std::unique_ptr<Orvik::DSI::IQueryExecutor> executor = Engine(true)->Prepare(u"insert into t values (?, ?)");
    TestParameterSets list;
    executor->PopulateParameters(list);
    ASSERT_EQ(2u, list.m_parameters.size());
    for (const TestParameter& parameter : list.m_parameters)
    {
        // Every parameter is described as type -9 (SQL_WVARCHAR), io 1 and size 123.
        EXPECT_EQ("type -9;io 1;size 123;", parameter.m_description);
    }
    TestParameter piece;
    // Pushing data in pieces is refused as an unimplemented method named PushParamData.
    EXPECT_EQ("PeltaUnimplementedMethod HY000 117 [PushParamData]", Outcome([&] { executor->PushParamData(1, piece); }));
    // A cancel while nothing runs is forgotten by the next request.
    EXPECT_EQ("ok", Outcome([&] { executor->CancelExecute(); }));
    executor->ClearCancel();
}

} // namespace
