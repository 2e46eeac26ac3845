/*
 * Tests the setting reader and the registry reader against registry files kept in a private
 * temporary directory. The fixture points the two registry root variables at user.reg and
 * machine.reg and removes the ANSI encoding variable. Reload then builds a reader that has loaded
 * nothing, by calling Shutdown, Initialize and SetBrandingName in that order. Each test writes key
 * text and reloads, so that the next lookup reads it. The tests check defaults, precedence between
 * the keys, name matching, error keys, descriptor exhaustion, a Turkish default locale and
 * concurrent lookups.
 */
#include "Support/OrvikSettingReader.h"
#include "Support/Platform.h"
#include "Support/ProductException.h"
#include "Support/RegistryReader.h"
#include "Support/StartupInitException.h"

#include "Common/DescriptorsTaken.h"
#include "Common/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace Orvik::Support;
using Orvik::Testing::DescriptorsTaken;
using Orvik::Testing::RunInChild;
using Orvik::Testing::ScopedEnvironment;
using Orvik::Testing::TemporaryDirectory;
using Orvik::Testing::WriteTextFile;

namespace {

// Heading that WriteUser and WriteMachine put before the values; it names the branded key that the
// reader looks up.
const char* const DRIVER_KEY = "[SOFTWARE\\Pelta\\Driver]\n";

// Tests compare this UTF-8 message key against fixed keys such as "RegKeyNotFound".
std::string KeyMessage(const ErrorException& in_exception)
{
    return in_exception.GetMessageKey().GetAsUTF8();
}

// Both registry roots in a private directory, with a fresh reader for the key that the
// driver reads (created as the module does: vendor "Orvik", then branded "Pelta").
class Settings : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the environment variables already point at the
    // temporary files when the first reader is created.
    Settings() { Reload(); }
    // The destructor body runs before the ScopedEnvironment members are destroyed, so the reader
    // is shut down while the variables still point at the test files.
    ~Settings() override { OrvikSettingReader::Shutdown(); }

    void Reload()
    {
        // Shutdown comes first so that Initialize starts from an empty reader; a later lookup then
        // reads the files again.
        OrvikSettingReader::Shutdown();
        OrvikSettingReader::Initialize(orvik_wstring(u"Orvik"), orvik_wstring(u"Driver"));
        // The branding name, not the vendor passed to Initialize, picks the key: without this call
        // the reader uses the Orvik key, as the vendor test shows.
        OrvikSettingReader::SetBrandingName(orvik_wstring(u"Pelta"));
    }

    // Each call rewrites the whole file, so earlier values do not survive.
    void WriteUser(const std::string& in_values) { WriteTextFile(m_user, DRIVER_KEY + in_values); }
    void WriteMachine(const std::string& in_values) { WriteTextFile(m_machine, DRIVER_KEY + in_values); }

    /// Writes the user key and reloads, for one setting value per case.
    void UseUserValues(const std::string& in_values)
    {
        WriteUser(in_values);
        Reload();
    }

    // Declared first because members are initialized in declaration order, and m_user and
    // m_machine are built from its path.
    TemporaryDirectory m_directory;
    std::string m_user = m_directory / "user.reg";
    std::string m_machine = m_directory / "machine.reg";
    ScopedEnvironment m_userVariable{ "PELTA_REGISTRY_HKCU", m_user };
    ScopedEnvironment m_machineVariable{ "PELTA_REGISTRY_HKLM", m_machine };
    // With std::nullopt the variable is absent, so GetAppCharEncoding falls back to the
    // ANSIENCODING setting unless a test sets the variable.
    ScopedEnvironment m_ansiVariable{ "ORVIK_APP_ANSI_ENCODING", std::nullopt };
};

} // namespace

// With neither file present, each lookup gives its default; the error messages path is the module
// directory passed in.
TEST_F(Settings, DefaultsWithoutAnyRegistryFile)
{
    EXPECT_EQ("./", OrvikSettingReader::GetLogPath());
    EXPECT_EQ("en-US", OrvikSettingReader::GetDriverLocale());
    EXPECT_EQ(ENC_UTF16_LE, OrvikSettingReader::GetDriverManagerEncoding());
    EXPECT_EQ(ENC_NONE, OrvikSettingReader::GetAppCharEncoding());
    EXPECT_FALSE(OrvikSettingReader::IsTraceToStdErr());
    EXPECT_EQ("/opt/d/", OrvikSettingReader::GetErrorMessagesPath("/opt/d/"));
    EXPECT_EQ("", OrvikSettingReader::GetLogLevel());
    EXPECT_EQ("", OrvikSettingReader::GetSetting("LogFileSize"));
}

