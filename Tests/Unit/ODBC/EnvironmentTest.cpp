/*
 * Unit tests for an ODBC environment handle on the fake back end. They cover its attributes before
 * and after the ODBC version is set, its two states as connections are allocated and freed, its
 * refusal to free another environment's connection, and connections taking the environment's ODBC
 * version for their diagnostics. The fixture initializes a driver, creates one environment and
 * frees it on teardown. Its helpers render each call as the numeric SQLRETURN followed by the
 * SQLSTATE of each diagnostic record, so each outcome is checked as one string.
 */
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"

#include "FakeBackEnd.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>

#ifndef SQL_ATTR_DRIVER_UNICODE_TYPE
// Supplies the attribute number when sqlext.h does not define it.
#define SQL_ATTR_DRIVER_UNICODE_TYPE 1065
#endif

using namespace Orvik::ODBC;
using namespace Orvik::Support;

namespace {


class EnvironmentTest : public Orvik::Testing::FakeBackEndTest
{
protected:
    // Results are not checked here; each test asserts on the handles it uses.
    EnvironmentTest()
    {
        m_driver.EnsureInitialized();
        m_driver.CreateEnvironment(m_handle);
        m_environment = m_driver.GetEnvironment(m_handle);
    }

    ~EnvironmentTest() override { m_driver.FreeEnvironment(m_handle); }

    /// The outcome of a call as "SQLRETURN SQLSTATE(s)", the SQLSTATEs of its records.
    std::string Outcome(SQLRETURN in_result) { return Outcome(in_result, m_environment->GetDiagManager()); }

    // Reads records 1 through GetRecordCount, fetching only the SQLSTATE. For example, SQL_ERROR
    // with one HY010 record renders as "-1 HY010", and success with no records as "0".
    static std::string Outcome(SQLRETURN in_result, DiagManager& io_diagnostics)
    {
        std::string outcome = std::to_string(in_result);
        DiagManager& diagnostics = io_diagnostics;
        for (SQLSMALLINT number = 1; number <= diagnostics.GetRecordCount(); ++number)
        {
            SQLWCHAR sqlState[6];
            diagnostics.SQLGetDiagRec(number, sqlState, nullptr, nullptr, 0, nullptr);
            outcome += " " + orvik_wstring(reinterpret_cast<char16_t*>(sqlState)).GetAsUTF8();
        }
        return outcome;
    }

    std::string Set(SQLINTEGER in_attribute, intptr_t in_value)
    {
        // Integer attributes travel by value in the pointer argument, so the length passed is 0.
        return Outcome(m_environment->SQLSetEnvAttr(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0));
    }

    /// The outcome, and the value read as a 32-bit number.
    std::string Get(SQLINTEGER in_attribute)
    {
        // Marker values: if the call leaves the length at -1, nothing is appended, and only a
        // 4-byte write shows the value.
        SQLUINTEGER value = 12345;
        SQLINTEGER length = -1;
        const std::string outcome = Outcome(m_environment->SQLGetEnvAttr(in_attribute, &value, 0, &length));
        return outcome + (length == 4 ? " = " + std::to_string(value) : "");
    }

    std::string AllocateConnection(SQLHANDLE& out_connection)
    {
        return Outcome(m_environment->SQLAllocHandle(SQL_HANDLE_DBC, reinterpret_cast<SQLHANDLE>(m_handle),
                                                     &out_connection));
    }

    /// The free's outcome with the records of the connection, which a failed free reports on,
    /// or with none when there is no such connection; the environment's records stay untouched.
    std::string FreeConnection(SQLHANDLE in_connection)
    {
        // The environment's record count is taken before the free so the check afterwards can
        // prove the free added or cleared no environment records.
        const int64_t environmentRecords = m_environment->GetDiagManager().GetRecordCount();
        const SQLRETURN result = m_environment->SQLFreeHandle(SQL_HANDLE_DBC, in_connection);
        EXPECT_EQ(environmentRecords, m_environment->GetDiagManager().GetRecordCount());
        // Looked up after the free: a freed or unknown connection is gone, and the empty
        // DiagManager then yields no records, so only the return code is rendered.
        Connection* connection = m_driver.GetConnection(reinterpret_cast<HandleValue>(in_connection));
        DiagManager none(nullptr, u"", u"");
        return Outcome(result, connection != nullptr ? connection->GetDiagManager() : none);
    }

