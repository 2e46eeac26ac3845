/*
 * Checks how a DSIMessageSource built over a temporary message directory turns a locale, a key and
 * a component ID into a native code and a text. The fixture writes the en-US ODBC and Pelta files
 * under the ERRORMESSAGESPATH setting, registers the Pelta file for component 117 and sets the
 * vendor name, so each test starts from the same files. The tests cover vendor and component
 * prefixes, fallback to en-US, caching by locale, parameter substitution with its logged warnings,
 * and how a message that cannot be loaded reaches the caller and the log. Load flattens each
 * lookup to "code|text", so one comparison checks both.
 */
#include "DSI/Client/DSIMessageFileReader.h"
#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIException.h"

#include "DriverSettings.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Orvik::DSI;
using Orvik::Support::orvik_wstring;
using Orvik::Testing::DriverSettings;
using Orvik::Testing::PublishedDriver;
using Orvik::Testing::TestDriver;
using Orvik::Testing::WriteTextFile;

namespace {

// Builds a package 1 file whose InvalidCursorState text is in_text, so the same layout can be
// written in English and in German; its second message, Value, has two markers for the
// substitution test.
std::string SdkFile(const char* in_text)
{
    return std::string(R"(<M><Package ID="1" DefaultComponent="ODBC">)"
                       R"(<Error Key="InvalidCursorState" NativeErrorCode="10">)") +
           in_text + R"(</Error><Error Key="Value" Params="2" NativeErrorCode="11">Value %1% is out of range %2%.</Error>)"
                     R"(</Package></M>)";
}

// Package 117 is the back end's component; its one message takes a single parameter, so lookups of
// it go through the overload with parameters.
const char* const PELTA_FILE = R"(<M><Package ID="117" DefaultComponent="Pelta">)"
                               R"(<Error Key="PeltaAPIErr" Params="1" NativeErrorCode="40">Server request failed: %1%</Error>)"
                               R"(</Package></M>)";

class MessageSourceTest : public ::testing::Test
{
protected:
    // The files are written before RegisterMessages, because a back end's file is read when it is
    // registered and must already be there.
    MessageSourceTest()
    {
        std::filesystem::create_directories(m_directory + "en-US");
        // Points message lookups at this fixture's own directory, so only files these tests write
        // are read.
        m_settings.Use(DriverSettings::Value("ERRORMESSAGESPATH", m_settings.Directory() / "messages"));
        WriteTextFile(m_directory + "en-US/ODBCMessages.xml", SdkFile("Invalid cursor state."));
        WriteTextFile(m_directory + "en-US/PeltaMessages.xml", PELTA_FILE);
        m_source.RegisterMessages("PeltaMessages", 117);
        m_source.SetVendorName(u"Pelta");
    }

    // "code|text" of one lookup, with parameters when any are given.
    std::string Load(const std::string& in_locale, const char16_t* in_key, int32_t in_componentId,
                     const std::vector<orvik_wstring>& in_parameters = {})
    {
        orvik_wstring text;
        uint32_t code = 0;
        // The two LoadMessage overloads are kept apart, so a lookup without parameters exercises
        // the overload that takes no parameter list.
        if (in_parameters.empty())
        {
            m_source.LoadMessage(in_locale, in_key, in_componentId, text, code);
        }
        else
        {
            m_source.LoadMessage(in_locale, in_key, in_componentId, in_parameters, text, code);
        }
        // The code is cast to signed so the not-found code prints as -1 rather than 4294967295.
        return std::to_string(static_cast<int32_t>(code)) + "|" + text.GetAsUTF8();
    }

    DriverSettings m_settings;
    // Declared after m_settings, which it reads while being initialized; reordering the members
    // would read m_settings before it is constructed.
    const std::string m_directory = m_settings.Directory() / "messages/";
    // true turns on the vendor prefix, as the comparison with a source made with false shows.
    DSIMessageSource m_source{ true };
};

} // namespace

