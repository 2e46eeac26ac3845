/*
 * Tests how the driver turns strings between the application's buffers and wide buffers, in both
 * directions. Each case fills its target with guard values first, so any write past the text's
 * terminator shows up in the compared result. The ANSI encoding is global state, so each case sets
 * it with InitializeAnsiEncoding before converting. Cases are tables whose expected strings join
 * the text, a reported count or length, and " cut" when the truncation flag was set. Wide entry
 * points are driven through a statement fixture, and invalid UTF-16 must be refused before the
 * data engine records any prepared text.
 */
#include "ODBC/Descriptors/ImplParamDescriptor.h"
#include "ODBC/Diagnostics/CallOutcome.h"
#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Dispatch/WideOutputString.h"
#include "ODBC/Strings/WStringHelper.h"
#include "Support/EncodingType.h"
#include "Support/ErrorException.h"
#include "Support/InvalidArgumentException.h"
#include "Support/SizedBuffer.h"
#include "Support/orvik_wstring.h"

#include "EntryTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Testing::EntryDataEngine;
using Orvik::Testing::Narrow;
using Orvik::Testing::Outcome;
using Orvik::Testing::RecordText;
using Orvik::Testing::ToHandle;
using Orvik::Testing::ToValue;

namespace {

// Written into target buffers before each call; a unit still equal to it afterwards was not
// touched.
constexpr char16_t GUARD_UNIT = 0xAAAA;
constexpr char GUARD_BYTE = '#';

// Adds nothing of its own; every test on it uses only the static conversions and the EntryTest
// setup.
class CInterfaceStringsTest : public Orvik::Testing::EntryTest
{
};

/// UTF-16 units as UTF-8, the units past the text's terminator checked for being untouched.
std::string ShowUnits(const std::vector<char16_t>& in_units, size_t in_written)
{
    // Only the first in_written units become text; the terminator and guard area are judged
    // separately below.
    std::string shown = orvik_wstring(in_units.data(), static_cast<int32_t>(in_written)).GetAsUTF8();
    // When there is room after the text, the unit there must be the zero terminator.
    if (in_written < in_units.size() && in_units[in_written] != 0)
    {
        shown += "<no terminator>";
    }
    // The first unit that must still be a guard. For an 8-unit buffer with 3 units written, units
    // 4 to 7 are checked; the cap keeps a full buffer from reading past its end.
    const size_t end = std::min(in_units.size(), in_written + 1);
    if (!std::all_of(in_units.begin() + end, in_units.end(), [](char16_t in_unit) { return in_unit == GUARD_UNIT; }))
    {
        shown += "<written past the text>";
    }
    return shown;
}

TEST_F(CInterfaceStringsTest, InputTextReachesTheWideBufferAsTheSameCharacters)
{
    // m_length is SQL_NTS or a byte count of the source. m_bufferLength counts units, or bytes
    // when m_inBytes is set. For "caf\xC3\xA9 au lait" with length 5, the five bytes are "caf" and
    // the two bytes of é, giving "café" in 4 units.
    const struct
    {
        EncodingType m_ansi;
        const char* m_text;
        SQLINTEGER m_length;
        int64_t m_bufferLength;
        bool m_inBytes;
        std::string m_expected;
    } cases[] = {
        { ENC_CP1252, "caf\xE9", SQL_NTS, 20, false, "café 4" },
        { ENC_UTF8, "caf\xC3\xA9", SQL_NTS, 20, false, "café 4" },
        { ENC_UTF8, "caf\xC3\xA9 au lait", 5, 20, false, "café 4" },
        { ENC_CP1252, "abcdef", SQL_NTS, 4, false, "abc 3 cut" },
        { ENC_CP1252, "abcdef", SQL_NTS, 8, true, "abc 6 cut" },
        // A character of two code units is taken whole or not at all.
        { ENC_UTF8, "a\xF0\x9F\x98\x80", SQL_NTS, 3, false, "a 1 cut" },
        { ENC_UTF8, "a\xF0\x9F\x98\x80", SQL_NTS, 4, false, "a\xF0\x9F\x98\x80 3" },
        // Text that is not valid in the application's encoding is refused, not given replacement
        // characters: the message names the first bad byte, from 1, and the encoding.
        { ENC_UTF8, "select '\xE9'", SQL_NTS, 20, false, "HY000 InputStringMalformed 9 UTF-8" },
        { ENC_UTF8, "ab\xE2\x82", SQL_NTS, 20, false, "HY000 InputStringMalformed 3 UTF-8" },
        { ENC_UTF8, "ab\xE2\x82\xAC", 4, 20, false, "HY000 InputStringMalformed 3 UTF-8" },
        { ENC_US_ASCII, "caf\xE9", SQL_NTS, 20, false, "HY000 InputStringMalformed 4 US-ASCII" },
    };
    // Each case gets a fresh 8-unit guarded buffer, so one case's output cannot pass into the
    // next.
    for (const auto& c : cases)
    {
        orvik_wstring::InitializeAnsiEncoding(c.m_ansi);
        std::vector<char16_t> buffer(8, GUARD_UNIT);
        bool truncated = false;
        try
        {
            const int32_t count = CInterface::ConvertInputString(Narrow(c.m_text), c.m_length, buffer.data(),
                                                                 c.m_bufferLength, c.m_inBytes, truncated);
            // With m_inBytes the count is in bytes: "abcdef" into 8 bytes gives 4 units, so 3
            // characters and a terminator, with a count of 6 bytes. It is halved before the units
            // are shown.
            const size_t units = c.m_inBytes ? count / 2 : count;
            EXPECT_EQ(c.m_expected, ShowUnits(buffer, units) + " " + std::to_string(count) + (truncated ? " cut" : ""))
                << c.m_text;
        }
        catch (const ErrorException& e)
        {
            // A refused text comes as an ErrorException rather than a return code. Its first
            // parameter is the 1-based position of the bad byte and its second is the encoding
            // name.
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetDiagState());
            EXPECT_EQ(c.m_expected, "HY000 " + e.GetMessageKey().GetAsUTF8() + " " + e.GetParameters().at(0).GetAsUTF8()
                                        + " " + e.GetParameters().at(1).GetAsUTF8());
            // The refusal happens before any write, so every unit must still hold the guard.
            EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](char16_t in_unit) { return in_unit == GUARD_UNIT; }))
                << "nothing is written of a refused text";
        }
    }
}