    Driver m_driver;
    HandleValue m_handle = 0;
    Environment* m_environment = nullptr;
};

// One set or get of an attribute. m_value is used only for a set, and m_outcome is the expected
// string from Set or Get.
struct AttributeStep
{
    bool m_isSet;
    SQLINTEGER m_attribute;
    intptr_t m_value;
    const char* m_outcome;
};

// One environment's life, each step with what it returns, posts and reads.
const AttributeStep ATTRIBUTE_STEPS[] = {
    {false, SQL_ATTR_ODBC_VERSION, 0, "0 = 3"},
    {false, SQL_ATTR_CONNECTION_POOLING, 0, "-1 HY010"},
    {false, SQL_ATTR_DRIVER_UNICODE_TYPE, 0, "-1 HY010"},
    {true, SQL_ATTR_OUTPUT_NTS, SQL_TRUE, "-1 HY010"},
    {true, SQL_ATTR_CP_MATCH, SQL_CP_RELAXED_MATCH, "-1 HY010"},
    // A refused version is not kept.
    {true, SQL_ATTR_ODBC_VERSION, 7, "-1 HY024"},
    {false, SQL_ATTR_ODBC_VERSION, 0, "0 = 3"},
    {true, SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3_80, "0"},
    {false, SQL_ATTR_ODBC_VERSION, 0, "0 = 380"},
    {false, SQL_ATTR_DRIVER_UNICODE_TYPE, 0, "0 = 1"},
    {true, SQL_ATTR_DRIVER_UNICODE_TYPE, 2, "-1 HY000"},
    {true, 9999, 1, "-1 HY000"},
    {false, 9999, 0, "100"},
    {false, SQL_ATTR_OUTPUT_NTS, 0, "0 = 1"},
    {true, SQL_ATTR_OUTPUT_NTS, SQL_FALSE, "-1 HYC00"},
    {false, SQL_ATTR_OUTPUT_NTS, 0, "0 = 1"},
    {true, SQL_ATTR_OUTPUT_NTS, SQL_TRUE, "0"},
    {false, SQL_ATTR_CONNECTION_POOLING, 0, "0 = 0"},
    {true, SQL_ATTR_CONNECTION_POOLING, SQL_CP_ONE_PER_DRIVER, "0"},
    {false, SQL_ATTR_CONNECTION_POOLING, 0, "0 = 1"},
    {false, SQL_ATTR_CP_MATCH, 0, "0 = 0"},
    // ODBC 2 behaviour: later records take the ODBC 2 forms.
    {true, SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC2, "0"},
    {false, SQL_ATTR_ODBC_VERSION, 0, "0 = 2"},
    {true, SQL_ATTR_OUTPUT_NTS, SQL_FALSE, "-1 S1C00"},
    {true, SQL_ATTR_ODBC_VERSION, 0, "-1 S1000"},
};

// The steps run in order on one environment, so each depends on those before it. Until a version
// is set, only the version can be read (as 3) and the other attributes return HY010. After the
// version is set to 2 near the end, errors are reported as S1C00 and S1000.
TEST_F(EnvironmentTest, AttributesBeforeAndAfterTheVersionIsSet)
{
    for (const AttributeStep& step : ATTRIBUTE_STEPS)
    {
        const std::string outcome = step.m_isSet ? Set(step.m_attribute, step.m_value) : Get(step.m_attribute);
        EXPECT_EQ(step.m_outcome, outcome) << (step.m_isSet ? "set " : "get ") << step.m_attribute;
    }
}

TEST_F(EnvironmentTest, TheTwoStatesWithConnectionsAllocatedAndFreed)
{
    // No state checks the version before the first connection.
    SQLHANDLE first = nullptr;
    SQLHANDLE second = nullptr;
    // An unknown value returns -2, SQL_INVALID_HANDLE, with no records.
    EXPECT_EQ("-2", FreeConnection(reinterpret_cast<SQLHANDLE>(99)));
    // With no connection there is nothing to end, but the completion type is still checked.
    EXPECT_EQ("0", Outcome(m_environment->SQLEndTran(SQL_COMMIT)));
    // 5 is not a completion type, so HY012 is returned even with no connection.
    EXPECT_EQ("-1 HY012", Outcome(m_environment->SQLEndTran(5)));
    EXPECT_EQ("0", AllocateConnection(first));
    EXPECT_EQ(1u, m_environment->GetConnectionCount());
    // Once a connection exists, the version can no longer be set: HY010.
    EXPECT_EQ("-1 HY010", Set(SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3));
    EXPECT_EQ("0", AllocateConnection(second));
    EXPECT_EQ(2u, m_environment->GetConnectionCount());
    EXPECT_NE(first, second);
    Connection* connection = m_driver.GetConnection(reinterpret_cast<HandleValue>(first));
    ASSERT_NE(nullptr, connection);
    EXPECT_EQ(m_environment, &connection->GetEnvironment());
    SQLHANDLE statement = nullptr;
    // A statement cannot be allocated through the environment: HY000, and the output stays null.
    EXPECT_EQ("-1 HY000", Outcome(m_environment->SQLAllocHandle(SQL_HANDLE_STMT, first, &statement)));
    EXPECT_EQ(nullptr, statement);
    EXPECT_EQ("-1 HY012", Outcome(m_environment->SQLEndTran(5)));
    EXPECT_EQ("0", Outcome(m_environment->SQLEndTran(SQL_COMMIT)));
    EXPECT_EQ("0", Outcome(m_environment->SQLEndTran(SQL_ROLLBACK)));
    EXPECT_EQ("0", FreeConnection(first));
    EXPECT_EQ(nullptr, m_driver.GetConnection(reinterpret_cast<HandleValue>(first)));
    // A second free of the same handle returns SQL_INVALID_HANDLE.
    EXPECT_EQ("-2", FreeConnection(first));
    // One connection is left, so the version is still locked.
    EXPECT_EQ("-1 HY010", Set(SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3));
    EXPECT_EQ("0", FreeConnection(second));
    EXPECT_EQ(0u, m_environment->GetConnectionCount());
    // Back in E1: the attributes can be set again, and there is nothing to free.
    EXPECT_EQ("0", Set(SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3));
    EXPECT_EQ("-2", FreeConnection(second));
    EXPECT_EQ("0", AllocateConnection(first));
    EXPECT_EQ("0", FreeConnection(first));
}

TEST_F(EnvironmentTest, AConnectionOfAnotherEnvironmentIsNotFreedHere)
{
    HandleValue otherHandle = 0;
    ASSERT_EQ(SQL_SUCCESS, m_driver.CreateEnvironment(otherHandle));
    Environment* other = m_driver.GetEnvironment(otherHandle);
    SQLHANDLE mine = nullptr;
    SQLHANDLE theirs = nullptr;
    ASSERT_EQ("0", AllocateConnection(mine));
    ASSERT_EQ(SQL_SUCCESS, other->SQLAllocHandle(SQL_HANDLE_DBC, reinterpret_cast<SQLHANDLE>(otherHandle), &theirs));
    // The free fails with HY000 recorded on the other connection, which stays registered until its
    // own environment frees it.
    EXPECT_EQ("-1 HY000", FreeConnection(theirs));
    EXPECT_NE(nullptr, m_driver.GetConnection(reinterpret_cast<HandleValue>(theirs)));
    EXPECT_EQ(SQL_SUCCESS, other->SQLFreeHandle(SQL_HANDLE_DBC, theirs));
    EXPECT_EQ(SQL_SUCCESS, m_driver.FreeEnvironment(otherHandle));
    EXPECT_EQ("0", FreeConnection(mine));
}

TEST_F(EnvironmentTest, AConnectionsDiagnosticsFollowTheEnvironmentsVersion)
{
    ASSERT_EQ("0", Set(SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC2));
    SQLHANDLE handle = nullptr;
    ASSERT_EQ("0", AllocateConnection(handle));
    DiagManager& diagnostics = m_driver.GetConnection(reinterpret_cast<HandleValue>(handle))->GetDiagManager();
    // The connection's diagnostics match ODBC 2, the version set before it was allocated, and not
    // ODBC 3.
    EXPECT_TRUE(diagnostics.MatchesOdbcVersion(SQL_OV_ODBC2));
    EXPECT_FALSE(diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3));
    EXPECT_EQ("0", FreeConnection(handle));
}

} // namespace
