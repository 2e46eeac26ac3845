/*
 * Drives SQLGetInfoW, SQLGetConnectAttr and SQLSetConnectAttr on a Connection whose data store is
 * a fake one, and compares outcome strings. Each string holds the return code and, when there is
 * one, the SQLSTATE, followed for reads by the value and its length. The fixture makes and
 * connects one connection in its constructor, and its GetInfo, Set and Get helpers format what
 * each call returns. Other tests change driver properties, data store settings or the log level,
 * then check asynchronous support, autocommit, inherited statement attributes and the log lines.
 */
#include "DSI/DSIDriver.h"
#include "ODBC/Attributes/ConnectionAttributes.h"

#include "Unit/ODBC/ConnectionTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Orvik::ODBC;
using namespace Orvik::Testing;
using Orvik::Support::AttributeData;
using Orvik::Support::orvik_wstring;

namespace {

// The kind tells GetInfo how to read the buffer back: as a UTF-16 text, or as a 2-byte or 4-byte
// unsigned integer.
enum ValueKind
{
    TEXT,
    INT16,
    INT32
};

struct InfoCase
{
    SQLUSMALLINT m_infoType;
    ValueKind m_kind;
    // For texts, the buffer length in bytes handed to SQLGetInfoW; the integer rows pass 0.
    SQLSMALLINT m_bufferLength;
    const char* m_expected; // "outcome = value (length)"
};

// "Fake DBMS" is 9 characters, 18 bytes. An 8-byte buffer holds "Fak" plus the terminator, with
// 01004 and the full 18 reported. With 2 bytes only the terminator fits for "N". 174, 9999 and
// 10010 are rejected with HY096.
const InfoCase INFO_CASES[] = {
    {SQL_DBMS_NAME, TEXT, 100, "0 = Fake DBMS (18)"},
    {SQL_DBMS_NAME, TEXT, 8, "1 01004 = Fak (18)"},
    {SQL_NEED_LONG_DATA_LEN, TEXT, 100, "0 = N (2)"},
    {SQL_NEED_LONG_DATA_LEN, TEXT, 2, "1 01004 =  (2)"},
    {SQL_DATA_SOURCE_NAME, TEXT, 100, "0 = Test (8)"},
    // 20,000 characters, 40,000 bytes: told at the part the largest buffer of a 16-bit length takes.
    {SQL_DBMS_VER, TEXT, 100, "1 01004 = vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv (32764)"},
    {SQL_MAX_COLUMN_NAME_LEN, INT16, 0, "0 = 128 (2)"},
    {SQL_ODBC_API_CONFORMANCE, INT16, 0, "0 = 1 (2)"},
    {SQL_MAX_DRIVER_CONNECTIONS, INT16, 0, "0 = 0 (2)"},
    {SQL_SCROLL_OPTIONS, INT32, 0, "0 = 1 (4)"},
    {SQL_FETCH_DIRECTION, INT32, 0, "0 = 1 (4)"},
    {SQL_STATIC_SENSITIVITY, INT32, 0, "0 = 0 (4)"},
    {SQL_CONVERT_FUNCTIONS, INT32, 0, "0 = 3 (4)"},
    {SQL_GETDATA_EXTENSIONS, INT32, 0, "0 = 0 (4)"},
    {SQL_ASYNC_MODE, INT32, 0, "0 = 2 (4)"},
    {174, INT32, 0, "-1 HY096"},
    {9999, INT32, 0, "-1 HY096"},
    {10010, INT32, 0, "-1 HY096"},
};

// NewConnection fills m_dataStore with the fake data store behind the connection, which the tests
// then configure.
class ConnectionInfoTest : public ConnectionTest
{
protected:
    ConnectionInfoTest()
    {
        m_connection = &NewConnection(m_dataStore);
        EXPECT_EQ(SQL_SUCCESS, Connect(*m_connection));
    }

