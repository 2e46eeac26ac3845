/*
 * Tests how a statement handles its attributes: which values it accepts, which it substitutes with
 * a 01S02 warning, and which it refuses. It also covers unknown and read-only attribute numbers,
 * array attributes that live in the current ARD, application descriptor handles, values inherited
 * from the connection, and features that depend on driver or data-store support. The fixture's
 * helpers allocate and free explicit descriptors on a connection, so their handles can be passed
 * as attribute values. Each outcome string gives the call's result, or its SQLSTATE, followed by
 * the statement's state afterwards.
 */
#include "Unit/ODBC/Statements/StatementTestSupport.h"

#include "DSI/DSIDriver.h"
#include "ODBC/Descriptors/AppDescriptor.h"
#include "ODBC/Descriptors/ImplRowDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Orvik::ODBC;
using namespace Orvik::Testing;
using Orvik::Support::AttributeData;

namespace {

// Adds helpers for explicit descriptors, which the tests hand to statements as ARD or APD handles.
class StatementAttributesTest : public StatementTest
{
protected:
    /// An explicit descriptor the application allocates on io_connection.
    Descriptor& NewExplicitDescriptor(Connection& io_connection)
    {
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, io_connection.SQLAllocHandle(SQL_HANDLE_DESC, &handle));
        // The handle that SQLAllocHandle writes is turned back into the driver's descriptor
        // object, so a test can set that descriptor's fields directly.
        return *m_driver.GetAppDescriptor(reinterpret_cast<HandleValue>(handle));
    }

    static void Free(Connection& io_connection, Descriptor& io_descriptor)
    {
        // The descriptor is freed through its connection, as an application would free it, and
        // that is what sends statements using it back to their implicit descriptors.
        EXPECT_EQ(SQL_SUCCESS, io_connection.SQLFreeHandle(SQL_HANDLE_DESC, reinterpret_cast<SQLHANDLE>(io_descriptor.GetHandle())));
    }

    // Gives the handle as a SQLULEN, the type that attribute values are passed and read as here.
    static SQLULEN HandleOf(const Descriptor& in_descriptor) { return in_descriptor.GetHandle(); }
};

TEST_F(StatementAttributesTest, ValuesAcceptedSubstitutedAndRefused)
{
    // One attribute set to one value, the outcome expected, and the value read back afterwards.
    struct Case
    {
        SQLINTEGER m_attribute;
        SQLULEN m_value;
        const char* m_outcome;
        SQLULEN m_readBack;
    };
    // A refused value keeps the default, and a substituted value reads back as the substitute. For
    // example, SQL_ATTR_MAX_LENGTH at 4294967296 + 5 does not fit in 32 bits, so it is clamped to
    // 4294967295 with 01S02. A value like SQL_ATTR_METADATA_ID's 9 is stored as given.
    const Case cases[] = {
        {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, "INFO 01S02 S1", SQL_CURSOR_FORWARD_ONLY},
        {SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY, "OK S1", SQL_CURSOR_FORWARD_ONLY},
        {SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, "HY024 S1", SQL_CONCUR_READ_ONLY},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, "HY024 S1", SQL_UNSPECIFIED},
        {SQL_ATTR_CURSOR_SENSITIVITY, SQL_INSENSITIVE, "OK S1", SQL_INSENSITIVE},
        {SQL_ATTR_CURSOR_SCROLLABLE, SQL_SCROLLABLE, "HY024 S1", SQL_NONSCROLLABLE},
        {SQL_ATTR_USE_BOOKMARKS, SQL_UB_VARIABLE, "HY024 S1", SQL_UB_OFF},
        {SQL_ROWSET_SIZE, 500, "OK S1", 500},
        {SQL_ATTR_NOSCAN, SQL_NOSCAN_ON, "OK S1", SQL_NOSCAN_ON},
        {SQL_ATTR_METADATA_ID, 9, "OK S1", 9},
        {SQL_ATTR_MAX_ROWS, 1000, "OK S1", 1000},
        {SQL_ATTR_QUERY_TIMEOUT, 30, "OK S1", 30},
        {SQL_ATTR_RETRIEVE_DATA, SQL_RD_OFF, "OK S1", SQL_RD_OFF},
        {SQL_ATTR_MAX_LENGTH, 4294967296ull + 5, "INFO 01S02 S1", 4294967295ull},
        {SQL_ATTR_ROW_NUMBER, 3, "HY092 S1", 0},
        {SQL_ATTR_ENABLE_AUTO_IPD, SQL_FALSE, "OK S1", SQL_FALSE},
        {SQL_ATTR_ASYNC_ENABLE, 2, "HY024 S1", SQL_ASYNC_ENABLE_OFF},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_attribute) + " = " + std::to_string(c.m_value));
        // Each case uses a fresh statement, so a value substituted or refused in one case cannot
        // affect the next.
        Statement& statement = *NewStatement();
        EXPECT_EQ(c.m_outcome, Outcome(statement, SetAttribute(statement, c.m_attribute, c.m_value)));
        // SQL_ATTR_ROW_NUMBER cannot be set (HY092). Reading it needs a current row, and without
        // one the read fails with 24000, as a later test shows.
        if (c.m_attribute != SQL_ATTR_ROW_NUMBER)
        {
            EXPECT_EQ(c.m_readBack, GetAttribute(statement, c.m_attribute));
        }
    }
}

