#pragma once

// Test helper: handles freed, disconnected, cancelled and read across threads, and a process
// ending while a thread calls, each driven through the functions of an OdbcApi, so that the same
// scenario runs through the Driver Manager and through the driver's exports. Each reports what
// goes wrong with gtest's assertions; every loop and every wait has a bound, and a bound hit is
// a failure, never a hang. A scenario that races its threads round after round for a fault that
// comes by chance takes its rounds as Orvik::Testing::Rounds: a minimum, and a time budget that CI
// keeps short and PELTA_THREAD_TEST_SECONDS lengthens (see Common/TimeBudget.h); it prints how
// many rounds it ran.

#include "Common/TimeBudget.h"
#include "Integration/Support/OdbcApi.h"
#include "Support/TestServer.h"

#include <string>
#include <vector>

namespace Pelta {
namespace Test {

class HandleLifetimeScenarios
{
public:
    /// What a refused free is tried with while a statement's execution holds it back.
    enum class Free
    {
        STATEMENT,
        DISCONNECT,
        CONNECTION
    };

    /// Connections are made with in_connectionString to the server io_server, whose faults
    /// the scenarios set and clear.
    HandleLifetimeScenarios(const OdbcApi& in_api, TestServer& io_server, std::string in_connectionString);

    /// Statement A has an open cursor that nobody touches while another thread calls
    /// SQLRowCount on statement B in a loop and a third reads A's parameter descriptor;
    /// SQLDisconnect is tried in_attempts times. Each refusal posts HY010 on the connection and
    /// leaves A's cursor open and its descriptor found; each disconnect that goes ahead begins a
    /// new connection. Through the Driver Manager, which frees its own statements and
    /// descriptors at a disconnect that goes ahead and crashes on a call that comes after, B
    /// instead runs one execution that the server holds, the disconnects are tried only
    /// meanwhile, and nothing reads the descriptor.
    void RefusedDisconnectChangesNothing(int in_attempts, bool in_isThroughDriverManager);

    /// For each of in_frees, in_rounds times: one thread executes a statement that the server
    /// holds, the main thread tries the free until it goes ahead or the execution ends, and a
    /// third thread reads the statement's parameter descriptor meanwhile, which it finds until
    /// the free goes ahead. (The read waits for the execution once it has found the descriptor:
    /// each round tries the reads at the start of the frees.)
    void RefusedFreeHidesNothing(const std::vector<Free>& in_frees, int in_rounds);

    /// An explicit descriptor, the statement's row descriptor with a column bound through it, is
    /// freed while another thread fetches; in_rounds times. Each free goes ahead or is refused
    /// with HY010 on the descriptor, and once it went ahead the statement fetches with its
    /// implicit row descriptor again.
    void ExplicitRowDescriptorFreedWhileFetching(int in_rounds);

    /// Statement A executes a statement that the server holds; statement B of the same
    /// connection executes another on a second thread and waits for the connection; SQLCancel(B)
    /// meanwhile. A cancel that succeeds ends B's execution with HY008. in_rounds times.
    void CancelOfAnExecutionWaitingForItsConnection(int in_rounds);

    /// SQLCancel while SQLPrepare waits for the server's answer to its column probe, which the
    /// server holds for 10 s: the prepare ends with HY008 long before, and tries no second form.
    void CancelDuringThePreparesProbe();

    /// A rowset of 300,000 rows, bound column-wise and fetched with SQLFetch, and bound row-wise
    /// and fetched with SQLFetchScroll: SQLCancel from another thread, once the fetch is under
    /// way (paced at the driver's step between two blocks of rows), ends it with HY008 short of
    /// the rowset. The statuses and the rows fetched count only the rows converted, the rows
    /// after them are untouched, and the cursor is closed: a fetch is out of sequence (HY010),
    /// SQLCloseCursor finds no cursor (24000), and the statement executes again.
    void CancelDuringALongFetch();

    /// One thread allocates a statement, reads its SQL_ATTR_MAX_ROWS and SQL_ATTR_NOSCAN and frees
    /// it, in_statements times, while another sets both on the connection over and over, each
    /// to one of two values. Every call succeeds and each statement reads values that were set;
    /// once both threads are done, a statement that lived throughout and a new one read the
    /// values set last.
    void StatementsComeAndGoWhileTheirConnectionSetsTheirAttributes(int in_statements);

