/*
 * Checks how WStringHelper copies a text into an application's output buffer. The length may count
 * characters or bytes, and the text is written in the driver manager's encoding, UTF-16 or UTF-8.
 * It is written only in whole characters and followed by a terminator whenever there is room for
 * one. The full length is reported whether or not it fit, with a flag for a cut. Table-driven
 * cases copy into a sentinel-filled buffer and check what was written, what was reported and that
 * nothing past the given length changed; other tests cover the 16-bit limit, null and negative
 * buffers and the 01004 warning.
 */
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Strings/WStringHelper.h"
#include "Support/DiagState.h"
#include "Support/DriverManagerStringConverter.h"
#include "Support/ErrorException.h"
#include "Support/Platform.h"

#include "FakeMessageSource.h"
#include "Unit/Support/StringTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Platform;

namespace {

// A driver manager encoding of UTF-16 and a running platform, as the driver has them.
class WStringHelperTest : public EncodingsRestored
{
protected:
    // Each fixture starts the platform in its constructor and shuts it down here, so the next test
    // starts its own.
    ~WStringHelperTest() override { Platform::UninitializePlatform(); }

    IDriverManagerStringConverter& Converter(EncodingType in_encoding)
    {
        // UTF-16 goes through the platform's converter, set up for UTF-16 LE by StartPlatform;
        // UTF-8 goes through the fixture's own converter.
        return in_encoding == ENC_UTF16_LE ? m_platform->GetEncodingConverter() : m_utf8;
    }

private:
    static Platform* StartPlatform()
    {
        // Set first, so the encoding is in place when InitializePlatform runs.
        orvik_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
        return Platform::InitializePlatform(false);
    }