// StatementTest supplies the allocated environment, connection and statement that the entrances
// below act on.
class WideInputStringsTest : public Orvik::Testing::StatementTest
{
protected:
    /// The result of a wide call with the SQLSTATE and message of its first record.
    static std::string Refusal(SQLRETURN in_result, DiagManager& io_diagnostics)
    {
        // Joins the return code and the SQLSTATE and message of the first record into one
        // comparable string.
        return Outcome(in_result, io_diagnostics) + " " + RecordText(io_diagnostics);
    }

    std::string OnStatement(SQLRETURN in_result) { return Refusal(in_result, m_statement->GetDiagManager()); }

    std::string OnConnection(SQLRETURN in_result) { return Refusal(in_result, m_connection->GetDiagManager()); }

    /// in_call on a connection of its own that is not yet connected.
    std::string OnNewConnection(const std::function<SQLRETURN(Connection&)>& in_call)
    {
        SQLHANDLE handle = nullptr;
        m_environment->SQLAllocHandle(SQL_HANDLE_DBC, GetEnvironmentHandle(), &handle);
        Connection& connection = *m_driver.GetConnection(ToValue(handle));
        // The outcome is read before the handle is freed, because the Connection reference is not
        // used after SQLFreeHandle.
        const std::string outcome = Refusal(in_call(connection), connection.GetDiagManager());
        m_environment->SQLFreeHandle(SQL_HANDLE_DBC, handle);
        return outcome;
    }
};