TEST_F(MessageSourceTest, FoundTextsStartWithTheVendor)
{
    // With the vendor prefix the text reads [vendor][component from DefaultComponent] (native
    // code) text, and the code returned is that native code.
    EXPECT_EQ("10|[Pelta][ODBC] (10) Invalid cursor state.", Load("en-US", u"InvalidCursorState", 1));
    EXPECT_EQ("40|[Pelta][Pelta] (40) Server request failed: refused", Load("en-US", u"PeltaAPIErr", 117, { u"refused" }));
    EXPECT_EQ(10u, m_source.GetNativeErrorCode(u"InvalidCursorState", 1));

    // A source made with false leaves out the vendor bracket, and this three-argument overload
    // returns the text alone.
    DSIMessageSource plain(false);
    orvik_wstring text;
    plain.LoadMessage("en-US", u"InvalidCursorState", 1, text);
    EXPECT_EQ("[ODBC] (10) Invalid cursor state.", text.GetAsUTF8());
}

TEST_F(MessageSourceTest, FallbackTextsForUnknownComponentsKeysAndFiles)
{
    // Component 99 has no registered file, so the fallback names the ID and returns -1, whatever
    // the locale.
    EXPECT_EQ("-1|[DSI] Invalid source component ID: 99", Load("de-DE", u"InvalidCursorState", 99));
    EXPECT_EQ("-1|[DSI]: Error message not found: Missing", Load("en-US", u"Missing", 1));
    EXPECT_EQ("-1|[DSI]: Error message not found: Missing", Load("en-US", u"Missing", 1, { u"p" }))
        << "a fallback text is not substituted";
    // Component 4 is expected in SQLEngineMessages, which the fixture never writes, so the text
    // names the en-US path that could not be opened.
    EXPECT_EQ("-1|[DSI] The error message K could not be found in the en-US locale. Check that " + m_directory +
                  "en-US/SQLEngineMessages.xml exists.",
              Load("en-US", u"K", 4));
}

TEST_F(MessageSourceTest, EveryComponentFallsBackToEnUs)
{
    // de-DE has no directory at all, so component 1 is answered from the en-US file.
    EXPECT_EQ("10|[Pelta][ODBC] (10) Invalid cursor state.", Load("de-DE", u"InvalidCursorState", 1));
    // A locale without the back end's file still shows the back end's error.
    EXPECT_EQ("40|[Pelta][Pelta] (40) Server request failed: refused", Load("de-DE", u"PeltaAPIErr", 117, {u"refused"}));
    // A key missing from both locales gives the generic not-found text, not the missing-file one.
    EXPECT_EQ("-1|[DSI]: Error message not found: Missing", Load("de-DE", u"Missing", 117));

    // The en-US texts were cached under de-DE: a German file written now is not read for them.
    std::filesystem::create_directories(m_directory + "de-DE");
    WriteTextFile(m_directory + "de-DE/ODBCMessages.xml", SdkFile("Ungültiger Cursorstatus."));
    EXPECT_EQ("10|[Pelta][ODBC] (10) Invalid cursor state.", Load("de-DE", u"InvalidCursorState", 1));
    WriteTextFile(m_directory + "de-DE/PeltaMessages.xml",
                  R"(<M><Package ID="117"><Error Key="Other" NativeErrorCode="41">Anderer Fehler</Error></Package></M>)");
    // The German Pelta file now opens but lacks PeltaAPIErr, and the cached en-US text comes back
    // unsubstituted, with %1% still in it, because this call passes no parameters.
    EXPECT_EQ("40|[Pelta][Pelta] (40) Server request failed: %1%", Load("de-DE", u"PeltaAPIErr", 117));
    EXPECT_EQ("41|[Pelta](41) Anderer Fehler", Load("de-DE", u"Other", 117))
        << "the back end's file of the locale is tried again until it opens";
}

TEST_F(MessageSourceTest, AFileIsReadOnceAndAMissingMessageStaysMissing)
{
    EXPECT_EQ("10|[Pelta][ODBC] (10) Invalid cursor state.", Load("en-US", u"InvalidCursorState", 1));
    // The miss recorded here has to survive the rewrite below; reading the file a second time
    // would find Later.
    EXPECT_EQ("-1|[DSI]: Error message not found: Later", Load("en-US", u"Later", 1));
    // Rewritten in place once read: the texts stay those read.
    WriteTextFile(m_directory + "en-US/ODBCMessages.xml",
                  R"(<M><Package ID="1"><Error Key="InvalidCursorState" NativeErrorCode="12">changed</Error>)"
                  R"(<Error Key="Later" NativeErrorCode="13">now here</Error></Package></M>)");
    EXPECT_EQ("10|[Pelta][ODBC] (10) Invalid cursor state.", Load("en-US", u"InvalidCursorState", 1));
    EXPECT_EQ("-1|[DSI]: Error message not found: Later", Load("en-US", u"Later", 1));
}

