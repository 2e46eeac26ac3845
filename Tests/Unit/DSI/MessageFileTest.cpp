/*
 * Tests DSIMessageFileReader, which finds one message by key inside one package of an XML message
 * file, and DSIMessageCache, which holds texts by locale, key and component. Each test points
 * ERRORMESSAGESPATH at its own directory, writes files there, makes a reader for a file name and a
 * locale, and checks the code, the text and whether the file opened. The cases cover the component
 * and native-code prefix, which file serves a locale, when the file is read and when it is parsed,
 * and which errors malformed numbers or XML raise. Read and RaisedKey flatten each lookup into one
 * comparable string.
 */
#include "DSI/Client/DSIMessageCache.h"
#include "DSI/Client/DSIMessageFileReader.h"
#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIException.h"
#include "Support/ErrorException.h"

#include "DriverSettings.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

using namespace Orvik::DSI;
using Orvik::Support::ErrorException;
using Orvik::Support::orvik_wstring;
using Orvik::Testing::DriverSettings;
using Orvik::Testing::PublishedDriver;
using Orvik::Testing::TestDriver;
using Orvik::Testing::WriteTextFile;

namespace {

// Each message of package 2 exercises one rule: an empty or its own Component attribute, a
// multi-line text, a nested element, a repeated key, a missing native code, a parameterized text
// and non-ASCII text.
const char* const ODBC_FILE = R"(<?xml version="1.0" encoding="UTF-8"?>
<Messages>
  <Package ID="1" DefaultComponent="ODBC">
    <Error Key="InvalidCursorState" Params="0" NativeErrorCode="10">Invalid cursor state.</Error>
  </Package>
  <Package ID="2" DefaultComponent="DSI">
    <Error Key="FuncNotSupported" NativeErrorCode="20">Optional feature not supported.</Error>
    <Error Key="NoComponent" Component="" NativeErrorCode="21">Without a component.</Error>
    <Error Key="OwnComponent" Component="Engine" NativeErrorCode="22">With its own component.</Error>
    <Error Key="TwoLines" NativeErrorCode="23">First line
second line</Error>
    <Error Key="Nested" NativeErrorCode="24">Before <b>bold</b> after</Error>
    <Error Key="Twice" NativeErrorCode="25">First one.</Error>
    <Error Key="Twice" NativeErrorCode="26">Second one.</Error>
    <Error Key="NoCode">Has no native code.</Error>
    <Error Key="Value" Params="2" NativeErrorCode="27">Value %1% is out of range %2%.</Error>
    <Error Key="Unicode" NativeErrorCode="28">Grüße – 完了</Error>
  </Package>
</Messages>
)";

// Reads one message as "code|text" (code -1 when not found), noting when the file could not
// be opened.
std::string Read(DSIMessageFileReader& io_reader, const char16_t* in_key, int32_t in_componentId,
                 const std::string& in_locale = "en-US")
{
    orvik_wstring text;
    uint32_t code = 0;
    // Lookup returns false when the file could not be opened; the message text is filled in either
    // way, and the signed cast shows not-found as -1.
    const bool opened = io_reader.Lookup(in_locale, in_key, in_componentId, text, code);
    return (opened ? "" : "unopened|") + std::to_string(static_cast<int32_t>(code)) + "|" + text.GetAsUTF8();
}

// The key of the error a lookup raises, or "none".
std::string RaisedKey(DSIMessageFileReader& io_reader, const char16_t* in_key, int32_t in_componentId)
{
    // Only ErrorException is caught; any other exception leaves the test as a failure.
    try
    {
        Read(io_reader, in_key, in_componentId);
        return "none";
    }
    catch (const ErrorException& error)
    {
        return error.GetMessageKey().GetAsUTF8();
    }
}