// Wide text that is not valid UTF-16 is refused at every entrance before anything reaches the
// data store, never given replacement characters: the message names the first bad code unit,
// from 1. Valid text, surrogate pairs included, is taken as it came.
TEST_F(WideInputStringsTest, TextThatIsNotValidUtf16IsRefusedAtEveryEntrance)
{
    using Call = std::function<std::string(SQLWCHAR*, SQLINTEGER)>;
    // Copied so the lambdas below can capture it by reference alongside the fixture members.
    const SQLHANDLE statement = m_statementHandle;
    const Call execDirect = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        SQLExecDirectWArgs args{in_text, in_length};
        return OnStatement(CInterface::DispatchSQLExecDirectW("SQLExecDirectW", statement, &args));
    };
    const Call prepare = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        SQLPrepareWArgs args{in_text, in_length};
        return OnStatement(CInterface::DispatchSQLPrepareW("SQLPrepareW", statement, &args));
    };
    const Call tables = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        // The text goes as the third of the four text-and-length pairs and the others are null.
        // Its length is narrowed to the 16-bit length these calls take.
        SQLTablesWArgs args{{{nullptr, 0}, {nullptr, 0}, {in_text, static_cast<SQLSMALLINT>(in_length)}, {nullptr, 0}}};
        return OnStatement(CInterface::DispatchSQLTablesW("SQLTablesW", statement, &args));
    };
    const Call columns = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        // Here the text is the fourth pair, so a bad unit in it is found only after three null
        // names.
        SQLColumnsWArgs args{{{nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {in_text, static_cast<SQLSMALLINT>(in_length)}}};
        return OnStatement(CInterface::DispatchSQLColumnsW("SQLColumnsW", statement, &args));
    };
    const Call cursorName = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        return OnStatement(m_statement->SQLSetCursorNameW(in_text, static_cast<SQLSMALLINT>(in_length)));
    };
    const Call nativeSql = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        // The output buffer is there only because the call needs one; a refused input writes
        // nothing to it.
        SQLWCHAR native[64];
        SQLINTEGER nativeLength = 0;
        return OnConnection(m_connection->SQLNativeSqlW(in_text, in_length, native, 64, &nativeLength));
    };
    // Attribute and descriptor field values count bytes.
    const Call currentCatalog = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        // Attribute lengths are in bytes, so a unit count is doubled and SQL_NTS passes through: 3
        // units become 6 bytes.
        SQLSetConnectAttrWArgs args{SQL_ATTR_CURRENT_CATALOG, in_text, in_length == SQL_NTS ? SQL_NTS : 2 * in_length};
        return OnConnection(CInterface::DispatchSQLSetConnectAttrW("SQLSetConnectAttrW", m_connectionHandle, &args));
    };
    const Call parameterName = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        ImplParamDescriptor& ipd = m_statement->GetIPD();
        // This sets record 1's name field on the IPD, whose diagnostics are read from the
        // descriptor rather than the statement.
        return Refusal(ipd.SQLSetDescFieldW(1, SQL_DESC_NAME, in_text, in_length == SQL_NTS ? SQL_NTS : 2 * in_length),
                       ipd.GetDiagManager());
    };
    const Call driverConnect = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        return OnNewConnection([&](Connection& io_connection) {
            return io_connection.SQLDriverConnectW(nullptr, in_text, static_cast<SQLSMALLINT>(in_length), nullptr, 0,
                                                   nullptr, SQL_DRIVER_NOPROMPT);
        });
    };
    const Call connect = [&](SQLWCHAR* in_text, SQLINTEGER in_length) {
        return OnNewConnection([&](Connection& io_connection) {
            return io_connection.SQLConnectW(in_text, static_cast<SQLSMALLINT>(in_length), nullptr, 0, nullptr, 0);
        });
    };
    // The expected reply to a refused text: -1, HY000 and message 2316, with the 1-based position
    // of the first bad code unit.
    const auto refused = [](int in_unit) {
        return "-1 HY000 [Orvik][ODBC] (2316) An input string was refused: it is not valid in the driver manager's "
               "encoding (UTF-16LE) from code unit " + std::to_string(in_unit) + " on, where a surrogate has no partner.";
    };
    const struct
    {
        const char* m_entrance;
        Call m_call;
        std::u16string m_text;
        SQLINTEGER m_length;
        std::string m_expected;
    } cases[] = {
        {"SQLExecDirectW", execDirect, u"select 'a\U0001F600b'", SQL_NTS, "prepared select 'a\U0001F600b'"},
        // A lone lead surrogate, a lone trail surrogate, a pair the wrong way round, a lead
        // surrogate that ends the text, and one that an explicit length parts from its trail.
        {"SQLExecDirectW", execDirect, {u's', 0xD83D, u'x'}, SQL_NTS, refused(2)},
        {"SQLExecDirectW", execDirect, {u's', u'e', 0xDE00, u'x'}, SQL_NTS, refused(3)},
        {"SQLExecDirectW", execDirect, {u's', 0xDE00, 0xD83D, u'x'}, SQL_NTS, refused(2)},
        {"SQLExecDirectW", execDirect, {u's', u'e', u'l', 0xD83D}, SQL_NTS, refused(4)},
        {"SQLExecDirectW", execDirect, {u's', 0xD83D, 0xDE00}, 2, refused(2)},
        // Every other wide input string.
        {"SQLPrepareW", prepare, {u's', 0xD83D, u'x'}, SQL_NTS, refused(2)},
        {"SQLTablesW", tables, {u't', 0xDE00}, SQL_NTS, refused(2)},
        {"SQLColumnsW", columns, {0xD83D, u'c'}, 2, refused(1)},
        {"SQLSetCursorNameW", cursorName, {u'c', 0xD83D}, SQL_NTS, refused(2)},
        {"SQLNativeSqlW", nativeSql, {u's', 0xDE00}, SQL_NTS, refused(2)},
        {"SQLSetConnectAttrW", currentCatalog, {u'k', 0xD83D, u'k'}, 3, refused(2)},
        {"SQLSetDescFieldW", parameterName, {u'p', 0xDE00}, SQL_NTS, refused(2)},
        {"SQLDriverConnectW", driverConnect, u"DRIVER={Pelta};Servers=h:1;UID=\xD83D", SQL_NTS, refused(32)},
        {"SQLConnectW", connect, {u'd', 0xD83D}, SQL_NTS, refused(2)},
    };
    // Only valid text reaches the engine. Clearing s_prepared first means a non-empty list belongs
    // to this case, and the expected string then shows the prepared text instead of the return
    // code.
    for (const auto& c : cases)
    {
        EntryDataEngine::s_prepared.clear();
        // Copied because the entrances take a non-const pointer.
        std::u16string text = c.m_text;
        const std::string outcome = c.m_call(reinterpret_cast<SQLWCHAR*>(&text[0]), c.m_length);
        EXPECT_EQ(c.m_expected,
                  EntryDataEngine::s_prepared.empty() ? outcome : "prepared " + EntryDataEngine::s_prepared.back().GetAsUTF8())
            << c.m_entrance;
        // Closes any cursor an accepted case opened, so the next case starts on an idle statement.
        m_statement->SQLCloseCursor();
    }
}

