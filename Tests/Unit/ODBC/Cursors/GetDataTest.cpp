/*
 * Tests how SQLGetData reads column values from a cursor that the CursorStatementTest fixture
 * opens over given column types and rows. Each test opens a statement with Open, fetches with
 * SQLFetch, then calls SQLGetData through Counted and checks the return that Outcome renders as
 * text, or the diagnostic records. ReadPieces turns a whole piece-by-piece read into one
 * transcript string, so that truncation, length reporting and the closing SQL_NO_DATA can be
 * checked together. The tests cover piecewise reads, zero-length probes, NULL handling, column
 * order after bound columns, refused conversions and argument errors, and multi-row rowsets.
 */
#include "CursorStatementTest.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;

namespace {

// Renders in_length bytes as uppercase hex, two digits per byte; for example the bytes 'A','B'
// give "4142".
std::string Hex(const char* in_bytes, SQLLEN in_length)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string hex;
    for (SQLLEN i = 0; i < in_length; ++i)
    {
        // Masking after the shift keeps a negative char, such as 0xC3 read as signed, inside the
        // 16-entry table.
        hex += DIGITS[(in_bytes[i] >> 4) & 0xF];
        hex += DIGITS[in_bytes[i] & 0xF];
    }
    return hex;
}

/// Wide text up to its terminator as UTF-8; a surrogate that a piece's end parts from its pair
/// as <XXXX>.
std::string WideText(const char16_t* in_text)
{
    // The text ends at the first zero unit, so only what the driver wrote before its terminator is
    // converted.
    const std::u16string text(in_text);
    // A low surrogate (DC00 to DFFF) at the front lost its high half to the previous piece, and a
    // high surrogate (D800 to DBFF) at the back has its low half in the next piece.
    const bool isCutAtStart = !text.empty() && text.front() >= 0xDC00 && text.front() < 0xE000;
    const bool isCutAtEnd = !text.empty() && text.back() >= 0xD800 && text.back() < 0xDC00;
    const size_t first = isCutAtStart ? 1 : 0;
    // For the single unit D83D, first is 0 and last is 0, so nothing is converted and only
    // "<D83D>" is appended; the size check keeps last from dropping below first.
    const size_t last = text.size() - (isCutAtEnd && text.size() > first ? 1 : 0);
    std::string utf8;
    // "<XXXX>" plus its terminator needs 7 bytes.
    char unit[8];
    if (isCutAtStart)
    {
        std::snprintf(unit, sizeof unit, "<%04X>", static_cast<unsigned>(text.front()));
        utf8 += unit;
    }
    utf8 += orvik_wstring(text.substr(first, last - first).c_str()).GetAsUTF8();
    if (last < text.size())
    {
        std::snprintf(unit, sizeof unit, "<%04X>", static_cast<unsigned>(text.back()));
        utf8 += unit;
    }
    return utf8;
}