    // m_platform must stay declared before m_utf8: members are initialized in declaration order,
    // and m_utf8 reads the platform's string converter.
    Platform* m_platform = StartPlatform();
    DriverManagerStringConverter m_utf8{ENC_UTF8, m_platform->GetStringConverter()};
};

// One copy and its expected outcome: m_inChars says whether m_bufferLength counts code units of
// the encoding or bytes, and m_length is the full length reported in that same unit.
struct CopyCase
{
    EncodingType m_encoding;
    const char16_t* m_text; // null: the null string
    bool m_inChars;
    int32_t m_bufferLength;
    const char16_t* m_written; // null: nothing written
    int32_t m_length;
    bool m_truncated;
};

// For UTF-16 "abc" into 7 bytes, two bytes go to the terminator and the five left hold two whole
// units, so "ab" is written while 6 bytes are reported. For UTF-8, the euro sign's three bytes
// cannot fit beside a terminator in 3, so only the terminator is written and 4 is reported. A
// length of 0, or 1 byte of UTF-16, leaves no room even for a terminator, so even an empty text
// counts as cut; a null text is copied as an empty one.
const CopyCase COPY_CASES[] = {
    {ENC_UTF16_LE, u"abc", true, 4, u"abc", 3, false},
    {ENC_UTF16_LE, u"abc", true, 3, u"ab", 3, true},
    {ENC_UTF16_LE, u"abc", false, 8, u"abc", 6, false},
    {ENC_UTF16_LE, u"abc", false, 7, u"ab", 6, true},
    {ENC_UTF16_LE, u"abc", false, 1, nullptr, 6, true},
    {ENC_UTF16_LE, u"abc", true, 0, nullptr, 3, true},
    {ENC_UTF16_LE, u"", true, 0, nullptr, 0, true},
    {ENC_UTF16_LE, u"", true, 1, u"", 0, false},
    {ENC_UTF16_LE, nullptr, true, 4, u"", 0, false},
    {ENC_UTF16_LE, nullptr, true, 0, nullptr, 0, true},
    // A surrogate pair is written whole or not at all.
    {ENC_UTF16_LE, u"a\U0001F600", true, 3, u"a", 3, true},
    {ENC_UTF16_LE, u"a\U0001F600", true, 4, u"a\U0001F600", 3, false},
    {ENC_UTF16_LE, u"a\U0001F600", false, 7, u"a", 6, true},
    {ENC_UTF8, u"abc", true, 4, u"abc", 3, false},
    {ENC_UTF8, u"abc", true, 3, u"ab", 3, true},
    {ENC_UTF8, u"a\u00e9", true, 3, u"a", 3, true},
    {ENC_UTF8, u"a\u00e9", false, 4, u"a\u00e9", 3, false},
    {ENC_UTF8, u"\u20acx", true, 3, u"", 4, true},
    {ENC_UTF8, nullptr, false, 1, u"", 0, false},
};

// The buffer is larger than any case's capacity and filled with UNTOUCHED, so any byte written
// past the given length shows.
constexpr int BUFFER_SIZE = 32;
constexpr char UNTOUCHED = 0x7f;

// Names a case in failure messages by encoding, text and buffer length with its unit.
std::string Show(const CopyCase& in_case)
{
    return std::string(in_case.m_encoding == ENC_UTF8 ? "UTF-8 " : "UTF-16 ") +
           (in_case.m_text == nullptr ? "<null>" : orvik_wstring(in_case.m_text).GetAsUTF8()) + " into " +
           std::to_string(in_case.m_bufferLength) + (in_case.m_inChars ? " characters" : " bytes");
}

TEST_F(WStringHelperTest, WholeCharactersTerminatorAndFullLength)
{
    for (const CopyCase& testCase : COPY_CASES)
    {
        char buffer[BUFFER_SIZE];
        std::fill_n(buffer, BUFFER_SIZE, UNTOUCHED);
        const orvik_wstring text = testCase.m_text == nullptr ? orvik_wstring() : orvik_wstring(testCase.m_text);
        int32_t length = -1;
        // Both outputs start at values the case does not expect, so a helper that leaves them
        // unset fails the checks.
        bool truncated = !testCase.m_truncated;
        const int32_t returned =
            WStringHelper::CopyToBufferLen32(text, testCase.m_inChars, buffer, testCase.m_bufferLength, &length, nullptr,
                                             &truncated, &Converter(testCase.m_encoding));
        EXPECT_EQ(testCase.m_length, length) << Show(testCase);
        EXPECT_EQ(testCase.m_length, returned) << Show(testCase);
        EXPECT_EQ(testCase.m_truncated, truncated) << Show(testCase);
        const int unit = testCase.m_encoding == ENC_UTF8 ? 1 : 2;
        // The buffer's room in bytes: a length in characters is scaled by the unit of 1 or 2
        // bytes, so 3 UTF-16 characters give 6.
        const int capacity = testCase.m_bufferLength * (testCase.m_inChars ? unit : 1);
        std::string expected;
        if (testCase.m_written != nullptr)
        {
            // The expected bytes are the written text in the case's encoding plus a terminator one
            // unit wide; with nothing written, only the untouched tail is checked.
            expected = orvik_wstring(testCase.m_written).GetAsString(testCase.m_encoding) + std::string(unit, '\0');
        }
        EXPECT_EQ(expected, std::string(buffer, expected.size())) << Show(testCase);
        // Nothing beyond the buffer the application gave.
        EXPECT_EQ(std::string(BUFFER_SIZE - capacity, UNTOUCHED), std::string(buffer + capacity, BUFFER_SIZE - capacity))
            << Show(testCase);
    }
}

/// in_count copies of in_piece.
orvik_wstring Repeat(const std::u16string& in_piece, int in_count, const std::u16string& in_before = u"")
{
    // in_before comes once, ahead of the copies.
    std::u16string text = in_before;
    for (int i = 0; i < in_count; ++i)
    {
        text += in_piece;
    }
    return orvik_wstring(text.c_str());
}

// For UTF-8 "a" followed by 17,000 two-byte é in 32,767 bytes, 32,766 remain beside the
// terminator: "a" takes one and 16,382 é take 32,764, so 32,765 is reported. In UTF-16 bytes, the
// room left beside the terminator is 32,765, which holds whole units of only 32,764 bytes.
struct LongCase
{
    EncodingType m_encoding;
    orvik_wstring m_text;
    bool m_inChars;
    int16_t m_bufferLength; // 0: no buffer
    int16_t m_length;
    bool m_truncated;
};

// Texts around the most a 16-bit length can tell: 32,767 code units or bytes, a terminator among
// them. A longer text is told at the length of the part of it that the largest buffer takes.
const LongCase LONG_CASES[] = {
    {ENC_UTF16_LE, Repeat(u"a", 32766), true, 32767, 32766, false},
    {ENC_UTF16_LE, Repeat(u"a", 32767), true, 32767, 32766, true},
    {ENC_UTF16_LE, Repeat(u"a", 48000), true, 300, 32766, true},
    {ENC_UTF16_LE, Repeat(u"a", 48000), true, 0, 32766, false},
    // The pair that would end at unit 32,767 is left out whole.
    {ENC_UTF16_LE, Repeat(u"\U0001F600", 20000, u"a"), true, 32767, 32765, true},
    {ENC_UTF16_LE, Repeat(u"a", 16382), false, 32767, 32764, false},
    {ENC_UTF16_LE, Repeat(u"a", 16383), false, 32767, 32764, true},
    {ENC_UTF16_LE, Repeat(u"\u00e9", 17000), false, 0, 32764, false},
    {ENC_UTF8, Repeat(u"a", 32766), false, 32767, 32766, false},
    {ENC_UTF8, Repeat(u"\u20ac", 12000), true, 32767, 32766, true},
    {ENC_UTF8, Repeat(u"\u00e9", 17000, u"a"), false, 32767, 32765, true},
};

TEST_F(WStringHelperTest, ALongTextIsToldAtTheLengthOfThePartTheLargestBufferTakes)
{
    for (const LongCase& testCase : LONG_CASES)
    {
        const std::string shown = std::to_string(testCase.m_text.GetLength()) + " units into " +
                                  std::to_string(testCase.m_bufferLength) + (testCase.m_inChars ? " units" : " bytes") +
                                  (testCase.m_encoding == ENC_UTF8 ? " of UTF-8" : " of UTF-16");
        const int unit = testCase.m_encoding == ENC_UTF8 ? 1 : 2;
        const int capacity = testCase.m_bufferLength * (testCase.m_inChars ? unit : 1);
        // BUFFER_SIZE spare sentinel bytes sit past the capacity to catch any write beyond it.
        std::vector<char> buffer(capacity + BUFFER_SIZE, UNTOUCHED);
        int16_t length = -1;
        bool truncated = !testCase.m_truncated;
        // A zero length passes no buffer at all; the reported length is still what the largest
        // buffer would take, and nothing counts as cut.
        WStringHelper::CopyToBufferLen16(testCase.m_text, testCase.m_inChars,
                                         testCase.m_bufferLength == 0 ? nullptr : buffer.data(),
                                         testCase.m_bufferLength, &length, nullptr, &truncated,
                                         &Converter(testCase.m_encoding));
        EXPECT_EQ(testCase.m_length, length) << shown;
        EXPECT_EQ(testCase.m_truncated, truncated) << shown;
        EXPECT_EQ(std::string(BUFFER_SIZE, UNTOUCHED), std::string(buffer.data() + capacity, BUFFER_SIZE)) << shown;
        if (testCase.m_bufferLength == 32767)
        {
            // The largest buffer takes exactly as much as told, and its terminator.
            const int told = length * (testCase.m_inChars ? unit : 1);
            EXPECT_EQ(std::string(unit, '\0'), std::string(buffer.data() + told, unit)) << shown;
            // None of these texts contains a NUL unit, so a terminator anywhere before the
            // reported length would mean the copy stopped short of what it reported.
            EXPECT_EQ(std::string::npos, std::string(buffer.data(), told).find(std::string(unit, '\0'))) << shown;
        }
    }
}

TEST_F(WStringHelperTest, ANullBufferTakesNothingAndStillReportsTheLength)
{
    int16_t length = -1;
    bool truncated = true;
    // With no converter given, the copy uses the UTF-16 encoding set by the fixture, so "abcd"
    // reports 8 bytes, and nothing counts as cut when no buffer is given.
    WStringHelper::CopyToBufferLen16(u"abcd", false, nullptr, 2, &length, nullptr, &truncated);
    EXPECT_EQ(8, length);
    EXPECT_FALSE(truncated);
    // A negative length does not matter when there is no buffer.
    WStringHelper::CopyToBufferLen16(u"abcd", true, nullptr, -5, &length, nullptr, &truncated);
    EXPECT_EQ(4, length);
}

TEST_F(WStringHelperTest, NegativeLengthsAreRefusedAndAnOutputBufferIsNeverMeasured)
{
    // NUL_TERMINATED describes an input text; for an output buffer it is refused like any other
    // negative length.
    for (int32_t bufferLength : {-5, NUL_TERMINATED})
    {
        // A terminated text already in the buffer must not make it count as room.
        char16_t buffer[8] = {u'o', u'l', u'd', u'x', u'x', u'x', u'x', 0};
        try
        {
            // Either length throws before anything is written, so reaching the next line is a
            // failure; the check after the catch proves the old text is intact.
            WStringHelper::CopyToBuffer(u"new text", true, buffer, bufferLength, nullptr, nullptr);
            ADD_FAILURE() << bufferLength;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("HY090", std::string(GetSqlStateForDiagState(e.GetDiagState()).GetText()));
            EXPECT_EQ("InvalidStrOrBuffLen", e.GetMessageKey().GetAsUTF8());
        }
        EXPECT_EQ(std::u16string(u"oldxxxx"), std::u16string(buffer));
    }
}

TEST_F(WStringHelperTest, ACutTextWarnsTheDiagnosticsGiven)
{
    Orvik::Testing::FakeMessageSource messages;
    DiagManager diagnostics(&messages, u"", u"");
    char16_t buffer[4];
    // Four characters of room hold "abc" and its terminator, so nothing is posted; "abcd" would
    // need a fifth for the terminator and so posts the 01004 warning.
    WStringHelper::CopyToBuffer(u"abc", true, buffer, 4, &diagnostics, nullptr);
    EXPECT_EQ(0, diagnostics.GetRecordCount());
    WStringHelper::CopyToBuffer(u"abcd", true, buffer, 4, &diagnostics, nullptr);
    ASSERT_EQ(1, diagnostics.GetRecordCount());
    EXPECT_TRUE(diagnostics.HasWarning());
    EXPECT_TRUE(diagnostics.HasRecordWithState(SqlState("01004")));
}

} // namespace
