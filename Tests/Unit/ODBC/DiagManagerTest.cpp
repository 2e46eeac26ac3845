/*
 * Tests the diagnostic area: how posted errors and warnings become SQLSTATEs in each ODBC version,
 * in what order records are read, and how record numbers, fields and message buffers are checked
 * and cut. It also covers which records a clear keeps when calls on one handle overlap. A call is
 * framed by CallBegun and CallOutcome, or resumed as an asynchronous task by number.
 * PostErrorBeside adds a refusal without touching the running call's outcome. Texts come from
 * FakeMessageSource, whose messages read as "locale[component:key] (params)". The fixture starts
 * the platform before the manager exists and stops it when the test ends.
 */
#include "ODBC/Diagnostics/CallBegun.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "Support/Platform.h"
#include "Support/TypedDataWrapper/ConversionResult.h"

#include "FakeMessageSource.h"
#include "Unit/Support/StringTestSupport.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Platform;
using Orvik::Testing::FakeMessageSource;

namespace {

// What one SQLGetDiagRec read returned, with the UTF-16 texts turned into UTF-8 for comparison.
struct Record
{
    SQLRETURN m_result;
    std::string m_sqlState;
    SQLINTEGER m_native;
    std::string m_message;
};

class DiagManagerTest : public EncodingsRestored
{
protected:
    // Pairs with StartPlatform, which runs as the member m_platform is initialized.
    ~DiagManagerTest() override { Platform::UninitializePlatform(); }

    // The SQLSTATE buffer holds 5 characters and a terminator; the 256-character message buffer is
    // never asked to cut the short test texts.
    Record Read(SQLSMALLINT in_number)
    {
        SQLWCHAR sqlState[6] = {};
        SQLWCHAR message[256] = {};
        Record record{};
        SQLSMALLINT length = 0;
        record.m_result = m_diagnostics.SQLGetDiagRec(in_number, sqlState, &record.m_native, message, 256, &length);
        // The driver manager encoding is UTF-16, so SQLWCHAR units are read as char16_t.
        record.m_sqlState = orvik_wstring(reinterpret_cast<const char16_t*>(sqlState)).GetAsUTF8();
        record.m_message = orvik_wstring(reinterpret_cast<const char16_t*>(message)).GetAsUTF8();
        return record;
    }

    // Reads every record in number order, which is the order the manager sorts them into, not the
    // posting order.
    std::vector<std::string> SqlStates()
    {
        std::vector<std::string> states;
        for (SQLSMALLINT number = 1; number <= m_diagnostics.GetRecordCount(); ++number)
        {
            states.push_back(Read(number).m_sqlState);
        }
        return states;
    }