TEST_F(Settings, EncodingLookupsWriteTheStartupTrace)
{
    // Tracing is switched off again before the checks, so later tests run with it off.
    Orvik::Platform::SetTraceEnabled(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ENC_UTF16_LE, OrvikSettingReader::GetDriverManagerEncoding());
    EXPECT_EQ(ENC_NONE, OrvikSettingReader::GetAppCharEncoding());
    const std::string trace = testing::internal::GetCapturedStderr();
    Orvik::Platform::SetTraceEnabled(false);
    // Only the driver manager lookup notes its fallback; the application lookup logs nothing but
    // its own name.
    EXPECT_EQ("OrvikSettingReader::GetDriverManagerEncoding()\n"
              "DriverManagerEncoding setting not loaded, using default: UTF-16_LE.\n"
              "OrvikSettingReader::GetAppCharEncoding()\n",
              trace);
}

TEST_F(Settings, TheUserKeyHidesTheMachineKeyWhole)
{
    WriteMachine("\"LogLevel\"=\"3\"\n\"LogPath\"=\"/machine\"\n");
    WriteTextFile(m_user, "[SOFTWARE\\Pelta\\Other]\n\"LogLevel\"=\"6\"\n");
    // The user file holds only an Other key, so the machine value 3 is used.
    EXPECT_EQ("3", OrvikSettingReader::GetLogLevel()) << "a user file without the key hides nothing";

    // Once the user file has the Driver key, its values alone count: the machine LogPath is
    // ignored, and the path falls back to "./".
    UseUserValues("\"LogLevel\"=\"5\"\n");
    EXPECT_EQ("5", OrvikSettingReader::GetLogLevel());
    EXPECT_EQ("./", OrvikSettingReader::GetLogPath());
}

TEST_F(Settings, ValuesOfEveryTypeAndNamesInAnyCase)
{
    // dword and qword values read as decimal text, e.g. qword 0x100000000 gives "4294967296";
    // hex(2) values are not read, and names match in any case.
    UseUserValues("\"loglevel\"=dword:00000004\n"
                  "\"LOGFILESIZE\"=qword:0000000100000000\n"
                  "\"LogNamespace\"=hex(2):41,00,00,00\n"
                  "\"logfilecount\"=\"7\"\n"
                  "\"MemoryManagerStrategy\"=\"1\"\n"
                  "\"MemoryManagerMemoryLimit\"=\"512\"\n"
                  "\"MemoryManagerThresholdPercent\"=\"90\"\n"
                  "\"LogPath\"=\"/var/log/pelta\"\n");
    EXPECT_EQ("4", OrvikSettingReader::GetLogLevel());
    EXPECT_EQ("4294967296", OrvikSettingReader::GetLogFileSize());
    EXPECT_EQ("", OrvikSettingReader::GetLogNamespace()) << "other value types are not read";
    EXPECT_EQ("7", OrvikSettingReader::GetLogFileCount());
    EXPECT_EQ("1", OrvikSettingReader::GetMemoryManagerStrategy());
    EXPECT_EQ("512", OrvikSettingReader::GetMemoryManagerMemoryLimit());
    EXPECT_EQ("90", OrvikSettingReader::GetMemoryManagerThresholdPercent());
    // A trailing slash is added to the path.
    EXPECT_EQ("/var/log/pelta/", OrvikSettingReader::GetLogPath());
}

TEST_F(Settings, TheKeyIsTheBrandedOneWhateverTheVendorItWasCreatedWith)
{
    // While the branding name is Pelta, the Orvik key is not read; after a fresh Initialize
    // without SetBrandingName, the same file gives "1".
    WriteTextFile(m_user, "[SOFTWARE\\Orvik\\Driver]\n\"LogLevel\"=\"1\"\n");
    EXPECT_EQ("", OrvikSettingReader::GetLogLevel());
    OrvikSettingReader::Shutdown();
    OrvikSettingReader::Initialize(orvik_wstring(u"Orvik"), orvik_wstring(u"Driver"));
    EXPECT_EQ("1", OrvikSettingReader::GetLogLevel());
}

