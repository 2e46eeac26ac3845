/*
 * Tests how a connection opens and ends transactions when auto-commit is off. Each test builds
 * connections on fake data stores that count begins, commits and rollbacks, and runs an update
 * through a recording statement. It then checks the connection's transaction flag, its state
 * object, the calls the statement heard and the diagnostics posted. The fixture sets the fake's
 * transaction support and SQL_MULTIPLE_ACTIVE_TXN before connecting. That lets tests compare data
 * sources allowing one active transaction with those allowing several, and check the environment's
 * SQLEndTran against each connection in turn.
 */
#include "Unit/ODBC/ConnectionTestSupport.h"
#include "Unit/ODBCEntry/TestTasks.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvik::ODBC;
using namespace Orvik::Testing;
using Orvik::Support::AttributeData;
using Orvik::Testing::FunctionTask;

namespace {

// Adds to ConnectionTest the setup every test here shares: a manual-commit connection with one
// statement, and thin wrappers for the two calls each test repeats.
class TransactionTest : public ConnectionTest
{
protected:
    /// A connected connection in manual-commit mode to a data source with transactions, with one
    /// statement; in_multiple is its SQL_MULTIPLE_ACTIVE_TXN.
    Connection& ManualConnection(FakeDataStoreConnection*& out_dataStore,
                                 RecordingStatement*& out_statement,
                                 const char16_t* in_multiple = u"N")
    {
        Connection& connection = NewConnection(out_dataStore);
        // The fake is told before Connect that it supports transactions and whether several may be
        // active at once; with "N", a second connection's execution is refused while another
        // connection holds a transaction.
        out_dataStore->SetTransactionCapable(SQL_TC_ALL);
        SetInfoText(*out_dataStore, SQL_MULTIPLE_ACTIVE_TXN, in_multiple);
        EXPECT_EQ(SQL_SUCCESS, Connect(connection));
        // Turning auto-commit off is what makes the first execution begin a transaction; the
        // EXPECTs record a failed setup without stopping, so the test then fails on the state it
        // checks.
        EXPECT_EQ(SQL_SUCCESS, SetAutoCommit(connection, SQL_AUTOCOMMIT_OFF));
        out_statement = NewStatement(connection);
        return connection;
    }

    static SQLRETURN SetAutoCommit(Connection& io_connection, intptr_t in_value)
    {
        // An integer attribute travels in the pointer argument itself, hence the cast of in_value
        // and the length of 0.
        return io_connection.SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(in_value), 0);
    }

    static SQLRETURN Execute(Connection& io_connection, Statement& io_statement)
    {
        std::u16string text = u"UPDATE t SET a = 1";
        // The text goes over as SQLWCHAR code units, the cast relying on char16_t having the same
        // width, and SQL_NTS makes the call find the length at the terminator.
        return io_connection.SQLExecDirectW(io_statement, reinterpret_cast<SQLWCHAR*>(&text[0]), SQL_NTS);
    }
};

} // namespace