    // SQL_DIAG_ROW_NUMBER is read into a SQLLEN, as the field is written at that width.
    int64_t RowOf(SQLSMALLINT in_number)
    {
        SQLLEN row = 0;
        EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(in_number, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
        return row;
    }

private:
    // The encoding must be set before the platform starts.
    static Platform* StartPlatform()
    {
        orvik_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
        return Platform::InitializePlatform(false);
    }

    // Declared ahead of m_messages and m_diagnostics, so the platform is running before the
    // manager is built.
    Platform* m_platform = StartPlatform();

protected:
    FakeMessageSource m_messages;
    // The server and connection names are what SQL_DIAG_SERVER_NAME and SQL_DIAG_CONNECTION_NAME
    // return in FIELD_CASES.
    DiagManager m_diagnostics{&m_messages, u"server", u"connection"};
};

// Each kind selects one post call in Post(): by state, by explicit SQLSTATE, with a ready text, or
// as an ErrorException.
enum PostKind
{
    ERROR_WITH_STATE,
    ERROR_WITH_SQLSTATE,
    ERROR_MESSAGE_WITH_STATE,
    WARNING_WITH_STATE,
    WARNING_WITH_SQLSTATE,
    WARNING_MESSAGE_WITH_STATE,
    ERROR_EXCEPTION
};

struct PostCase
{
    // 380, 3 and 2 are SQL_OV_ODBC3_80, SQL_OV_ODBC3 and SQL_OV_ODBC2.
    int32_t m_version;
    PostKind m_kind;
    int32_t m_state;         // for the kinds with a state
    const char* m_sqlState;  // for the kinds with an explicit SQLSTATE
    const char* m_expected;
    // Whether the record must count as an error (HasError) or a warning (HasWarning).
    bool m_isError;
};

// A state posted as the other kind loses its own SQLSTATE. A warning state posted as an error
// gives HY000, and DIAG_GENERAL_ERROR posted as a warning gives HY000 too. The bare numbers 500,
// -1, 107 and -3 give HY000 as errors and 01000 as warnings. Under version 2, states take their
// ODBC 2 forms (S1001, S0002), while an explicit SQLSTATE is kept as written.
const PostCase POST_CASES[] = {
    {380, ERROR_WITH_STATE, DIAG_TABLE_NOT_FOUND, nullptr, "42S02", true},
    {380, ERROR_WITH_STATE, DIAG_STRING_RIGHT_TRUNCATED_WARNING, nullptr, "HY000", true},
    {380, ERROR_EXCEPTION, DIAG_GENERAL_WARNING, nullptr, "HY000", true},
    {380, ERROR_MESSAGE_WITH_STATE, 500, nullptr, "HY000", true},
    {380, ERROR_MESSAGE_WITH_STATE, -1, nullptr, "HY000", true},
    {380, WARNING_WITH_STATE, DIAG_OPTION_VALUE_CHANGED, nullptr, "01S02", false},
    {380, WARNING_WITH_STATE, DIAG_GENERAL_ERROR, nullptr, "HY000", false},
    {380, WARNING_WITH_STATE, 107, nullptr, "01000", false},
    {380, WARNING_MESSAGE_WITH_STATE, -3, nullptr, "01000", false},
    {2, ERROR_WITH_STATE, DIAG_MEMORY_ALLOCATION_ERROR, nullptr, "S1001", true},
    {2, ERROR_WITH_STATE, DIAG_TABLE_NOT_FOUND, nullptr, "S0002", true},
    {2, ERROR_WITH_STATE, DIAG_TIMEOUT_EXPIRED, nullptr, "S1000", true},
    {2, ERROR_WITH_SQLSTATE, 0, "42S02", "42S02", true},
    {2, ERROR_MESSAGE_WITH_STATE, DIAG_INVALID_CURSOR_STATE, nullptr, "24000", true},
    {2, WARNING_WITH_STATE, DIAG_FRACTIONAL_TRUNCATION, nullptr, "01000", false},
    {2, WARNING_WITH_SQLSTATE, 0, "01S07", "01S07", false},
    {3, ERROR_WITH_STATE, DIAG_MEMORY_ALLOCATION_ERROR, nullptr, "HY001", true},
};

void Post(DiagManager& io_diagnostics, const PostCase& in_case)
{
    // For the SQLSTATE kinds m_state is 0 and the cast result goes unused.
    const DiagState state = static_cast<DiagState>(in_case.m_state);
    switch (in_case.m_kind)
    {
    case ERROR_WITH_STATE:
        // Row and column -1 leave the record without a row or column, which RowOf reads back as
        // -1.
        io_diagnostics.PostError(state, ODBC_COMPONENT_ID, u"Key", -1, -1);
        break;
    case ERROR_WITH_SQLSTATE:
        io_diagnostics.PostError(SqlState(in_case.m_sqlState), ODBC_COMPONENT_ID, u"Key", -1, -1);
        break;
    case ERROR_MESSAGE_WITH_STATE:
        // For posts with a ready text, the second argument is the native code, as 42 shows in the
        // message-source test; it is not a component.
        io_diagnostics.PostErrorMessage(state, 7, u"ready", -1, -1);
        break;
    case WARNING_WITH_STATE:
        io_diagnostics.PostWarning(state, ODBC_COMPONENT_ID, u"Key", -1, -1);
        break;
    case WARNING_WITH_SQLSTATE:
        io_diagnostics.PostWarning(SqlState(in_case.m_sqlState), ODBC_COMPONENT_ID, u"Key", -1, -1);
        break;
    case WARNING_MESSAGE_WITH_STATE:
        io_diagnostics.PostWarningMessage(state, 7, u"ready", -1, -1);
        break;
    case ERROR_EXCEPTION:
        io_diagnostics.PostError(ErrorException(state, ODBC_COMPONENT_ID, u"Key", -1, -1));
        break;
    }
}

// Each case clears first, so record 1 is the only record. The label shows version, kind and state
// for a failing case.
TEST_F(DiagManagerTest, TheSqlStateOfEachPostInEachVersion)
{
    for (const PostCase& testCase : POST_CASES)
    {
        m_diagnostics.Clear();
        m_diagnostics.SetOdbcVersion(testCase.m_version);
        Post(m_diagnostics, testCase);
        const std::string label = std::to_string(testCase.m_version) + "/" + std::to_string(testCase.m_kind) + "/" +
                                  std::to_string(testCase.m_state);
        EXPECT_EQ(testCase.m_expected, Read(1).m_sqlState) << label;
        EXPECT_EQ(testCase.m_isError, m_diagnostics.HasError()) << label;
        EXPECT_EQ(!testCase.m_isError, m_diagnostics.HasWarning()) << label;
    }
}

// A refusal is posted beside the records of the call it met, which may still wait for its locks:
// that call's clear keeps it for the refused caller to read, and the next call's clear drops it.
TEST_F(DiagManagerTest, ARecordPostedBesideOutlivesTheClearOfTheCallItMet)
{
    const ErrorException refusal(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
    {
        // A begun call without its own CallOutcome frame, like one still waiting for locks.
        const CallBegun waiting;
        m_diagnostics.PostErrorBeside(refusal);
        // The refusal is a record, but it does not make the running call count as failed.
        EXPECT_FALSE(m_diagnostics.HasError()) << "the running call's outcome changed";
        EXPECT_EQ(1, m_diagnostics.GetRecordCount());
        // This clear belongs to the call the refusal met, so the refusal survives it.
        m_diagnostics.Clear();
        EXPECT_EQ(1, m_diagnostics.GetRecordCount());
        m_diagnostics.PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        // The error ranks ahead of the warning posted after it.
        EXPECT_EQ((std::vector<std::string>{"HY010", "01000"}), SqlStates());
    }
    {
        // A new call's clear finds the refused call ended and drops its record.
        const CallBegun next;
        m_diagnostics.Clear();
        EXPECT_EQ(std::vector<std::string>{}, SqlStates());
    }
    // Outside any call, as the driver's own calls run, a clear drops everything.
    m_diagnostics.PostErrorBeside(refusal);
    m_diagnostics.Clear();
    EXPECT_EQ(std::vector<std::string>{}, SqlStates());
}

// A refused call begins as any call does: the records of calls that have ended go, those of a
// call still running on another thread stay beside its refusal. Refused inside its own frame, it
// keeps what that frame posted before.
TEST_F(DiagManagerTest, ARefusalLeavesNothingOfTheCallsThatHaveEnded)
{
    // Posts 08002 in a call that ends, then holds 01004 in a call kept open on another thread
    // while a refusal is posted.
    const ErrorException refusal(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
    {
        const CallOutcome ended(m_diagnostics);
        m_diagnostics.PostError(DIAG_CONNECTION_NAME_IN_USE, ODBC_COMPONENT_ID, u"ConnAlreadyEst", -1, -1);
    }
    std::promise<void> posted;
    std::promise<void> refused;
    std::thread running([&] {
        const CallOutcome call(m_diagnostics);
        m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn", -1, -1);
        posted.set_value();
        refused.get_future().wait();
    });
    // Waits until the other thread has posted, so 01004 is present when the refusal comes.
    posted.get_future().wait();
    {
        const CallBegun begun;
        m_diagnostics.PostErrorBeside(refusal);
        // The ended call's 08002 is gone; the running call's 01004 stays, after the refusal's
        // error.
        EXPECT_EQ((std::vector<std::string>{"HY010", "01004"}), SqlStates());
    }
    // Releases the other thread only after the check, so its call was still running during the
    // refusal.
    refused.set_value();
    running.join();
    {
        const CallBegun begun;
        const CallOutcome call(m_diagnostics);
        // Clearing at the start of this frame leaves nothing, since both earlier calls have ended.
        m_diagnostics.Clear();
        m_diagnostics.PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        m_diagnostics.PostErrorBeside(refusal);
        // Refused inside the same frame, the call keeps its own 01000 beside HY010.
        EXPECT_EQ((std::vector<std::string>{"HY010", "01000"}), SqlStates());
    }
}

// An asynchronous call is one call from its making to its collection: a worker and the collecting
// call resume it by its number, another call's clear keeps what it posted, and the collection
// keeps nothing else. Once it has ended, the next clear drops its records.
TEST_F(DiagManagerTest, ATasksRecordsAreItsOwnUntilItEnds)
{
    const ErrorException refusal(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
    // BeginCall returns the number by which a worker and the collecting call later resume the
    // task.
    const uint64_t task = m_diagnostics.BeginCall();
    std::thread([&] {
        const CallOutcome worker(m_diagnostics, task);
        m_diagnostics.PostError(DIAG_UNABLE_TO_CONNECT, ODBC_COMPONENT_ID, u"UnableToEstConn", -1, -1);
        // The worker's own error turns SQL_SUCCESS into SQL_ERROR.
        EXPECT_EQ(SQL_ERROR, CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS));
    }).join();
    {
        // This call's clear leaves the task's 08001. Its own 08003 is dropped once it has ended
        // and the refusal below begins.
        const CallOutcome other(m_diagnostics);
        m_diagnostics.Clear();
        m_diagnostics.PostError(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
    }
    {
        const CallBegun begun;
        m_diagnostics.PostErrorBeside(refusal);
    }
    EXPECT_EQ((std::vector<std::string>{"08001", "HY010"}), SqlStates());
    {
        const CallBegun collecting;
        // Resuming by the task number makes this frame part of the task, not a new call.
        const CallOutcome call(m_diagnostics, task);
        // Drops the records of calls that have ended, here the refusal, and keeps the task's
        // 08001.
        m_diagnostics.DropEndedCalls();
        EXPECT_EQ(std::vector<std::string>{"08001"}, SqlStates());
    }
    // Outside any call, a clear still keeps the records of a task that has not been ended.
    m_diagnostics.Clear();
    EXPECT_EQ(std::vector<std::string>{"08001"}, SqlStates()) << "a task not yet collected lost its records";
    // Once EndCall has run, the task no longer protects its records.
    m_diagnostics.EndCall(task);
    m_diagnostics.Clear();
    EXPECT_EQ(std::vector<std::string>{}, SqlStates());
}

// A call that begins while another runs on the handle, and clears only once that call has ended
// (an allocation that met a connect's lock-free window), clears no record of it: its caller may
// not have returned yet. A call begun after the end drops them.
TEST_F(DiagManagerTest, ARecordOutlivesTheClearOfACallBegunBeforeItsCallEnded)
{
    std::promise<void> begun;
    std::promise<void> ended;
    std::vector<std::string> afterLateClear;
    // This call begins before the other one, but clears only after the other has ended.
    std::thread beside([&] {
        const CallBegun call;
        begun.set_value();
        // Waits for the other call's frame to close before opening its own frame and clearing.
        ended.get_future().wait();
        const CallOutcome outcome(m_diagnostics);
        m_diagnostics.Clear();
        afterLateClear = SqlStates();
    });
    begun.get_future().wait();
    {
        const CallBegun call;
        const CallOutcome outcome(m_diagnostics);
        m_diagnostics.PostError(DIAG_CONNECTION_NAME_IN_USE, ODBC_COMPONENT_ID, u"ConnAlreadyEst", -1, -1);
    }
    ended.set_value();
    beside.join();
    // The late clear kept 08002, because its call had begun while the posting call was still
    // running.
    EXPECT_EQ(std::vector<std::string>{"08002"}, afterLateClear);
    // Begun after the end, this call's clear drops the record.
    const CallBegun next;
    m_diagnostics.Clear();
    EXPECT_EQ(std::vector<std::string>{}, SqlStates());
}

// Two calls on one handle at once, as an allocation beside a connect on another thread: each
// call's return code comes from what it posted itself, a clear keeps the records of a call still
// running, and once that call has ended the next clear drops them.
TEST_F(DiagManagerTest, EachCallJudgesItsOutcomeByItsOwnRecords)
{
    std::promise<void> warned;
    std::promise<void> otherDone;
    std::promise<void> ended;
    SQLRETURN runningResult = SQL_ERROR;
    SQLRETURN runningWithError = SQL_ERROR;
    std::thread running([&] {
        // The running call clears and warns, then waits while a second call works beside it.
        const CallOutcome call(m_diagnostics);
        m_diagnostics.Clear();
        m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn", -1, -1);
        warned.set_value();
        otherDone.get_future().wait();
        runningResult = CallOutcome::UnlessError(m_diagnostics, call.WithWarnings(SQL_SUCCESS));
        runningWithError = CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS);
    });
    warned.get_future().wait();
    {
        const CallOutcome call(m_diagnostics);
        m_diagnostics.Clear();
        // The second call's clear must not drop the running call's warning.
        EXPECT_EQ(std::vector<std::string>{"01004"}, SqlStates()) << "the running call's record was dropped";
        m_diagnostics.PostError(DIAG_CONNECTION_NOT_OPEN, ODBC_COMPONENT_ID, u"NoEstConn", -1, -1);
        // UnlessError judges by this call's own 08003 error.
        EXPECT_EQ(SQL_ERROR, CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS));
        // WithWarnings ignores the other call's 01004, so this call's result stays SQL_SUCCESS.
        EXPECT_EQ(SQL_SUCCESS, call.WithWarnings(SQL_SUCCESS)) << "another call's warning";
        // A frame within the call is the same call.
        const CallOutcome inner(m_diagnostics);
        m_diagnostics.PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
        // The warning posted in the inner frame counts for the call.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, inner.WithWarnings(SQL_SUCCESS));
        EXPECT_EQ(SQL_ERROR, CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS));
        // HasCallRecordWithState looks only at this call's records: it finds 08003 but not the
        // other call's 01004.
        EXPECT_TRUE(m_diagnostics.HasCallRecordWithState(SqlState("08003")));
        EXPECT_FALSE(m_diagnostics.HasCallRecordWithState(SqlState("01004")));
        otherDone.set_value();
        // Joined inside the frame, so the running call judges its outcome while the second call is
        // still open.
        running.join();
    }
    // The running call saw only its own warning, not the second call's error.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, runningResult) << "another call's error";
    EXPECT_EQ(SQL_SUCCESS, runningWithError);
    // The error first, then the two warnings in posting order.
    EXPECT_EQ((std::vector<std::string>{"08003", "01004", "01000"}), SqlStates());
    {
        const CallOutcome next(m_diagnostics);
        // Both calls have ended, so their 08003 no longer makes a new call fail.
        EXPECT_EQ(SQL_SUCCESS, CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS));
        m_diagnostics.Clear();
        EXPECT_EQ(std::vector<std::string>{}, SqlStates());
    }
    // A call that clears again mid-way drops its own records and begins anew.
    const CallOutcome call(m_diagnostics);
    m_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"GenErr", -1, -1);
    // Clearing a second time inside the same call drops the error that call had just posted.
    m_diagnostics.Clear();
    EXPECT_EQ(SQL_SUCCESS, CallOutcome::UnlessError(m_diagnostics, SQL_SUCCESS));
    EXPECT_EQ(std::vector<std::string>{}, SqlStates());
}

