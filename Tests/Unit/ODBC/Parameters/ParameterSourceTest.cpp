/*
 * Tests the parameter sources that the implementation parameter descriptor builds from its
 * records, the input and output parameter lists, the source that writes a record's fields, and the
 * writer of the application's parameter status array. Thrown turns whatever an action throws into
 * a "class key" string, so each refusal is checked as one string comparison. The
 * ParameterSourceTest fixture fills IPD records the way SQLBindParameter would. The
 * ParameterStatusWriterTest fixture points the IPD's status array at a two-entry member array, so
 * each entry can be set and read directly.
 */
#include "Unit/ODBC/Descriptors/DescriptorTestSupport.h"

#include "DSI/BadStateException.h"
#include "DSI/CallbackException.h"
#include "DSI/NoDataInputParamException.h"
#include "DSI/ReadFromOutputParamException.h"
#include "DSI/WriteToDefaultParamException.h"
#include "DSI/WriteToInputParamException.h"
#include "ODBC/Descriptors/ImplParamDescriptorRecord.h"
#include "ODBC/Parameters/DefaultOutputParameterSource.h"
#include "ODBC/Parameters/InputParameterSource.h"
#include "ODBC/Parameters/ParameterList.h"
#include "ODBC/Parameters/ParameterStatusWriter.h"
#include "ODBC/Parameters/PopulatingParameterSource.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;
using Orvik::DSI::ParameterStatus;