TEST_F(CInterfaceStringsTest, ANullInputWritesNothingAndLeavesTheFlag)
{
    char16_t buffer[2] = { GUARD_UNIT, GUARD_UNIT };
    // Starts as true to show that a null input leaves the flag as it found it instead of clearing
    // it.
    bool truncated = true;
    EXPECT_EQ(0, CInterface::ConvertInputString(nullptr, SQL_NTS, buffer, 2, false, truncated));
    EXPECT_TRUE(truncated);
    EXPECT_EQ(GUARD_UNIT, buffer[0]);
}

TEST_F(CInterfaceStringsTest, OutputTextIsCutAtWholeCharactersWithItsFullLength)
{
    // m_length is SQL_NTS or the wide source's length, in bytes when m_lengthInBytes is set;
    // m_bufferLength is in bytes. The expected length is that of the whole text, cut or not: 10
    // characters into 10 bytes write 9 and a terminator but still report 10.
    const struct
    {
        EncodingType m_ansi;
        const char16_t* m_text;
        SQLINTEGER m_length;
        bool m_lengthInBytes;
        int32_t m_bufferLength;
        std::string m_expected;
    } cases[] = {
        { ENC_UTF8, u"abcdefghij", SQL_NTS, false, 11, "abcdefghij 10" },
        { ENC_UTF8, u"abcdefghij", SQL_NTS, false, 10, "abcdefghi 10 cut" },
        { ENC_UTF8, u"abcdefghij", SQL_NTS, false, 0, "<nothing> 10 cut" },
        { ENC_UTF8, u"abcdefghij", 6, true, 20, "abc 3" },
        { ENC_UTF8, u"abcdefghij", 4, false, 20, "abcd 4" },
        // é takes two bytes in UTF-8 and one in cp1252: it is never split.
        { ENC_UTF8, u"aé", SQL_NTS, false, 3, "a 3 cut" },
        { ENC_UTF8, u"aé", SQL_NTS, false, 4, "aé 3" },
        { ENC_CP1252, u"aé", SQL_NTS, false, 3, "a\xE9 2" },
    };
    for (const auto& c : cases)
    {
        orvik_wstring::InitializeAnsiEncoding(c.m_ansi);
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), GUARD_BYTE);
        // A value no call would report, so a length left unwritten would show.
        int32_t length = -7;
        bool truncated = false;
        const int32_t written = CInterface::ConvertOutputString(c.m_text, c.m_length, Narrow(buffer), c.m_bufferLength,
                                                                &length, c.m_lengthInBytes, truncated);
        // A guard in the first byte means nothing was written, not even a terminator; otherwise
        // the text is read up to its terminator.
        std::string shown = buffer[0] == GUARD_BYTE ? "<nothing>" : std::string(buffer);
        const size_t end = buffer[0] == GUARD_BYTE ? 0 : std::strlen(buffer) + 1;
        // The return value is the number of bytes written before the terminator.
        EXPECT_EQ(static_cast<int32_t>(end == 0 ? 0 : end - 1), written) << c.m_bufferLength;
        // Everything after the terminator must still hold the guard byte.
        if (!std::all_of(buffer + end, std::end(buffer), [](char in_byte) { return in_byte == GUARD_BYTE; }))
        {
            shown += "<written past the text>";
        }
        EXPECT_EQ(c.m_expected, shown + " " + std::to_string(length) + (truncated ? " cut" : ""))
            << Show(orvik_wstring(c.m_text)) << " into " << c.m_bufferLength;
    }
}