TEST_F(DiagManagerTest, TextsAndNativeCodesComeFromTheMessageSource)
{
    // The parameters are appended to the looked-up text as "(a,b)".
    m_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", {u"a", u"b"}, -1, -1);
    m_diagnostics.PostWarning(DIAG_GENERAL_WARNING, 117, u"MissingKey", -1, -1);
    m_diagnostics.PostErrorMessage(SqlState("HY123"), 42, u"as it came", -1, -1);
    const Record first = Read(1);
    EXPECT_EQ("en-US[1:FuncSeqErr] (a,b)", first.m_message);
    // The native code here comes from the message source, not from the post call.
    EXPECT_EQ(1001, first.m_native);
    // Errors come before warnings of their row; the ready text keeps its posting place.
    EXPECT_EQ("as it came", Read(2).m_message);
    EXPECT_EQ(42, Read(2).m_native);
    // A key posted with component 117 still gets a text, and native -1.
    EXPECT_EQ("en-US[117:MissingKey]", Read(3).m_message);
    EXPECT_EQ(-1, Read(3).m_native);
}

TEST_F(DiagManagerTest, RecordsReadByRowThenRankThenPostingOrder)
{
    // The last two arguments are row and column, so this error is at row 3, column 1.
    m_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Key", 3, 1);
    m_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Key", 1, 1);
    m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"Key", -1, -1);
    m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"Key", 1, 2);
    m_diagnostics.PostWarning(DIAG_OPTION_VALUE_CHANGED, ODBC_COMPONENT_ID, u"Key", 1, 3);
    m_diagnostics.PostError(DIAG_INVALID_TRANSACTION_STATE, ODBC_COMPONENT_ID, u"Key", 1, 4);
    m_diagnostics.PostError(DIAG_COLUMN_NOT_FOUND, ODBC_COMPONENT_ID, u"Key", 1, 5);
    m_diagnostics.PostWarning(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Key", 1, 6);
    // Row -1 first; in row 1: 25000 (250), HY000 and the warning with HY000 (201, posting
    // order), then the ODBC-defined 01S02 and 42S22 (200, posting order), then 01004 (1); row 3
    // last.
    EXPECT_EQ((std::vector<std::string>{"01004", "25000", "HY000", "HY000", "01S02", "42S22", "01004", "HY000"}),
              SqlStates());
    // Record 1 is the warning without a row; records 2 and 3 carry row 1.
    EXPECT_EQ(-1, RowOf(1));
    EXPECT_EQ(1, RowOf(2));
    SQLINTEGER column = 0;
    // Record 3 is the HY000 error at row 1, column 1. Record 4 is the warning with HY000 at column
    // 6, placed after it by posting order.
    EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(3, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
    EXPECT_EQ(1, column);
    EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(4, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
    EXPECT_EQ(6, column);
    EXPECT_EQ(3, RowOf(8));
}

TEST_F(DiagManagerTest, RecordNumbersOutsideTheRecordsAndCutMessages)
{
    // With no records, record 1 is NO_DATA, but record 0 is an error.
    EXPECT_EQ(SQL_NO_DATA, Read(1).m_result);
    EXPECT_EQ(SQL_ERROR, Read(0).m_result);
    m_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Key", -1, -1);
    EXPECT_EQ(SQL_ERROR, Read(0).m_result);
    EXPECT_EQ(SQL_ERROR, Read(-4).m_result);
    // Numbers past the count give NO_DATA; 0 and negative numbers give SQL_ERROR.
    EXPECT_EQ(SQL_NO_DATA, Read(2).m_result);
    // en-US[1:Key] is 12 characters: 5 fit before the terminator.
    SQLWCHAR sqlState[6];
    // Six SQLWCHARs hold 5 characters and the terminator.
    SQLWCHAR message[6];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_diagnostics.SQLGetDiagRec(1, sqlState, &native, message, 6, &length));
    // The length reports the whole 12-character text even though it was cut, and the cut makes the
    // result SQL_SUCCESS_WITH_INFO.
    EXPECT_EQ(12, length);
    EXPECT_EQ(u"en-US", std::u16string(reinterpret_cast<char16_t*>(message)));
    EXPECT_EQ(u"HY000", std::u16string(reinterpret_cast<char16_t*>(sqlState)));
    // A one-character buffer holds only the terminator.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_diagnostics.SQLGetDiagRec(1, nullptr, nullptr, message, 1, &length));
    EXPECT_EQ(0, message[0]);
    // Only the length asked for.
    length = 0;
    // A null message buffer with size 0 only asks for the length, so nothing is cut and the result
    // is SQL_SUCCESS.
    EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagRec(1, nullptr, nullptr, nullptr, 0, &length));
    EXPECT_EQ(12, length);
    // A negative buffer length is refused.
    EXPECT_EQ(SQL_ERROR, m_diagnostics.SQLGetDiagRec(1, nullptr, nullptr, message, -1, &length));
}