// Fixture adding helpers that drive SQLGetData repeatedly and report what each call produced.
class GetDataTest : public CursorStatementTest
{
protected:
    /// Reads column in_column with SQLGetData until it answers something else than success:
    /// each piece as "content/length", "+" after a piece with 01004, then the last answer
    /// ("NO_DATA", or the outcome of a failure). Binary C data shows in hex, wide C data as
    /// WideText shows it.
    std::string ReadPieces(Statement& io_statement, SQLUSMALLINT in_column, SQLSMALLINT in_cType, SQLLEN in_bufferLength)
    {
        std::string transcript;
        // The cap of 20 calls ends a read that never reaches SQL_NO_DATA, marking it with "..."
        // instead of looping forever.
        for (int call = 0; call < 20; ++call)
        {
            // Eight guard bytes of '#' beyond in_bufferLength show whether the driver wrote past
            // the length it was given.
            std::vector<char> buffer(static_cast<size_t>(in_bufferLength) + 8, '#');
            // 12345 is not a length any case uses, so a call that leaves the length unset stands
            // out in the transcript.
            SQLLEN length = 12345;
            const SQLRETURN result = Counted(io_statement)->SQLGetData(in_column, in_cType, buffer.data(),
                                                                       in_bufferLength, &length);
            if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO)
            {
                return transcript + (result == SQL_NO_DATA ? "NO_DATA" : Outcome(io_statement, result));
            }
            EXPECT_EQ('#', buffer[static_cast<size_t>(in_bufferLength)]);
            const bool isCut = result == SQL_SUCCESS_WITH_INFO;
            // A cut binary piece fills the whole buffer while length holds SQL_NO_TOTAL (-4), so
            // the hex covers in_bufferLength bytes; a final piece covers length bytes. Character
            // pieces are read up to the driver's terminator.
            transcript += in_cType == SQL_C_BINARY ? Hex(buffer.data(), isCut ? in_bufferLength : length)
                          : in_cType == SQL_C_WCHAR ? WideText(reinterpret_cast<const char16_t*>(buffer.data()))
                              : std::string(buffer.data());
            // For "abcdefgh" with a 4-byte buffer the first piece appears as "abc/-4+ ": three
            // characters, a terminator, no total, and a cut.
            transcript += "/" + std::to_string(length) + (isCut ? "+ " : " ");
        }
        return transcript + "...";
    }

    /// Reads column in_column as SQL_C_SLONG with a buffer length of 0, which a fixed-size type
    /// does not use (no probe), expecting in_outcome.
    int32_t ReadInteger(Statement& io_statement, SQLUSMALLINT in_column, const char* in_outcome)
    {
        // -1 stays in value when the driver writes nothing, which lets tests check that a refused
        // or exhausted read left the target untouched.
        int32_t value = -1;
        SQLLEN indicator = 0;
        EXPECT_EQ(in_outcome, Outcome(io_statement, Counted(io_statement)->SQLGetData(in_column, SQL_C_SLONG, &value,
                                                                                      0, &indicator)));
        return value;
    }
};

TEST_F(GetDataTest, CharacterWideAndBinaryDataComeInPiecesEndingWithNoData)
{
    // One column and one row per case: the SQL type and value to open with, and the C type and
    // buffer length used to read them back.
    struct Case
    {
        const char* m_name;
        int16_t m_sqlType;
        Cell m_value;
        SQLSMALLINT m_cType;
        SQLLEN m_bufferLength;
        const char* m_transcript;
    };
    // Wide buffer lengths count bytes, so 8 bytes hold three UTF-16 units plus a terminator
    // ("h\xC3\xA9l"), and the final "lo!" reports 6 bytes. Binary read as text shows two hex
    // digits per byte, so 5 bytes hold "0A0B" plus a terminator.
    const Case cases[] = {
        {"text", SQL_VARCHAR, Bytes("abcdefgh"), SQL_C_CHAR, 4, "abc/-4+ def/-4+ gh/2 NO_DATA"},
        {"wide text", SQL_VARCHAR, Bytes("h\xC3\xA9llo!"), SQL_C_WCHAR, 8, "h\xC3\xA9l/-4+ lo!/6 NO_DATA"},
        // Room for one code unit: a surrogate pair comes a half at a time.
        {"wide text in units", SQL_VARCHAR, Bytes("a\xF0\x9F\x98\x80z"), SQL_C_WCHAR, 4, "a/-4+ <D83D>/-4+ <DE00>/-4+ z/2 NO_DATA"},
        // Room for two: the pair is split between two full pieces.
        {"wide text in pairs", SQL_VARCHAR, Bytes("a\xF0\x9F\x98\x80z"), SQL_C_WCHAR, 6, "a<D83D>/-4+ <DE00>z/4 NO_DATA"},
        {"binary", SQL_VARBINARY, Bytes("ABCDEFGHIJKLMNOPQRSTUVWXY"), SQL_C_BINARY, 10,
         "4142434445464748494A/-4+ 4B4C4D4E4F5051525354/-4+ 5556575859/5 NO_DATA"},
        {"binary as text", SQL_VARBINARY, Bytes("\x0A\x0B\x0C"), SQL_C_CHAR, 5, "0A0B/-4+ 0C/2 NO_DATA"},
        {"binary as wide text", SQL_VARBINARY, Bytes("\x0A\x0B\x0C"), SQL_C_WCHAR, 10, "0A0B/-4+ 0C/4 NO_DATA"},
        {"empty text", SQL_VARCHAR, Bytes(""), SQL_C_CHAR, 4, "/0 NO_DATA"},
        {"an integer", SQL_INTEGER, ValueOf<int32_t>(-42), SQL_C_CHAR, 8, "-42/3 NO_DATA"},
    };
    for (const Case& test : cases)
    {
        // Each case opens its own statement, so no read state carries over from the previous case.
        Statement& statement = Open({test.m_sqlType}, {{test.m_value}});
        ASSERT_EQ(SQL_SUCCESS, Counted(statement)->SQLFetch()) << test.m_name;
        EXPECT_EQ(test.m_transcript, ReadPieces(statement, 1, test.m_cType, test.m_bufferLength)) << test.m_name;
    }
}