    /// One thread prepares a select over and over, in_prepares times (its column probe is a
    /// request under the statement's time limit), while another sets SQL_ATTR_QUERY_TIMEOUT and
    /// SQL_ATTR_MAX_ROWS on the connection, which reach the statement. Every call succeeds, and
    /// the statement reads the values set last.
    void StatementPreparesWhileItsConnectionSetsItsTimeLimit(int in_prepares);

    /// A failed SQLGetInfo's record on the connection survives a statement's execution on the
    /// same thread; in_rounds times.
    void StatementExecutionKeepsTheConnectionsRecords(int in_rounds);

    /// A failed SQLGetInfo's record on the connection, read at once, is there while a statement
    /// of the connection executes asynchronously over and over; in_calls times.
    void AsynchronousExecutionKeepsTheConnectionsRecords(int in_calls);

    /// An asynchronous execution that has ended but that the application has not collected
    /// yet holds its statement: the free is refused with HY010 on the statement; the execution
    /// collected, the free goes ahead. in_rounds times. (The Driver Manager refuses such a free
    /// itself.)
    void UncollectedExecutionHoldsTheStatement(int in_rounds);

    /// A free refused while an asynchronous execution runs posts HY010 on the statement, not on
    /// the connection. (The Driver Manager refuses such a free itself.)
    void RefusedStatementFreePostsOnTheStatement();

    // What only an application linked against the driver meets: the Driver Manager keeps its own
    // handles, refuses calls beside a pending asynchronous one, and serialises a handle's frees.

    /// A statement and an explicit descriptor that it and in_otherUsers other statements use as
    /// their row descriptor are freed at once on two threads, with no call on either; for
    /// in_rounds. Both frees go ahead, and the other statements take their implicit row descriptors
    /// again.
    void StatementAndItsDescriptorFreedAtOnce(int in_otherUsers, Orvik::Testing::Rounds in_rounds);

    /// Two threads free one statement at once, for in_rounds: one free goes ahead, the other
    /// finds no handle; neither is refused.
    void OneStatementFreedTwiceAtOnce(Orvik::Testing::Rounds in_rounds);

    /// An asynchronous execution fails; SQLCancel comes once the server has answered, before the
    /// execution is collected, which then still gives its error and its record. in_rounds times.
    /// The cancel, a call as any other, leaves nothing of the refused call before it, and an idle
    /// SQLCancelHandle of the connection nothing of the failed call before it.
    void LateCancelKeepsAFailedExecutionsOutcome(int in_rounds);

    /// While an asynchronous execution that the server holds is pending, every other function on
    /// the statement is refused with HY010, from this thread and from another, and changes
    /// nothing; only SQLExecDirect collects the execution, whose rows are then read. So are the
    /// descriptor functions on its descriptors, and SQLEndTran and SQLSetConnectAttr on its
    /// connection and environment, each on its own handle. A disconnect and a free of the
    /// statement's row descriptor, refused meanwhile, leave their HY010 alone, none of the records
    /// an earlier call left. Then a wide SQLDescribeCol pending is not collected by the ANSI form.
    void OnlyThePendingFunctionCollectsItsCall();

    /// Each asynchronous connection function, started so that it fails, is refused or succeeds,
    /// is collected with its own return code and records: at once, and after the other functions
    /// on the connection, each refused with HY010 beside the records the call has posted (an
    /// allocation, information, a free among them), once the call has ended too.
    void AsynchronousConnectionCallsKeepTheirRecords();

    /// The ANSI SQLGetInfo cuts its text into a short buffer and is held at its step
    /// "OutputConverted", its warning posted, while the main thread allocates a statement on the
    /// connection, which clears the connection's records: the information call, let go, returns
    /// SQL_SUCCESS_WITH_INFO with its 01004, a record of a call still running that the
    /// allocation kept. Then the other way round: an allocation held after it began, before it
    /// clears, while the main thread's call (the same cut, a connect of the connected connection,
    /// an unknown attribute read) posts and returns; let go, the allocation leaves that call's
    /// record, which the next call drops.
    void RecordsOutliveAClearBegunBesideTheirCall();

    /// SQLDisconnect and the allocation of a statement race, for in_rounds: the allocation fails
    /// with 08003, or the disconnect frees the statement (a later free finds no handle), or the
    /// disconnect is refused.
    void StatementAllocatedDuringADisconnect(Orvik::Testing::Rounds in_rounds);