// A post that produces a long text, and the exact text a record must keep.
struct LongTextCase
{
    const char* m_label;
    std::function<void(DiagManager&)> m_post;
    std::u16string m_expected;
};

// Texts longer than a record keeps: cut when posted, before a whole character, with a mark.
const LongTextCase LONG_TEXT_CASES[] = {
    {"ready error text",
     [](DiagManager& io_diagnostics) {
         // 7961 characters plus the 39-character mark make 8000, the length the last case keeps
         // whole.
         io_diagnostics.PostErrorMessage(DIAG_GENERAL_ERROR, 1, std::u16string(40000, u'x').c_str(), -1, -1);
     },
     std::u16string(7961, u'x') + u"... (message cut from 40000 characters)"},
    {"looked-up text with a long parameter",
     [](DiagManager& io_diagnostics) {
         // The full text is "en-US[1:Key] (" (14), the 100000-character parameter and ")", 100015
         // in all. With a 40-character mark, 7946 characters of the parameter fit in 8000.
         io_diagnostics.PostError(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Key",
                                  {orvik_wstring(std::u16string(100000, u'y').c_str())}, -1, -1);
     },
     u"en-US[1:Key] (" + std::u16string(7946, u'y') + u"... (message cut from 100015 characters)"},
    {"surrogate pair across the cut",
     [](DiagManager& io_diagnostics) {
         // Here 8001 UTF-16 units are posted. The 38-character mark leaves room for 7962, but unit
         // 7962 is the pair's first half, so the cut falls before the pair and the text is 7999
         // long.
         const std::u16string text = std::u16string(7961, u'a') + u"\U0001F600" + std::u16string(38, u'b');
         io_diagnostics.PostWarningMessage(DIAG_GENERAL_WARNING, 1, text.c_str(), -1, -1);
     },
     std::u16string(7961, u'a') + u"... (message cut from 8001 characters)"},
    {"text of the longest length",
     [](DiagManager& io_diagnostics) {
         // Exactly 8000 characters fit and are kept without a mark.
         io_diagnostics.PostErrorMessage(DIAG_GENERAL_ERROR, 1, std::u16string(8000, u'z').c_str(), -1, -1);
     },
     std::u16string(8000, u'z')},
};