namespace {

// The class and key of what in_action throws, most derived class first.
std::string Thrown(const std::function<void()>& in_action)
{
    try
    {
        in_action();
    }
    catch (const Orvik::DSI::BadStateException& e)
    {
        return "BadState " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::NoDataInputParamException& e)
    {
        return "NoDataInput " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::ReadFromOutputParamException& e)
    {
        return "ReadFromOutput " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::WriteToDefaultParamException& e)
    {
        return "WriteToDefault " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::WriteToInputParamException& e)
    {
        return "WriteToInput " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const Orvik::DSI::CallbackException& e)
    {
        return "Callback " + e.GetMessageKey().GetAsUTF8();
    }
    catch (const ErrorException& e)
    {
        return "Error " + e.GetMessageKey().GetAsUTF8();
    }
    // When the action returns normally, the result is "nothing", so a case that should have thrown
    // fails as a plain mismatch; an exception of any uncaught type escapes and fails the test
    // instead.
    return "nothing";
}

class ParameterSourceTest : public DescriptorTest
{
protected:
    /// Record in_number of the IPD as an SQLBindParameter would describe it.
    ImplParamDescriptorRecord& Describe(SQLSMALLINT in_number, SQLSMALLINT in_type, SQLSMALLINT in_direction, SQLLEN in_length = 10)
    {
        // Each setting goes through the fixture's m_ipd, so every source made from the same record
        // sees these fields.
        SetInteger(m_ipd, in_number, SQL_DESC_CONCISE_TYPE, in_type);
        SetInteger(m_ipd, in_number, SQL_DESC_PARAMETER_TYPE, in_direction);
        // Only the character types get a length, which defaults to 10; an integer record keeps the
        // descriptor's own length.
        if (in_type == SQL_VARCHAR || in_type == SQL_WVARCHAR)
        {
            SetInteger(m_ipd, in_number, SQL_DESC_LENGTH, in_length);
        }
        // The record is returned so that tests can check its modified flag or hand it to a
        // PopulatingParameterSource.
        return m_ipd.GetRecord(in_number);
    }
};

TEST_F(ParameterSourceTest, ValueSourcesRefuseWhatTheirDirectionAndStateDoNotAllow)
{
    Describe(1, SQL_VARCHAR, SQL_PARAM_INPUT);
    // Both sources come from record 1; the second argument decides which side they act as: true
    // refuses output calls like an input, false refuses reads like an output.
    std::unique_ptr<InputParameterSource> input = m_ipd.CreateInputParameterSource(1, true);
    std::unique_ptr<InputParameterSource> output = m_ipd.CreateInputParameterSource(1, false);
    std::unique_ptr<DefaultOutputParameterSource> piece = m_ipd.CreateDefaultOutputParameterSource(1);
    uint64_t length = 0;
    const struct
    {
        std::function<void()> m_action;
        const char* m_thrown;
    } cases[] = {
        {[&] { input->GetOutputData(); }, "WriteToInput WriteToInputParam"},
        {[&] { input->SetDefault(true), input->GetOutputData(); }, "WriteToDefault WriteToDefaultParam"},
        {[&] { input->SetPushed(), input->GetData(length); }, "NoDataInput CannotReadFromPushedParam"},
        {[&] { input->GetSqlData(); }, "NoDataInput CannotReadFromPushedParam"},
        {[&] { output->GetData(length); }, "ReadFromOutput CannotReadFromOutputParam"},
        {[&] { output->GetSqlData(); }, "ReadFromOutput CannotReadFromOutputParam"},
        {[&] { output->SetColumnSize(5); }, "BadState CannotSetParmSrcAttrDuringPushData"},
        {[&] { output->SetConciseType(SQL_INTEGER); }, "BadState CannotSetParmSrcAttrDuringPushData"},
        {[&] { piece->GetOutputData(); }, "BadState CannotSetParmSrcAttrDuringPushData"},
        {[&] { piece->IsPushed(); }, "BadState PushValueStatusUnknown"},
        {[&] { piece->SetDefault(true), piece->GetData(length); }, "NoDataInput CannotReadFromDefaultParam"},
    };
    for (const auto& c : cases)
    {
        // Labels a failure with the expected string, since all cases run in one loop.
        SCOPED_TRACE(c.m_thrown);
        EXPECT_EQ(c.m_thrown, Thrown(c.m_action));
    }
    // An output source hands its holder to the data store, which starts NULL.
    EXPECT_TRUE(output->IsNull());
    EXPECT_EQ(&output->GetOutputData(), &output->GetHeldData());
    // pieceLength starts at 7 so the check below shows that GetData writes 0 for a NULL value
    // rather than leaving the length alone.
    uint64_t pieceLength = 7;
    piece->SetDefault(false);
    piece->GetHeldData().SetNull(true);
    EXPECT_EQ(nullptr, piece->GetData(pieceLength));
    EXPECT_EQ(0u, pieceLength);
}

TEST_F(ParameterSourceTest, TheDescriptionIsReadFromTheRecordAndItsOddValuesAreRefused)
{
    Describe(1, SQL_WVARCHAR, SQL_PARAM_INPUT_OUTPUT, 12);
    Describe(2, SQL_VARCHAR, SQL_PARAM_INPUT, 12);
    Describe(3, SQL_INTEGER, SQL_PARAM_INPUT);
    std::unique_ptr<InputParameterSource> wide = m_ipd.CreateInputParameterSource(1, true);
    std::unique_ptr<InputParameterSource> narrow = m_ipd.CreateInputParameterSource(2, true);
    std::unique_ptr<InputParameterSource> number = m_ipd.CreateInputParameterSource(3, true);
    // The bytes of the longest text, 4 a character.
    EXPECT_EQ(48u, wide->GetOctetLength());
    // Both text types report 48 for a length of 12, showing the four-bytes-a-character reservation
    // holds for narrow text too.
    EXPECT_EQ(48u, narrow->GetOctetLength());
    EXPECT_EQ(4u, number->GetOctetLength());
    EXPECT_EQ(12u, narrow->GetColumnSize());
    EXPECT_EQ(SQL_PARAM_INPUT_OUTPUT, wide->GetInputOutputType());
    EXPECT_EQ(2, narrow->GetParameterNumber());
    EXPECT_EQ(10, number->GetNumPrecRadix());

    // These values are written after the sources exist, and the getters below throw on them, so
    // each getter reads the record at call time rather than a copy made at creation.
    m_ipd.SetFieldValue(3, SQL_DESC_PARAMETER_TYPE, DescriptorFieldValue::Integer(3));
    m_ipd.SetFieldValue(3, SQL_DESC_NULLABLE, DescriptorFieldValue::Integer(9));
    m_ipd.SetFieldValue(3, SQL_DESC_UNNAMED, DescriptorFieldValue::Integer(4));
    EXPECT_EQ("Callback InvalidParameterType", Thrown([&] { number->GetInputOutputType(); }));
    EXPECT_EQ("Callback DescFieldNotRecg", Thrown([&] { number->GetNullable(); }));
    EXPECT_EQ("Callback DescFieldNotRecg", Thrown([&] { number->IsUnnamed(); }));
}

TEST_F(ParameterSourceTest, SourcesKeepTheModifiedFlagOfTheirMakingAndClearTheRecords)
{
    // An input/output parameter's record stays modified through the input list, so that the
    // output list's source still sees the application's change.
    ImplParamDescriptorRecord& both = Describe(1, SQL_INTEGER, SQL_PARAM_INPUT_OUTPUT);
    ImplParamDescriptorRecord& input = Describe(2, SQL_INTEGER, SQL_PARAM_INPUT);
    // A count of 2 covers records 1 and 2; after the input list, only the input/output record
    // keeps its modified flag.
    std::unique_ptr<ParameterList> inputs = ParameterList::MakeInputList(m_ipd, 2);
    EXPECT_TRUE(both.IsModified());
    EXPECT_FALSE(input.IsModified());
    // Building the output list is what clears the input/output record's flag, so the input list
    // must come first.
    std::unique_ptr<ParameterList> outputs = ParameterList::MakeOutputList(m_ipd, 2);
    EXPECT_FALSE(both.IsModified());
    ASSERT_EQ(2, inputs->GetCount());
    ASSERT_EQ(1, outputs->GetCount());
    EXPECT_TRUE(inputs->GetSource(0).IsModified());
    EXPECT_TRUE(outputs->GetSource(0).IsModified());
    // A source made after the flag was cleared reports it as unmodified, unlike the sources made
    // earlier.
    EXPECT_FALSE(m_ipd.CreateInputParameterSource(2, true)->IsModified());
}

TEST_F(ParameterSourceTest, TheListsTakeTheirDirectionsAndNeedEveryRecord)
{
    Describe(1, SQL_INTEGER, SQL_PARAM_OUTPUT);
    Describe(2, SQL_INTEGER, SQL_PARAM_INPUT);
    Describe(3, SQL_INTEGER, SQL_PARAM_INPUT_OUTPUT);
    std::vector<Orvik::DSI::ParameterSource*> sources;
    const std::unique_ptr<ParameterList> inputs = ParameterList::MakeInputList(m_ipd, 3);
    const std::unique_ptr<ParameterList> outputs = ParameterList::MakeOutputList(m_ipd, 3);
    // GetParameters appends, so sources holds the input list's entries followed by the output
    // list's.
    inputs->GetParameters(sources);
    outputs->GetParameters(sources);
    std::vector<uint16_t> numbers;
    for (Orvik::DSI::ParameterSource* source : sources)
    {
        numbers.push_back(source->GetParameterNumber());
    }
    // The input list takes records 2 and 3 and the output list takes 1 and 3, each in record
    // order, so the input/output parameter appears in both.
    EXPECT_EQ((std::vector<uint16_t>{2, 3, 1, 3}), numbers);
    // Only three records are described, so asking for four fails with DescRecNotFound.
    EXPECT_EQ("Error DescRecNotFound", Thrown([&] { ParameterList::MakeInputList(m_ipd, 4); }));
}

TEST_F(ParameterSourceTest, APopulatingSourceDescribesEveryFieldAndHasNoValue)
{
    ImplParamDescriptorRecord& record = Describe(1, SQL_VARCHAR, SQL_PARAM_INPUT);
    PopulatingParameterSource source(m_ipd, record);
    source.SetConciseType(SQL_NUMERIC);
    source.SetPrecision(12);
    source.SetScale(3);
    source.SetName(u"price");
    // 7 is not a valid nullability; the record ends up holding SQL_NULLABLE_UNKNOWN, as checked
    // below.
    source.SetNullable(7);
    source.SetUnsigned(true);
    source.SetCaseSensitive(true);
    source.SetUnnamed(false);
    EXPECT_EQ(12, GetInteger(m_ipd, 1, SQL_DESC_PRECISION));
    EXPECT_EQ(3, GetInteger(m_ipd, 1, SQL_DESC_SCALE));
    EXPECT_EQ("price", GetText(m_ipd, 1, SQL_DESC_NAME));
    EXPECT_EQ(SQL_NULLABLE_UNKNOWN, GetInteger(m_ipd, 1, SQL_DESC_NULLABLE));
    EXPECT_EQ(SQL_TRUE, GetInteger(m_ipd, 1, SQL_DESC_UNSIGNED));
    EXPECT_EQ(SQL_TRUE, GetInteger(m_ipd, 1, SQL_DESC_CASE_SENSITIVE));
    EXPECT_EQ(SQL_NAMED, GetInteger(m_ipd, 1, SQL_DESC_UNNAMED));
    // Writing fields through a populating source does not mark the record as modified by the
    // application.
    EXPECT_FALSE(record.IsModified());
    EXPECT_EQ("BadState PushValueStatusUnknown", Thrown([&] { source.IsPushed(); }));
    EXPECT_EQ("BadState CannotQueryParmSrcDuringPopulate", Thrown([&] { source.GetSqlData(); }));
    EXPECT_EQ("BadState CannotQueryParmSrcDuringPopulate", Thrown([&] { source.GetOutputData(); }));
}

// The status writer, with the data store's statuses and the application's entries in one order:
// success, success with information, unused, no diagnostics, error.
class ParameterStatusWriterTest : public DescriptorTest
{
protected:
    // Index i here matches the ParameterStatus value i, which the round trip in
    // AStatusNeverReplacesAStrongerOne relies on.
    static constexpr SQLUSMALLINT ENTRIES[] = {SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_UNUSED,
                                               SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR};

