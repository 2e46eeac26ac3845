/*
 * Tests how the IPD is filled from a data engine. PopulateFromDataEngine hands a ParameterList to
 * the executor's PopulateParameters. The callback registers parameters with GetParameter and sets
 * their type, direction and size, which then read back as descriptor fields. Registration is only
 * allowed during that call. Every record is checked when the callback ends, and a refused setting
 * ends population while keeping the records already made. The remaining tests cover the
 * application's limits on SQL_DESC_UNNAMED and SQL_DESC_NULLABLE, and which records SQLGetDescRec
 * finds.
 */
#include "DescriptorTestSupport.h"

#include "DSI/BadStateException.h"
#include "DSI/CallbackException.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/ParameterList.h"
#include "DSI/ParameterSource.h"
#include "ODBC/Descriptors/ImplParamDescriptorRecord.h"
#include "ODBC/Exceptions/ODBCInternalException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;
using Orvik::DSI::ParameterList;
using Orvik::DSI::ParameterSource;

namespace {

// An executor that describes a prepared statement's parameters with the function it is given;
// it is never executed.
class FakeExecutor : public Orvik::DSI::IQueryExecutor
{
public:
    // Only PopulateParameters does any work; the other overrides are empty and GetNumParams
    // reports 0.
    explicit FakeExecutor(std::function<void(ParameterList&)> in_describe) : m_describe(std::move(in_describe)) {}