    std::string GetInfo(const InfoCase& in_case)
    {
        // The buffer is zeroed and larger than any buffer length in the table, so a text read back
        // always ends in a terminator.
        char buffer[128];
        std::memset(buffer, 0, sizeof(buffer));
        // -1 lets a length that was never written show up in the outcome string.
        SQLSMALLINT length = -1;
        const SQLRETURN result =
            m_connection->SQLGetInfoW(in_case.m_infoType, buffer, in_case.m_bufferLength, &length);
        std::string outcome = Outcome(result, m_connection->GetDiagManager());
        // On an error only the outcome is returned, which matches the "-1 HY096" rows that have no
        // value or length.
        if (result == SQL_ERROR)
        {
            return outcome;
        }
        std::string value;
        switch (in_case.m_kind)
        {
        case TEXT:
            value = orvik_wstring(reinterpret_cast<const char16_t*>(buffer)).GetAsUTF8();
            break;
        case INT16:
            // Only the first 2 or 4 bytes are read, so a longer write would not show here; the
            // reported length does show it.
            value = std::to_string(*reinterpret_cast<SQLUSMALLINT*>(buffer));
            break;
        case INT32:
            value = std::to_string(*reinterpret_cast<SQLUINTEGER*>(buffer));
            break;
        }
        return outcome + " = " + value + " (" + std::to_string(length) + ")";
    }

    /// "outcome" of SQLSetConnectAttr with an integer value.
    std::string Set(SQLINTEGER in_attribute, intptr_t in_value)
    {
        // The integer is passed as the pointer value itself, with a length of 0, as integer
        // connection attributes are passed.
        return Outcome(m_connection->SQLSetConnectAttr(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0),
                       m_connection->GetDiagManager());
    }

    /// "outcome = value" of SQLGetConnectAttr, the value read into a zeroed 8-byte buffer.
    std::string Get(SQLINTEGER in_attribute)
    {
        // The 8-byte zeroed integer lets a 4-byte write read back as the same number. No length
        // pointer is passed.
        uint64_t value = 0;
        const SQLRETURN result = m_connection->SQLGetConnectAttr(in_attribute, &value, 0, nullptr);
        const std::string outcome = Outcome(result, m_connection->GetDiagManager());
        return result == SQL_SUCCESS ? outcome + " = " + std::to_string(value) : outcome;
    }

    FakeDataStoreConnection* m_dataStore = nullptr;
    Connection* m_connection = nullptr;
};

} // namespace

// Only these types are given values here; the other rows check the values the connection reports
// by itself.
TEST_F(ConnectionInfoTest, InformationValuesOfEachKind)
{
    SetInfoText(*m_dataStore, SQL_DBMS_NAME, u"Fake DBMS");
    // 20,000 characters make 40,000 bytes, which is more than a 16-bit length can report. 32764 is
    // the most that fits in an even number of bytes at or below 32767, after the terminator's 2
    // bytes. The 100-byte buffer holds 49 characters plus the terminator.
    SetInfoText(*m_dataStore, SQL_DBMS_VER, std::u16string(20000, u'v').c_str());
    SetInfo(*m_dataStore, SQL_MAX_COLUMN_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(128));
    SetInfo(*m_dataStore, SQL_CONVERT_FUNCTIONS, AttributeData::MakeNewUInt32AttributeData(SQL_FN_CVT_CONVERT | SQL_FN_CVT_CAST));
    for (const InfoCase& test : INFO_CASES)
    {
        EXPECT_EQ(test.m_expected, GetInfo(test)) << test.m_infoType;
    }
}

// The value is stored as a native-width unsigned integer but written as 4 bytes, and the buffer
// length of 2 does not shorten it.
TEST_F(ConnectionInfoTest, CursorSensitivityIsWrittenAsFourBytes)
{
    SetInfo(*m_dataStore, SQL_CURSOR_SENSITIVITY, AttributeData::MakeNewUIntNativeAttributeData(SQL_INSENSITIVE));
    unsigned char buffer[8];
    std::memset(buffer, 0xAA, sizeof(buffer));
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(SQL_CURSOR_SENSITIVITY, buffer, 2, &length));
    EXPECT_EQ(4, length);
    SQLUINTEGER value = 0;
    std::memcpy(&value, buffer, sizeof(value));
    EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_INSENSITIVE), value);
    // Bytes 4 to 7 keep the 0xAA filler, so exactly four bytes were written.
    for (size_t i = 4; i < sizeof(buffer); ++i)
    {
        EXPECT_EQ(0xAA, buffer[i]) << i;
    }
}