class WideOutputStringTest : public Orvik::Testing::StatementTest
{
};

/// in_count copies of in_piece after in_before.
orvik_wstring Repeat(const std::u16string& in_piece, int in_count, const std::u16string& in_before = u"")
{
    // in_before comes first, which lets a case shift where the multi-byte pieces fall against the
    // buffer's end.
    std::u16string text = in_before;
    for (int i = 0; i < in_count; ++i)
    {
        text += in_piece;
    }
    return orvik_wstring(text.c_str());
}

// An ANSI form of a call with 16-bit lengths, as SQLDescribeCol is made: the wide call writes
// into the output string's buffer and tells its length in code units, and the text reaches the
// application's buffer in UTF-8. A text whose bytes a 16-bit length cannot tell is told at the
// length of the part of it that the largest buffer takes.
TEST_F(WideOutputStringTest, ALongAnsiTextIsToldAtTheLengthOfThePartTheLargestBufferTakes)
{
    // The expected string is the return code, the reported length and the bytes actually written.
    // A 16-bit length tops out at 32767, so a buffer of 32767 bytes holds at most 32766 text
    // bytes.
    const struct
    {
        orvik_wstring m_text;
        SQLSMALLINT m_bufferLength;
        std::string m_expected;
    } cases[] = {
        { Repeat(u"a", 32766), 32767, "0 32766 32766" },
        { Repeat(u"a", 48000), 32767, "1 32766 32766" },
        { Repeat(u"a", 48000), 300, "1 32766 299" },
        { Repeat(u"\u00e9", 16383), 32767, "0 32766 32766" },
        { Repeat(u"\u00e9", 16383, u"a"), 32767, "1 32765 32765" },
        { Repeat(u"\u20ac", 12000), 32767, "1 32766 32766" },
        { Repeat(u"\U0001F600", 9000, u"a"), 32767, "1 32765 32765" },
        // The wide call's buffer for a small one holds too little to measure the whole text:
        // the length is at least that of the text in characters, and the larger buffer asked
        // for then tells the part.
        { Repeat(u"\u00e9", 20000), 300, "1 20000 298" },
        { Repeat(u"\u00e9", 20000), 20001, "1 32766 20000" },
    };
    orvik_wstring::InitializeAnsiEncoding(ENC_UTF8);
    for (const auto& c : cases)
    {
        // Sixteen guard bytes past the declared buffer catch any write beyond it.
        std::vector<char> buffer(c.m_bufferLength + 16, GUARD_BYTE);
        WideOutputString output(buffer.data(), c.m_bufferLength, false);
        SQLSMALLINT length = -7;
        bool isWideCut = false;
        // Stands in for the wide call. It writes into the buffer WideOutputString provides and
        // reports through isWideCut whether the wide text itself was cut.
        WStringHelper::CopyToBufferLen16(c.m_text, true, output.GetBuffer(), output.GetShortLength(), &length, nullptr,
                                         &isWideCut);
        // Deliver converts the wide text into the application's buffer and sets the length. A cut
        // wide result is passed in as SQL_SUCCESS_WITH_INFO, as a real call would return it.
        const SQLRETURN result = output.Deliver(isWideCut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, buffer.data(),
                                                c.m_bufferLength, &length, m_statement->GetDiagManager());
        const size_t written = std::strlen(buffer.data());
        EXPECT_EQ(c.m_expected, std::to_string(result) + " " + std::to_string(length) + " " + std::to_string(written))
            << c.m_text.GetLength() << " units into " << c.m_bufferLength;
        // The bytes from m_bufferLength on must be untouched, including the guard bytes past the
        // buffer.
        EXPECT_TRUE(std::all_of(buffer.begin() + c.m_bufferLength, buffer.end(),
                                [](char in_byte) { return in_byte == GUARD_BYTE; }));
    }
}