TEST_F(DiagManagerTest, LongTextsAreCutSoThatEveryLengthFitsAndABufferOneLongerReadsThemWhole)
{
    for (const LongTextCase& testCase : LONG_TEXT_CASES)
    {
        SCOPED_TRACE(testCase.m_label);
        m_diagnostics.Clear();
        testCase.m_post(m_diagnostics);

        // SQLGetDiagRecW: the length in characters, then the text with room for it.
        SQLSMALLINT length = -1;
        // The character length alone is asked for first, so the buffer can be sized from it.
        EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagRec(1, nullptr, nullptr, nullptr, 0, &length));
        ASSERT_EQ(static_cast<SQLSMALLINT>(testCase.m_expected.size()), length);
        // Filled with '#', so a missing terminator would show in the comparison.
        std::vector<char16_t> text(length + 1, u'#');
        EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagRec(1, nullptr, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                                           length + 1, &length));
        EXPECT_TRUE(testCase.m_expected == text.data());

        // SQLGetDiagFieldW: the same text, its length in bytes.
        SQLSMALLINT bytes = -1;
        EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(1, SQL_DIAG_MESSAGE_TEXT, nullptr, 0, &bytes));
        // SQLGetDiagField counts bytes. 8000 characters give 16000, which still fits the
        // SQLSMALLINT length.
        ASSERT_EQ(2 * length, bytes);
        std::fill(text.begin(), text.end(), u'#');
        // Two extra bytes leave room for the terminator, so the text comes back whole with
        // SQL_SUCCESS.
        EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(1, SQL_DIAG_MESSAGE_TEXT, text.data(), bytes + 2, &bytes));
        EXPECT_TRUE(testCase.m_expected == text.data());
    }
}