// The driver property is set before the new connection is made, and that connection reports the
// three SQL_GD_ flags; the table row for the fixture's connection expects 0.
TEST_F(ConnectionInfoTest, GetDataExtensionsFollowTheDriver)
{
    ConnectionTestFactory::s_lastDriver->SetProperty(
        Orvik::DSI::DRIVER_PROP_GETDATA_EXTENSIONS, std::unique_ptr<AttributeData>(AttributeData::MakeNewInt16AttributeData(1)));
    FakeDataStoreConnection* dataStore = nullptr;
    Connection& connection = NewConnection(dataStore);
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_SUCCESS, connection.SQLGetInfoW(SQL_GETDATA_EXTENSIONS, &value, 0, nullptr));
    EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND), value);
}

// Each step is either a set or a get, run in order, so later steps see what earlier ones stored.
TEST_F(ConnectionInfoTest, Attributes)
{
    const struct
    {
        bool m_isSet;
        SQLINTEGER m_attribute;
        intptr_t m_value;
        const char* m_expected;
    } steps[] = {
        {true, SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE, "-1 HY092"},
        {false, SQL_ATTR_CONNECTION_DEAD, 0, "0 = 0"},
        {true, SQL_ATTR_AUTO_IPD, SQL_FALSE, "-1 HY092"},
        {false, SQL_ATTR_AUTO_IPD, 0, "0 = 1"},
        {true, SQL_ATTR_ANSI_APP, SQL_AA_TRUE, "0"},
        {false, SQL_ATTR_ANSI_APP, 0, "-1 HY092"},
        {true, 9999, 1, "-1 HY092"},
        {false, 9999, 0, "-1 HY092"},
        // Statement attributes are kept for the statements made later.
        {false, SQL_ATTR_CURSOR_TYPE, 0, "-1 HY092"},
        {true, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, "1 01S02"},
        {false, SQL_ATTR_CURSOR_TYPE, 0, "-1 HY092"},
        {true, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY, "0"},
        {false, SQL_ATTR_CURSOR_TYPE, 0, "0 = 0"},
        {true, SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, "-1 HY024"},
        {true, SQL_ATTR_QUERY_TIMEOUT, 30, "0"},
        {false, SQL_ATTR_QUERY_TIMEOUT, 0, "0 = 30"},
        {true, SQL_ATTR_ROW_NUMBER, 1, "-1 HY092"},
        {true, SQL_KEYSET_SIZE, 1, "-1 HY092"},
        {false, SQL_ATTR_METADATA_ID, 0, "0 = 0"},
        {true, SQL_ATTR_METADATA_ID, SQL_TRUE, "0"},
        {false, SQL_ATTR_METADATA_ID, 0, "0 = 1"},
        {true, SQL_ATTR_LOGIN_TIMEOUT, 15, "0"},
        {false, SQL_ATTR_LOGIN_TIMEOUT, 0, "0 = 15"},
        {false, SQL_ATTR_AUTOCOMMIT, 0, "0 = 1"},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(step.m_expected, step.m_isSet ? Set(step.m_attribute, step.m_value) : Get(step.m_attribute))
            << (step.m_isSet ? "set " : "get ") << step.m_attribute;
    }
    // The record of a rejected unknown attribute carries its number.
    Set(9999, 1);
    EXPECT_NE(std::string::npos, RecordText(m_connection->GetDiagManager()).find("9999"));

    // What statements made now take over: the held statement attributes and the connection's own.
    ConnectionAttributes& attributes = m_connection->GetAttributes();
    // Values come back in the type each attribute is held in: METADATA_ID as a 32-bit integer,
    // CURSOR_TYPE at native width.
    EXPECT_EQ(SQL_TRUE, attributes.GetInheritedStatementAttribute(SQL_ATTR_METADATA_ID)->GetUInt32Value());
    EXPECT_EQ(uint64_t(SQL_CURSOR_FORWARD_ONLY),
              attributes.GetInheritedStatementAttribute(SQL_ATTR_CURSOR_TYPE)->GetUIntNativeValue());
    // QUERY_TIMEOUT reads back as 30 above, but no inherited value is returned for it. NOSCAN was
    // never set, LOGIN_TIMEOUT is a connection attribute, and an unknown attribute throws.
    EXPECT_EQ(nullptr, attributes.GetInheritedStatementAttribute(SQL_ATTR_QUERY_TIMEOUT));
    EXPECT_EQ(nullptr, attributes.GetInheritedStatementAttribute(SQL_ATTR_NOSCAN));
    EXPECT_EQ(nullptr, attributes.GetInheritedStatementAttribute(SQL_ATTR_LOGIN_TIMEOUT));
    EXPECT_THROW(attributes.GetInheritedStatementAttribute(9999), Orvik::Support::ErrorException);
    // LOGIN_TIMEOUT was set to 15 above yet reports no connection-level value, while METADATA_ID
    // does.
    EXPECT_TRUE(attributes.HasConnectionLevelValue(SQL_ATTR_METADATA_ID));
    EXPECT_FALSE(attributes.HasConnectionLevelValue(SQL_ATTR_LOGIN_TIMEOUT));
}

