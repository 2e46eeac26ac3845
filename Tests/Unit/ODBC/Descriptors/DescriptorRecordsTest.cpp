/*
 * Tests the records and header fields of the application row and parameter descriptors, the IPD
 * and an explicit descriptor, all supplied by the DescriptorTest fixture through Get and its
 * members. The cases cover how setting a record or the count creates, drops or makes room for
 * records. They check the refusal of bad counts, array sizes and indices, and that every change to
 * a record or the count gives the bindings a new version. Further cases cover the bookmark record,
 * how field widths differ between SQLGetDescField and internal reads, and which fields
 * SQLGetDescRec and SQLSetDescRec touch. They also test the delete listeners of explicit
 * descriptors and the guards on internal field access. Results are mostly compared as strings
 * built by Outcome from the return code, the state and the message key.
 */
#include "DescriptorTestSupport.h"

#include "ODBC/Descriptors/IDescriptorDeleteListener.h"
#include "ODBC/Exceptions/ODBCInternalException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;

namespace {

class DescriptorRecordsTest : public DescriptorTest
{
protected:
    // Sets the concise type of records of io_descriptor: a C type on application descriptors,
    // an SQL type on the IPD.
    static void MakeRecords(Descriptor& io_descriptor, std::initializer_list<SQLSMALLINT> in_records)
    {
        // The IPD takes an SQL type and the other kinds take a C type. Setting the concise type of
        // a record creates it and raises the count when needed.
        const SQLSMALLINT type = io_descriptor.GetKind() == DescriptorKind::IPD ? SQL_INTEGER : SQL_C_SLONG;
        for (SQLSMALLINT record : in_records)
        {
            ASSERT_EQ(SQL_SUCCESS, SetInteger(io_descriptor, record, SQL_DESC_CONCISE_TYPE, type));
        }
    }

    // Which of records 1 to 5 exist, as "1 3".
    static std::string Existing(Descriptor& io_descriptor)
    {
        std::string existing;
        // Only records 1 to 5 are inspected.
        for (SQLSMALLINT record = 1; record <= 5; ++record)
        {
            if (io_descriptor.HasRecord(record))
            {
                existing += (existing.empty() ? "" : " ") + std::to_string(record);
            }
        }
        return existing;
    }
};

TEST_F(DescriptorRecordsTest, ARecordSetBeyondTheCountRaisesItAndALowerCountDropsTheRecordsAbove)
{
    for (const char* kind : {"ARD", "APD", "IPD"})
    {
        SCOPED_TRACE(kind);
        Descriptor& descriptor = Get(kind);
        // Setting records 1 and 4 raises the count to 4 without creating records 2 or 3.
        MakeRecords(descriptor, {1, 4});
        EXPECT_EQ(4, GetInteger(descriptor, 0, SQL_DESC_COUNT));
        EXPECT_EQ("1 4", Existing(descriptor));
        // A record inside the count that was never set reads as a new one.
        EXPECT_EQ("OK", Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_COUNT, 2)));
        EXPECT_EQ("1", Existing(descriptor));
        SQLRETURN result = SQL_SUCCESS;
        GetInteger(descriptor, 2, SQL_DESC_CONCISE_TYPE, &result);
        EXPECT_EQ("OK", Outcome(descriptor, result));
        GetInteger(descriptor, 3, SQL_DESC_CONCISE_TYPE, &result);
        // Record 3 now lies beyond the count, so it reads as NO_DATA.
        EXPECT_EQ("NO_DATA", Outcome(descriptor, result));
        // A larger count makes room without making records.
        EXPECT_EQ("OK", Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_COUNT, 5)));
        EXPECT_EQ("1", Existing(descriptor));
        GetInteger(descriptor, 5, SQL_DESC_CONCISE_TYPE, &result);
        EXPECT_EQ("OK", Outcome(descriptor, result));
    }
}