// A message directory of its own, named by the ERRORMESSAGESPATH setting.
class MessageFileTest : public ::testing::Test
{
protected:
    MessageFileTest()
    {
        std::filesystem::create_directories(m_directory + "en-US");
        // Set after the directory exists, so every reader made in a test looks under this
        // fixture's directory.
        m_settings.Use(DriverSettings::Value("ERRORMESSAGESPATH", m_settings.Directory() / "messages"));
    }

    void WriteMessages(const std::string& in_relativePath, const std::string& in_text)
    {
        WriteTextFile(m_directory + in_relativePath, in_text);
    }

    DriverSettings m_settings;
    // Declared after m_settings, which it reads while being initialized.
    const std::string m_directory = m_settings.Directory() / "messages/";
};

} // namespace

TEST_F(MessageFileTest, TextsCarryTheirComponentAndNativeCode)
{
    WriteMessages("en-US/ODBCMessages.xml", ODBC_FILE);
    // The last argument turns on the component bracket; the reader made with false below drops it
    // and keeps the code.
    DSIMessageFileReader reader("ODBCMessages", "en-US", true);
    EXPECT_EQ("10|[ODBC] (10) Invalid cursor state.", Read(reader, u"InvalidCursorState", 1));
    EXPECT_EQ("20|[DSI] (20) Optional feature not supported.", Read(reader, u"FuncNotSupported", 2));
    // An empty Component attribute removes the bracket entirely instead of falling back to the
    // package default.
    EXPECT_EQ("21|(21) Without a component.", Read(reader, u"NoComponent", 2));
    EXPECT_EQ("22|[Engine] (22) With its own component.", Read(reader, u"OwnComponent", 2));
    EXPECT_EQ("23|[DSI] (23) First line\nsecond line", Read(reader, u"TwoLines", 2));
    EXPECT_EQ("24|[DSI] (24) Before bold", Read(reader, u"Nested", 2)) << "a nested element ends the text";
    // Of two messages with the same key, the first in the file wins.
    EXPECT_EQ("25|[DSI] (25) First one.", Read(reader, u"Twice", 2));
    EXPECT_EQ("28|[DSI] (28) Grüße – 完了", Read(reader, u"Unicode", 2));
    // A message without NativeErrorCode is treated as not found, not as code 0.
    EXPECT_EQ("-1|[DSI]: Error message not found: NoCode", Read(reader, u"NoCode", 2));
    // Keys are compared case-sensitively.
    EXPECT_EQ("-1|[DSI]: Error message not found: invalidcursorstate", Read(reader, u"invalidcursorstate", 1));
    // Package 1 is not package 2: its messages stay unseen from component 2.
    EXPECT_EQ("-1|[DSI]: Error message not found: InvalidCursorState", Read(reader, u"InvalidCursorState", 2));

    DSIMessageFileReader plain("ODBCMessages", "en-US", false);
    EXPECT_EQ("20|(20) Optional feature not supported.", Read(plain, u"FuncNotSupported", 2));
}

TEST_F(MessageFileTest, TheDefaultComponentIsThatOfTheSelectedPackage)
{
    WriteMessages("en-US/PeltaMessages.xml", R"(<M>
      <Package ID="116" DefaultComponent="First"><Error Key="K" NativeErrorCode="1">in first</Error></Package>
      <Package ID="117" DefaultComponent="Second"><Error Key="L" NativeErrorCode="2">in second</Error></Package>
    </M>)");
    DSIMessageFileReader reader("PeltaMessages", "en-US", true);
    // The bracket takes DefaultComponent from package 117, the one searched, and K, which sits
    // only in package 116, stays unfound.
    EXPECT_EQ("2|[Second] (2) in second", Read(reader, u"L", 117));
    EXPECT_EQ("-1|[DSI]: Error message not found: K", Read(reader, u"K", 117));
}