// Truncating a character value returns SQL_SUCCESS_WITH_INFO with 01004, and the record names row
// 1 and the column that was read, here column 2.
TEST_F(GetDataTest, EveryCutPieceWarnsAtRowOneAndTheColumn)
{
    Statement& statement = Open({SQL_INTEGER, SQL_VARCHAR}, {{ValueOf<int32_t>(1), Bytes("abcdefgh")}});
    Counted(statement)->SQLFetch();
    char buffer[4];
    SQLLEN length = 0;
    EXPECT_EQ("INFO 01004 S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_CHAR, buffer,
                                                                                 sizeof(buffer), &length)));
    EXPECT_EQ((std::vector<std::string>{"01004@1,2"}), Records(statement));
}

TEST_F(GetDataTest, AZeroLengthProbeGivesNoTotalAndLeavesTheValueUnread)
{
    Statement& statement = Open({SQL_VARCHAR, SQL_VARBINARY}, {{Bytes("abcdefgh"), Bytes("\x01\x02")}});
    Counted(statement)->SQLFetch();
    char probe = '#';
    SQLLEN length = 0;
    // A buffer length of 0 reports 01004 and SQL_NO_TOTAL without writing to the buffer or
    // consuming any of the value.
    EXPECT_EQ("INFO 01004 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_CHAR, &probe, 0, &length)));
    EXPECT_EQ(SQL_NO_TOTAL, length);
    EXPECT_EQ('#', probe);
    // After the probe, the next read starts at the first byte and returns all 8 characters at
    // once.
    EXPECT_EQ("abcdefgh/8 NO_DATA", ReadPieces(statement, 1, SQL_C_CHAR, 64));
    // The probe works on column 2 as binary as well, after column 1 has been read to its end.
    EXPECT_EQ("INFO 01004 S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_BINARY, &probe, 0, &length)));
    EXPECT_EQ("0102/2 NO_DATA", ReadPieces(statement, 2, SQL_C_BINARY, 64));
}

TEST_F(GetDataTest, AWholeValueIsReturnedOnceAndTheNextRowCanBeReadAgain)
{
    Statement& statement = Open({SQL_INTEGER}, {{ValueOf<int32_t>(42)}, {ValueOf<int32_t>(43)}});
    Counted(statement)->SQLFetch();
    EXPECT_EQ(42, ReadInteger(statement, 1, "OK S6"));
    // A fixed-size value is handed over in one piece, so a second read of the same column in the
    // same row gives SQL_NO_DATA and leaves value at -1.
    EXPECT_EQ(-1, ReadInteger(statement, 1, "NO_DATA S6"));
    Counted(statement)->SQLFetch();
    EXPECT_EQ(43, ReadInteger(statement, 1, "OK S6"));
    EXPECT_EQ("NO_DATA S6", Outcome(statement, Counted(statement)->SQLFetch()));
    // Once SQLFetch has passed the last row, there is no current row and SQLGetData answers 24000.
    EXPECT_EQ(-1, ReadInteger(statement, 1, "24000 S6"));
}

TEST_F(GetDataTest, ATypeWithoutAConversionIsRefusedAlsoAfterTheColumnWasReadAsAnother)
{
    Statement& statement = Open({SQL_INTEGER}, {{ValueOf<int32_t>(42)}, {ValueOf<int32_t>(43)}});
    SQL_DATE_STRUCT date;
    SQLLEN indicator = 0;
    Counted(statement)->SQLFetch();
    // An integer has no conversion to SQL_C_TYPE_DATE, so the call fails with 07006 and the column
    // is still readable as an integer afterwards.
    EXPECT_EQ("07006 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_TYPE_DATE, &date, 0, &indicator)));
    EXPECT_EQ(42, ReadInteger(statement, 1, "OK S6"));
    Counted(statement)->SQLFetch();
    EXPECT_EQ("07006 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_TYPE_DATE, &date, 0, &indicator)));
    EXPECT_EQ(43, ReadInteger(statement, 1, "OK S6"));
}

TEST_F(GetDataTest, ANegativeBufferLengthOrAnUnknownCTypeIsRefusedBeforeTheValueIsRead)
{
    Statement& statement = Open({SQL_VARCHAR}, {{Bytes("abc")}});
    Counted(statement)->SQLFetch();
    char buffer[8] = {};
    SQLLEN length = 0;
    // Both argument errors are refused without reading, so the following ReadPieces still gets the
    // whole "abc".
    EXPECT_EQ("HY090 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_CHAR, buffer, -1, &length)));
    EXPECT_EQ("HY003 S6", Outcome(statement, Counted(statement)->SQLGetData(1, 999, buffer, sizeof buffer, &length)));
    EXPECT_EQ("abc/3 NO_DATA", ReadPieces(statement, 1, SQL_C_CHAR, 8));
}

// Column 2 is bound, so SQLGetData may read only columns above 2, each in ascending order.
TEST_F(GetDataTest, ColumnsAreReadInAscendingOrderAfterTheLastBoundOne)
{
    Statement& statement = Open({SQL_INTEGER, SQL_INTEGER, SQL_INTEGER, SQL_INTEGER},
                                {{ValueOf<int32_t>(1), ValueOf<int32_t>(2), ValueOf<int32_t>(3), ValueOf<int32_t>(4)}});
    int32_t bound = 0;
    statement.SQLBindCol(2, SQL_C_SLONG, &bound, 0, nullptr);
    Counted(statement)->SQLFetch();
    EXPECT_EQ(2, bound);
    // Column 0, the unbound column 1 below the bound one, the bound column 2 itself, and column 5
    // past the four columns are each refused with 07009.
    for (SQLUSMALLINT column : {0, 1, 2, 5})
    {
        ReadInteger(statement, column, "07009 S6");
    }
    EXPECT_EQ(4, ReadInteger(statement, 4, "OK S6"));
    // Column 3 comes after column 4 has already been read, so the read goes backwards and is
    // refused.
    EXPECT_EQ(-1, ReadInteger(statement, 3, "07009 S6"));
    EXPECT_EQ("[Orvik][ODBC] (2204) Invalid descriptor index: SQLGetData reads the columns of a row in ascending order only.",
              RecordText(statement.GetDiagManager()));
    // After reading out of order the last column read answers 07009, not SQL_NO_DATA.
    EXPECT_EQ(-1, ReadInteger(statement, 4, "07009 S6"));
}

// Reading NULL needs somewhere to report SQL_NULL_DATA; without an indicator pointer the call
// fails with 22002, and the record names row 1 and the column.
TEST_F(GetDataTest, NullNeedsAnIndicator)
{
    Statement& statement = Open({SQL_INTEGER, SQL_VARCHAR}, {{Cell(), Cell()}});
    Counted(statement)->SQLFetch();
    int32_t value = 7;
    SQLLEN indicator = 0;
    EXPECT_EQ("22002 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_SLONG, &value, 0, nullptr)));
    EXPECT_EQ((std::vector<std::string>{"22002@1,1"}), Records(statement));
    // The failed call did not consume the NULL, so a retry with an indicator still gets it while
    // the target keeps its 7.
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_SLONG, &value, 0, &indicator)));
    EXPECT_EQ(SQL_NULL_DATA, indicator);
    EXPECT_EQ(7, value);
    char text[8] = "#";
    EXPECT_EQ("22002 S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_CHAR, text, sizeof(text),
                                                                            nullptr)));
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_CHAR, text, sizeof(text),
                                                                         &indicator)));
    EXPECT_EQ(SQL_NULL_DATA, indicator);
    EXPECT_EQ("#", std::string(text));
    // A NULL counts as the whole value, so a second read of column 2 gives SQL_NO_DATA.
    EXPECT_EQ("NO_DATA S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_CHAR, text, sizeof(text),
                                                                              &indicator)));
}