TEST_F(DescriptorRecordsTest, ANegativeCountIsRefusedAndChangesNothing)
{
    for (const char* kind : {"ARD", "IPD"})
    {
        SCOPED_TRACE(kind);
        Descriptor& descriptor = Get(kind);
        MakeRecords(descriptor, {1, 2});
        // 65535 is refused with the same negative-count error as -1 and -2.
        for (SQLLEN count : {-1, -2, 65535})
        {
            // The count, and the records already present, stay as they were after each refused
            // value.
            EXPECT_EQ("ERROR HY024 NegativeDescCount",
                      Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_COUNT, count)));
            EXPECT_EQ(2, GetInteger(descriptor, 0, SQL_DESC_COUNT));
            EXPECT_EQ("1 2", Existing(descriptor));
        }
    }
    // The bookmark record survives as well.
    EXPECT_TRUE(m_ard.HasRecord(0));
}

TEST_F(DescriptorRecordsTest, AnArraySizeOfNoRowsIsRefusedAndChangesNothing)
{
    for (const char* kind : {"ARD", "APD"})
    {
        SCOPED_TRACE(kind);
        Descriptor& descriptor = Get(kind);
        EXPECT_EQ("OK", Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_ARRAY_SIZE, 4)));
        // An array size of 0 is refused, and the earlier size of 4 stays.
        EXPECT_EQ("ERROR HY024 ZeroDescArraySize", Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_ARRAY_SIZE, 0)));
        EXPECT_EQ(4, GetInteger(descriptor, 0, SQL_DESC_ARRAY_SIZE));
    }
}

TEST_F(DescriptorRecordsTest, DroppingTheLastRecordLowersTheCountToTheHighestLeft)
{
    for (const char* kind : {"ARD", "IPD"})
    {
        SCOPED_TRACE(kind);
        Descriptor& descriptor = Get(kind);
        MakeRecords(descriptor, {1, 3, 4});
        // Dropping a record below the highest one leaves the count at 4.
        descriptor.DropRecord(3);
        EXPECT_EQ(4, GetInteger(descriptor, 0, SQL_DESC_COUNT));
        // Dropping the highest record lowers the count to the highest record that remains,
        // skipping the gaps.
        descriptor.DropRecord(4);
        EXPECT_EQ(1, GetInteger(descriptor, 0, SQL_DESC_COUNT));
        descriptor.DropRecord(1);
        EXPECT_EQ(0, GetInteger(descriptor, 0, SQL_DESC_COUNT));
        SQLRETURN result = SQL_SUCCESS;
        GetInteger(descriptor, 1, SQL_DESC_CONCISE_TYPE, &result);
        EXPECT_EQ(SQL_NO_DATA, result);
    }
}

TEST_F(DescriptorRecordsTest, EveryChangeOfARecordOrOfTheCountGivesTheBindingsANewVersion)
{
    SQLINTEGER data = 0;
    // Reports whether in_change moved the ARD's bindings version.
    const auto changes = [&](const std::function<void()>& in_change) {
        const uint64_t before = m_ard.GetBindingsVersion();
        in_change();
        return m_ard.GetBindingsVersion() != before;
    };
    EXPECT_TRUE(changes([&] { m_ard.SQLSetDescFieldW(1, SQL_DESC_DATA_PTR, &data, 0); }));
    EXPECT_TRUE(changes([&] { SetInteger(m_ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR); }));
    EXPECT_TRUE(changes([&] { SetInteger(m_ard, 1, SQL_DESC_OCTET_LENGTH, 4); }));
    EXPECT_TRUE(changes([&] { SetInteger(m_ard, 0, SQL_DESC_COUNT, 0); }));
    // Dropping the bookmark record, record 0, also counts as a change.
    EXPECT_TRUE(changes([&] { m_ard.DropRecord(0); }));
    // A plain read leaves the version as it is.
    EXPECT_FALSE(changes([&] { m_ard.HasRecord(1); }));
    // No two descriptors share a version, so a fetch never takes one for the other.
    EXPECT_NE(m_ard.GetBindingsVersion(), m_explicit.GetBindingsVersion());
    EXPECT_NE(m_ard.GetBindingsVersion(), m_apd.GetBindingsVersion());
}