// One field read from record 1: identifier, buffer length in bytes, expected result, and either
// the expected text or the expected number.
struct FieldCase
{
    SQLSMALLINT m_identifier;
    SQLSMALLINT m_bufferLength;
    SQLRETURN m_result;
    const char16_t* m_text; // null for a number
    int64_t m_number;
};

// Fields of record 1 (an IM007 error posted with row 5 and column 2).
const FieldCase FIELD_CASES[] = {
    {SQL_DIAG_SQLSTATE, 12, SQL_SUCCESS, u"IM007", 0},
    {SQL_DIAG_SQLSTATE, 6, SQL_SUCCESS_WITH_INFO, u"IM", 0},
    {SQL_DIAG_MESSAGE_TEXT, 100, SQL_SUCCESS, u"en-US[1:Key]", 0},
    {SQL_DIAG_MESSAGE_TEXT, -1, SQL_ERROR, nullptr, 0},
    {SQL_DIAG_MESSAGE_TEXT, SQL_NTS, SQL_ERROR, nullptr, 0},
    {SQL_DIAG_CLASS_ORIGIN, 100, SQL_SUCCESS, u"ODBC 3.0", 0},
    {SQL_DIAG_SUBCLASS_ORIGIN, 100, SQL_SUCCESS, u"ODBC 3.0", 0},
    {SQL_DIAG_SERVER_NAME, 100, SQL_SUCCESS, u"server", 0},
    {SQL_DIAG_CONNECTION_NAME, 100, SQL_SUCCESS, u"connection", 0},
    {SQL_DIAG_NATIVE, 0, SQL_SUCCESS, nullptr, 1001},
    {SQL_DIAG_ROW_NUMBER, 0, SQL_SUCCESS, nullptr, 5},
    {SQL_DIAG_COLUMN_NUMBER, 0, SQL_SUCCESS, nullptr, 2},
    {SQL_DIAG_NUMBER, 0, SQL_SUCCESS, nullptr, 1},
    {SQL_DIAG_ROW_COUNT, 0, SQL_SUCCESS, nullptr, 0},
    {SQL_DIAG_CURSOR_ROW_COUNT, 0, SQL_SUCCESS, nullptr, 0},
    {SQL_DIAG_DYNAMIC_FUNCTION_CODE, 0, SQL_SUCCESS, nullptr, 0},
    {SQL_DIAG_DYNAMIC_FUNCTION, 100, SQL_SUCCESS, u"", 0},
    {SQL_DIAG_RETURNCODE, 0, SQL_ERROR, nullptr, 0},
    {999, 0, SQL_ERROR, nullptr, 0},
};