    /// A statement's and then a descriptor's allocation is held at its step "AddToConnection",
    /// its handle made, while the main thread disconnects the connection and connects it again:
    /// the allocation is refused with 08003 (it belongs to the connect before), and a statement
    /// allocated afterwards runs.
    void AllocationHeldWhileItsConnectionConnectsAgain();

    /// Three threads allocate a statement, execute "select 1" on it and free it, and a fourth
    /// allocates and frees descriptors, while the main thread disconnects the connection and
    /// connects it again, a round each, for in_reconnects (each disconnect, after a connect of the
    /// connected connection, which fails with 08002, tried again while a statement's call refuses
    /// it; once refused for a while, the other threads stand still between two calls, and the
    /// disconnect must go ahead). Every connect of the disconnected connection succeeds; every
    /// allocation succeeds or is refused, and every execution and free of an allocated handle
    /// succeeds or finds no handle (a disconnect freed it); a refused disconnect's records never
    /// hold an earlier call's, the connect's 08002.
    void HandlesComeAndGoWhileTheirConnectionConnectsAgain(Orvik::Testing::Rounds in_reconnects);

    /// A statement that has read a SQLColumns result is freed as an application that closes its
    /// result set does (SQLFreeStmt with SQL_RESET_PARAMS, SQL_UNBIND and SQL_CLOSE, then
    /// SQLFreeHandle) on one thread, while another disconnects its connection, again while that
    /// is refused with HY010, and frees the connection; in_rounds times. Every statement call
    /// succeeds, or finds no handle once the disconnect has freed the statement; the disconnect
    /// and the connection's free go ahead. (Through the Driver Manager, a statement call that
    /// comes once the disconnect went ahead finds a statement the manager has freed itself.)
    void StatementFreedWhileItsConnectionIsFreed(int in_rounds);

    /// A freed statement's value, kept by the application, finds no handle once its index is
    /// issued again to a statement of another connection: neither an execution nor a free
    /// reaches that statement.
    void StaleValueFindsNoHandle();

    /// SQLCancel of an execution that the server holds ends it with HY008.
    void CancelEndsARunningExecution();

    /// How the reader of CancelsAgainstReads reads each result.
    enum class Reading
    {
        /// SQLFetch and SQLGetData of every column.
        FETCH_AND_GET_DATA,
        /// SQLNumResultCols and SQLDescribeCol of every column.
        DESCRIBE,
        /// SQLNumResultCols and SQLGetDescField of every column's name through the handle of the
        /// statement's IRD.
        ROW_DESCRIPTOR
    };

    /// As an application of ODBC version in_version: one thread executes a join and reads its
    /// result with in_reading, a round each, for in_rounds, closing it with SQLFreeStmt(SQL_CLOSE)
    /// after each, while another cancels the statement over and over, at most 100 microseconds
    /// apart. A cancel either reaches a call, which ends with HY008, or comes wholly before or
    /// after it: as an ODBC 2 application, one that finds no call closes the cursor (01S05), and
    /// the next read is out of sequence. Every call ends so, every failure has its record, and
    /// every cancel succeeds. With in_driverCancel, the cancels are that function (the driver's
    /// own SQLCancel) on the driver's statement handle, and only their return codes are read: the
    /// Driver Manager's SQLCancel does not survive meeting the start of another call on its
    /// statement (see below), while the reads go through it.
    void CancelsAgainstReads(SQLINTEGER in_version,
                             Reading in_reading,
                             Orvik::Testing::Rounds in_rounds,
                             SQLRETURN (*in_driverCancel)(SQLHSTMT) = nullptr);

    /// As an application of ODBC version in_version, with a cursor open: SQLCancel finds no call
    /// and is held at its step "IdleCancel" while another thread begins SQLFetch,
    /// SQLNumResultCols or SQLRowCount, one at a time. Each call waits until the cancel has acted,
    /// then finds the cursor as the cancel left it: closed as an ODBC 2 application's (S1010),
    /// open as an ODBC 3 application's. in_driverCancel as for CancelsAgainstReads.
    void CallsBeginAfterAnIdleCancel(SQLINTEGER in_version, SQLRETURN (*in_driverCancel)(SQLHSTMT) = nullptr);