TEST_F(DescriptorRecordsTest, TheParameterDescriptorHasNoBookmarkRecord)
{
    SQLINTEGER data = 0;
    // The APD accepts a concise type on record 0 yet creates no record, and the count stays 0.
    EXPECT_EQ("OK", Outcome(m_apd, SetInteger(m_apd, 0, SQL_DESC_CONCISE_TYPE, SQL_C_CHAR)));
    EXPECT_EQ(0, GetInteger(m_apd, 0, SQL_DESC_COUNT));
    EXPECT_FALSE(m_apd.HasRecord(0));
    EXPECT_EQ("ERROR 07009 BookmarkColumnNotSupported",
              Outcome(m_apd, m_apd.SQLSetDescRec(0, SQL_C_CHAR, 0, 1, 0, 0, &data, nullptr, nullptr)));
    SQLRETURN result = SQL_SUCCESS;
    GetInteger(m_apd, 0, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("ERROR 07009 BookmarkColumnNotSupported", Outcome(m_apd, result));
    GetInteger(m_ipd, 0, SQL_DESC_CONCISE_TYPE, &result);
    EXPECT_EQ("ERROR 07009 BookmarkColumnNotSupported", Outcome(m_ipd, result));

    // The row descriptors keep one.
    for (const char* kind : {"ARD", "EXPLICIT"})
    {
        Descriptor& descriptor = Get(kind);
        // The row descriptors accept a bookmark type on record 0, which still leaves the count at
        // 0.
        EXPECT_EQ("OK", Outcome(descriptor, SetInteger(descriptor, 0, SQL_DESC_CONCISE_TYPE, SQL_C_VARBOOKMARK)));
        EXPECT_EQ(SQL_C_VARBOOKMARK, GetInteger(descriptor, 0, SQL_DESC_CONCISE_TYPE));
        EXPECT_EQ(0, GetInteger(descriptor, 0, SQL_DESC_COUNT));
    }
}

TEST_F(DescriptorRecordsTest, ANegativeRecordNumberIsAnInvalidIndexInEveryFunction)
{
    SQLSMALLINT value = 0;
    // Record number -1 is refused with 07009 by getting a field, setting a field, SQLGetDescRecW
    // and SQLSetDescRec alike.
    EXPECT_EQ("ERROR 07009 InvalidDescIndex", Outcome(m_ard, m_ard.SQLGetDescFieldW(-1, SQL_DESC_TYPE, &value, 0, nullptr)));
    EXPECT_EQ("ERROR 07009 InvalidDescIndex", Outcome(m_ard, SetInteger(m_ard, -1, SQL_DESC_TYPE, SQL_C_CHAR)));
    EXPECT_EQ("ERROR 07009 InvalidDescIndex",
              Outcome(m_ipd, m_ipd.SQLGetDescRecW(-1, nullptr, 0, nullptr, &value, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr)));
    EXPECT_EQ("ERROR 07009 InvalidDescIndex",
              Outcome(m_ipd, m_ipd.SQLSetDescRec(-1, SQL_CHAR, 0, 1, 0, 0, nullptr, nullptr, nullptr)));
}

TEST_F(DescriptorRecordsTest, TheBindTypeIsFourBytesToSQLGetDescFieldAndWholeToTheStatement)
{
    // The row size needs more than 32 bits: its high bit sits at bit 32, and its low word is 0x10.
    const uint64_t rowSize = 0x100000010ULL;
    m_ard.SetHeaderField(SQL_DESC_BIND_TYPE, DescriptorFieldValue::Integer(static_cast<int64_t>(rowSize)));
    EXPECT_EQ(static_cast<int64_t>(rowSize), m_ard.GetHeaderFieldChecked(SQL_DESC_BIND_TYPE).m_integer);

    // The bytes are filled with 0xAB so that any byte left unwritten can be seen.
    unsigned char attribute[12];
    std::memset(attribute, 0xAB, sizeof(attribute));
    SQLINTEGER length = 0;
    // With false as its last argument, the internal read writes all 8 bytes of the value.
    m_ard.GetField(&m_ard.GetDiagManager(), 0, SQL_DESC_BIND_TYPE, attribute, 0, &length, false);
    EXPECT_EQ(8, length);
    SQLULEN whole = 0;
    std::memcpy(&whole, attribute, sizeof(whole));
    EXPECT_EQ(rowSize, whole);

    std::memset(attribute, 0xAB, sizeof(attribute));
    // Through SQLGetDescFieldW only 4 bytes are written, holding the low word 0x10; byte 4 keeps
    // 0xAB.
    ASSERT_EQ(SQL_SUCCESS, m_ard.SQLGetDescFieldW(0, SQL_DESC_BIND_TYPE, attribute, 0, &length));
    EXPECT_EQ(4, length);
    SQLINTEGER field = 0;
    std::memcpy(&field, attribute, sizeof(field));
    EXPECT_EQ(0x10, field);
    EXPECT_EQ(0xAB, attribute[4]);

    // SQLSetDescField takes the field as a 32-bit integer.
    ASSERT_EQ(SQL_SUCCESS, SetInteger(m_ard, 0, SQL_DESC_BIND_TYPE, static_cast<SQLLEN>(rowSize + 0x20)));
    // 0x100000030 keeps only its low word, 0x30.
    EXPECT_EQ(0x30, m_ard.GetHeaderFieldChecked(SQL_DESC_BIND_TYPE).m_integer);
}

TEST_F(DescriptorRecordsTest, GetDescRecWritesNameAndNullabilityOnlyForImplementationRecords)
{
    SQLSMALLINT type = 0;
    SQLSMALLINT subType = 0;
    SQLLEN length = 0;
    SQLSMALLINT precision = 0;
    SQLSMALLINT scale = 0;
    SQLSMALLINT nullable = -7;
    SQLWCHAR name[8] = {u'x', 0};
    SQLSMALLINT nameLength = -7;
    SQLINTEGER data = 0;
    // An application record set with SQL_DATETIME and SQL_CODE_TIMESTAMP.
    ASSERT_EQ(SQL_SUCCESS, m_ard.SQLSetDescRec(1, SQL_DATETIME, SQL_CODE_TIMESTAMP, 16, 3, 0, &data, nullptr, nullptr));
    ASSERT_EQ(SQL_SUCCESS,
              m_ard.SQLGetDescRecW(1, name, 8, &nameLength, &type, &subType, &length, &precision, &scale, &nullable));
    EXPECT_EQ(SQL_DATETIME, type);
    EXPECT_EQ(SQL_CODE_TIMESTAMP, subType);
    EXPECT_EQ(16, length);
    EXPECT_EQ(3, precision);
    EXPECT_EQ(3, scale);
    // For an application record, the name, its length and the nullability are left untouched at
    // 'x', -7 and -7.
    EXPECT_EQ(u'x', name[0]);
    EXPECT_EQ(-7, nameLength);
    EXPECT_EQ(-7, nullable);

    ASSERT_EQ(SQL_SUCCESS, m_ipd.SQLSetDescRec(1, SQL_DECIMAL, 0, 12, 10, 2, nullptr, nullptr, nullptr));
    ASSERT_EQ(SQL_SUCCESS, m_ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, const_cast<char16_t*>(u"amount"), SQL_NTS));
    // A 4-unit buffer holds "amo" plus a terminator, so the name is cut with a 01004 warning. The
    // name length still reports all 6 units.
    EXPECT_EQ("INFO 01004 StrRightTruncWarn", Outcome(m_ipd, m_ipd.SQLGetDescRecW(1, name, 4, &nameLength, &type, &subType,
                                                                                 &length, &precision, &scale, &nullable)));
    EXPECT_EQ("amo", Narrow(name));
    EXPECT_EQ(6, nameLength);
    EXPECT_EQ(SQL_DECIMAL, type);
    EXPECT_EQ(12, length);
    EXPECT_EQ(10, precision);
    EXPECT_EQ(2, scale);
    EXPECT_EQ(SQL_NULLABLE, nullable);
}

