/*
 * Tests the lifecycle of a statement. Creation gives it a default cursor name and four descriptors
 * registered under their own handles, and freeing it unregisters them. Allocation failures must
 * leave the connection and the driver's registry unchanged. The tests also cover cursor name rules
 * and how a warning or a cancel request carries over to the next call. Statements come from the
 * fixture's NewStatement and are looked up again in m_driver by handle value.
 */
#include "Unit/ODBC/Statements/StatementTestSupport.h"
#include "Unit/TypedDataWrapper/AllocationCounter.h"

#include "ODBC/Descriptors/ImplParamDescriptor.h"
#include "ODBC/Descriptors/ImplRowDescriptor.h"
#include "ODBC/Descriptors/AppDescriptor.h"
#include "ODBC/States/ConnectionState.h"

#include <gtest/gtest.h>

using namespace Orvik::ODBC;
using namespace Orvik::Testing;

namespace {

class StatementLifecycleTest : public StatementTest
{
protected:
    // Copies the literal into a u16string so a writable buffer is passed; SQL_NTS has the
    // statement measure the name up to its terminating zero.
    static SQLRETURN Name(Statement& io_statement, const char16_t* in_name)
    {
        std::u16string name(in_name);
        return io_statement.SQLSetCursorNameW(reinterpret_cast<SQLWCHAR*>(&name[0]), SQL_NTS);
    }

    static std::u16string NameOf(Statement& io_statement)
    {
        // The zeroed buffer of 40 units is read back as a zero-terminated string, so longer names
        // would come back cut.
        SQLWCHAR name[40] = {};
        io_statement.SQLGetCursorNameW(name, 40, nullptr);
        return reinterpret_cast<char16_t*>(name);
    }
};

TEST_F(StatementLifecycleTest, AStatementComesWithItsDescriptorsAndCursorName)
{
    Statement& statement = *NewStatement();
    // The default name is "SQL_CUR" followed by the handle's value in decimal.
    EXPECT_EQ(u"SQL_CUR" + Orvik::Support::orvik_wstring(std::to_string(statement.GetHandle())).GetAsWString(),
              NameOf(statement));
    EXPECT_EQ(1, StateOf(statement));
    // The four implicit descriptors are registered under their own handles.
    EXPECT_EQ(&statement.GetImplicitAPD(), m_driver.GetAppDescriptor(statement.GetImplicitAPD().GetHandle()));
    EXPECT_EQ(&statement.GetImplicitARD(), m_driver.GetAppDescriptor(statement.GetImplicitARD().GetHandle()));
    EXPECT_EQ(&statement.GetIPD(), m_driver.GetDescriptor(statement.GetIPD().GetHandle()));
    EXPECT_EQ(&statement.GetIRD(), m_driver.GetDescriptor(statement.GetIRD().GetHandle()));
    EXPECT_EQ(&statement.GetImplicitAPD(), &statement.GetCurrentAPD());

    const HandleValue handle = statement.GetHandle();
    const HandleValue ipd = statement.GetIPD().GetHandle();
    // Freeing goes through the connection; afterwards the lookups for both the statement and its
    // IPD return null.
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, reinterpret_cast<SQLHANDLE>(handle)));
    EXPECT_EQ(nullptr, m_driver.GetStatement(handle));
    EXPECT_EQ(nullptr, m_driver.GetDescriptor(ipd));
}

TEST_F(StatementLifecycleTest, AStatementThatCannotBeMadeIsNeverRegistered)
{
    // This flag is static and shared by every test connection, so it is cleared again before
    // NewStatement is called.
    StatementTestConnection::s_failsWithoutMemory = true;
    SQLHANDLE handle = nullptr;
    EXPECT_EQ(SQL_ERROR, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, &handle));
    EXPECT_EQ("-1 HY001", Orvik::Testing::Outcome(SQL_ERROR, m_connection->GetDiagManager()));
    EXPECT_EQ(nullptr, handle);
    EXPECT_FALSE(m_connection->HasStatements());
    StatementTestConnection::s_failsWithoutMemory = false;
    // The handle value was given back, and the next statement is whole.
    Statement* statement = NewStatement();
    ASSERT_NE(nullptr, statement);
    EXPECT_EQ(statement, m_driver.GetStatement(statement->GetHandle()));
}

/// Makes statements as the driver does, then fails the s_failing-th allocation after.
struct FailingAfterMaking
{
    // Builds the statement first and only then arms the counter, so the armed failure falls in the
    // steps that take the statement after it is built.
    static std::unique_ptr<Statement> Make(HandleValue in_handle, Connection& io_connection)
    {
        auto statement = std::make_unique<Statement>(in_handle, io_connection);
        AllocationCounter::FailAt(s_failing);
        return statement;
    }

    FailingAfterMaking()
    {
        s_failing = 0;
        // Installs Make for every statement the driver makes; the destructor restores the default
        // maker, so this object must outlive the loop.
        Statement::SetMaker(&Make);
    }
    ~FailingAfterMaking() { Statement::SetMaker(nullptr); }

    static inline int s_failing = 0;
};