    /// Statement A fetches a rowset of several blocks, held at its step between two blocks, while
    /// SQLSetConnectAttr(SQL_ATTR_ASYNC_ENABLE) on the connection, holding the connection's list
    /// of statements, waits for A, and SQLSetCursorName on statement B, its own part done, waits
    /// for that list. A cancel of B then reaches the naming: it finds a call (no idle step,
    /// "IdleCancel") and returns while the naming still waits, which then succeeds.
    /// in_driverCancel as for CancelsAgainstReads.
    void CancelReachesACursorNamingWaitingForTheStatementList(SQLRETURN (*in_driverCancel)(SQLHSTMT) = nullptr);

    // Two calls on one statement, which unixODBC does not survive (see below): through the
    // driver's exports only.

    /// A fetch of a rowset of several blocks is held at its step between two blocks while
    /// SQLNumParams on the same statement waits behind it: for the statement, or, with
    /// asynchronous execution on (in_isAsynchronous), for the statement's dispatch. SQLCancel
    /// then reaches both calls: each ends with HY008.
    void CancelReachesACallWaitingBehindAFetch(bool in_isAsynchronous);

    /// A call on a statement is held at its first step, before it takes any lock; SQLCancel
    /// reaches it and returns. An execution on the statement that begins 1 to 5 ms later, while
    /// the held call still waits, is not canceled and succeeds; the held call, let go, is: a plain
    /// SQLFreeStmt(SQL_CLOSE) ends as it would have, a cancelable SQLPrepare with HY008.
    void CancelReachesOnlyTheCallsCountedWhenItCame();

    /// Two threads on one connection, in_rounds times each: a failing and a succeeding execution
    /// on a statement of its own, and a failing one on a statement they share when
    /// in_isAStatementShared, each followed by a read of the statement's and the connection's
    /// records. A failure reads its own record, or no record on the shared statement once the
    /// other thread's call has begun; the connection has none.
    void TwoThreadsExecuteAndReadDiagnosticsOnOneConnection(int in_rounds, bool in_isAStatementShared);

    // Two threads on one handle, which unixODBC 2.3.11 does not survive at any Threading level:
    // it clears a handle's records and checks the handle before it takes its locks, and
    // SQLCancel takes none below level 3. So the driver's exports alone run these.

    /// A statement with a record, an explicit descriptor with a record and a disconnected
    /// connection with a record, each read with SQLGetDiagRec and SQLGetDiagField on one thread
    /// while the main thread frees it; a round of each, for in_rounds. The reader stops once the
    /// free has returned, as an application must; until then each read finds the record, no
    /// record or no handle, and the free goes ahead, at once or after refusals with HY010.
    void DiagnosticsReadWhileTheHandleIsFreed(Orvik::Testing::Rounds in_rounds);

    /// One thread executes a failing statement and one that the server delays, in_executions
    /// times each, and reads their records, while another cancels the statement over and over:
    /// each execution ends as it would alone, with HY008, or with no record (a cancel clears
    /// the records of the call before it), and each cancel succeeds.
    void CancelsAgainstExecutions(int in_executions);

    /// Runs the exit program (in_command: ExitWhileCalling and its arguments but the last)
    /// in_runs times with its second thread in each kind of call: connecting, executing with a
    /// parameter, fetching as text, reading information, reading diagnostics and disconnecting.
    /// Each run must end with status 0 and no sanitizer report, within a bound.
    static void RunsEndCleanly(const std::vector<std::string>& in_command, int in_runs);

private:
    /// Makes the server hold its reply to the next statement that in_regex matches (a column
    /// probe of in_probe's form when not empty) for in_seconds; the fault is the only one.
    void HoldNext(const std::string& in_regex, double in_seconds, const std::string& in_probe = std::string());

    /// Returns once the held statement has reached the server: true, or false after a bound.
    bool WaitUntilHeld();

    /// Returns once the server has answered the asynchronous execution of in_text and the driver
    /// has had time to read the answer, so that the execution has ended and waits to be
    /// collected: true, or false after a bound.
    bool WaitUntilEndedUncollected(const std::string& in_text);

    /// Whether the server has answered the statement whose text is in_text exactly.
    bool IsAnswered(const std::string& in_text);

    const OdbcApi& m_api;
    TestServer& m_server;
    const std::string m_connectionString;
};

} // namespace Test
} // namespace Pelta