// A text is found whatever happens to the files after the source was made, as when a failure
// leaves the process no descriptor to open one with: the files of en-US and of the driver's
// locale are read when the source is made, a back end's when it registers them.
TEST_F(MessageSourceTest, TheFilesAreReadWhenTheSourceIsMadeAndWhenTheyAreRegistered)
{
    // DriverLocale de-DE makes the source built below read the German ODBC file when it is made,
    // besides en-US.
    m_settings.Use(DriverSettings::Value("ERRORMESSAGESPATH", m_settings.Directory() / "messages") +
                   DriverSettings::Value("DriverLocale", "de-DE"));
    std::filesystem::create_directories(m_directory + "de-DE");
    WriteTextFile(m_directory + "de-DE/ODBCMessages.xml", SdkFile("Ungültiger Cursorstatus."));
    DSIMessageSource source(true);
    source.RegisterMessages("PeltaMessages", 117);
    // Removing the whole directory before any lookup shows that none of the lookups below needs
    // the disk.
    std::filesystem::remove_all(m_directory);

    orvik_wstring text;
    source.LoadMessage("de-DE", u"InvalidCursorState", 1, text);
    // The vendor reads [Orvik] here because SetVendorName was never called on this source.
    EXPECT_EQ("[Orvik][ODBC] (10) Ungültiger Cursorstatus.", text.GetAsUTF8());
    source.LoadMessage("en-US", u"InvalidCursorState", 1, text);
    EXPECT_EQ("[Orvik][ODBC] (10) Invalid cursor state.", text.GetAsUTF8());
    // de-DE has no Pelta file, so this answer comes from the en-US one read at registration.
    source.LoadMessage("de-DE", u"PeltaAPIErr", 117, { u"refused" }, text);
    EXPECT_EQ("[Orvik][Pelta] (40) Server request failed: refused", text.GetAsUTF8());
}

TEST_F(MessageSourceTest, ParametersReplaceTheirMarkersWithWarnings)
{
    TestDriver driver;
    // Publishing the driver routes the source's warnings into driver.m_log, where each case
    // compares them.
    PublishedDriver published(driver);
    const struct
    {
        const char16_t* m_text;
        const char16_t* m_parameter;
        const char* m_result;
        const char* m_warning;
    } cases[] = {
        { u"Value %1% is out of range %2%.", u"x", "Value x is out of range %2%.",
          "WARN  DSIMessageSource::GetParmeterizedMessage: The parameter with index = 1 is out of range in error "
          "message Value %1% is out of range %2%.\n." },
        { u"100% sure, %1%", u"y", "100% sure, y", nullptr },
        { u"%1% and %1%", u"z", "z and z",
          "WARN  DSIMessageSource::GetParmeterizedMessage: The parameter with index = 0 has been used multiple times "
          "in error                             message %1% and %1%\n." },
        { u"no markers", u"z", "no markers",
          "WARN  DSIMessageSource::GetParmeterizedMessage: The parameter with index = 0 has not been used in error "
          "message no markers\n." },
        { u"(9) 50%% off %0% %-3% %x%1%", u"w", "(9) 50%% off %0% %-3% %xw",
          "WARN  DSIMessageSource::GetParmeterizedMessage: The parameter with index = -4 is out of range in error "
          "message (9)\n." },
    };
    // Markers are one-based in the text and zero-based in the warnings: one parameter against %2%
    // is reported as index 1, and %-3% as index -4; a lone % or %% is left as it is.
    for (const auto& c : cases)
    {
        // Cleared per case so each case compares only the warnings of its own call.
        driver.m_log.m_entries.clear();
        EXPECT_EQ(c.m_result, m_source.GetParmeterizedMessage(c.m_text, { c.m_parameter }).GetAsUTF8());
        const std::vector<std::string> expected =
            c.m_warning == nullptr ? std::vector<std::string>{} : std::vector<std::string>{ c.m_warning };
        EXPECT_EQ(expected, driver.m_log.m_entries) << c.m_result;
    }
    // Through LoadMessage, two parameters fill both markers of the Value message in order.
    EXPECT_EQ("11|[Pelta][ODBC] (11) Value 7 is out of range 1..5.", Load("en-US", u"Value", 1, { u"7", u"1..5" }));
}

