/*
 * Tests PartialDataColumn, which hands a single result cell to an application buffer. It does this
 * in pieces through RetrieveForGetData, or in one go through RetrieveForFetch for a bound column.
 * For each case the fixture builds a FakeResult holding one cell and moves it onto that row. It
 * then wraps a ResultColumnSource over column 0 in a PartialDataColumn that posts to the base
 * fixture's m_diagnostics. ReadAll attaches a buffer and calls RetrieveForGetData until the column
 * is exhausted, writing each piece and its reported length into a transcript. The tests compare
 * these transcripts, the posted records, and the guard bytes after each buffer; the last test
 * checks ResultColumnSource and OutputValueSource on their own.
 */
#include "ODBC/Cursors/OutputValueSource.h"
#include "ODBC/Cursors/PartialDataColumn.h"
#include "ODBC/Cursors/ResultColumnSource.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "Support/EncodingRegistry.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include "CursorTestSupport.h"
#include "FakeResult.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using namespace Orvik::Testing;

namespace {

// Each byte becomes two uppercase hex digits. The mask with 0xF keeps the index in 0..15 even when
// char is signed. For example, the byte 0xC3 is -61: shifted it gives -4, masked 12, so 'C'; -61 &
// 0xF is 3, so "C3".
std::string Hex(const char* in_bytes, int64_t in_length)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string hex;
    for (int64_t i = 0; i < in_length; ++i)
    {
        hex += DIGITS[(in_bytes[i] >> 4) & 0xF];
        hex += DIGITS[in_bytes[i] & 0xF];
    }
    return hex;
}

// Each call to Column replaces m_result and m_column. A reference returned by an earlier call no
// longer points to a live column once Column is called again.
class PartialDataColumnTest : public DiagnosticsTest
{
protected:
    /// A column over the single cell in_cell of SQL type in_sqlType, positioned on its row.
    PartialDataColumn& Column(int16_t in_sqlType, const Cell& in_cell, bool in_isBound = false)
    {
        // One column of type in_sqlType and one row holding in_cell.
        m_result = std::make_unique<FakeResult>(std::vector<int16_t>{in_sqlType}, std::vector<std::vector<Cell>>{{in_cell}});
        m_result->MoveTo(0);
        // The source is built on zero-based index 0, which the final test shows reports column
        // number 1; that is the column that appears in the diagnostics.
        m_column = std::make_unique<PartialDataColumn>(
            std::make_unique<ResultColumnSource>(*m_result, 0, m_result->GetMetadata(0)), m_diagnostics,
            in_isBound);
        return *m_column;
    }

    /// Reads the value as SQLGetData does until the column is exhausted: each piece as
    /// "content/length" followed by "+" when more remains; pieces of binary C data in hex, of
    /// wide C data as UTF-8.
    std::string ReadAll(PartialDataColumn& io_column, int16_t in_cType, int64_t in_bufferLength)
    {
        // The check below expects the byte just past in_bufferLength to still be '#'. So no call
        // may write beyond the length it was given.
        AppBuffer buffer(in_cType, in_bufferLength);
        std::string transcript;
        // The first call always runs, because IsExhausted is only consulted once calls > 0; the
        // cap of 20 stops a column that never reports itself exhausted.
        for (int calls = 0; calls < 20 && !(calls > 0 && io_column.IsExhausted()); ++calls)
        {
            // The same variable takes both the length and the indicator. The transcript shows
            // whatever was written last, such as SQL_NO_TOTAL (-4) for a cut piece.
            SQLLEN length = 12345;
            io_column.AttachCData(buffer.Wrapper());
            const bool more = io_column.RetrieveForGetData(&length, &length, 1);
            EXPECT_EQ('#', buffer.Guard(in_bufferLength));
            // GetCType gives the type after SQL_C_DEFAULT has been resolved, so each piece is
            // rendered as the type actually delivered.
            const int16_t cType = io_column.GetCType();
            // A cut binary piece fills the whole buffer and has no terminator, so all
            // in_bufferLength bytes are shown. The last piece shows only `length` bytes. Text is
            // read up to its terminator.
            const std::string content = cType == SQL_C_BINARY ? Hex(buffer.Data(), more ? in_bufferLength : length)
                                        : cType == SQL_C_WCHAR ? buffer.WideText()
                                                               : buffer.Text();
            // A cut piece of "abcdefgh" into four bytes reads "abc/-4+"; the last piece reads
            // "gh/2".
            transcript += (transcript.empty() ? "" : " ") + content + "/" + std::to_string(length) + (more ? "+" : "");
        }
        return transcript;
    }