    void CancelExecute() override {}
    void ClearCancel() override {}
    void PopulateParameters(ParameterList& io_parameters) override { m_describe(io_parameters); }
    void PushParamData(uint64_t, ParameterSource&) override {}
    void FinalizePushedParamData() override {}
    void Execute(WarningListener*,
                 Orvik::DSI::ParameterSetIterator&,
                 Orvik::DSI::ParameterSetIterator&,
                 Orvik::DSI::ParameterSetStatus&) override
    {
    }
    Orvik::DSI::DSIResults& GetResults() override { return m_results; }
    uint16_t GetNumParams() override { return 0; }

private:
    std::function<void(ParameterList&)> m_describe;
    Orvik::DSI::DSIResults m_results;
};

// The back end's description: every parameter an input WVARCHAR of a fixed length.
void DescribeAsText(ParameterList& io_parameters, uint16_t in_count)
{
    // Parameter numbers start at 1, because GetParameter(0) is refused.
    for (uint16_t number = 1; number <= in_count; ++number)
    {
        ParameterSource& source = io_parameters.GetParameter(number);
        source.SetConciseType(SQL_WVARCHAR);
        source.SetInputOutputType(SQL_PARAM_INPUT);
        source.SetColumnSize(100);
    }
}

// The key and SQLSTATE of what in_action throws.
std::string Thrown(const std::function<void()>& in_action)
{
    // Turns a throw into a string that EXPECT_EQ can compare. DSI exceptions give their kind and
    // message key; an ErrorException gives its SQLSTATE and key, the same shape as Outcome.
    try
    {
        in_action();
    }
    catch (const Orvik::DSI::BadStateException& e)
    {
        return "BadState " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::CallbackException& e)
    {
        return "Callback " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const ErrorException& e)
    {
        return std::string(GetSqlStateForDiagState(e.GetDiagState()).GetText()) + " " + e.GetMessageKey().GetAsUTF8();
    }
    // A call that throws nothing yields "nothing", so an expected throw fails with a readable
    // value.
    return "nothing";
}

class ImplParamDescriptorTest : public DescriptorTest
{
};

TEST_F(ImplParamDescriptorTest, TheDataEngineDescribesThePreparedStatementsParameters)
{
    SetInteger(m_ipd, 5, SQL_DESC_CONCISE_TYPE, SQL_INTEGER);
    // Record 5 made the count 5; ResetRecords brings it back to 0 before the engine describes
    // anything.
    m_ipd.ResetRecords();
    EXPECT_EQ(0, GetInteger(m_ipd, 0, SQL_DESC_COUNT));

    FakeExecutor executor([](ParameterList& io_parameters) { DescribeAsText(io_parameters, 3); });
    // The callback registers three parameters, so the count becomes 3.
    m_ipd.PopulateFromDataEngine(executor);
    EXPECT_EQ(3, GetInteger(m_ipd, 0, SQL_DESC_COUNT));
    for (SQLSMALLINT record = 1; record <= 3; ++record)
    {
        SCOPED_TRACE(record);
        EXPECT_EQ(SQL_WVARCHAR, GetInteger(m_ipd, record, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(SQL_WVARCHAR, GetInteger(m_ipd, record, SQL_DESC_TYPE));
        EXPECT_EQ(SQL_PARAM_INPUT, GetInteger(m_ipd, record, SQL_DESC_PARAMETER_TYPE));
        EXPECT_EQ(100, GetInteger(m_ipd, record, SQL_DESC_LENGTH));
        // The bytes of the longest text, 4 a character.
        EXPECT_EQ(400, GetInteger(m_ipd, record, SQL_DESC_OCTET_LENGTH));
        // What the engine describes is no change made by the application.
        EXPECT_FALSE(m_ipd.GetRecord(record).IsModified());
    }
    // A change made by the application afterwards marks the record as modified.
    SetInteger(m_ipd, 2, SQL_DESC_CONCISE_TYPE, SQL_INTEGER);
    EXPECT_TRUE(m_ipd.GetRecord(2).IsModified());
}

TEST_F(ImplParamDescriptorTest, ADescriptionReadsBackItsTypeButNoValue)
{
    FakeExecutor executor([](ParameterList& io_parameters) {
        ParameterSource& result = io_parameters.GetParameter(1);
        result.SetConciseType(SQL_BIGINT);
        result.SetInputOutputType(SQL_RETURN_VALUE);
        // Inside the callback the type just set reads back, while any value query throws because
        // no parameter data exists yet.
        EXPECT_EQ(SQL_BIGINT, result.GetSqlType());
        EXPECT_FALSE(result.IsUnsigned());
        uint64_t length = 0;
        EXPECT_EQ("BadState CannotQueryParmSrcDuringPopulate", Thrown([&] { result.GetData(length); }));
        EXPECT_EQ("BadState CannotQueryParmSrcDuringPopulate", Thrown([&] { result.IsNull(); }));
        EXPECT_EQ("BadState CannotQueryParmSrcDuringPopulate", Thrown([&] { result.IsDefault(); }));
        ParameterSource& text = io_parameters.GetParameter(2);
        text.SetConciseType(SQL_VARCHAR);
        text.SetInputOutputType(SQL_PARAM_INPUT_OUTPUT);
        // 2^40 does not fit the 32-bit descriptor fields.
        text.SetColumnSize(1ULL << 40);
    });
    m_ipd.PopulateFromDataEngine(executor);
    // A return value is reported to the application as an output parameter.
    EXPECT_EQ(SQL_PARAM_OUTPUT, GetInteger(m_ipd, 1, SQL_DESC_PARAMETER_TYPE));
    EXPECT_EQ(SQL_PARAM_INPUT_OUTPUT, GetInteger(m_ipd, 2, SQL_DESC_PARAMETER_TYPE));
    // The 2^40 size clamps to each field's maximum: 4294967295 for the length and 2147483647 for
    // the octet length.
    EXPECT_EQ(4294967295, GetInteger(m_ipd, 2, SQL_DESC_LENGTH));
    EXPECT_EQ(20, GetInteger(m_ipd, 1, SQL_DESC_OCTET_LENGTH));
    EXPECT_EQ(2147483647, GetInteger(m_ipd, 2, SQL_DESC_OCTET_LENGTH));
    // Narrower fields that report the size stop at their largest value.
    EXPECT_EQ(32767, GetInteger(m_ipd, 2, SQL_DESC_PRECISION));
    EXPECT_EQ(2147483647, GetInteger(m_ipd, 2, SQL_DESC_DATETIME_INTERVAL_PRECISION));
}

TEST_F(ImplParamDescriptorTest, RegistrationIsRefusedOutsideADescriptionAndForParameterZero)
{
    // Index 0 is refused as an invalid index even outside a population, before the population
    // state is checked.
    EXPECT_EQ("Callback InvalidParamRegistIndex", Thrown([&] { m_ipd.GetParameter(0); }));
    EXPECT_EQ("BadState ParamRegistNotPermit", Thrown([&] { m_ipd.GetParameter(1); }));
    FakeExecutor executor([](ParameterList& io_parameters) {
        EXPECT_EQ("Callback InvalidParamRegistIndex", Thrown([&] { io_parameters.GetParameter(0); }));
        // 40000 is refused as well, a number no SQLSMALLINT record number can reach.
        EXPECT_EQ("Callback InvalidParamRegistIndex", Thrown([&] { io_parameters.GetParameter(40000); }));
        DescribeAsText(io_parameters, 1);
    });
    m_ipd.PopulateFromDataEngine(executor);
    EXPECT_EQ(1, GetInteger(m_ipd, 0, SQL_DESC_COUNT));
    // Once the population ends, registration is closed again.
    EXPECT_EQ("BadState ParamRegistNotPermit", Thrown([&] { m_ipd.GetParameter(2); }));
}

TEST_F(ImplParamDescriptorTest, ARefusedDescriptionEndsThePopulationAndKeepsTheRecordsSoFar)
{
    FakeExecutor executor([](ParameterList& io_parameters) {
        DescribeAsText(io_parameters, 2);
        ParameterSource& third = io_parameters.GetParameter(3);
        // The refused direction is caught inside the callback, so the population goes on to the
        // next setting.
        EXPECT_EQ("Callback InvalidParameterType", Thrown([&] { third.SetInputOutputType(3); }));
        // SQL_C_DEFAULT is a C type; the throw leaves the callback and ends the population.
        third.SetConciseType(SQL_C_DEFAULT);
    });
    EXPECT_EQ("Callback IllegalDescConciseType", Thrown([&] { m_ipd.PopulateFromDataEngine(executor); }));
    // Parameter 3 was registered before the refusal, so the count is 3 and the earlier records
    // keep their description.
    EXPECT_EQ(3, GetInteger(m_ipd, 0, SQL_DESC_COUNT));
    EXPECT_EQ(SQL_WVARCHAR, GetInteger(m_ipd, 2, SQL_DESC_CONCISE_TYPE));
    // Registration is closed even after a failed population.
    EXPECT_EQ("BadState ParamRegistNotPermit", Thrown([&] { m_ipd.GetParameter(4); }));
}

TEST_F(ImplParamDescriptorTest, EveryRecordIsCheckedOnceTheDescriptionEnds)
{
    FakeExecutor untyped([](ParameterList& io_parameters) {
        DescribeAsText(io_parameters, 1);
        // Parameter 2 is registered with no type; the check at the end reports it as an SQLSTATE
        // error rather than a Callback exception.
        io_parameters.GetParameter(2);
    });
    EXPECT_EQ("HY021 IllegalDescConciseType", Thrown([&] { m_ipd.PopulateFromDataEngine(untyped); }));

    // A record the application described badly before the engine left it as it was.
    m_ipd.ResetRecords();
    SetInteger(m_ipd, 1, SQL_DESC_CONCISE_TYPE, SQL_NUMERIC);
    // A negative scale is taken when set and only refused by the end-of-population check.
    SetInteger(m_ipd, 1, SQL_DESC_SCALE, -2);
    FakeExecutor directionOnly(
        [](ParameterList& io_parameters) { io_parameters.GetParameter(1).SetInputOutputType(SQL_PARAM_INPUT); });
    EXPECT_EQ("HY104 ScaleLessThanZero", Thrown([&] { m_ipd.PopulateFromDataEngine(directionOnly); }));
}

TEST_F(ImplParamDescriptorTest, TheApplicationMayNameButNotUnnameAParameter)
{
    // The application may not set SQL_NAMED, and record 0 is refused as a bookmark.
    EXPECT_EQ("ERROR HY092 DescUnnamedNotAllowed", Outcome(m_ipd, SetInteger(m_ipd, 1, SQL_DESC_UNNAMED, SQL_NAMED)));
    EXPECT_EQ("ERROR 07009 BookmarkColumnNotSupported", Outcome(m_ipd, SetInteger(m_ipd, 0, SQL_DESC_UNNAMED, SQL_UNNAMED)));
    EXPECT_EQ("OK", Outcome(m_ipd, SetInteger(m_ipd, 1, SQL_DESC_UNNAMED, SQL_UNNAMED)));
    EXPECT_EQ(SQL_UNNAMED, GetInteger(m_ipd, 1, SQL_DESC_UNNAMED));
    // SQL_DESC_NULLABLE is read-only on the IPD and keeps SQL_NULLABLE.
    EXPECT_EQ("ERROR HY091 ReadOnlyDescField", Outcome(m_ipd, SetInteger(m_ipd, 1, SQL_DESC_NULLABLE, SQL_NO_NULLS)));
    EXPECT_EQ(SQL_NULLABLE, GetInteger(m_ipd, 1, SQL_DESC_NULLABLE));
}

TEST_F(ImplParamDescriptorTest, GetDescRecFindsOnlyRecordsThatWereSet)
{
    SetInteger(m_ipd, 1, SQL_DESC_CONCISE_TYPE, SQL_INTEGER);
    SetInteger(m_ipd, 2, SQL_DESC_CONCISE_TYPE, SQL_INTEGER);
    SQLSMALLINT type = 0;
    EXPECT_EQ("OK", Outcome(m_ipd, m_ipd.SQLGetDescRecW(2, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr)));
    // Record 3 is past the count of 2, so it gives NO_DATA.
    EXPECT_EQ("NO_DATA", Outcome(m_ipd, m_ipd.SQLGetDescRecW(3, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr)));
    // A dropped record also gives NO_DATA, and reaching it directly through GetRecord throws.
    m_ipd.DropRecord(1);
    EXPECT_EQ("NO_DATA", Outcome(m_ipd, m_ipd.SQLGetDescRecW(1, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr)));
    EXPECT_THROW(m_ipd.GetRecord(1), ODBCInternalException);
}

} // namespace
