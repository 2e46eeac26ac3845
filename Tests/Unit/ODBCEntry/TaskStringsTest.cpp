/*
 * Tests the buffers a task keeps in place of the application's strings. Capture rewrites the
 * caller's pointer in place, either to the task's own copy or left untouched, so that a call
 * running later works on memory the task owns. An input is copied with a terminator, unless its
 * length is negative but not SQL_NTS. An output is redirected only for a non-null buffer with
 * room, and CopyTo later moves the text into the collecting buffer, returning true only when it
 * had to cut the text to fit a buffer smaller than the captured one.
 */
#include "ODBC/Tasks/OwnedInputString.h"
#include "ODBC/Tasks/OwnedOutputString.h"
#include "Support/EncodingType.h"
#include "Support/orvik_wstring.h"

#include "EntryTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Orvik::ODBC;
using namespace Orvik::Support;

namespace {

class TaskStringsTest : public Orvik::Testing::EntryTest
{
};

std::string Show(const SQLWCHAR* in_text, int32_t in_length)
{
    // A null pointer prints as "<null>"; SQL_NTS as a length reads up to the terminator.
    if (in_text == nullptr)
    {
        return "<null>";
    }
    return orvik_wstring(reinterpret_cast<const char16_t*>(in_text), in_length).GetAsUTF8();
}

TEST_F(TaskStringsTest, AnInputReachesTheCallAsATerminatedCopyWithItsLength)
{
    std::u16string application = u"select 1";
    const struct
    {
        SQLWCHAR* m_text;
        SQLSMALLINT m_length;
        std::string m_expected;
    } cases[] = {
        { Orvik::Testing::Wide(application.c_str()), SQL_NTS, "copy select 1 -3" },
        { Orvik::Testing::Wide(application.c_str()), 6, "copy select -> select 6" },
        { Orvik::Testing::Wide(application.c_str()), 0, "copy  ->  0" },
        // Left for the call to judge, as on the application's thread.
        { nullptr, 5, "<null> 5" },
        { Orvik::Testing::Wide(application.c_str()), -7, "application select 1 -7" },
    };
    for (const auto& c : cases)
    {
        OwnedInputString<SQLWCHAR> owned;
        SQLWCHAR* text = c.m_text;
        owned.Capture(text, c.m_length);
        // The pointer after Capture tells whether a copy was made: unchanged means the
        // application's buffer, null stays null.
        std::string shown = text == nullptr ? "" : text == c.m_text ? "application " : "copy ";
        if (text != c.m_text && c.m_length >= 0)
        {
            // The copy is terminated right after the given length.
            shown += Show(text, c.m_length) + " -> ";
        }
        EXPECT_EQ(c.m_expected, shown + Show(text, SQL_NTS) + " " + std::to_string(c.m_length));
    }
    // The call never reads the application's buffer afterwards.
    OwnedInputString<SQLWCHAR> owned;
    SQLWCHAR* text = Orvik::Testing::Wide(application.c_str());
    owned.Capture(text, SQL_NTS);
    // Rewriting the application's string after Capture does not reach the copy.
    application.assign(u"changed!");
    EXPECT_EQ("select 1", Show(text, SQL_NTS));
}

TEST_F(TaskStringsTest, AnAnsiInputIsCopiedAsItsBytes)
{
    // The ANSI encoding is set to UTF-8 so the narrow text below is bytes of that encoding.
    orvik_wstring::InitializeAnsiEncoding(ENC_UTF8);
    std::string application = "caf\xC3\xA9 and more";
    const struct
    {
        SQLINTEGER m_length;
        std::string m_expected;
    } cases[] = {
        { SQL_NTS, "caf\xC3\xA9 and more" },
        // The bytes as given, even a character's first byte alone: converting is the call's.
        { 4, "caf\xC3" },
        { 0, "" },
    };
    for (const auto& c : cases)
    {
        OwnedInputString<SQLCHAR> owned;
        SQLCHAR* text = Orvik::Testing::Narrow(application.c_str());
        owned.Capture(text, c.m_length);
        // Every case gets a copy, even the empty one.
        EXPECT_NE(Orvik::Testing::Narrow(application.c_str()), text);
        EXPECT_EQ(c.m_expected, std::string(reinterpret_cast<char*>(text))) << c.m_length;
    }
}

TEST_F(TaskStringsTest, ATextTooLongForA16BitLengthStaysTerminated)
{
    // 40000 characters exceed what a SQLSMALLINT length can hold (at most 32767).
    const std::u16string application(40000, u'x');
    OwnedInputString<SQLWCHAR> owned;
    SQLWCHAR* text = Orvik::Testing::Wide(application.c_str());
    owned.Capture(text, SQLSMALLINT{SQL_NTS});
    EXPECT_NE(Orvik::Testing::Wide(application.c_str()), text);
    // The full 40000 characters are copied with their terminator, despite the 16-bit length type.
    EXPECT_EQ(40000, orvik_wstring(reinterpret_cast<const char16_t*>(text)).GetLength());
}

TEST_F(TaskStringsTest, AnOutputIsRedirectedOnlyForABufferWithRoom)
{
    SQLWCHAR application[8];
    const struct
    {
        SQLWCHAR* m_buffer;
        SQLSMALLINT m_length;
        bool m_isRedirected;
    } cases[] = {
        { application, 8, true },
        { application, 0, false },
        { nullptr, 8, false },
    };
    for (const auto& c : cases)
    {
        OwnedOutputString<SQLWCHAR> owned;
        SQLWCHAR* buffer = c.m_buffer;
        owned.Capture(buffer, c.m_length, false);
        EXPECT_EQ(c.m_isRedirected, buffer != c.m_buffer) << c.m_length;
        if (c.m_isRedirected)
        {
            // Nothing written yet reads as an empty text.
            EXPECT_EQ(0, buffer[0]);
        }
    }
}

TEST_F(TaskStringsTest, ACollectedOutputWarnsOnlyWhenCutToASmallerBuffer)
{
    const struct
    {
        SQLSMALLINT m_collectingLength;
        bool m_hasBuffer;
        std::string m_expected;
    } cases[] = {
        { 200, true, "abcdefghijklmnopqrst" },
        { 10, true, "abcdefghi warn" },
        { 0, false, "<null>" },
    };
    for (const auto& c : cases)
    {
        OwnedOutputString<SQLWCHAR> owned;
        SQLWCHAR application[100];
        SQLWCHAR* buffer = application;
        owned.Capture(buffer, 100, false);
        // 42 bytes are 21 UTF-16 units: the 20 letters and the terminator.
        std::memcpy(buffer, u"abcdefghijklmnopqrst", 42);
        SQLWCHAR collecting[200] = {};
        // 20 is the text's length: a 200-unit buffer takes it all, a 10-unit one gets 9 letters
        // and a terminator and warns, and a null buffer gets nothing and does not warn.
        const bool warns = owned.CopyTo(c.m_hasBuffer ? collecting : nullptr, c.m_collectingLength, 20);
        EXPECT_EQ(c.m_expected, Show(c.m_hasBuffer ? collecting : nullptr, SQL_NTS) + (warns ? " warn" : ""));
    }
    // A text the call had to cut into the task's own buffer it reported itself.
    OwnedOutputString<SQLWCHAR> owned;
    SQLWCHAR application[5];
    SQLWCHAR* buffer = application;
    owned.Capture(buffer, 5, false);
    // 10 bytes are "abcd" and the terminator, which fill the captured 5-unit buffer.
    std::memcpy(buffer, u"abcd", 10);
    SQLWCHAR collecting[5] = {};
    // The collecting buffer is as large as the captured one, so there is no warning despite a
    // length of 20.
    EXPECT_FALSE(owned.CopyTo(collecting, 5, 20));
    EXPECT_EQ("abcd", Show(collecting, SQL_NTS));
}

} // namespace