TEST_F(ConnectionInfoTest, AsynchronousCallsAsTheDriverAllows)
{
    // The statement exists before asynchronous mode is enabled, so m_calls shows the change
    // reaching existing statements.
    RecordingStatement* statement = NewStatement(*m_connection);
    EXPECT_EQ("0", Set(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON));
    EXPECT_EQ("0 = 1", Get(SQL_ATTR_ASYNC_ENABLE));
    EXPECT_EQ("async on;", statement->m_calls);
    EXPECT_TRUE(m_connection->AreStatementsAsync());
    EXPECT_EQ("0", Set(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON));
    EXPECT_TRUE(m_connection->IsAsyncEnabled());

    // A host program that gets no asynchronous support.
    for (const auto key : {Orvik::DSI::DRIVER_PROP_ASYNC_MODE, Orvik::DSI::DRIVER_PROP_ASYNC_DBC_FUNCTIONS})
    {
        ConnectionTestFactory::s_lastDriver->SetProperty(
            key, std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(0)));
    }
    EXPECT_EQ("-1 HYC00", Set(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON));
    EXPECT_EQ("-1 HYC00", Set(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_ON));
    EXPECT_EQ("0", Set(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF));
    EXPECT_EQ("0", Set(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE, SQL_ASYNC_DBC_ENABLE_OFF));
    EXPECT_FALSE(m_connection->IsAsyncEnabled());
    // Only the disable of statement async reaches the statement; the rejected enable adds nothing.
    EXPECT_EQ("async on;async off;", statement->m_calls);
}

// The connection comes from an environment declared as ODBC 3 rather than 3.80, and for it the
// connection-function async attribute is rejected with HY092.
TEST_F(ConnectionInfoTest, ConnectionAsynchronousCallsNeedOdbc380)
{
    HandleValue environmentHandle = 0;
    m_driver.CreateEnvironment(environmentHandle);
    Environment* environment = m_driver.GetEnvironment(environmentHandle);
    environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHANDLE handle = nullptr;
    environment->SQLAllocHandle(SQL_HANDLE_DBC, reinterpret_cast<SQLHANDLE>(environmentHandle), &handle);
    Connection& connection = *m_driver.GetConnection(reinterpret_cast<HandleValue>(handle));
    EXPECT_EQ("-1 HY092", Outcome(connection.SQLSetConnectAttr(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
                                                               reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), 0),
                                  connection.GetDiagManager()));
    // The connection and environment made here are freed in that order, the connection first.
    EXPECT_EQ(SQL_SUCCESS, environment->SQLFreeHandle(SQL_HANDLE_DBC, handle));
    EXPECT_EQ(SQL_SUCCESS, m_driver.FreeEnvironment(environmentHandle));
}