// A cut is reported once for its own call: a 01004 that the call's wide part posted stands for
// it, one that another call still running on the handle posted does not.
TEST_F(WideOutputStringTest, ACutIsReportedOnceForItsOwnCall)
{
    orvik_wstring::InitializeAnsiEncoding(ENC_UTF8);
    DiagManager& diagnostics = m_statement->GetDiagManager();
    // A 4-byte buffer cannot hold "long text", so each delivery cuts. The null pointers mean the
    // wide part reports neither a length nor a cut of its own.
    const auto deliverCut = [&] {
        char buffer[4] = {};
        WideOutputString output(buffer, sizeof buffer, false);
        WStringHelper::CopyToBufferLen16(orvik_wstring(u"long text"), true, output.GetBuffer(), output.GetShortLength(),
                                         nullptr, nullptr, nullptr);
        SQLSMALLINT length = 0;
        return output.Deliver(SQL_SUCCESS, buffer, sizeof buffer, &length, diagnostics);
    };
    const auto postCut = [&] {
        diagnostics.PostWarning(DIAG_STRING_RIGHT_TRUNCATED_WARNING, ODBC_COMPONENT_ID, u"StrRightTruncWarn", -1, -1);
    };
    // posted makes the other thread's warning exist before the delivery. delivered keeps that
    // thread's CallOutcome open until the delivery is done, so both calls run on the handle at
    // once.
    std::promise<void> posted;
    std::promise<void> delivered;
    std::thread other([&] {
        const CallOutcome call(diagnostics);
        postCut();
        posted.set_value();
        delivered.get_future().wait();
    });
    posted.get_future().wait();
    {
        const CallOutcome call(diagnostics);
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, deliverCut());
        delivered.set_value();
        other.join();
    }
    // Two records: the other call's 01004 did not stand for this call's cut, so Deliver posted its
    // own.
    EXPECT_EQ(2, diagnostics.GetRecordCount());
    diagnostics.Clear();
    const CallOutcome call(diagnostics);
    // This time the 01004 is posted within the same call, so Deliver counts it as the cut's report
    // and adds no second record.
    postCut();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, deliverCut());
    EXPECT_EQ(1, diagnostics.GetRecordCount());
}