TEST_F(DiagManagerTest, FieldsOfARecordAndOfTheHeader)
{
    // DIAG_NO_DATA_SOURCE_OR_DRIVER gives IM007. In FIELD_CASES, the 6-byte SQLSTATE buffer holds
    // two characters and a terminator, so it reads "IM" with SQL_SUCCESS_WITH_INFO.
    m_diagnostics.PostError(DIAG_NO_DATA_SOURCE_OR_DRIVER, ODBC_COMPONENT_ID, u"Key", 5, 2);
    for (const FieldCase& testCase : FIELD_CASES)
    {
        char16_t text[64];
        std::fill_n(text, 64, u'#');
        int64_t number = -99;
        SQLSMALLINT length = -1;
        // Text fields get the '#'-filled buffer; numeric fields get a 64-bit integer preset to
        // -99.
        void* target = testCase.m_text != nullptr ? static_cast<void*>(text) : static_cast<void*>(&number);
        const SQLRETURN result =
            m_diagnostics.SQLGetDiagField(1, testCase.m_identifier, target, testCase.m_bufferLength, &length);
        EXPECT_EQ(testCase.m_result, result) << testCase.m_identifier;
        // Fields that fail are skipped, since their targets hold nothing to compare.
        if (result == SQL_ERROR)
        {
            continue;
        }
        if (testCase.m_text != nullptr)
        {
            EXPECT_EQ(std::u16string(testCase.m_text), std::u16string(text)) << testCase.m_identifier;
        }
        else
        {
            // Integers are written with their own width: the rest of the target stays.
            const bool isWide = testCase.m_identifier == SQL_DIAG_ROW_NUMBER ||
                                testCase.m_identifier == SQL_DIAG_ROW_COUNT ||
                                testCase.m_identifier == SQL_DIAG_CURSOR_ROW_COUNT;
            // -99 has all ones in its upper 32 bits. A 32-bit write fills only the low half, as
            // this expectation lays it out, so native 1001 reads as 0xFFFFFFFF000003E9. The row
            // number and the two row counts fill all 64 bits.
            const int64_t expected = isWide ? testCase.m_number
                                            : static_cast<int64_t>((uint64_t{0xffffffffu} << 32) |
                                                                   static_cast<uint32_t>(testCase.m_number));
            EXPECT_EQ(expected, number) << testCase.m_identifier;
        }
    }
}

TEST_F(DiagManagerTest, HeaderFieldsAreReadWhateverTheRecordNumberAndRecordFieldsNeedARecord)
{
    SQLINTEGER count = -1;
    // SQL_DIAG_NUMBER is a header field, so record 0 is accepted.
    EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    EXPECT_EQ(0, count);
    char16_t text[8];
    // A record field with record 0 is an error; with record 1 and no records, it is NO_DATA.
    EXPECT_EQ(SQL_ERROR, m_diagnostics.SQLGetDiagField(0, SQL_DIAG_SQLSTATE, text, 16, nullptr));
    EXPECT_EQ(SQL_NO_DATA, m_diagnostics.SQLGetDiagField(1, SQL_DIAG_SQLSTATE, text, 16, nullptr));
    // SQL_DIAG_RETURNCODE also gives NO_DATA without records, whereas with a record present
    // FIELD_CASES expects SQL_ERROR.
    EXPECT_EQ(SQL_NO_DATA, m_diagnostics.SQLGetDiagField(1, SQL_DIAG_RETURNCODE, text, 16, nullptr));
}

TEST_F(DiagManagerTest, ReadingNeverClearsAndClearDropsEverything)
{
    m_diagnostics.PostWarning(DIAG_GENERAL_WARNING, ODBC_COMPONENT_ID, u"First", -1, -1);
    // Reading twice leaves the record and the warning flag in place.
    Read(1);
    Read(1);
    EXPECT_EQ(1, m_diagnostics.GetRecordCount());
    EXPECT_TRUE(m_diagnostics.HasWarning());
    m_diagnostics.Clear();
    EXPECT_EQ(0, m_diagnostics.GetRecordCount());
    EXPECT_FALSE(m_diagnostics.HasWarning());
    EXPECT_EQ(SQL_NO_DATA, Read(1).m_result);
    // Reused records carry only what is posted now.
    m_diagnostics.PostError(DIAG_INVALID_CURSOR_STATE, ODBC_COMPONENT_ID, u"Second", -1, -1);
    EXPECT_EQ("24000", Read(1).m_sqlState);
    EXPECT_EQ("en-US[1:Second]", Read(1).m_message);
    EXPECT_EQ(-1, RowOf(1));
}