TEST_F(StatementLifecycleTest, AStatementThatCannotBeTakenLeavesTheConnectionAndTheRegistryAsTheyWere)
{
    // Each allocation that taking a statement made makes fails in turn, until one statement is
    // taken: the connection's list's and the driver's registry's.
    std::vector<SQLHANDLE> statements{reinterpret_cast<SQLHANDLE>(NewStatement()->GetHandle())};
    FailingAfterMaking maker;
    int failures = 0;
    // Each round fails one allocation further along, bounded at 100 rounds.
    for (bool isTaken = false; !isTaken && FailingAfterMaking::s_failing < 100;)
    {
        SCOPED_TRACE(FailingAfterMaking::s_failing + 1);
        ++FailingAfterMaking::s_failing;
        SQLHANDLE handle = nullptr;
        try
        {
            m_connection->GetState().SQLAllocHandle(*m_connection, SQL_HANDLE_STMT, &handle);
        }
        catch (const std::bad_alloc&)
        {
            ++failures;
        }
        // StopFailing disarms the counter, and the loop ends when it returns false.
        isTaken = !AllocationCounter::StopFailing();
        if (handle != nullptr)
        {
            statements.push_back(handle);
        }
        // Whatever allocation failed, the connection keeps the same state object.
        EXPECT_EQ(m_driver.GetConnectionState(5), &m_connection->GetState());
    }
    // The loop must have seen at least two failures, one for the connection's list and one for the
    // driver's registry.
    EXPECT_GE(failures, 2);
    // Once the statements taken are freed, the connection has none, and counts none.
    for (SQLHANDLE statement : statements)
    {
        ASSERT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, statement));
    }
    EXPECT_FALSE(m_connection->HasStatements());
    // With no statements left, the connection is back in state 4.
    EXPECT_EQ(m_driver.GetConnectionState(4), &m_connection->GetState());
    // Once every handle is freed, none is left registered.
    const SQLHANDLE connection = reinterpret_cast<SQLHANDLE>(m_connection->GetSlot()->GetHandle());
    ASSERT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
    ASSERT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, connection));
    ASSERT_EQ(SQL_SUCCESS, m_driver.FreeEnvironment(m_environmentHandle));
    EXPECT_TRUE(m_driver.IsVacant());
}

TEST_F(StatementLifecycleTest, CursorNames)
{
    Statement& first = *NewStatement();
    Statement& second = *NewStatement();
    // A limit of 12 makes the 13-character name fail with 34000.
    SetInfo(*m_dataStore, SQL_MAX_CURSOR_NAME_LEN, Orvik::Support::AttributeData::MakeNewUInt16AttributeData(12));
    struct Case
    {
        Statement* m_statement;
        const char16_t* m_name;
        const char* m_outcome;
    };
    // Each outcome is the SQLSTATE or "OK" followed by the statement's state; S1 throughout shows
    // that no failed naming moves the statement.
    const Case cases[] = {
        {&first, u"orders", "OK S1"},
        {&first, u"orders", "OK S1"},          // its own name again
        {&second, u"orders", "3C000 S1"},      // another statement's
        {&second, u"ORDERS", "OK S1"},         // names compare exactly
        {&second, u"SQL_CURSOR", "34000 S1"},  // the driver's own prefixes
        {&second, u"SQLCUR1", "34000 S1"},
        {&second, u"sql_cur1", "OK S1"},
        {&second, u"thirteen_char", "34000 S1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Orvik::Support::orvik_wstring(c.m_name).GetAsUTF8());
        EXPECT_EQ(c.m_outcome, Outcome(*c.m_statement, Name(*c.m_statement, c.m_name)));
    }
    EXPECT_EQ(u"orders", NameOf(first));
    EXPECT_EQ(u"sql_cur1", NameOf(second));
    // A cut name warns and reports its full length.
    SQLWCHAR cut[4] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, first.SQLGetCursorNameW(cut, 4, &length));
    EXPECT_EQ(u"ord", std::u16string(reinterpret_cast<char16_t*>(cut)));
    EXPECT_EQ(6, length);
}

TEST_F(StatementLifecycleTest, AWarningTurnsSuccessIntoSuccessWithInfo)
{
    Statement& statement = *NewStatement();
    // A keyset-driven cursor is only granted with a warning record, hence SQL_SUCCESS_WITH_INFO.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SetAttribute(statement, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_KEYSET_DRIVEN));
    // The next call clears the record and returns plain success.
    EXPECT_EQ(SQL_SUCCESS, SetAttribute(statement, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_FORWARD_ONLY));
    EXPECT_EQ(0, statement.GetDiagManager().GetRecordCount());
}

TEST_F(StatementLifecycleTest, CancelOnAnIdleStatementLeavesARequestForTheNextCall)
{
    Statement& statement = *NewStatement();
    SetAttribute(statement, SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC);
    ASSERT_EQ(1, statement.GetDiagManager().GetRecordCount());
    // Cancel on an idle statement succeeds and clears the earlier record.
    EXPECT_EQ(SQL_SUCCESS, statement.SQLCancel());
    EXPECT_EQ(0, statement.GetDiagManager().GetRecordCount());
    // The statement ends in S4 after the update; the fake engine's counter shows that it ran once.
    EXPECT_EQ("OK S4", Outcome(statement, ExecDirect(statement, u"update 1")));
    // The request was consumed before the execution, which therefore ran.
    EXPECT_EQ(1, FakeEngineLog::s_executions);
}

} // namespace