TEST_F(Settings, TheRegistryReaderSkipsDriverUnlessAllValuesAreAsked)
{
    WriteUser("\"driver\"=\"x\"\n\"DRIVERS\"=\"y\"\n\"D\"=\"z\"\n\"Mixed\"=\"m\"\n");
    const orvik_wstring key(u"SOFTWARE\\Pelta");
    const orvik_wstring subKey(u"Driver");

    VariantMap upper;
    // An empty root name reads both files. With false, names come back in upper case and "driver"
    // is skipped, in any case, while "DRIVERS" and "D" are kept.
    RegistryReader(false).ReadValues(upper, orvik_wstring(u""), key, subKey, false);
    std::vector<std::string> names;
    for (const auto& entry : upper)
    {
        names.push_back(entry.first.GetAsUTF8());
    }
    EXPECT_EQ((std::vector<std::string>{ "D", "DRIVERS", "MIXED" }), names);

    VariantMap kept;
    // With true, names are kept as written and the final true keeps "driver". The map order "D",
    // "driver", "DRIVERS", "Mixed" ignores case: a plain byte order would put "driver" last.
    RegistryReader(true).ReadValues(kept, orvik_wstring(u""), key + orvik_wstring(u"\\Driver"), orvik_wstring(), true);
    names.clear();
    for (const auto& entry : kept)
    {
        names.push_back(entry.first.GetAsUTF8());
    }
    EXPECT_EQ((std::vector<std::string>{ "D", "driver", "DRIVERS", "Mixed" }), names);

    // A Driver value in the key never reaches GetSetting, while the other values load normally.
    UseUserValues("\"Driver\"=\"x\"\n\"LogLevel\"=\"2\"\n");
    EXPECT_EQ("", OrvikSettingReader::GetSetting("DRIVER"));
    EXPECT_EQ("2", OrvikSettingReader::GetLogLevel());
}

TEST_F(Settings, TheRegistryReaderRootNameSelectsTheFiles)
{
    WriteMachine("\"LogLevel\"=\"3\"\n");
    const orvik_wstring key(u"SOFTWARE\\Pelta\\Driver");
    VariantMap machineOnly;
    // The root name limits the read to one file: the machine root finds LogLevel, and the user
    // root finds no file and gives an empty map.
    RegistryReader(true).ReadValues(machineOnly, orvik_wstring(u"HKEY_LOCAL_MACHINE"), key, orvik_wstring(), false);
    EXPECT_EQ("3", machineOnly[orvik_wstring(u"LogLevel")].GetString());
    VariantMap userOnly;
    RegistryReader(true).ReadValues(userOnly, orvik_wstring(u"HKEY_CURRENT_USER"), key, orvik_wstring(), false);
    EXPECT_TRUE(userOnly.empty());
}

TEST_F(Settings, AnUnreadableKeyFileIsRegKeyNotFound)
{
    WriteMachine("\"DriverLocale\"=\"de-DE\"\n");
    // A directory at the user file path exists, yet reading it fails with EISDIR.
    std::filesystem::create_directory(m_user); // exists, and reading it fails even for root
    VariantMap values;
    try
    {
        RegistryReader(false).ReadValues(values, orvik_wstring(u""), orvik_wstring(u"SOFTWARE\\Pelta\\Driver"),
                                         orvik_wstring(), false);
        ADD_FAILURE() << "no exception";
    }
    catch (const ProductException& e)
    {
        EXPECT_EQ("RegKeyNotFound", KeyMessage(e));
        // The parameters are the file path, then the system error text.
        EXPECT_EQ(m_user, e.GetParameters().at(0).GetAsUTF8());
        EXPECT_EQ(std::strerror(EISDIR), e.GetParameters().at(1).GetAsUTF8());
    }
    // Only some lookups rethrow the failed read: the error messages path, the locale and the
    // encoding keep their defaults.
    EXPECT_THROW(OrvikSettingReader::GetLogLevel(), ProductException);
    EXPECT_EQ("/opt/d/", OrvikSettingReader::GetErrorMessagesPath("/opt/d/")) << "no message text depends on it";
    EXPECT_EQ("en-US", OrvikSettingReader::GetDriverLocale()) << "the locale falls back, not to the machine key";
    EXPECT_EQ(ENC_UTF16_LE, OrvikSettingReader::GetDriverManagerEncoding());
}