TEST_F(StatementAttributesTest, UnknownAndReadOnlyNumbers)
{
    Statement& statement = *NewStatement();
    // ODBC 2 options and attributes this driver does not know, with the number in the text.
    for (SQLINTEGER attribute : {SQL_KEYSET_SIZE, SQL_SIMULATE_CURSOR, SQL_GET_BOOKMARK, 16, 29})
    {
        EXPECT_EQ("HY092 S1", Outcome(statement, SetAttribute(statement, attribute, 1))) << attribute;
        // The first diagnostic's text must contain the attribute number itself, for example "16".
        EXPECT_NE(std::string::npos, FirstText(statement).find(std::to_string(attribute))) << FirstText(statement);
        SQLULEN value = 0;
        // Reading an unknown number is refused in the same way as setting it.
        EXPECT_EQ("HY092 S1", Outcome(statement, statement.SQLGetStmtAttrW(attribute, &value, 0, nullptr)));
    }
    // The implementation descriptors can be read (see the SQL_ATTR_IMP_ROW_DESC read below) but
    // never replaced.
    EXPECT_EQ("HY017 S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_IMP_ROW_DESC, 0)));
    EXPECT_EQ("HY017 S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_IMP_PARAM_DESC, 0)));
}

TEST_F(StatementAttributesTest, AClampedValueHoldsUntilTheCursorCloses)
{
    Statement& statement = *NewStatement();
    // 100 is accepted as given and becomes the value the statement returns to.
    SetAttribute(statement, SQL_ATTR_MAX_LENGTH, 100);
    ASSERT_EQ("INFO 01S02 S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_MAX_LENGTH, UINT64_MAX)));
    // The execution opens a cursor while the clamped value is in force.
    ExecDirect(statement, u"select 1 1");
    EXPECT_EQ(4294967295ull, GetAttribute(statement, SQL_ATTR_MAX_LENGTH));
    EXPECT_EQ("OK S1", Outcome(statement, statement.SQLCloseCursor()));
    // Closing the cursor drops the clamped value and brings back 100, the value set before it.
    EXPECT_EQ(100u, GetAttribute(statement, SQL_ATTR_MAX_LENGTH));
}

TEST_F(StatementAttributesTest, ArrayAttributesAreTheCurrentDescriptorsFields)
{
    Statement& statement = *NewStatement();
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, 10));
    EXPECT_EQ(10u, GetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE));
    // The attribute is the implicit ARD's SQL_DESC_ARRAY_SIZE header field, not a separate copy.
    EXPECT_EQ(10, statement.GetImplicitARD().GetHeaderFieldChecked(SQL_DESC_ARRAY_SIZE).m_integer);
    // Bind types are whole SQLULENs here, whatever SQLGetDescField writes.
    SQLULEN bindType = UINT64_MAX;
    SetAttribute(statement, SQL_ATTR_ROW_BIND_TYPE, 48);
    statement.SQLGetStmtAttrW(SQL_ATTR_ROW_BIND_TYPE, &bindType, 0, nullptr);
    // The buffer starts at UINT64_MAX, so reading 48 proves that all of its bytes were written.
    EXPECT_EQ(48u, bindType);
    SQLUSMALLINT statuses[2] = {};
    statement.SQLSetStmtAttrW(SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
    // The pointer attribute reads back as the address, given as an integer.
    EXPECT_EQ(reinterpret_cast<SQLULEN>(statuses), GetAttribute(statement, SQL_ATTR_ROW_STATUS_PTR));

    Descriptor& explicitARD = NewExplicitDescriptor(*m_connection);
    explicitARD.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(7), 0);
    ASSERT_EQ(SQL_SUCCESS, SetAttribute(statement, SQL_ATTR_APP_ROW_DESC, HandleOf(explicitARD)));
    EXPECT_EQ(HandleOf(explicitARD), GetAttribute(statement, SQL_ATTR_APP_ROW_DESC));
    // Once the explicit ARD is current, the row array size is that descriptor's 7, not the
    // implicit one's 10.
    EXPECT_EQ(7u, GetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE));
    // Freeing the descriptor gives the statement its own back.
    Free(*m_connection, explicitARD);
    EXPECT_EQ(HandleOf(statement.GetImplicitARD()), GetAttribute(statement, SQL_ATTR_APP_ROW_DESC));
    // The implicit ARD kept its own 10 while it was replaced.
    EXPECT_EQ(10u, GetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE));
}