TEST_F(GetDataTest, TheTypeCannotChangeWhileAColumnIsReadInParts)
{
    Statement& statement = Open({SQL_VARCHAR}, {{Bytes("abcdefgh")}});
    Counted(statement)->SQLFetch();
    char text[4];
    SQLLEN length = 0;
    EXPECT_EQ("INFO 01004 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_CHAR, text, sizeof(text),
                                                                                 &length)));
    // A switch to SQL_C_WCHAR partway through the value fails with HY000 and consumes nothing.
    EXPECT_EQ("HY000 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_WCHAR, text, sizeof(text),
                                                                            &length)));
    EXPECT_EQ("[Orvik][ODBC] (2205) The target type cannot change while a column is read in parts with SQLGetData.",
              RecordText(statement.GetDiagManager()));
    // SQL_C_DEFAULT stands for SQL_C_CHAR here, so the reading goes on.
    EXPECT_EQ("INFO 01004 S6", Outcome(statement, Counted(statement)->SQLGetData(1, SQL_C_DEFAULT, text,
                                                                                 sizeof(text), &length)));
    // The refused call did not advance the read, so this second piece is "def", following the
    // first piece "abc".
    EXPECT_EQ("def", std::string(text));
}

// The first fetch covers rows 1 and 2, the second returns row 3, and the third returns row 4,
// whose columns are 7 and 8.
TEST_F(GetDataTest, ARowsetOfMoreThanOneRowRefusesSQLGetDataUntilTheBindingsAreReadAgain)
{
    Statement& statement = Open({SQL_INTEGER, SQL_INTEGER}, {{ValueOf<int32_t>(1), ValueOf<int32_t>(2)},
                                                             {ValueOf<int32_t>(3), ValueOf<int32_t>(4)},
                                                             {ValueOf<int32_t>(5), ValueOf<int32_t>(6)},
                                                             {ValueOf<int32_t>(7), ValueOf<int32_t>(8)}});
    // With two rows in the rowset, SQLGetData has no single current row to read from and answers
    // HY109.
    SetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, 2);
    Counted(statement)->SQLFetch();
    ReadInteger(statement, 2, "HY109 S6");
    SetAttribute(statement, SQL_ATTR_ROW_ARRAY_SIZE, 1);
    Counted(statement)->SQLFetch();
    // Setting the array size back to 1 is not enough: the next fetch still leaves column 2 refused
    // with 07009.
    ReadInteger(statement, 2, "07009 S6");
    int32_t bound = 0;
    statement.SQLBindCol(1, SQL_C_SLONG, &bound, 0, nullptr);
    // After SQLBindCol and another fetch, column 2 comes after the last bound column and can be
    // read.
    Counted(statement)->SQLFetch();
    EXPECT_EQ(7, bound);
    EXPECT_EQ(8, ReadInteger(statement, 2, "OK S6"));
}

TEST_F(GetDataTest, TheTargetTypeMayComeFromTheRowDescriptor)
{
    Statement& statement = Open({SQL_INTEGER, SQL_DOUBLE}, {{ValueOf<int32_t>(1), ValueOf<double>(2.5)}});
    Counted(statement)->SQLFetch();
    double value = 0;
    SQLLEN length = 0;
    // Column 2 is not bound here, and SQL_ARD_TYPE is refused with 07009.
    EXPECT_EQ("07009 S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_ARD_TYPE, &value, 0, &length)));
    EXPECT_EQ("OK S6", Outcome(statement, Counted(statement)->SQLGetData(2, SQL_C_DEFAULT, &value, 0, &length)));
    EXPECT_EQ(2.5, value);
    // SQL_C_DEFAULT reads the SQL_DOUBLE column as a double, so the reported length is
    // sizeof(double), which is 8.
    EXPECT_EQ(8, length);
}

} // namespace