TEST_F(DescriptorRecordsTest, SetDescRecSetsThePointersOfApplicationRecordsOnly)
{
    SQLINTEGER data = 0;
    SQLLEN lengths[2] = {};
    // Two distinct entries of lengths serve as the octet length pointer and the indicator pointer,
    // so each can be told apart on reading back.
    ASSERT_EQ(SQL_SUCCESS, m_apd.SQLSetDescRec(1, SQL_C_SLONG, 0, 4, 0, 0, &data, &lengths[0], &lengths[1]));
    SQLPOINTER pointer = nullptr;
    m_apd.SQLGetDescFieldW(1, SQL_DESC_OCTET_LENGTH_PTR, &pointer, 0, nullptr);
    EXPECT_EQ(&lengths[0], pointer);
    m_apd.SQLGetDescFieldW(1, SQL_DESC_INDICATOR_PTR, &pointer, 0, nullptr);
    EXPECT_EQ(&lengths[1], pointer);
    m_apd.SQLGetDescFieldW(1, SQL_DESC_DATA_PTR, &pointer, 0, nullptr);
    EXPECT_EQ(&data, pointer);

    // On the IPD the call with pointers still succeeds and sets the type.
    ASSERT_EQ(SQL_SUCCESS, m_ipd.SQLSetDescRec(1, SQL_INTEGER, 0, 4, 0, 0, &data, &lengths[0], &lengths[1]));
    EXPECT_EQ(SQL_INTEGER, GetInteger(m_ipd, 1, SQL_DESC_CONCISE_TYPE));
}