TEST_F(StatementAttributesTest, ApplicationDescriptorHandles)
{
    Statement& statement = *NewStatement();
    Statement& other = *NewStatement();
    StatementTestConnection* otherStore = nullptr;
    Connection& otherConnection = NewConnection(otherStore);
    Descriptor& foreign = NewExplicitDescriptor(otherConnection);
    Descriptor& shared = NewExplicitDescriptor(*m_connection);
    struct Case
    {
        SQLINTEGER m_attribute;
        SQLULEN m_handle;
        const char* m_outcome;
        SQLULEN m_current;
    };
    // The statement's own implicit handles, which a refused or zero handle leaves current.
    const SQLULEN ownAPD = HandleOf(statement.GetImplicitAPD());
    const SQLULEN ownARD = HandleOf(statement.GetImplicitARD());
    // Rows run in order on one statement, and each row starts from what the previous row left.
    // Zero restores the implicit APD. Another statement's implicit descriptor, or the ARD offered
    // as APD, is refused with HY017. A descriptor from another connection, an unknown number or
    // the IRD is refused with HY024. Every refusal keeps the current handle.
    const Case cases[] = {
        {SQL_ATTR_APP_PARAM_DESC, HandleOf(shared), "OK S1", HandleOf(shared)},
        {SQL_ATTR_APP_PARAM_DESC, 0, "OK S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, ownAPD, "OK S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, HandleOf(other.GetImplicitAPD()), "HY017 S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, ownARD, "HY017 S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, HandleOf(foreign), "HY024 S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, 987654, "HY024 S1", ownAPD},
        {SQL_ATTR_APP_PARAM_DESC, HandleOf(statement.GetIRD()), "HY024 S1", ownAPD},
        {SQL_ATTR_APP_ROW_DESC, HandleOf(shared), "OK S1", HandleOf(shared)},
        {SQL_ATTR_APP_ROW_DESC, HandleOf(other.GetImplicitARD()), "HY017 S1", HandleOf(shared)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_handle);
        EXPECT_EQ(c.m_outcome, Outcome(statement, SetAttribute(statement, c.m_attribute, c.m_handle)));
        // The value is read back after every row, so a refusal must leave the handle set by the
        // earlier rows.
        EXPECT_EQ(c.m_current, GetAttribute(statement, c.m_attribute));
    }
    // The implementation descriptors' handles are read, and their length is left alone.
    SQLULEN handle = 0;
    SQLINTEGER length = -7;
    EXPECT_EQ(SQL_SUCCESS, statement.SQLGetStmtAttrW(SQL_ATTR_IMP_ROW_DESC, &handle, 0, &length));
    EXPECT_EQ(HandleOf(statement.GetIRD()), handle);
    // The length argument is left alone, so its -7 remains.
    EXPECT_EQ(-7, length);
    // One explicit descriptor as both ARD and APD: freeing it restores both.
    SetAttribute(statement, SQL_ATTR_APP_PARAM_DESC, HandleOf(shared));
    // The freed descriptor was both the APD (set just above) and the ARD (set by the table), so
    // both revert at once.
    Free(*m_connection, shared);
    EXPECT_EQ(ownAPD, GetAttribute(statement, SQL_ATTR_APP_PARAM_DESC));
    EXPECT_EQ(ownARD, GetAttribute(statement, SQL_ATTR_APP_ROW_DESC));
    Free(otherConnection, foreign);
}

TEST_F(StatementAttributesTest, StatementAttributesSetOnTheConnectionReachEveryStatement)
{
    // This statement is made before the connection attributes are set, yet it still takes their
    // values.
    Statement& before = *NewStatement();
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(SQL_TRUE), 0));
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0));
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(8), 0));
    Statement& after = *NewStatement();
    for (Statement* statement : {&before, &after})
    {
        EXPECT_EQ(SQL_TRUE, GetAttribute(*statement, SQL_ATTR_METADATA_ID));
        EXPECT_EQ(30u, GetAttribute(*statement, SQL_ATTR_QUERY_TIMEOUT));
        EXPECT_EQ(8u, GetAttribute(*statement, SQL_ROWSET_SIZE));
    }
    // A statement's own value stays its own.
    SetAttribute(after, SQL_ATTR_QUERY_TIMEOUT, 5);
    // Setting 5 on one statement leaves the other at the connection's 30.
    EXPECT_EQ(30u, GetAttribute(before, SQL_ATTR_QUERY_TIMEOUT));
}