    // Parameter sets are numbered from 1, so set 2 is written to m_statuses[1].
    SQLUSMALLINT m_statuses[2] = {};
};

TEST_F(ParameterStatusWriterTest, AStatusNeverReplacesAStrongerOne)
{
    m_ipd.SetFieldValue(0, SQL_DESC_ARRAY_STATUS_PTR, DescriptorFieldValue::Pointer(m_statuses));
    ParameterStatusWriter writer(m_ipd, 2);
    // Row: the new status; column: the entry before; cell: the entry after.
    const SQLUSMALLINT expected[5][5] = {
        {SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_SUCCESS, SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR},
        {SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_DIAG_UNAVAILABLE,
         SQL_PARAM_ERROR},
        {SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_ERROR},
        {SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_DIAG_UNAVAILABLE,
         SQL_PARAM_ERROR},
        {SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR, SQL_PARAM_ERROR},
    };
    for (int status = 0; status < 5; ++status)
    {
        for (int before = 0; before < 5; ++before)
        {
            m_statuses[1] = ENTRIES[before];
            writer.SetStatus(2, static_cast<ParameterStatus>(status));
            EXPECT_EQ(expected[status][before], m_statuses[1]) << "status " << status << " over entry " << ENTRIES[before];
            // The comma expression stores ENTRIES[status] before GetStatus reads it back, checking
            // that each array entry maps to the ParameterStatus value of the same index.
            EXPECT_EQ(static_cast<ParameterStatus>(status), (m_statuses[1] = ENTRIES[status], writer.GetStatus(2)));
        }
    }
}

TEST_F(ParameterStatusWriterTest, OddStatusesAndSetsAreRefusedAndNoArrayWritesNothing)
{
    m_ipd.SetFieldValue(0, SQL_DESC_ARRAY_STATUS_PTR, DescriptorFieldValue::Pointer(m_statuses));
    ParameterStatusWriter writer(m_ipd, 2);
    // After every entry is marked unused, no set counts as used.
    writer.MarkAllUnused();
    EXPECT_EQ(0u, writer.CountUsed());
    // ParameterStatus has five values, 0 to 4, so 5 is refused.
    EXPECT_EQ("Callback InvalidExecStatusCode", Thrown([&] { writer.SetStatus(1, static_cast<ParameterStatus>(5)); }));
    EXPECT_EQ("Callback InvalidParamSetNumber", Thrown([&] { writer.SetStatus(3, Orvik::DSI::PARAM_STATUS_ERROR); }));
    // Set numbers run from 1 to the writer's count, so both 0 and 3 are refused for two sets.
    EXPECT_EQ("Callback InvalidParamSetNumber", Thrown([&] { writer.GetStatus(0); }));
    // An entry that matches none of ENTRIES is refused when read, yet CountUsed still counts it,
    // because it is not the unused status.
    m_statuses[0] = 2;
    EXPECT_EQ("Callback InvalidExecStatusCode", Thrown([&] { writer.GetStatus(1); }));
    EXPECT_EQ(1u, writer.CountUsed());

    m_ipd.SetFieldValue(0, SQL_DESC_ARRAY_STATUS_PTR, DescriptorFieldValue::Pointer(nullptr));
    ParameterStatusWriter withoutArray(m_ipd, 2);
    // With no array, SetStatus writes nothing and does not throw, and GetStatus reports error for
    // the set.
    withoutArray.SetStatus(1, Orvik::DSI::PARAM_STATUS_SUCCESS);
    EXPECT_EQ(Orvik::DSI::PARAM_STATUS_ERROR, withoutArray.GetStatus(1));
    EXPECT_FALSE(withoutArray.IsEmpty());
    // Emptiness follows the set count and not the array: a writer of two sets with no array is not
    // empty, while a writer of zero sets is.
    EXPECT_TRUE(ParameterStatusWriter(m_ipd, 0).IsEmpty());
}

} // namespace