TEST_F(TransactionTest, TwoConnectionsWithOneActiveTransactionAtATime)
{
    FakeDataStoreConnection* firstStore = nullptr;
    FakeDataStoreConnection* secondStore = nullptr;
    RecordingStatement* first = nullptr;
    RecordingStatement* second = nullptr;
    Connection& one = ManualConnection(firstStore, first);
    Connection& two = ManualConnection(secondStore, second);

    EXPECT_EQ(SQL_SUCCESS, Execute(one, *first));
    EXPECT_TRUE(one.IsInTransaction());
    EXPECT_EQ(1, firstStore->m_begins);
    // Holding a transaction, the connection points at the driver's state object 6; once
    // auto-commit is turned back on it points at object 5.
    EXPECT_EQ(m_driver.GetConnectionState(6), &one.GetState());

    // The second connection's statement fails before it runs, and no transaction opens.
    EXPECT_EQ("-1 HY000", Outcome(Execute(two, *second), second->GetDiagManager()));
    // The refusal is HY000 with a message about more than one transaction, posted on the statement
    // before the statement is called, so its m_calls stays empty.
    EXPECT_NE(std::string::npos, RecordText(second->GetDiagManager()).find("more than one"));
    EXPECT_EQ("", second->m_calls);
    EXPECT_FALSE(two.IsInTransaction());
    EXPECT_EQ(0, secondStore->m_begins);

    EXPECT_EQ(SQL_SUCCESS, one.SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    EXPECT_EQ(1, firstStore->m_commits);
    EXPECT_EQ("exec direct;commit;", first->m_calls);
    EXPECT_FALSE(one.IsInTransaction());

    EXPECT_EQ(SQL_SUCCESS, Execute(two, *second));
    EXPECT_TRUE(two.IsInTransaction());
    // While its transaction is open the connection refuses to disconnect (25000) and to change
    // isolation (HY011). A completion type other than commit or rollback, 5 here, gets HY012. Each
    // refusal leaves the transaction open.
    EXPECT_EQ("-1 25000", Outcome(two.SQLDisconnect(), two.GetDiagManager()));
    EXPECT_TRUE(two.IsConnected());
    EXPECT_EQ("-1 HY011", Outcome(two.SQLSetConnectAttr(SQL_ATTR_TXN_ISOLATION,
                                                        reinterpret_cast<SQLPOINTER>(SQL_TXN_SERIALIZABLE), 0),
                                  two.GetDiagManager()));
    EXPECT_EQ("-1 HY012", Outcome(two.SQLEndTran(SQL_HANDLE_DBC, 5), two.GetDiagManager()));
    EXPECT_TRUE(two.IsInTransaction());
    EXPECT_EQ(SQL_SUCCESS, two.SQLEndTran(SQL_HANDLE_DBC, SQL_ROLLBACK));
    EXPECT_EQ(1, secondStore->m_rollbacks);
    EXPECT_EQ("exec direct;rollback;", second->m_calls);
    EXPECT_EQ(SQL_SUCCESS, two.SQLDisconnect());
}

TEST_F(TransactionTest, EndingWithoutATransactionDoesNothing)
{
    FakeDataStoreConnection* dataStore = nullptr;
    RecordingStatement* statement = nullptr;
    Connection& connection = ManualConnection(dataStore, statement);
    EXPECT_EQ(SQL_SUCCESS, connection.SQLEndTran(SQL_HANDLE_DBC, SQL_COMMIT));
    // With nothing to end, even completion type 5 succeeds and no commit reaches the fake, unlike
    // the HY012 a connection inside a transaction gets.
    EXPECT_EQ(SQL_SUCCESS, connection.SQLEndTran(SQL_HANDLE_DBC, 5));
    EXPECT_EQ(0, dataStore->m_commits);
    EXPECT_EQ("", statement->m_calls);
}

TEST_F(TransactionTest, TheEnvironmentEndsEveryTransactionUntilOneFails)
{
    FakeDataStoreConnection* stores[3] = {};
    RecordingStatement* statements[3] = {};
    Connection* connections[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        // Each connection allows several active transactions ("Y"), so all three hold one at the
        // same time.
        connections[i] = &ManualConnection(stores[i], statements[i], u"Y");
        ASSERT_EQ(SQL_SUCCESS, Execute(*connections[i], *statements[i]));
    }

    // A warning does not stop the others.
    stores[0]->m_commitWarns = true;
    // A commit warning on the first connection lifts the overall result to SQL_SUCCESS_WITH_INFO,
    // yet every connection is still committed; each then executes again to reopen its transaction.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_environment->SQLEndTran(SQL_COMMIT));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(connections[i]->IsInTransaction()) << i;
        ASSERT_EQ(SQL_SUCCESS, Execute(*connections[i], *statements[i]));
    }

    stores[0]->m_commitWarns = false;
    stores[1]->m_commitFails = true;
    // With the second commit failing, the environment returns SQL_ERROR after committing the first
    // (its second commit) and never reaches the third, whose count stays at 1 from the earlier
    // round; the failure's record lands on the second connection.
    EXPECT_EQ(SQL_ERROR, m_environment->SQLEndTran(SQL_COMMIT));
    EXPECT_FALSE(connections[0]->IsInTransaction());
    EXPECT_EQ(2, stores[0]->m_commits);
    EXPECT_TRUE(connections[1]->IsInTransaction());
    EXPECT_EQ("-1 HY000", Outcome(SQL_ERROR, connections[1]->GetDiagManager()));
    EXPECT_TRUE(connections[2]->IsInTransaction());
    EXPECT_EQ(1, stores[2]->m_commits);
}