TEST_F(DescriptorRecordsTest, RecordsMustRunWithoutGapsUpToTheParameterCount)
{
    for (const char* kind : {"APD", "IPD"})
    {
        SCOPED_TRACE(kind);
        Descriptor& descriptor = Get(kind);
        // Record 3 is missing, so any count that reaches it fails the check.
        MakeRecords(descriptor, {1, 2, 4});
        // Runs the check on the typed member for the kind in use and turns any ErrorException into
        // "state key".
        const auto check = [&](int32_t in_count) -> std::string {
            try
            {
                if (descriptor.GetKind() == DescriptorKind::IPD)
                {
                    m_ipd.CheckRecordsSequential(in_count);
                }
                else
                {
                    m_apd.CheckRecordsSequential(in_count);
                }
                return "OK";
            }
            catch (const ErrorException& e)
            {
                const std::string state = GetSqlStateForDiagState(e.GetDiagState()).GetText();
                return state + " " + e.GetMessageKey().GetAsUTF8();
            }
        };
        EXPECT_EQ("OK", check(0));
        EXPECT_EQ("OK", check(2));
        EXPECT_EQ("07002 DescRecNotSeq", check(3));
        EXPECT_EQ("07002 DescRecNotSeq", check(5));
    }
}

TEST_F(DescriptorRecordsTest, ANameIsTakenInBytesOrUpToItsTerminator)
{
    // The length 6 is in bytes, so only 3 UTF-16 units, "abc", are taken.
    ASSERT_EQ(SQL_SUCCESS, m_ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, const_cast<char16_t*>(u"abcdef"), 6));
    EXPECT_EQ("abc", GetText(m_ipd, 1, SQL_DESC_NAME));
    ASSERT_EQ(SQL_SUCCESS, m_ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, const_cast<char16_t*>(u"abcdef"), SQL_NTS));
    EXPECT_EQ("abcdef", GetText(m_ipd, 1, SQL_DESC_NAME));
    // A negative length other than SQL_NTS is refused, and the stored name keeps its previous
    // value.
    EXPECT_EQ("ERROR HY090 InvalidStrOrBuffLen",
              Outcome(m_ipd, m_ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, const_cast<char16_t*>(u"abc"), -5)));
    EXPECT_EQ("abcdef", GetText(m_ipd, 1, SQL_DESC_NAME));
}

