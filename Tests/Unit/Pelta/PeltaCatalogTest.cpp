// The catalog functions: the queries on information_schema as the server receives them, the
// system-table rule, the column type table of SQLColumns, primary keys one column a row, the
// type information, and the functions answered without a query.

#include "DSI/Catalog/DSIMetadataColumnTag.h"
#include "DSI/Catalog/DSIMetadataTableId.h"
#include "Pelta/PeltaTypeInfoMetadataSource.h"
#include "Support/Variant.h"

#include "Unit/Pelta/BackEndTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvik::DSI::DSIMetadataRestrictions;
using Orvik::Support::Variant;
using namespace Pelta::Test;

namespace {

// The suite shares one server for all tests. Each test connects afresh and starts from a known
// orders table.
class PeltaCatalogTest : public BackEndTest
{
protected:
    static void SetUpTestSuite() { StartServer(1); }

    void SetUp() override
    {
        BackEndTest::SetUp();
        Connect();
        // The key order (item, id) differs from the column order (id, item), so the primary key
        // test can tell the two apart.
        ServerSql("create table orders (id integer, item string, note string, primary key (item, id))");
        // Clears the create statement from the log, so each test sees only the requests it caused
        // itself.
        ClearRequestLog();
    }

    // The rows of a catalog function called with in_arguments, through the data-store road.
    std::vector<std::string> Catalog(uint32_t in_tableId, std::vector<Variant> in_arguments)
    {
        // Goes through the engine as an application would, with "\\" as the escape and "\"" as the
        // quote. ReadRows returns each row as its cells joined by "|", with NULL for null cells.
        std::unique_ptr<Orvik::DSI::IResult> result =
            Engine()->MakeNewMetadataResult(in_tableId, in_arguments, u"\\", u"\"", false);
        return ReadRows(*result);
    }