// The environment asks of every connection once whether a statement has a pending call before
// it ends their transactions: a statement's call that begins meanwhile comes after the end and
// refuses none of it.
TEST_F(TransactionTest, AStatementsCallBegunWhileTheEnvironmentEndsTheTransactionsComesAfter)
{
    FakeDataStoreConnection* stores[2] = {};
    RecordingStatement* statements[2] = {};
    Connection* connections[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        connections[i] = &ManualConnection(stores[i], statements[i], u"Y");
        ASSERT_EQ(SQL_SUCCESS, Execute(*connections[i], *statements[i]));
    }
    // The hook runs inside the first connection's commit and gives the second connection's
    // statement a pending task; the second connection is still committed and gets no record.
    stores[0]->m_onCommit = [&] {
        statements[1]->SetPendingTask(
            std::make_unique<FunctionTask>(statements[1]->GetDiagManager(), [] { return SQL_SUCCESS; }));
    };
    EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_COMMIT));
    EXPECT_FALSE(connections[0]->IsInTransaction());
    EXPECT_FALSE(connections[1]->IsInTransaction());
    EXPECT_EQ(1, stores[1]->m_commits);
    EXPECT_EQ("", RecordText(connections[1]->GetDiagManager()));
    // The call never ran: it goes as a handle's task does when nothing collects it.
    statements[1]->SetPendingTask(nullptr);
}

TEST_F(TransactionTest, AFailedBeginLeavesNoEndToTell)
{
    FakeDataStoreConnection* dataStore = nullptr;
    RecordingStatement* statement = nullptr;
    Connection& connection = ManualConnection(dataStore, statement);
    // The fake refuses the begin: the execution fails on the statement with HY000 before the
    // statement is called, and m_begins stays 0, so the retry below counts as the first begin.
    dataStore->m_beginFails = true;
    EXPECT_EQ("-1 HY000", Outcome(Execute(connection, *statement), statement->GetDiagManager()));
    EXPECT_FALSE(connection.IsInTransaction());
    EXPECT_EQ("", statement->m_calls);

    dataStore->m_beginFails = false;
    EXPECT_EQ(SQL_SUCCESS, Execute(connection, *statement));
    EXPECT_TRUE(connection.IsInTransaction());
    EXPECT_EQ(1, dataStore->m_begins);
    EXPECT_EQ("exec direct;", statement->m_calls);
}

TEST_F(TransactionTest, TheEnvironmentsCommitReopensWhereCursorsArePreserved)
{
    // Each behaviour gets a fresh connection and fake, so the counts start at zero in both rounds.
    for (const SQLUSMALLINT behaviour : {SQL_CB_PRESERVE, SQL_CB_CLOSE})
    {
        FakeDataStoreConnection* dataStore = nullptr;
        RecordingStatement* statement = nullptr;
        Connection& connection = ManualConnection(dataStore, statement);
        SetInfo(*dataStore, SQL_CURSOR_COMMIT_BEHAVIOR, AttributeData::MakeNewUInt16AttributeData(behaviour));
        ASSERT_EQ(SQL_SUCCESS, Execute(connection, *statement));
        EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_COMMIT));
        // Where cursors are preserved, the environment's commit begins a new transaction at once,
        // making two begins; where they close, the connection is left outside a transaction after
        // one. The rollback that follows ends the transaction in both rounds.
        EXPECT_EQ(behaviour == SQL_CB_PRESERVE, connection.IsInTransaction()) << behaviour;
        EXPECT_EQ(behaviour == SQL_CB_PRESERVE ? 2 : 1, dataStore->m_begins);
        EXPECT_EQ(SQL_SUCCESS, m_environment->SQLEndTran(SQL_ROLLBACK));
        EXPECT_FALSE(connection.IsInTransaction());
    }
}

TEST_F(TransactionTest, TurningAutoCommitOnCommitsFirst)
{
    FakeDataStoreConnection* dataStore = nullptr;
    RecordingStatement* statement = nullptr;
    Connection& connection = ManualConnection(dataStore, statement);
    ASSERT_EQ(SQL_SUCCESS, Execute(connection, *statement));
    // Switching to auto-commit first commits the open transaction, the statement hearing the
    // commit, and returns the connection to state 5.
    EXPECT_EQ(SQL_SUCCESS, SetAutoCommit(connection, SQL_AUTOCOMMIT_ON));
    EXPECT_EQ(1, dataStore->m_commits);
    EXPECT_EQ("exec direct;commit;", statement->m_calls);
    EXPECT_FALSE(connection.IsInTransaction());
    EXPECT_EQ(m_driver.GetConnectionState(5), &connection.GetState());
    // Committing automatically again, executions open no transaction.
    EXPECT_EQ(SQL_SUCCESS, Execute(connection, *statement));
    EXPECT_FALSE(connection.IsInTransaction());
    // m_begins stays at the 1 from before the switch: under auto-commit the execution begins
    // nothing.
    EXPECT_EQ(1, dataStore->m_begins);
}