TEST_F(Settings, DriverManagerEncodingAcceptsThreeExactNames)
{
    struct Case { const char* m_value; EncodingType m_expected; };
    // Only these exact names are accepted; the 16 and 32 bit names give little-endian encodings.
    for (const Case& c : { Case{ "UTF-8", ENC_UTF8 }, Case{ "UTF-16", ENC_UTF16_LE }, Case{ "UTF-32", ENC_UTF32_LE } })
    {
        UseUserValues(std::string("\"DRIVERMANAGERENCODING\"=\"") + c.m_value + "\"\n");
        EXPECT_EQ(c.m_expected, OrvikSettingReader::GetDriverManagerEncoding()) << c.m_value;
    }
    for (const char* illegal : { "utf-8", "UTF-16LE", "latin1" })
    {
        // Lower case, a byte order suffix or any other name throws StartupInitException, which the
        // loop catches per value.
        UseUserValues(std::string("\"DriverManagerEncoding\"=\"") + illegal + "\"\n");
        try
        {
            OrvikSettingReader::GetDriverManagerEncoding();
            ADD_FAILURE() << illegal;
        }
        catch (const StartupInitException& e)
        {
            EXPECT_EQ("DriverManagerEncoding setting is not a legal encoding.", KeyMessage(e));
            EXPECT_EQ(3, e.GetComponentId());
        }
    }
}

TEST_F(Settings, TheAnsiEncodingVariableWinsOverTheSetting)
{
    // With the variable absent, the ANSIENCODING setting is used.
    UseUserValues("\"ANSIENCODING\"=\"latin1\"\n");
    EXPECT_EQ(ENC_LATIN1, OrvikSettingReader::GetAppCharEncoding());
    {
        // A variable that is set, even to an empty string, replaces the setting and gives
        // ENC_NONE.
        ScopedEnvironment empty("ORVIK_APP_ANSI_ENCODING", std::string());
        EXPECT_EQ(ENC_NONE, OrvikSettingReader::GetAppCharEncoding()) << "set but empty still wins";
    }
    {
        ScopedEnvironment wide("ORVIK_APP_ANSI_ENCODING", std::string("UTF-32"));
        EXPECT_EQ(ENC_UTF32_LE, OrvikSettingReader::GetAppCharEncoding());
    }
    {
        ScopedEnvironment unknown("ORVIK_APP_ANSI_ENCODING", std::string("no-such-encoding"));
        try
        {
            OrvikSettingReader::GetAppCharEncoding();
            ADD_FAILURE() << "no exception";
        }
        catch (const StartupInitException& e)
        {
            EXPECT_EQ("ANSIEncoding setting is not a legal encoding.", KeyMessage(e));
        }
    }
}

TEST_F(Settings, TraceToStdErrIsOnOnlyForOne)
{
    // None of these strings turn the trace on; the extra "X"="1" shows that a 1 in another value
    // does not count.
    for (const char* value : { "true", "yes", " 1", "01", "" })
    {
        UseUserValues(std::string("\"TRACETOSTDERR\"=\"") + value + "\"\n\"X\"=\"1\"\n");
        EXPECT_FALSE(OrvikSettingReader::IsTraceToStdErr()) << value;
    }
    // A dword 1 turns it on.
    UseUserValues("\"TraceToStdErr\"=dword:00000001\n");
    EXPECT_TRUE(OrvikSettingReader::IsTraceToStdErr());
}

TEST_F(Settings, ErrorMessagesPathIsTakenFromTheModuleDirectoryWhenRelative)
{
    struct Case { const char* m_value; const char* m_expected; };
    // A relative value is joined to the module directory, e.g. "msgs" gives "/opt/d/msgs/". An
    // absolute value is used as is, and both get a trailing slash.
    for (const Case& c : { Case{ "../m", "/opt/d/../m/" }, Case{ "msgs", "/opt/d/msgs/" }, Case{ "/msgs", "/msgs/" } })
    {
        UseUserValues(std::string("\"ERRORMESSAGESPATH\"=\"") + c.m_value + "\"\n");
        EXPECT_EQ(c.m_expected, OrvikSettingReader::GetErrorMessagesPath("/opt/d/")) << c.m_value;
    }
}

TEST_F(Settings, TheRegistryIsReadOnceAlsoWhenTheKeyIsMissing)
{
    // This first lookup loads the key, finding no file; later writes stay unseen until Reload.
    EXPECT_EQ("", OrvikSettingReader::GetLogLevel());
    WriteUser("\"LogLevel\"=\"4\"\n");
    EXPECT_EQ("", OrvikSettingReader::GetLogLevel()) << "a file written later waits for the next reader";
    Reload();
    EXPECT_EQ("4", OrvikSettingReader::GetLogLevel());
    WriteUser("\"LogLevel\"=\"6\"\n\"LogPath\"=\"/new\"\n");
    // After the load, rewriting the file changes nothing: LogLevel stays 4 and LogPath keeps its
    // default.
    EXPECT_EQ("4", OrvikSettingReader::GetLogLevel());
    EXPECT_EQ("./", OrvikSettingReader::GetLogPath());
}