    // The statements the server received: "kind stmt".
    std::vector<std::string> Statements()
    {
        // Gives each logged request's kind plus its "stmt" field. Bodies that are not JSON objects
        // are kept raw.
        std::vector<std::string> statements;
        for (const LoggedRequest& request : ReadRequestLog(Server()))
        {
            rapidjson::Document body;
            body.Parse(request.body.c_str());
            statements.push_back(request.kind + " " + (body.IsObject() ? body["stmt"].GetString() : request.body));
        }
        return statements;
    }
};

TEST_F(PeltaCatalogTest, TheQueriesReachTheServerAsWrittenWithTheProbeForTheQuerySourcesOnly)
{
    const std::string tables = "select table_name, schema_name from information_schema.tables";
    const std::string columns = "select * from information_schema.columns";
    const std::string keys = "select schema_name, table_name, constraint_name from information_schema.table_constraints ";
    // Query-backed sources send a probe-subquery request before the statement itself.
    const auto probed = [](const std::string& in_query) {
        return std::vector<std::string>{"probe-subquery select * from (" + in_query + "\n) limit 0", "statement " + in_query};
    };
    const struct
    {
        uint32_t tableId;
        DSIMetadataRestrictions restrictions;
        std::vector<std::string> statements;
    } cases[] = {
        {0, {}, probed(tables)},
        {0, {{2, u"orders"}, {1, u"main"}}, probed(tables + " WHERE table_name='orders' AND schema_name='main'")},
        {0, {{1, u"main"}}, probed(tables + " WHERE schema_name='main'")},
        {0, {{2, u"o'x"}, {0, u"ignored"}}, probed(tables + " WHERE table_name='o''x'")},
        {2, {{1, u"main"}}, probed("select * from information_schema.schemata")},
        {5, {{2, u"orders"}, {1, u"main"}}, probed(columns + " WHERE table_name='orders' AND schema_name='main'")},
        {8, {}, {"statement " + keys}},
        {8, {{31, u"orders"}, {30, u"main"}}, {"statement " + keys + " WHERE table_name='orders' AND schema_name='main'"}},
    };
    for (const auto& c : cases)
    {
        ClearRequestLog();
        Engine()->MakeNewMetadataTable(c.tableId, c.restrictions, u"\\", u"\"", false);
        EXPECT_EQ(c.statements, Statements()) << c.statements.back();
    }
}

TEST_F(PeltaCatalogTest, TheFunctionsWithoutAQueryAnswerWithoutTheServer)
{
    // None of these ids may produce a request, not even when the source is only made.
    for (uint32_t id : {1, 3, 4, 6, 7, 9, 10, 11, 12, 13})
    {
        Engine()->MakeNewMetadataTable(id, {}, u"\\", u"\"", false);
    }
    EXPECT_TRUE(Statements().empty());
    // These sources have no rows at all. Ids 1, 3 and 13 do have rows, served without the server.
    for (uint32_t id : {4, 6, 7, 9, 10, 11, 12})
    {
        EXPECT_FALSE(Engine()->MakeNewMetadataTable(id, {}, u"\\", u"\"", false)->Move(Orvik::DSI::DSI_DIR_NEXT, 0)) << id;
    }
    // Catalog "%" with an empty schema and table lists the single catalog Pelta, following the
    // ODBC SQLTables catalog enumeration.
    EXPECT_EQ(std::vector<std::string>{"Pelta|NULL|NULL|NULL|NULL"}, Catalog(1, {Variant(u"%"), Variant(u""), Variant(u""), Variant()}));
    // Table type "%" with empty other arguments lists the two table types the driver reports.
    EXPECT_EQ((std::vector<std::string>{"NULL|NULL|NULL|SYSTEM TABLE|NULL", "NULL|NULL|NULL|TABLE|NULL"}),
              Catalog(3, {Variant(u""), Variant(u""), Variant(u""), Variant(u"%")}));
}

TEST_F(PeltaCatalogTest, TablesOfTheServersOwnSchemasAreSystemTables)
{
    // Null arguments restrict nothing, so every table comes back, the server's own tables
    // included.
    std::vector<std::string> rows = Catalog(0, {Variant(), Variant(), Variant(), Variant()});
    const std::vector<std::string> expected = {
        "Pelta|information_schema|columns|SYSTEM TABLE|NULL",
        "Pelta|information_schema|schemata|SYSTEM TABLE|NULL",
        "Pelta|information_schema|table_constraints|SYSTEM TABLE|NULL",
        "Pelta|information_schema|tables|SYSTEM TABLE|NULL",
        "Pelta|main|orders|TABLE|NULL",
        "Pelta|sys|cluster|SYSTEM TABLE|NULL",
    };
    // The server's row order is not relied on, so the rows are sorted before comparing.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(expected, rows);
    // Schema "%" with empty other arguments lists one row per schema, with only the schema column
    // set.
    EXPECT_EQ((std::vector<std::string>{"NULL|information_schema|NULL|NULL|NULL", "NULL|main|NULL|NULL|NULL",
                                        "NULL|sys|NULL|NULL|NULL"}),
              Catalog(2, {Variant(u""), Variant(u"%"), Variant(u""), Variant()}));
}

TEST_F(PeltaCatalogTest, TheTableTypeReadInPiecesIsDecidedOnTheWholeSchemaName)
{
    std::unique_ptr<Orvik::DSI::DSIMetadataSource> source =
        Engine()->MakeNewMetadataTable(0, {{1, u"information_schema"}, {2, u"tables"}}, u"\\", u"\"", false);
    ASSERT_TRUE(source->Move(Orvik::DSI::DSI_DIR_NEXT, 0));
    TypedHolder text(SQL_WVARCHAR);
    Orvik::Support::SqlData* holder = text.data.get();
    std::string schema;
    // The offset is the length read so far and the limit is 5. A true result means more of the
    // value remains, so the last piece is appended after the loop. The type test therefore has to
    // see "information_schema" whole, not the first five characters.
    while (source->GetMetadata(Orvik::DSI::DSI_TAG_TABLE_SCHEM, *holder, static_cast<int64_t>(schema.size()), 5))
    {
        schema += Render(*holder);
    }
    EXPECT_EQ("information_schema", schema + Render(*holder));
    std::string type;
    while (source->GetMetadata(Orvik::DSI::DSI_TAG_TABLE_TYPE, *holder, static_cast<int64_t>(type.size()), 5))
    {
        type += Render(*holder);
    }
    EXPECT_EQ("SYSTEM TABLE", type + Render(*holder));
    // A tag that the tables source lacks is rejected as an invalid column.
    EXPECT_EQ("InvalidColumnNum HY000 2 [10]",
              Outcome([&] { source->GetMetadata(Orvik::DSI::DSI_TAG_COLUMN_NAME, *holder, 0, -1); }));
    // The restrictions matched a single table, so there is no second row.
    EXPECT_FALSE(source->Move(Orvik::DSI::DSI_DIR_NEXT, 0));
}

TEST_F(PeltaCatalogTest, ColumnsAreDescribedFromTheirDataTypeText)
{
    // The backslash-quoted names are case-sensitive or reserved type texts. Any type text the
    // driver does not know falls to type 0, "type not supported".
    ServerSql("create table kinds (s string, i ip, o object, g geo_point, n \\\"null\\\", a \\\"array(long)\\\", "
              "se set, by byte, bo boolean, sh short, it integer, lo long, fl float, do double, ts timestamp, "
              "up \\\"Integer\\\", gs geo_shape)");
    const std::string prefix = "Pelta|main|kinds|";
    const std::vector<std::string> expected = {
        prefix + "s|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|1||0",
        prefix + "i|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|2||0",
        prefix + "o|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|3||0",
        prefix + "g|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|4||0",
        prefix + "n|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|5||0",
        prefix + "a|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|6||0",
        prefix + "se|-9|string|4000|16000|NULL|NULL|2|NULL|NULL|-9|NULL|16000|7||0",
        prefix + "by|-6|byte|3|1|0|10|2|NULL|NULL|-6|NULL|NULL|8||0",
        prefix + "bo|-7|boolean|1|1|NULL|NULL|2|NULL|NULL|-7|NULL|NULL|9||0",
        prefix + "sh|5|short|5|2|0|10|2|NULL|NULL|5|NULL|NULL|10||0",
        prefix + "it|4|integer|10|4|0|10|2|NULL|NULL|4|NULL|NULL|11||0",
        prefix + "lo|-5|long|19|20|0|10|2|NULL|NULL|-5|NULL|NULL|12||0",
        prefix + "fl|7|float|24|4|NULL|2|2|NULL|NULL|7|NULL|NULL|13||0",
        prefix + "do|8|double|53|8|NULL|2|2|NULL|NULL|8|NULL|NULL|14||0",
        prefix + "ts|93|timestamp|26|16|6|NULL|2|NULL|NULL|93|3|NULL|15||0",
        prefix + "up|0|type not supported|0|0|NULL|NULL|2|NULL|NULL|0|NULL|NULL|16||0",
        prefix + "gs|0|type not supported|0|0|NULL|NULL|2|NULL|NULL|0|NULL|NULL|17||0",
    };
    EXPECT_EQ(expected, Catalog(5, {Variant(), Variant(u"main"), Variant(u"kinds"), Variant(u"%")}));

    // Under ODBC 2 the same column reports SQL_TIMESTAMP (11) in both type columns, and nothing
    // else changes.
    UseOdbc2();
    EXPECT_EQ(std::vector<std::string>{prefix + "ts|11|timestamp|26|16|6|NULL|2|NULL|NULL|11|3|NULL|15||0"},
              Catalog(5, {Variant(), Variant(u"main"), Variant(u"kinds"), Variant(u"ts")}));
}

TEST_F(PeltaCatalogTest, APrimaryKeyIsOneRowPerColumnInKeyOrder)
{
    // Rows follow the key's declared order (item, then id) with key sequence numbers 1 and 2, not
    // the order of the table's columns.
    EXPECT_EQ((std::vector<std::string>{"Pelta|main|orders|item|1|item", "Pelta|main|orders|id|2|id"}),
              Catalog(8, {Variant(), Variant(u"main"), Variant(u"orders")}));
    EXPECT_EQ(std::vector<std::string>{"statement select schema_name, table_name, constraint_name from "
                                       "information_schema.table_constraints  WHERE table_name='orders' AND schema_name='main'"},
              Statements());
}

TEST_F(PeltaCatalogTest, TheTypeInformationListsNineTypesInTheApplicationsOdbcVersionByDataType)
{
    // The rows are ordered by DATA_TYPE ascending: -9, -7, -6, -5, 4, 5, 7, 8, 93.
    const std::vector<std::string> odbc3 = {
        "string|-9|4000|'|'|LENGTH|1|1|3|NULL|0|NULL|string|NULL|NULL|-9|NULL|NULL|NULL|0",
        "boolean|-7|1|NULL|NULL|NULL|1|0|2|NULL|0|NULL|boolean|NULL|NULL|-7|NULL|NULL|NULL|0",
        "byte|-6|3|NULL|NULL|NULL|1|0|2|0|0|NULL|byte|0|0|-6|NULL|10|NULL|0",
        "long|-5|19|NULL|NULL|NULL|1|0|2|0|0|NULL|long|0|0|-5|NULL|10|NULL|0",
        "integer|4|10|NULL|NULL|NULL|1|0|2|0|0|NULL|integer|0|0|4|NULL|10|NULL|0",
        "short|5|5|NULL|NULL|NULL|1|0|2|0|0|NULL|short|0|0|5|NULL|10|NULL|0",
        "float|7|24|NULL|NULL|NULL|1|0|2|0|0|NULL|float|NULL|NULL|7|NULL|2|NULL|0",
        "double|8|53|NULL|NULL|NULL|1|0|2|0|0|NULL|double|NULL|NULL|8|NULL|2|NULL|0",
        "timestamp|93|29|'|'|NULL|1|0|3|NULL|0|NULL|timestamp|0|6|9|3|NULL|NULL|0",
    };
    // Type 0 asks for all types.
    EXPECT_EQ(odbc3, Catalog(13, {Variant(int16_t(0))}));

    std::vector<std::string> odbc2 = odbc3;
    // Under ODBC 2 only the timestamp row changes: its type is 11 and its column size 26 instead
    // of 29.
    odbc2.back() = "timestamp|11|26|'|'|NULL|1|0|3|NULL|0|NULL|timestamp|0|6|9|3|NULL|NULL|0";
    UseOdbc2();
    EXPECT_EQ(odbc2, Catalog(13, {Variant(int16_t(0))}));
}

TEST_F(PeltaCatalogTest, TheTextTypesColumnSizeIsMaxColumnSizeAndNeverWrapsInItsSqlIntegerColumn)
{
    const struct
    {
        uint32_t maxColumnSize;
        const char* outcome;
    } cases[] = {
        {1048576, "1048576"},
        {2147483647, "2147483647"},
        {4294967295, "PeltaCatalogValueOutOfRange HY000 117 [4294967295|INTEGER]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maxColumnSize);
        Pelta::PeltaTypeInfoMetadataSource types({}, c.maxColumnSize, true);
        ASSERT_TRUE(types.Move(Orvik::DSI::DSI_DIR_NEXT, 0));
        TypedHolder size(SQL_INTEGER);
        const std::string outcome =
            Outcome([&] { types.GetMetadata(Orvik::DSI::DSI_TAG_COLUMN_SIZE, *size.data, 0, -1); });
        // A successful read is compared by its rendered value, and a failed one by its error text.
        EXPECT_EQ(c.outcome, outcome == "ok" ? Render(*size.data) : outcome);
    }
}

TEST_F(PeltaCatalogTest, TheFixedSourcesRestartAfterClosingAndRefuseOtherDirectionsAndTags)
{
    TypedHolder text(SQL_WVARCHAR);
    Orvik::Support::SqlData* holder = text.data.get();
    const auto moves = [](Orvik::DSI::DSIMetadataSource& io_source, int in_count) {
        std::string results;
        for (int i = 0; i < in_count; ++i)
        {
            results += io_source.Move(Orvik::DSI::DSI_DIR_NEXT, 0) ? "1" : "0";
        }
        return results;
    };

    // The type source yields nine rows and then false. CloseCursor rewinds it to the first row,
    // whose type name is string.
    std::unique_ptr<Orvik::DSI::DSIMetadataSource> types = Engine()->MakeNewMetadataTable(13, {}, u"\\", u"\"", false);
    EXPECT_EQ("1111111110", moves(*types, 10));
    types->CloseCursor();
    EXPECT_EQ("1", moves(*types, 1));
    types->GetMetadata(Orvik::DSI::DSI_TAG_TYPE_NAME, *holder, 0, -1);
    EXPECT_EQ("string", Render(*holder));
    EXPECT_EQ("InvalidColumnNum HY000 2 [22]", Outcome([&] { types->GetMetadata(22, *holder, 0, -1); }));
    // Only DSI_DIR_NEXT is accepted, and any other direction is refused with this error.
    EXPECT_EQ("PeltaResultSetTraverseDirNotSupported HY000 117 []", Outcome([&] { types->Move(1, 0); }));

    std::unique_ptr<Orvik::DSI::DSIMetadataSource> catalogs = Engine()->MakeNewMetadataTable(1, {}, u"\\", u"\"", false);
    // The catalog source has one row, and closing the cursor makes that row available again.
    EXPECT_EQ("10", moves(*catalogs, 2));
    catalogs->CloseCursor();
    EXPECT_EQ("10", moves(*catalogs, 2));
    EXPECT_EQ("InvalidColumnNum HY000 2 [1]", Outcome([&] { catalogs->GetMetadata(1, *holder, 0, -1); }));
    EXPECT_EQ("PeltaResultSetTraverseDirNotSupported HY000 117 []", Outcome([&] { catalogs->Move(3, 0); }));

    std::unique_ptr<Orvik::DSI::DSIMetadataSource> schemas = Engine()->MakeNewMetadataTable(2, {}, u"\\", u"\"", false);
    ASSERT_TRUE(schemas->Move(Orvik::DSI::DSI_DIR_NEXT, 0));
    // Tag 0 is outside the schema source's columns even when a row is current.
    EXPECT_EQ("InvalidColumnNum HY000 2 [0]", Outcome([&] { schemas->GetMetadata(0, *holder, 0, -1); }));
}

TEST_F(PeltaCatalogTest, ACatalogQueryThatFailsFailsTheCatalogFunction)
{
    // The fault matches only POST bodies whose statement starts with "select table_name", which is
    // the tables query.
    AddFault(Server(), R"j({"method":"POST","stmt_regex":"^select table_name","error":{"code":5000,"message":"down"}})j");
    // The server's code and message come back through the catalog function as a PeltaAPIError
    // instead of an empty result.
    EXPECT_EQ("PeltaAPIError HY000 117 [5000|down]", Outcome([&] { Catalog(0, {Variant(), Variant(), Variant(), Variant()}); }));
}

} // namespace