TEST_F(StatementAttributesTest, AsynchronousExecutionFollowsTheDriversSupport)
{
    Statement& statement = *NewStatement();
    EXPECT_EQ("OK S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON)));
    EXPECT_TRUE(statement.IsAsyncEnabled());
    EXPECT_EQ("OK S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF)));
    EXPECT_FALSE(statement.IsAsyncEnabled());

    // Switched on for the connection, statements made afterwards start asynchronous.
    m_connection->SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0);
    // Enabling asynchronous execution on the connection also switches the statement that already
    // exists.
    EXPECT_TRUE(statement.IsAsyncEnabled());
    EXPECT_TRUE(NewStatement()->IsAsyncEnabled());

    StatementTestFactory::s_lastDriver->SetProperty(
        Orvik::DSI::DRIVER_PROP_ASYNC_MODE, std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(0)));
    EXPECT_EQ("HYC00 S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON)));
    // Switched by its connection, a statement keeps the records of its own last call.
    m_connection->SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0);
    EXPECT_FALSE(statement.IsAsyncEnabled());
    // The single record is the HYC00 from the refused call, which the change made through the
    // connection does not clear.
    EXPECT_EQ(1, statement.GetDiagManager().GetRecordCount());
    // Turning asynchronous execution off is still accepted when the driver cannot run
    // asynchronously.
    EXPECT_EQ("OK S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF)));
}

TEST_F(StatementAttributesTest, AutomaticParameterDescriptionNeedsTheConnections)
{
    Statement& statement = *NewStatement();
    // Automatic parameter description is on by default.
    EXPECT_EQ(SQL_TRUE, GetAttribute(statement, SQL_ATTR_ENABLE_AUTO_IPD));
    // A data store that describes no parameters.
    m_dataStore->SetNumber(18, AttributeData::MakeNewUInt32AttributeData(0));
    EXPECT_EQ("HYC00 S1", Outcome(statement, SetAttribute(statement, SQL_ATTR_ENABLE_AUTO_IPD, SQL_TRUE)));
    // A statement created after the change starts with automatic description off.
    EXPECT_EQ(SQL_FALSE, GetAttribute(*NewStatement(), SQL_ATTR_ENABLE_AUTO_IPD));
}

} // namespace