TEST_F(CInterfaceStringsTest, ANullOutputBufferTakesNothingAndReportsNothing)
{
    int32_t length = -7;
    bool truncated = false;
    // With no buffer, neither the length nor the flag is touched: length stays at its sentinel and
    // the flag stays false.
    CInterface::ConvertOutputString(u"abc", SQL_NTS, nullptr, 10, &length, false, truncated);
    EXPECT_EQ(-7, length);
    EXPECT_FALSE(truncated);
}

TEST_F(CInterfaceStringsTest, AnOwnedCopyHoldsTheTextAndATerminatorAndReusesItsArray)
{
    const EncodingType wide = orvik_wstring::GetDriverManagerEncoding();
    SizedBuffer owned;
    CInterface::CopyToOwnedBuffer(u"abc", SQL_NTS, wide, owned);
    // 3 UTF-16 units plus a terminator take 8 bytes.
    ASSERT_EQ(8u, owned.GetSize());
    EXPECT_EQ(0, std::memcmp(u"abc", owned.GetBuffer(), 8));
    // A second, shorter copy must reuse the array rather than reallocate it.
    const uint8_t* const array = owned.GetBuffer();
    CInterface::CopyToOwnedBuffer(u"xyz and more", 3, wide, owned);
    EXPECT_EQ(array, owned.GetBuffer());
    // Only 3 units of the longer text are taken. The 8 compared bytes include the terminator
    // written after them.
    EXPECT_EQ(0, std::memcmp(u"xyz", owned.GetBuffer(), 8));
    // An ANSI text counts bytes and ends at one zero byte.
    CInterface::CopyToOwnedBuffer("caf\xC3\xA9\0more", SQL_NTS, ENC_UTF8, owned);
    // SQL_NTS stops at the embedded zero: 5 bytes of "café" plus one terminator byte.
    ASSERT_EQ(6u, owned.GetSize());
    EXPECT_EQ(0, std::memcmp("caf\xC3\xA9", owned.GetBuffer(), 6));
    CInterface::CopyToOwnedBuffer("abc", 2, ENC_UTF8, owned);
    EXPECT_EQ("ab", std::string(reinterpret_cast<const char*>(owned.GetBuffer())));
    // An empty text is a terminator alone.
    CInterface::CopyToOwnedBuffer(u"", 0, wide, owned);
    ASSERT_EQ(2u, owned.GetSize());
    EXPECT_EQ(0, owned.GetBuffer()[0] | owned.GetBuffer()[1]);
    // A null text with a nonzero length, and a negative length other than SQL_NTS, are refused by
    // throwing.
    EXPECT_THROW(CInterface::CopyToOwnedBuffer(nullptr, 3, wide, owned), InvalidArgumentException);
    EXPECT_THROW(CInterface::CopyToOwnedBuffer(u"abc", -5, wide, owned), InvalidArgumentException);
}

/// A task's own buffer as its wide call left it: the text and a terminator.
SizedBuffer TaskBuffer(const std::u16string& in_text)
{
    SizedBuffer buffer;
    // Includes the terminator: "abc" takes (3 + 1) × 2 = 8 bytes.
    const size_t bytes = (in_text.size() + 1) * 2;
    buffer.Resize(bytes);
    std::memcpy(buffer.GetBuffer(), in_text.c_str(), bytes);
    return buffer;
}