    std::unique_ptr<FakeResult> m_result;
    std::unique_ptr<PartialDataColumn> m_column;
};

TEST_F(PartialDataColumnTest, DeliversCharacterWideAndBinaryValuesInPieces)
{
    struct Case
    {
        const char* m_name;
        int16_t m_sqlType;
        Cell m_value;
        int16_t m_cType;
        int64_t m_bufferLength;
        const char* m_transcript;
    };
    // Twenty-five bytes into a ten-byte buffer give pieces of 10, 10 and 5 bytes.
    const std::string binary25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // Text pieces keep one code unit for the terminator. Four bytes of SQL_C_CHAR hold three
    // characters. Eight bytes of SQL_C_WCHAR hold three UTF-16 units, so the final "lo!" is 6
    // bytes. Binary sources read as text come out as hex digits, so five bytes hold "0A0B", and
    // ten wide bytes hold four digits. Text read as binary keeps its raw bytes, three per piece.
    const Case cases[] = {
        {"copy", SQL_VARCHAR, Bytes("abcdefgh"), SQL_C_CHAR, 4, "abc/-4+ def/-4+ gh/2"},
        {"copy, fits", SQL_VARCHAR, Bytes("abc"), SQL_C_CHAR, 4, "abc/3"},
        {"copy, empty", SQL_VARCHAR, Bytes(""), SQL_C_CHAR, 4, "/0"},
        {"transcode to wide", SQL_VARCHAR, Bytes("h\xC3\xA9llo!"), SQL_C_WCHAR, 8, "h\xC3\xA9l/-4+ lo!/6"},
        {"transcode, default type", SQL_WVARCHAR, Bytes("h\xC3\xA9llo"), SQL_C_DEFAULT, 6, "h\xC3\xA9/-4+ ll/-4+ o/2"},
        {"binary", SQL_VARBINARY, Bytes(binary25), SQL_C_BINARY, 10,
         "4142434445464748494A/-4+ 4B4C4D4E4F5051525354/-4+ 5556575859/5"},
        {"binary, default type", SQL_BINARY, Bytes("\x01\x02\x03"), SQL_C_DEFAULT, 2, "0102/-4+ 03/1"},
        {"binary as text", SQL_VARBINARY, Bytes("\x0A\x0B\x0C"), SQL_C_CHAR, 5, "0A0B/-4+ 0C/2"},
        {"binary as wide text", SQL_VARBINARY, Bytes("\x0A\x0B\x0C"), SQL_C_WCHAR, 10, "0A0B/-4+ 0C/4"},
        {"text as binary", SQL_VARCHAR, Bytes("abcde"), SQL_C_BINARY, 3, "616263/-4+ 6465/2"},
    };
    for (const Case& test : cases)
    {
        PartialDataColumn& column = Column(test.m_sqlType, test.m_value);
        EXPECT_EQ(test.m_transcript, ReadAll(column, test.m_cType, test.m_bufferLength)) << test.m_name;
        EXPECT_TRUE(column.IsExhausted()) << test.m_name;
    }
}

// Only the two cut pieces post the 01004 warning, each at row 1, column 1; the final uncut piece
// posts nothing.
TEST_F(PartialDataColumnTest, EveryCutPieceForSQLGetDataPostsTheTruncationWarningAtItsRowAndColumn)
{
    PartialDataColumn& column = Column(SQL_VARCHAR, Bytes("abcdefgh"));
    EXPECT_EQ("abc/-4+ def/-4+ gh/2", ReadAll(column, SQL_C_CHAR, 4));
    EXPECT_EQ((std::vector<std::string>{"01004@1,1", "01004@1,1"}), Records());
    EXPECT_EQ("en-US[1:StrRightTruncWarn]", Message(1));
}