// The fixture's data source has no transactions. While it may change data, turning autocommit off
// is refused, and a value that is neither on nor off gets HY024.
TEST_F(ConnectionInfoTest, AutocommitOffNeedsTransactions)
{
    // Connected to a data source without transactions, which may change data.
    m_dataStore->SetDataSourceReadOnly(false);
    EXPECT_EQ("-1 HYC00", Set(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    EXPECT_EQ("0 = 1", Get(SQL_ATTR_AUTOCOMMIT));
    // Neither on nor off.
    EXPECT_EQ("-1 HY024", Set(SQL_ATTR_AUTOCOMMIT, 2));
    EXPECT_EQ("0 = 1", Get(SQL_ATTR_AUTOCOMMIT));
    m_dataStore->SetDataSourceReadOnly(true);
    // Once the source is read-only, turning autocommit off succeeds but autocommit still reads
    // back as 1.
    EXPECT_EQ("0", Set(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    EXPECT_EQ("0 = 1", Get(SQL_ATTR_AUTOCOMMIT));

    // Before connecting the request is remembered, and applied when the data source turns out to
    // support transactions.
    FakeDataStoreConnection* dataStore = nullptr;
    m_connection = &NewConnection(dataStore);
    // m_onConnect runs during Connect, so the data store reports SQL_TC_ALL only after the set has
    // already returned HYC00.
    dataStore->m_onConnect = [](FakeDataStoreConnection& io_dataStore) { io_dataStore.SetTransactionCapable(SQL_TC_ALL); };
    EXPECT_EQ("-1 HYC00", Set(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    ASSERT_EQ(SQL_SUCCESS, Connect(*m_connection));
    // The refused request was still kept, and is applied at connect time, so autocommit reads 0.
    EXPECT_EQ("0 = 0", Get(SQL_ATTR_AUTOCOMMIT));
    RecordingStatement* statement = NewStatement(*m_connection);
    std::u16string text = u"INSERT";
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLExecDirectW(*statement, reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS));
    EXPECT_TRUE(m_connection->IsInTransaction());
    // With autocommit off, the INSERT begins a transaction on the data store exactly once.
    EXPECT_EQ(1, dataStore->m_begins);
}

TEST_F(ConnectionInfoTest, LogLinesNameAttributesInformationTypesAndCatalogCalls)
{
    // s_lastDriver is shared by every test, so its log level is reset to LOG_OFF at the end.
    RecordingLog& log = ConnectionTestFactory::s_lastDriver->m_log;
    log.SetLogLevel(Orvik::DSI::LOG_INFO);
    log.m_entries.clear();
    Set(SQL_ATTR_LOGIN_TIMEOUT, 5);
    Set(4242, 5);
    SQLUINTEGER value = 0;
    m_connection->SQLGetInfoW(SQL_SCROLL_OPTIONS, &value, 0, nullptr);
    RecordingStatement* statement = NewStatement(*m_connection);
    // A three-character text with an embedded NUL, which the log line writes as \0.
    const std::u16string withNul(u"t\0x", 3);
    // Catalog function 0 logs as SQLTables. An empty orvik_wstring() is logged as NULL and the
    // integer argument as 7.
    m_connection->ExecuteCatalogFunction(*statement, 0,
                                         {Orvik::Support::Variant(orvik_wstring(u"cat")), Orvik::Support::Variant(orvik_wstring()),
                                          Orvik::Support::Variant(orvik_wstring(withNul)), Orvik::Support::Variant(uint16_t(7))});
    const std::vector<std::string> expected = {
        "INFO  Connection::SQLSetConnectAttr: Attribute: SQL_ATTR_LOGIN_TIMEOUT (103)",
        "INFO  Connection::SQLSetConnectAttr: Attribute: Unknown Attribute (4242)",
        "INFO  ConnectionAttributes::SetAttribute: Invalid attribute: 4242",
        "INFO  Connection::SQLGetInfoW: InfoType: SQL_SCROLL_OPTIONS (44)",
        "INFO  Connection::ExecuteCatalogFunction: SQLTables(\"cat\", NULL, \"t\\0x\", 7)",
    };
    std::vector<std::string> info;
    for (const std::string& entry : log.m_entries)
    {
        // rfind from position 0 is a prefix test, so only INFO lines are compared.
        if (entry.rfind("INFO ", 0) == 0)
        {
            info.push_back(entry);
        }
    }
    EXPECT_EQ(expected, info);
    log.SetLogLevel(Orvik::DSI::LOG_OFF);
}