TEST_F(CInterfaceStringsTest, ACollectedTextIsCutToTheCollectingBufferAtWholeCharacters)
{
    const struct
    {
        // m_textLength is the length the wide call reported, in bytes when m_inBytes is set, and
        // m_targetLength is the collecting buffer's size. A 7-byte target holds 3 units, room for
        // "ab" and a terminator.
        std::u16string m_source;
        int64_t m_textLength;
        int64_t m_targetLength;
        bool m_inBytes;
        std::string m_expected;
    } cases[] = {
        { u"abcdefghij", 10, 200, false, "abcdefghij" },
        { u"abcdefghij", 10, 11, false, "abcdefghij" },
        { u"abcdefghij", 10, 10, false, "abcdefghi cut" },
        { u"abcdefghij", 10, 0, false, "<nothing> cut" },
        { u"abcdefghij", 20, 7, true, "ab cut" },
        // The call reported a longer text than it could write: what it wrote is all there is.
        { u"abcdefghij", 25, 200, false, "abcdefghij" },
        { u"a\U0001F600b", 4, 3, false, "a cut" },
    };
    for (const auto& c : cases)
    {
        const SizedBuffer source = TaskBuffer(c.m_source);
        std::vector<char16_t> target(12, GUARD_UNIT);
        bool truncated = false;
        CInterface::CopyTruncated(source, c.m_textLength, orvik_wstring::GetDriverManagerEncoding(), target.data(),
                                  c.m_targetLength, c.m_inBytes, truncated);
        // No zero in the target means nothing was written at all.
        const auto end = std::find(target.begin(), target.end(), char16_t(0));
        const std::string text = end == target.end() ? "<nothing>" : ShowUnits(target, end - target.begin());
        EXPECT_EQ(c.m_expected, text + (truncated ? " cut" : "")) << c.m_targetLength;
    }
    bool truncated = false;
    // A null target still sets the flag, since none of the text could be delivered.
    CInterface::CopyTruncated(TaskBuffer(u"abc"), 3, orvik_wstring::GetDriverManagerEncoding(), nullptr, 10, false,
                              truncated);
    EXPECT_TRUE(truncated);
}

TEST_F(CInterfaceStringsTest, ACollectedAnsiTextIsCutAtWholeCharactersOfItsEncoding)
{
    const struct
    {
        EncodingType m_encoding;
        const char* m_source;
        int64_t m_targetLength;
        std::string m_expected;
    } cases[] = {
        { ENC_UTF8, "caf\xC3\xA9s", 7, "caf\xC3\xA9s" },
        // The two bytes of é do not fit whole before the terminator.
        { ENC_UTF8, "caf\xC3\xA9s", 5, "caf cut" },
        { ENC_UTF8, "caf\xC3\xA9s", 6, "caf\xC3\xA9 cut" },
        { ENC_CP1252, "caf\xE9s", 5, "caf\xE9 cut" },
    };
    for (const auto& c : cases)
    {
        SizedBuffer source;
        // Includes the terminator, which is left out of the reported length passed below.
        const size_t bytes = std::strlen(c.m_source) + 1;
        source.Resize(bytes);
        std::memcpy(source.GetBuffer(), c.m_source, bytes);
        std::vector<char> target(8, GUARD_BYTE);
        bool truncated = false;
        // The true argument has the target length counted in bytes, as ANSI text is.
        CInterface::CopyTruncated(source, static_cast<int64_t>(bytes - 1), c.m_encoding, target.data(),
                                  c.m_targetLength, true, truncated);
        EXPECT_EQ(c.m_expected, std::string(target.data()) + (truncated ? " cut" : "")) << c.m_targetLength;
        // The byte at the target length lies just past the buffer and must still hold the guard.
        EXPECT_EQ(GUARD_BYTE, target[c.m_targetLength]);
    }
}

} // namespace