// A file that cannot be read for want of descriptors fails no lookup: every setting reads as its
// default, and the file is read at the first lookup that can.
TEST_F(Settings, AFileUnreadableForWantOfDescriptorsGivesTheDefaultsUntilItCanBeRead)
{
    WriteUser("\"LogLevel\"=\"4\"\n\"DriverLocale\"=\"de-DE\"\n\"ERRORMESSAGESPATH\"=\"/m\"\n");
    // Joins three lookups into one string, or gives the message key if one throws, so that a
    // failure shows in the compared text.
    const auto lookups = [] {
        try
        {
            return OrvikSettingReader::GetLogLevel() + " " + OrvikSettingReader::GetDriverLocale() + " " +
                   OrvikSettingReader::GetErrorMessagesPath("/d/");
        }
        catch (const ErrorException& e)
        {
            return KeyMessage(e);
        }
    };
    // While descriptors are taken, both rounds give defaults (empty log level, "en-US", "/d/").
    // After GiveBack, the next lookup reads the file and gives "4 de-DE /m/".
    EXPECT_EQ(" en-US /d/| en-US /d/|4 de-DE /m/", RunInChild([&] {
                  DescriptorsTaken taken;
                  const std::string first = lookups();
                  const std::string second = lookups();
                  taken.GiveBack();
                  return first + "|" + second + "|" + lookups();
              }));
}

TEST_F(Settings, ATurkishDefaultLocaleCannotHideDriverLocale)
{
    // The old default locale is restored before the checks, so later tests run under it even when
    // a check fails.
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    // Turkish case rules map "i" to a dotted capital, so names must still match and uppercase as
    // in ASCII, giving "DRIVERLOCALE" and "LOGFILESIZE".
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    UseUserValues("\"DriverLocale\"=\"de-DE\"\n\"logfileSIZE\"=\"9\"\n\"driver\"=\"x\"\n");
    const std::string locale = OrvikSettingReader::GetDriverLocale();
    const std::string size = OrvikSettingReader::GetLogFileSize();
    VariantMap values;
    RegistryReader(false).ReadValues(values, orvik_wstring(u""), orvik_wstring(u"SOFTWARE\\Pelta\\Driver"),
                                     orvik_wstring(), false);
    icu::Locale::setDefault(saved, status);
    EXPECT_EQ("de-DE", locale);
    EXPECT_EQ("9", size);
    std::vector<std::string> names;
    for (const auto& entry : values)
    {
        names.push_back(entry.first.GetAsUTF8());
    }
    EXPECT_EQ((std::vector<std::string>{ "DRIVERLOCALE", "LOGFILESIZE" }), names) << "driver is still skipped";
}

TEST_F(Settings, ConcurrentLookupsFromEightThreads)
{
    WriteUser("\"LogLevel\"=\"4\"\n\"DriverLocale\"=\"fr-FR\"\n");
    // A race need not show in one round; each round starts with a reader that has loaded nothing.
    for (int round = 0; round < 10; ++round)
    {
        Reload();
        // Each thread decrements this count and spins until it reaches zero, so all eight begin
        // their lookups at about the same time as the first load.
        std::atomic<int> waiting(8);
        std::vector<std::thread> threads;
        // One slot per thread, so that no two threads write the same counter.
        std::vector<int> wrong(8, 0);
        for (int t = 0; t < 8; ++t)
        {
            threads.emplace_back([t, &wrong, &waiting] {
                // All threads start together, so that the first load and the lookups overlap.
                --waiting;
                while (waiting > 0)
                {
                    std::this_thread::yield();
                }
                for (int i = 0; i < 1000; ++i)
                {
                    wrong[t] += OrvikSettingReader::GetLogLevel() != "4";
                    wrong[t] += OrvikSettingReader::GetDriverLocale() != "fr-FR";
                    // A new absent name on each iteration makes every one of these lookups miss.
                    wrong[t] += OrvikSettingReader::GetSetting("Absent" + std::to_string(t) + "_" + std::to_string(i)) != "";
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        // ASSERT ends the test at the first round that has any wrong result, and that round's
        // number is reported.
        ASSERT_EQ(std::vector<int>(8, 0), wrong) << "round " << round;
    }
}