TEST_F(MessageSourceTest, AFileErrorIsLoggedAndRaisedAgain)
{
    TestDriver driver;
    PublishedDriver published(driver);
    // NativeErrorCode "x" cannot be read as a number, so the lookup fails inside the file rather
    // than reporting not found.
    WriteTextFile(m_directory + "en-US/ODBCMessages.xml",
                  R"(<M><Package ID="2"><Error Key="K" NativeErrorCode="x">t</Error></Package></M>)");
    orvik_wstring text;
    uint32_t code = 0;
    // The overload with parameters is used so the log line shows how arguments are written:
    // comma-separated inside brackets.
    EXPECT_THROW(m_source.LoadMessage("en-US", u"K", 2, { u"a", u"b" }, text, code), Orvik::Support::ErrorException);
    // The error is logged first and then rethrown to the caller, so both the log entry and the
    // exception are checked.
    EXPECT_EQ(std::vector<std::string>{ "ERROR DSIMessageSource::LoadMessage: Error occurred while attempting to "
                                        "load message with key 'K' and arguments [a, b] for locale 'en-US' in "
                                        "component 2." },
              driver.m_log.m_entries);
}

TEST_F(MessageSourceTest, TheLogWritesAnExceptionWithItsTextInTheLogLocale)
{
    TestDriver driver;
    driver.GetMessageSource()->SetVendorName(u"Pelta");
    PublishedDriver published(driver);
    // The log's locale picks the locale of the text; de-DE has no files, so the en-US texts are
    // used.
    driver.m_log.SetLocale("de-DE");
    // A DSIException built from a key alone is looked up in component 2, where InvalidCursorState
    // does not exist.
    driver.m_log.LogErrorException("Orvik::DSI", "C", "M", DSIException(u"InvalidCursorState"));
    // Component 1 has the message but it has no marker, so the unused parameter adds a warning
    // entry before the error entry.
    driver.m_log.LogErrorException("Orvik::DSI", "C", "M",
                                   Orvik::Support::ErrorException(Orvik::Support::DIAG_GENERAL_ERROR, 1,
                                                                  u"InvalidCursorState", { u"unused" }, -1, -1));
    // One entry for the first exception and two for the second.
    ASSERT_EQ(3u, driver.m_log.m_entries.size());
    EXPECT_EQ("ERROR C::M: [DSI]: Error message not found: InvalidCursorState", driver.m_log.m_entries[0])
        << "component 2 has no such message";
    EXPECT_EQ("WARN  DSIMessageSource::GetParmeterizedMessage: The parameter with index = 0 has not been used in "
              "error message [Pelta][ODBC] (10)\n.",
              driver.m_log.m_entries[1]);
    EXPECT_EQ("ERROR C::M: [Pelta][ODBC] (10) Invalid cursor state.", driver.m_log.m_entries[2]);
}

TEST_F(MessageSourceTest, AMessageThatCannotBeMadeIsLoggedByItsDescription)
{
    // Written before the driver is made, since the driver's source reads the en-US files when it
    // is made.
    WriteTextFile(m_directory + "en-US/ODBCMessages.xml",
                  R"(<M><Package ID="2"><Error Key="K" NativeErrorCode="x">t</Error></Package></M>)");
    TestDriver driver;
    PublishedDriver published(driver);
    // Logging must not throw even though the message text cannot be built from the file.
    EXPECT_NO_THROW(driver.m_log.LogErrorException("Orvik::DSI", "C", "M", DSIException(u"K")));
    ASSERT_FALSE(driver.m_log.m_entries.empty());
    // When no text can be made, the entry falls back to the exception's key, component, row,
    // column and diagnostic state.
    EXPECT_EQ("ERROR C::M: Unformatted ErrorException: {MessageKey=\"K\" ComponentID=2' RowNumber=UNKNOWN "
              "ColumnNumber=UNKNOWN DiagState=63}",
              driver.m_log.m_entries.back());
}