TEST_F(DiagManagerTest, MoreThan32767RecordsStayReadableUpToTheLastNumberOdbcCanAsk)
{
    // All 40000 records are warnings of the same rank posted in row order, so record n is row n.
    for (int row = 1; row <= 40000; ++row)
    {
        m_diagnostics.PostWarningMessage(DIAG_GENERAL_WARNING, 0, u"w", row, -1);
    }
    SQLINTEGER count = 0;
    // The count field is a SQLINTEGER and reports all 40000.
    EXPECT_EQ(SQL_SUCCESS, m_diagnostics.SQLGetDiagField(0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    EXPECT_EQ(40000, count);
    // Record numbers are SQLSMALLINT, so 32767 is the highest number SQLGetDiagRec can ask for.
    EXPECT_EQ(SQL_SUCCESS, Read(32767).m_result);
    EXPECT_EQ(32767, RowOf(32767));
}

TEST_F(DiagManagerTest, ATruncationWarningKeepsItsTextWhenTheLocaleChanges)
{
    const int lookups = m_messages.m_lookups;
    m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn",
                              std::vector<orvik_wstring>{}, -1, -1);
    // Posting this warning does not consult the message source.
    EXPECT_EQ(lookups, m_messages.m_lookups);
    m_diagnostics.SetLocale("de-DE");
    m_diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn",
                              std::vector<orvik_wstring>{}, -1, -1);
    // The first record still reads in en-US after the locale change; the second reads in de-DE.
    EXPECT_EQ("en-US[1:StrRightTruncWarn]", Read(1).m_message);
    EXPECT_EQ("de-DE[1:StrRightTruncWarn]", Read(2).m_message);
    EXPECT_EQ("01004", Read(2).m_sqlState);
    EXPECT_EQ("de-DE", m_diagnostics.GetLocale());
}

TEST_F(DiagManagerTest, ExceptionsPostedAsWarnings)
{
    ErrorException made(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"Made", {u"p"}, 4, 4);
    // The exception's text is looked up in fr-FR before posting, and that text is what record 2
    // shows.
    made.GetMessageText(&m_messages, "fr-FR");
    // The SQLSTATE given here replaces the one the exception's state would give.
    m_diagnostics.PostWarning(made, SqlState("01S09"));
    m_diagnostics.PostWarning(ErrorException(DIAG_GENERAL_ERROR, 117, u"Fresh", {u"q"}, 4, 4),
                              DIAG_INVALID_CONNECTION_STRING_ATTRIBUTE);
    const Record first = Read(1);
    // The ODBC-defined 01S00 ranks above the other warning.
    EXPECT_EQ("01S00", first.m_sqlState);
    // The fresh exception is looked up in the manager's locale, en-US.
    EXPECT_EQ("en-US[117:Fresh] (q)", first.m_message);
    EXPECT_EQ("01S09", Read(2).m_sqlState);
    EXPECT_EQ("fr-FR[1:Made] (p)", Read(2).m_message);
    // The exception's row 4 is not carried into the warning: record 1 reads row -1.
    EXPECT_EQ(-1, RowOf(1));
    // Both exceptions hold DIAG_GENERAL_ERROR, yet posted as warnings they leave no error.
    EXPECT_FALSE(m_diagnostics.HasError());
}

TEST_F(DiagManagerTest, ConversionOutcomesAndResults)
{
    // The first argument false makes this a warning; true on the next line makes that one an
    // error, which HasError reports.
    m_diagnostics.PostDataWarningOrError(DataWarningOrError(false, DIAG_FRACTIONAL_TRUNCATION, u"FractionalTrunc", 2, 3));
    m_diagnostics.PostDataWarningOrError(DataWarningOrError(true, DIAG_NUMERIC_OUT_OF_RANGE, u"NumericValOutOfRange", 2, 1));
    m_diagnostics.PostWarning(ConversionResult::StrRightTrunc());
    // The rowless 01004 from StrRightTrunc comes first. In row 2, the 22003 error ranks before the
    // 01S07 warning.
    EXPECT_EQ((std::vector<std::string>{"01004", "22003", "01S07"}), SqlStates());
    EXPECT_EQ(2, RowOf(3));
    EXPECT_TRUE(m_diagnostics.HasError());
    // NumericValOutOfRange cannot be posted as a warning; the call throws instead.
    EXPECT_THROW(m_diagnostics.PostWarning(ConversionResult::NumericValOutOfRange(0)), ErrorException);
}

TEST_F(DiagManagerTest, VersionsAndTheirStates)
{
    EXPECT_TRUE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3_80));
    try
    {
        // Version 4 is refused with InvalidAttrVal, and the version stays SQL_OV_ODBC3_80.
        m_diagnostics.SetOdbcVersion(4);
        ADD_FAILURE() << "version 4 was taken";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("InvalidAttrVal", e.GetMessageKey().GetAsUTF8());
        EXPECT_EQ(DIAG_INVALID_ATTRIBUTE_VALUE, e.GetDiagState());
    }
    EXPECT_TRUE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3_80));
    m_diagnostics.SetOdbcVersion(SQL_OV_ODBC3);
    // With version 3 set, versions 2 and 3 match while 3.80 and 5 do not; with version 2 set, 3 no
    // longer matches.
    EXPECT_TRUE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC2));
    EXPECT_TRUE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3));
    EXPECT_FALSE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3_80));
    EXPECT_FALSE(m_diagnostics.MatchesOdbcVersion(5));
    m_diagnostics.SetOdbcVersion(SQL_OV_ODBC2);
    EXPECT_FALSE(m_diagnostics.MatchesOdbcVersion(SQL_OV_ODBC3));
    m_diagnostics.PostError(DIAG_TABLE_NOT_FOUND, ODBC_COMPONENT_ID, u"Key", -1, -1);
    // Asked in ODBC 3 form, found in the ODBC 2 form the record has.
    EXPECT_TRUE(m_diagnostics.HasRecordWithState(SqlState("42S02")));
    EXPECT_FALSE(m_diagnostics.HasRecordWithState(SqlState("01S00")));
}

} // namespace