TEST_F(MessageFileTest, TheLocaleSubdirectoryComesFirstThenTheLocaleSuffix)
{
    // The reader belongs to de-DE but is asked for fr-FR: the text names the locale asked for and
    // the de-DE path tried.
    DSIMessageFileReader reader("PeltaMessages", "de-DE", true);
    EXPECT_EQ("unopened|-1|[DSI] The error message K could not be found in the fr-FR locale. Check that " +
                  m_directory + "de-DE/PeltaMessages.xml exists.",
              Read(reader, u"K", 117, "fr-FR"));

    // A file named with the locale as a suffix, in the message directory itself, is the second
    // place looked in.
    WriteMessages("PeltaMessages_de-DE.xml",
                  R"(<M><Package ID="117"><Error Key="K" NativeErrorCode="7">suffix</Error></Package></M>)");
    EXPECT_EQ("7|(7) suffix", Read(reader, u"K", 117)) << "a failed open is tried again";

    std::filesystem::create_directories(m_directory + "de-DE");
    WriteMessages("de-DE/PeltaMessages.xml",
                  R"(<M><Package ID="117"><Error Key="K" NativeErrorCode="8">subdirectory</Error></Package></M>)");
    // A fresh reader is needed because the first one already opened the suffix file; with both
    // present, the subdirectory file wins.
    DSIMessageFileReader fresh("PeltaMessages", "de-DE", true);
    EXPECT_EQ("8|(8) subdirectory", Read(fresh, u"K", 117));
}

TEST_F(MessageFileTest, TheFileIsReadWhenTheReaderIsMadeAndParsedFromItsStartEachTime)
{
    WriteMessages("en-US/ODBCMessages.xml", ODBC_FILE);
    DSIMessageFileReader reader("ODBCMessages", "en-US", true);
    // Removed right after the reader is made, so the lookups below rely on the content read at
    // construction.
    std::filesystem::remove(m_directory + "en-US/ODBCMessages.xml");
    EXPECT_EQ("25|[DSI] (25) First one.", Read(reader, u"Twice", 2));
    // Package 1 comes before package 2 in the file, so finding it after the Twice lookup shows
    // each lookup parses from the start.
    EXPECT_EQ("10|[ODBC] (10) Invalid cursor state.", Read(reader, u"InvalidCursorState", 1));
}

TEST_F(MessageFileTest, AFileThatIsThereButCannotBeReadSaysWhyAndNotThatItIsMissing)
{
    // A directory in the file's place makes opening fail with EISDIR, which the text reports
    // instead of calling the file missing.
    std::filesystem::create_directories(m_directory + "en-US/ODBCMessages.xml");
    DSIMessageFileReader reader("ODBCMessages", "en-US", true);
    EXPECT_EQ("unopened|-1|[DSI] The error message K could not be read in the en-US locale from " + m_directory +
                  "en-US/ODBCMessages.xml: " + std::strerror(EISDIR),
              Read(reader, u"K", 2));
}

TEST_F(MessageFileTest, MalformedNumbersRaiseTheNumberConversionError)
{
    // Numbers are checked only on the way to the wanted message: a bad package ID before it
    // counts, but a bad code in another message or a package after it does not. 99999999999 is
    // larger than 4294967295, the unsigned 32-bit maximum.
    const struct
    {
        const char* m_file;
        const char* m_key;
    } cases[] = {
        { R"(<M><Package ID="2"><Error Key="K" NativeErrorCode="12x">t</Error></Package></M>)", "StrToNumConvFailed" },
        { R"(<M><Package ID="2"><Error Key="K" NativeErrorCode="99999999999">t</Error></Package></M>)",
          "StrToNumConvFailedOverflow" },
        { R"(<M><Package ID="2"><Error Key="K" Params="-1" NativeErrorCode="1">t</Error></Package></M>)",
          "StrToNumConvFailedUnsigned" },
        { R"(<M><Package ID="two"/><Package ID="2"><Error Key="K" NativeErrorCode="1">t</Error></Package></M>)",
          "StrToNumConvFailed" },
        // Numbers after the selected package or in other messages are never read.
        { R"(<M><Package ID="2"><Error Key="J" NativeErrorCode="x"/><Error Key="K" NativeErrorCode="1">t</Error></Package><Package ID="y"/></M>)",
          "none" },
    };
    for (const auto& c : cases)
    {
        WriteMessages("en-US/ODBCMessages.xml", c.m_file);
        // A new reader per case, since a reader keeps what it read when made.
        DSIMessageFileReader reader("ODBCMessages", "en-US", true);
        EXPECT_EQ(c.m_key, RaisedKey(reader, u"K", 2)) << c.m_file;
    }
}