/// in_ascii in the code units of in_unitSize bytes that ASCII takes in the buffer's encoding.
std::string AsciiUnits(const std::string& in_ascii, size_t in_unitSize)
{
    // Each ASCII character is followed by in_unitSize - 1 zero bytes. "bc" with 2 gives "b\0c\0",
    // the little-endian UTF-16 form that the wide cases expect.
    std::string units;
    for (const char c : in_ascii)
    {
        units += c;
        units.append(in_unitSize - 1, '\0');
    }
    return units;
}

// Clients that read a long value in pieces take every cut piece to be full: one that stops short
// of the buffer hands them its terminator as text. So a cut piece fills the buffer, also where
// that splits a character, and the next piece goes on from the next byte or code unit. The
// source ends its pieces on whole characters, as the result sets do.
TEST_F(PartialDataColumnTest, EveryCutPieceOfSQLGetDataFillsTheBufferWhereverACharacterFalls)
{
    const EncodingType EUC_JP = EncodingRegistry::LookUpName("EUC-JP");
    struct Case
    {
        int16_t m_cType;
        EncodingType m_ansiEncoding;
        int64_t m_bufferLength;
        /// The character as the source holds it (UTF-8), and as the buffer gets it.
        std::string m_character;
        std::string m_delivered;
    };
    const Case cases[] = {
        {SQL_C_CHAR, ENC_UTF8, 8, "\xC3\xA9", "\xC3\xA9"},
        {SQL_C_CHAR, ENC_UTF8, 8, "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {SQL_C_CHAR, ENC_UTF8, 8, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {SQL_C_CHAR, ENC_UTF8, 2, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {SQL_C_CHAR, EUC_JP, 8, "\xE3\x81\x82", "\xA4\xA2"},
        {SQL_C_WCHAR, ENC_UTF8, 9, "\xC3\xA9", std::string("\xE9\x00", 2)},
        {SQL_C_WCHAR, ENC_UTF8, 9, "\xE2\x82\xAC", "\xAC\x20"},
        {SQL_C_WCHAR, ENC_UTF8, 9, "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},
        {SQL_C_WCHAR, ENC_UTF8, 4, "\xF0\x9F\x98\x80", std::string("\x3D\xD8\x00\xDE", 4)},
    };
    for (const Case& test : cases)
    {
        // Sets the encoding used for SQL_C_CHAR data before this case's columns are built.
        orvik_wstring::InitializeAnsiEncoding(test.m_ansiEncoding);
        const size_t unit = test.m_cType == SQL_C_WCHAR ? 2 : 1;
        // Data bytes per cut piece: the buffer less one unit for the terminator, rounded down to
        // whole units. A wide buffer of 9 gives (9 - 2) / 2 * 2 = 6, a narrow one of 8 gives 7,
        // and a wide one of 4 gives 2.
        const size_t room = (static_cast<size_t>(test.m_bufferLength) - unit) / unit * unit;
        // The character at every place of the first two pieces.
        for (size_t before = 0; before <= 2 * room / unit; ++before)
        {
            const std::string expected =
                AsciiUnits(std::string(before, 'a'), unit) + test.m_delivered + AsciiUnits("bc", unit);
            SCOPED_TRACE(Hex(expected.data(), static_cast<int64_t>(expected.size())) + " in " +
                         std::to_string(test.m_bufferLength));
            PartialDataColumn& column = Column(SQL_VARCHAR, Bytes(std::string(before, 'a') + test.m_character + "bc"));
            // The source ends each of its own pieces on a whole UTF-8 character, while the buffer
            // may still split one.
            m_result->m_cutsOnWholeUtf8Characters = true;
            AppBuffer buffer(test.m_cType, test.m_bufferLength);
            std::string joined;
            bool more = true;
            for (int calls = 0; more && calls < 50; ++calls)
            {
                column.AttachCData(buffer.Wrapper());
                SQLLEN length = 0;
                more = column.RetrieveForGetData(&length, &length, 1);
                // A cut piece always counts as a full `room` of bytes; only the last piece's
                // length is its real byte count.
                const size_t taken = more ? room : static_cast<size_t>(length);
                // The last piece reports the bytes still owed, which is the expected size less
                // what was joined so far.
                EXPECT_EQ(more ? SQL_NO_TOTAL : static_cast<SQLLEN>(expected.size() - joined.size()), length);
                // A terminator of one zero code unit must follow the data directly, whether or not
                // the piece was cut.
                EXPECT_EQ(std::string(unit, '\0'), std::string(buffer.Data() + taken, unit));
                joined.append(buffer.Data(), taken);
            }
            // Both sides are compared as hex, so a mismatch shows readable bytes.
            EXPECT_EQ(Hex(expected.data(), static_cast<int64_t>(expected.size())),
                      Hex(joined.data(), static_cast<int64_t>(joined.size())));
        }
    }
}

// A wide buffer of an odd length holds whole code units only: no unit is split, so every later
// piece stays aligned.
TEST_F(PartialDataColumnTest, WideCopiesTakeWholeCodeUnitsFromAnOddBuffer)
{
    // The UTF-16 cell is read as little-endian for the copy into SQL_C_WCHAR.
    orvik_wstring::SetDatabaseWCharEncoding(ENC_UTF16_LE);
    PartialDataColumn& column = Column(SQL_WVARCHAR, Utf16(u"abcde"));
    // Seven bytes give (7 - 2) / 2 = 2 units per piece; the seventh byte is left unused rather
    // than taking half a unit.
    EXPECT_EQ("ab/-4+ cd/-4+ e/2", ReadAll(column, SQL_C_WCHAR, 7));

    // Three bytes hold a terminator and no whole unit besides.
    AppBuffer small(SQL_C_WCHAR, 3);
    // Reset starts the value over from its first byte.
    column.Reset();
    column.AttachCData(small.Wrapper());
    SQLLEN length = 0;
    EXPECT_TRUE(column.RetrieveForGetData(&length, &length, 1));
    EXPECT_EQ(SQL_NO_TOTAL, length);
    EXPECT_EQ(std::string(2, '\0') + "#", std::string(small.Data(), 3));
}

// A bound column gets its value once, at fetch, with the full length reported even when the value
// is cut.
TEST_F(PartialDataColumnTest, BoundColumnsReportTheFullLengthOfACutValueWhereItIsKnown)
{
    struct Case
    {
        int16_t m_sqlType;
        Cell m_value;
        int16_t m_cType;
        int64_t m_bufferLength;
        SQLLEN m_length;
    };
    // 100,000 two-byte characters: far beyond one piece of the source, counted to the end.
    std::string longText;
    for (int i = 0; i < 100000; ++i)
    {
        longText += "\xC3\xA9";
    }
    const Case cases[] = {
        {SQL_VARCHAR, Bytes("abcdefgh"), SQL_C_CHAR, 4, 8},
        {SQL_VARCHAR, Bytes("abcdefgh"), SQL_C_CHAR, 0, 8},
        {SQL_VARCHAR, Bytes(longText), SQL_C_WCHAR, 10, 200000},
        {SQL_VARCHAR, Bytes(longText), SQL_C_WCHAR, 0, 200000},
        // Room for one code unit takes a lead surrogate; the rest is counted from its trail on.
        {SQL_VARCHAR, Bytes("\xF0\x9F\x98\x80z"), SQL_C_WCHAR, 4, 6},
        {SQL_VARCHAR, Bytes("\xF0\x9F\x98\x80z"), SQL_C_WCHAR, 5, 6},
        {SQL_VARBINARY, Bytes("0123456789"), SQL_C_BINARY, 4, SQL_NO_TOTAL},
    };
    for (const Case& test : cases)
    {
        PartialDataColumn& column = Column(test.m_sqlType, test.m_value, true);
        AppBuffer buffer(test.m_cType, test.m_bufferLength);
        column.AttachCData(buffer.Wrapper());
        SQLLEN length = 0;
        SQLLEN indicator = 99;
        // True means the value was cut; the 3 is the row number given for any diagnostics.
        EXPECT_TRUE(column.RetrieveForFetch(&length, &indicator, 3));
        EXPECT_EQ(test.m_length, length) << test.m_sqlType << " into " << test.m_bufferLength;
        // The length goes through its own pointer, and the indicator is set to 0.
        EXPECT_EQ(0, indicator);
        EXPECT_EQ('#', buffer.Guard(test.m_bufferLength));
    }
    // This is checked once after all cases, so no bound cut value posted a record.
    EXPECT_TRUE(Records().empty());
}

TEST_F(PartialDataColumnTest, AnUncutBoundValueReportsItsLengthAndTheNextRowStartsOver)
{
    PartialDataColumn& column = Column(SQL_VARCHAR, Bytes("abc"), true);
    AppBuffer buffer(SQL_C_CHAR, 8);
    column.AttachCData(buffer.Wrapper());
    for (int row = 0; row < 2; ++row)
    {
        SQLLEN length = 0;
        SQLLEN indicator = 99;
        // Reset before each row makes the same value be delivered again from its start.
        column.Reset();
        EXPECT_FALSE(column.RetrieveForFetch(&length, &indicator, 1));
        EXPECT_EQ(3, length);
        EXPECT_EQ(0, indicator);
        EXPECT_EQ("abc", buffer.Text());
    }
}

TEST_F(PartialDataColumnTest, NullGoesToTheIndicatorOrFailsWithoutOne)
{
    // The same twelve combinations are checked for an empty buffer and a 16-byte one.
    for (int16_t cType : {SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY})
    {
        for (int16_t sqlType : {SQL_VARCHAR, SQL_VARBINARY})
        {
            for (int64_t bufferLength : {0, 16})
            {
                PartialDataColumn& column = Column(sqlType, Cell());
                AppBuffer buffer(cType, bufferLength);
                column.AttachCData(buffer.Wrapper());
                SQLLEN indicator = 99;
                SQLLEN length = 77;
                EXPECT_FALSE(column.RetrieveForGetData(&length, &indicator, 1));
                EXPECT_EQ(SQL_NULL_DATA, indicator);
                // A null value writes only the indicator: the length pointer keeps 77 and the
                // buffer keeps its '#'.
                EXPECT_EQ(77, length);
                EXPECT_EQ('#', buffer.Data()[0]);
                EXPECT_TRUE(buffer.Wrapper().IsNull());
                EXPECT_TRUE(column.IsExhausted());

                column.Reset();
                const RaisedError error =
                    Capture<DataWarningOrError>([&] { column.RetrieveForFetch(&length, nullptr, 4); });
                EXPECT_EQ("NullIndPtrNotSupplied", error.key);
                EXPECT_EQ(DIAG_INDICATOR_REQUIRED, error.diagState);
                EXPECT_EQ(4, error.rowNumber);
                EXPECT_EQ(1, error.columnNumber);
            }
        }
    }
}

TEST_F(PartialDataColumnTest, AZeroLengthBufferGetsNothingAndTheValueStaysUnread)
{
    for (int16_t sqlType : {SQL_VARCHAR, SQL_VARBINARY})
    {
        for (int16_t cType : {SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY})
        {
            PartialDataColumn& column = Column(sqlType, Bytes("xyz"));
            AppBuffer empty(cType, 0);
            column.AttachCData(empty.Wrapper());
            SQLLEN length = 0;
            // An empty buffer takes nothing, yet the call still reports that more remains, with
            // SQL_NO_TOTAL.
            EXPECT_TRUE(column.RetrieveForGetData(&length, &length, 1));
            EXPECT_EQ(SQL_NO_TOTAL, length);
            EXPECT_EQ('#', empty.Guard(0));
            column.Reset();
            // A binary source read as text arrives as hex digits, so "xyz" becomes "78797A".
            const std::string whole = sqlType == SQL_VARBINARY && cType != SQL_C_BINARY ? "78797A" : "xyz";
            const std::string firstPiece = ReadAll(column, cType, 64);
            // With 64 bytes the value arrives in a single piece. Its length is in bytes, so it
            // doubles for wide text. The SQL_C_BINARY transcript is in hex, with 3 raw bytes.
            EXPECT_EQ(cType == SQL_C_BINARY ? "78797A/3" : whole + "/" + std::to_string(
                          cType == SQL_C_WCHAR ? whole.size() * 2 : whole.size()), firstPiece);
        }
    }
}

// A buffer without room for a code unit besides the terminator takes no text: the value stays
// whole for the next call, also where the converter has started on its first character. One
// without room for the terminator cuts even an empty value.
TEST_F(PartialDataColumnTest, ABufferWithoutRoomForACodeUnitLeavesTheValueWholeForTheNextCall)
{
    struct Case
    {
        int16_t m_cType;
        int64_t m_bufferLength;
        std::string m_value;
        std::string m_written;
        const char* m_rest;
    };
    // A narrow buffer of one byte, or a wide buffer of one byte, is left untouched. Two or three
    // wide bytes get a zero terminator, and a third byte is left as '#'. Every case reports
    // SQL_NO_TOTAL, and the next 64-byte read gets the whole value.
    const Case cases[] = {
        {SQL_C_CHAR, 1, "\xF0\x9F\x98\x80z", "#", "\xF0\x9F\x98\x80z/5"},
        {SQL_C_CHAR, 1, "", "#", "/0"},
        {SQL_C_WCHAR, 1, "\xF0\x9F\x98\x80z", "#", "\xF0\x9F\x98\x80z/6"},
        {SQL_C_WCHAR, 1, "", "#", "/0"},
        {SQL_C_WCHAR, 2, "\xF0\x9F\x98\x80z", std::string(2, '\0'), "\xF0\x9F\x98\x80z/6"},
        {SQL_C_WCHAR, 3, "\xF0\x9F\x98\x80z", std::string(2, '\0') + "#", "\xF0\x9F\x98\x80z/6"},
    };
    for (const Case& test : cases)
    {
        // A fresh column and buffer for each case.
        PartialDataColumn& column = Column(SQL_VARCHAR, Bytes(test.m_value));
        AppBuffer small(test.m_cType, test.m_bufferLength);
        column.AttachCData(small.Wrapper());
        SQLLEN length = 0;
        EXPECT_TRUE(column.RetrieveForGetData(&length, &length, 1));
        EXPECT_EQ(SQL_NO_TOTAL, length);
        EXPECT_EQ(test.m_written, std::string(small.Data(), test.m_written.size())) << test.m_bufferLength;
        EXPECT_EQ(test.m_rest, ReadAll(column, test.m_cType, 64)) << test.m_bufferLength;
    }
}

TEST_F(PartialDataColumnTest, ADefaultTypeStandsForTheSourceTypesDefaultAndAnotherTypeGetsAnotherRetriever)
{
    PartialDataColumn& column = Column(SQL_VARCHAR, Bytes("abc"));
    AppBuffer byDefault(SQL_C_DEFAULT, 8);
    column.AttachCData(byDefault.Wrapper());
    // SQL_C_DEFAULT on a VARCHAR source resolves to SQL_C_CHAR; attaching a wide buffer afterwards
    // switches the column to SQL_C_WCHAR.
    EXPECT_EQ(SQL_C_CHAR, column.GetCType());
    AppBuffer wide(SQL_C_WCHAR, 8);
    column.AttachCData(wide.Wrapper());
    EXPECT_EQ(SQL_C_WCHAR, column.GetCType());
    EXPECT_EQ(SQL_C_BINARY, column.ResolveCType(SQL_C_BINARY));
    // ResolveCType passes concrete types through unchanged. SQL_C_DEFAULT resolves to SQL_C_BINARY
    // for long binary sources and to SQL_C_WCHAR for wide characters. This Column call replaces
    // the column from above.
    EXPECT_EQ(SQL_C_BINARY, Column(SQL_LONGVARBINARY, Bytes("")).ResolveCType(SQL_C_DEFAULT));
    EXPECT_EQ(SQL_C_WCHAR, Column(SQL_WCHAR, Bytes("")).ResolveCType(SQL_C_DEFAULT));
}

TEST_F(PartialDataColumnTest, ANullPieceAfterDataOfTheSameValueIsAnInternalError)
{
    struct Case
    {
        int16_t m_cType;
        bool m_isBound;
        std::string m_value;
    };
    const Case cases[] = {
        {SQL_C_CHAR, false, "abcdefgh"},
        {SQL_C_CHAR, true, "abcdefgh"},
        {SQL_C_BINARY, false, "abcdefgh"},
        // The second piece of the source is read while the cut value is measured.
        {SQL_C_WCHAR, true, std::string(70000, 'x')},
    };
    for (const Case& test : cases)
    {
        PartialDataColumn& column = Column(SQL_VARCHAR, Bytes(test.m_value), test.m_isBound);
        // From the source's second piece on, it hands back null.
        m_result->m_nullFrom = 1;
        AppBuffer buffer(test.m_cType, 5);
        column.AttachCData(buffer.Wrapper());
        SQLLEN length = 0;
        // The loop keeps asking for pieces until one throws or the column reports no more.
        EXPECT_EQ("HY000 1 InvalidSrcData", Outcome([&] {
                      while (column.RetrieveForGetData(&length, &length, 1))
                      {
                      }
                  }))
            << test.m_cType;
    }
}

TEST_F(PartialDataColumnTest, TheTranscodingRetrieverReadsTheSourceInPiecesOfTheDriversSize)
{
    // Measuring the whole value as UTF-16 takes 400,000 bytes. That is far more than a single read
    // from the source.
    std::string text(200000, 'x');
    PartialDataColumn& column = Column(SQL_LONGVARCHAR, Bytes(text), true);
    AppBuffer buffer(SQL_C_WCHAR, 64);
    column.AttachCData(buffer.Wrapper());
    SQLLEN length = 0;
    EXPECT_TRUE(column.RetrieveForFetch(&length, &length, 1));
    EXPECT_EQ(400000, length);
    ASSERT_FALSE(m_result->m_retrievals.empty());
    // Every read from the source asks for at most 65532 bytes, however much remains.
    for (const FakeResult::Retrieval& retrieval : m_result->m_retrievals)
    {
        EXPECT_EQ(65532, retrieval.m_maxLength);
    }
}

// A result column refuses to have its value set. An output value hands out the SqlData it wraps
// once, and again only after SetData followed by MarkHasData.
TEST(DataSourceTest, AResultColumnHoldsItsOwnValuesAndAnOutputValueIsDeliveredOnce)
{
    FakeResult result({SQL_INTEGER}, {{ValueOf<int32_t>(7)}});
    ResultColumnSource column(result, 0, result.GetMetadata(0));
    EXPECT_EQ(1, column.GetColumnNumber());
    std::unique_ptr<SqlData> value = SqlDataFactory().CreateNewSqlData(result.GetMetadata(0));
    // Setting data on a result column's source is refused with an internal-error state.
    EXPECT_EQ("HY000 1 InvalidSrcData", Outcome([&] { column.SetData(*value); }));

    OutputValueSource output(*value, 3);
    EXPECT_EQ(3, output.GetColumnNumber());
    EXPECT_EQ(value.get(), &output.GetData(0, -1));
    EXPECT_FALSE(output.HasMore());
    // A second read without new data throws NoMoreDataToGet.
    EXPECT_EQ("HY000 1 NoMoreDataToGet", Outcome([&] { output.GetData(0, -1); }));
    std::unique_ptr<SqlData> next = SqlDataFactory().CreateNewSqlData(result.GetMetadata(0));
    output.SetData(*next);
    output.MarkHasData();
    EXPECT_EQ(next.get(), &output.GetData(0, -1));
}

} // namespace