class RecordingListener : public IDescriptorDeleteListener
{
public:
    // The log is shared by reference, and the name pointer is kept as given. Both must outlive the
    // listener.
    RecordingListener(std::vector<std::string>& io_log, const char* in_name) : m_log(io_log), m_name(in_name) {}

    // Drops the descriptor as a statement does: it stops listening on the way.
    void DropAppDescriptor(Descriptor& in_descriptor) override
    {
        m_log.push_back(m_name);
        in_descriptor.RemoveDeleteListener(this);
    }

    // The listener has no slot and never reports a pending call.
    HandleSlot* GetListenerSlot() override { return nullptr; }
    bool HasPendingCall() override { return false; }

private:
    std::vector<std::string>& m_log;
    const char* m_name;
};

TEST_F(DescriptorRecordsTest, AFreedExplicitDescriptorTellsEachStatementUsingItOnce)
{
    std::vector<std::string> log;
    RecordingListener first(log, "first");
    RecordingListener second(log, "second");
    RecordingListener gone(log, "gone");
    {
        // Each listener is told once when the descriptor is destroyed at the end of this scope.
        ExplicitAppDescriptor descriptor(31, nullptr, &m_messages, nullptr);
        EXPECT_TRUE(descriptor.IsExplicit());
        EXPECT_EQ(SQL_DESC_ALLOC_USER, GetInteger(descriptor, 0, SQL_DESC_ALLOC_TYPE));
        descriptor.AddDeleteListener(&first);
        descriptor.AddDeleteListener(&gone);
        descriptor.AddDeleteListener(&second);
        // Adding first a second time leaves it in the log only once. Removing gone keeps it out of
        // the log, and the order of adding is kept.
        descriptor.AddDeleteListener(&first);
        descriptor.RemoveDeleteListener(&gone);
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), log);

    EXPECT_FALSE(m_ard.IsExplicit());
    EXPECT_EQ(SQL_DESC_ALLOC_AUTO, GetInteger(m_ard, 0, SQL_DESC_ALLOC_TYPE));
    // An automatic descriptor refuses delete listeners with an internal exception.
    EXPECT_THROW(m_ard.AddDeleteListener(&first), ODBCInternalException);
}

TEST_F(DescriptorRecordsTest, InternalReadsAndWritesKeepToTheirKindOfField)
{
    // A read for non-string fields refuses a string field, and a read for header fields refuses a
    // record field and the rows-processed pointer.
    EXPECT_THROW(m_ipd.GetNonStringField(1, SQL_DESC_NAME), ODBCInternalException);
    EXPECT_THROW(m_ard.GetHeaderFieldChecked(SQL_DESC_CONCISE_TYPE), ODBCInternalException);
    EXPECT_THROW(m_ard.GetHeaderFieldChecked(SQL_DESC_ROWS_PROCESSED_PTR), ODBCInternalException);
    try
    {
        // Setting an array size on the IPD raises an ErrorException with the invalid-field state,
        // not an internal exception.
        m_ipd.SetHeaderField(SQL_DESC_ARRAY_SIZE, DescriptorFieldValue::Integer(5));
        ADD_FAILURE() << "the IPD has no array size";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_INVALID_DESCRIPTOR_FIELD, e.GetDiagState());
    }
    m_ard.SetHeaderField(SQL_DESC_ARRAY_SIZE, DescriptorFieldValue::Integer(5));
    EXPECT_EQ(5, m_ard.GetNonStringField(0, SQL_DESC_ARRAY_SIZE).m_integer);
    // The allocation type cannot be written, even internally.
    EXPECT_THROW(m_ard.SetHeaderField(SQL_DESC_ALLOC_TYPE, DescriptorFieldValue::Integer(2)), ODBCInternalException);
}

} // namespace