TEST_F(MessageFileTest, AParseErrorGivesItsTextOnlyInsideTheMessage)
{
    WriteMessages("en-US/ODBCMessages.xml", "<M><Package ID=\"2\">\n<Error Key=\"K\" NativeErrorCode=\"5\">broken <\n");
    DSIMessageFileReader broken("ODBCMessages", "en-US", true);
    EXPECT_EQ("5|[DSI] Parsing error occurred at line 2 of file '" + m_directory +
                  "ODBCMessages' while looking for message with ID 'K': not well-formed (invalid token)",
              Read(broken, u"K", 2));

    WriteMessages("en-US/PeltaMessages.xml", "<M><Package ID=\"117\"><<<");
    DSIMessageFileReader before("PeltaMessages", "en-US", true);
    // A parse error before K is reached gives only the plain not-found text.
    EXPECT_EQ("-1|[DSI]: Error message not found: K", Read(before, u"K", 117));

    // Whatever follows a complete message is never parsed.
    WriteMessages("en-US/SQLEngineMessages.xml", "<M><Package ID=\"4\"><Error Key=\"K\" NativeErrorCode=\"3\">ok</Error><<<");
    DSIMessageFileReader after("SQLEngineMessages", "en-US", true);
    EXPECT_EQ("3|(3) ok", Read(after, u"K", 4));
}

TEST_F(MessageFileTest, AMessageEndingPastTheFirstChunkIsWhole)
{
    const std::string filler(20000, 'x');
    // 20000-character fillers both before the message and inside its text put the message's end
    // deep into the file; the whole filler must come back, not only a first part of it.
    WriteMessages("en-US/ODBCMessages.xml", "<M><!-- " + filler + " --><Package ID=\"2\"><Error Key=\"K\" NativeErrorCode=\"9\">" +
                                                 filler + "</Error></Package></M>");
    DSIMessageFileReader reader("ODBCMessages", "en-US", true);
    EXPECT_EQ("9|(9) " + filler, Read(reader, u"K", 2));
}

TEST(MessageCacheTest, TheFirstEntryStays)
{
    DSIMessageCache cache;
    orvik_wstring text(u"untouched");
    uint32_t code = 77;
    // A miss leaves the output text and code as they were.
    EXPECT_FALSE(cache.Lookup("en-US", u"K", 2, text, code));
    EXPECT_EQ("untouched", text.GetAsUTF8());
    EXPECT_EQ(77u, code);

    cache.Insert("en-US", u"K", 2, u"first", 1);
    // A second insert under the same locale, key and component is ignored.
    cache.Insert("en-US", u"K", 2, u"second", 2);
    cache.Insert("de-DE", u"K", 2, u"German", 3);
    ASSERT_TRUE(cache.Lookup("en-US", u"K", 2, text, code));
    EXPECT_EQ("first", text.GetAsUTF8());
    EXPECT_EQ(1u, code);
    // The component and the exact case of the key are both part of the cache key.
    EXPECT_FALSE(cache.Lookup("en-US", u"K", 3, text, code));
    EXPECT_FALSE(cache.Lookup("en-US", u"k", 2, text, code));
    ASSERT_TRUE(cache.Lookup("de-DE", u"K", 2, text, code));
    EXPECT_EQ("German", text.GetAsUTF8());
}
