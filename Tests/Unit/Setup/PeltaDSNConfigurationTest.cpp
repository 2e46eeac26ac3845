// One data source's settings: defaults, the logging settings of the machine's registry, the
// checking setters, the attribute text, the profile, and saving with its failures.

#include "Pelta/Setup/PeltaDSNConfiguration.h"

#include "SetupTestSupport.h"
#include "Unit/DSI/RecordingLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Pelta;
using Orvik::Support::orvik_wstring;
using Orvik::Support::Variant;
using Orvik::Support::VariantMap;
using Pelta::Test::FakeOdbcInstaller;
using Pelta::Test::Outcome;
using Pelta::Test::PrivateRegistry;
using Pelta::Test::Utf8;

namespace {

// Each test gets its own PrivateRegistry and FakeOdbcInstaller, so registry files and profile
// sections from one test are not seen by the next. The configurations made here are handed &m_log
// and m_installer and are used only inside the test that made them.
class DSNConfigurationTest : public ::testing::Test
{
protected:
    // Trace level is needed for the "+++++ enter +++++" entries that the defaults test compares
    // line for line.
    DSNConfigurationTest() { m_log.SetLogLevel(Orvik::DSI::LOG_TRACE); }

    /// Every setting as "name=value;" in the map's order.
    static std::string Settings(const PeltaDSNConfiguration& in_configuration)
    {
        // The map's keys compare without regard to case, as the SERVERS lookup below shows. Its
        // order puts "Driver" before "DSN", so the text comes out in case-insensitive name order.
        VariantMap settings;
        in_configuration.RetrieveConnectionSettings(settings);
        std::string text;
        for (const auto& setting : settings)
        {
            // Each value is read through GetWString, which works here because values are held as
            // wide strings (see the Extra check below).
            text += Utf8(setting.first) + "=" + Utf8(setting.second.GetWString()) + ";";
        }
        return text;
    }

    /// A configuration of driver "Pelta" after LoadDefaults.
    PeltaDSNConfiguration Defaults()
    {
        // Construction alone leaves the settings empty. LoadDefaults adds the driver name given
        // here together with the logging and column defaults.
        PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
        configuration.LoadDefaults();
        return configuration;
    }

    PrivateRegistry m_registry;
    FakeOdbcInstaller m_installer;
    Orvik::Testing::RecordingLog m_log;
};

TEST_F(DSNConfigurationTest, WithoutARegistryKeyTheDefaultsAreExactlySevenSettings)
{
    const PeltaDSNConfiguration configuration = Defaults();
    // Only these three entries appear: with no machine key, LoadDefaults and LoadLoggingProperties
    // log nothing beyond their entry lines.
    EXPECT_EQ((std::vector<std::string>{ "TRACE PeltaDSNConfiguration::PeltaDSNConfiguration: +++++ enter +++++",
                                         "TRACE PeltaDSNConfiguration::LoadDefaults: +++++ enter +++++",
                                         "TRACE PeltaDSNConfiguration::LoadLoggingProperties: +++++ enter +++++" }),
              m_log.m_entries);
    // Driver comes from the constructor. With no registry values, LogLevel is 0 and the namespace
    // and path are empty.
    EXPECT_EQ("Driver=Pelta;LogFileCount=50;LogFileSize=20;LogLevel=0;LogNamespace=;LogPath=;MaxColumnSize=4000;",
              Settings(configuration));
    EXPECT_EQ(PeltaDSNConfiguration::MODE_NEW, configuration.GetMode());
}

TEST_F(DSNConfigurationTest, LoggingSettingsAreShownAsTheDriverReadsThem)
{
    // LogLevel takes a name or a number, and its value name matches in any case. A number above 6
    // is shown as 6 ("9" gives 6), and an unknown name such as "Verbose" gives 0. LogFileCount is
    // shown exactly as stored ("+7", "many"), with no check on reading.
    const struct
    {
        // Registry-file text for the machine's values; a value can be a string, a dword or a
        // qword.
        const char* m_registry;
        // LogFileSize is read in bytes and shown in whole megabytes, rounded down. 1500000 /
        // 1048576 gives 1; dword 0x00a00000 is 10485760, which is 10; qword 0x100000000 is
        // 4294967296, which is 4096; "1.5M" gives 1. An empty or unreadable size falls back to 20.
        const char* m_expected;
    } cases[] = {
        { "\"LogLevel\"=\"Trace\"\n", "LogLevel=6" },
        { "\"LogLevel\"=\"9\"\n", "LogLevel=6" },
        { "\"LogLevel\"=\"Verbose\"\n", "LogLevel=0" },
        { "\"LogLevel\"=\"LOG_DEBUG\"\n", "LogLevel=5" },
        { "\"loglevel\"=dword:00000004\n", "LogLevel=4" },
        { "\"LogFileSize\"=\"1500000\"\n", "LogFileSize=1" },
        { "\"LogFileSize\"=\"20M\"\n", "LogFileSize=20" },
        { "\"LogFileSize\"=\"\"\n", "LogFileSize=20" },
        { "\"LogFileSize\"=\"junk\"\n", "LogFileSize=20" },
        { "\"LogFileSize\"=dword:00a00000\n", "LogFileSize=10" },
        { "\"LogFileSize\"=qword:0000000100000000\n", "LogFileSize=4096" },
        { "\"LogFileSize\"=\"1.5M\"\n", "LogFileSize=1" },
        // A limit under a megabyte is not shown as 0, which would read as no limit.
        { "\"LogFileSize\"=\"512K\"\n", "LogFileSize=1" },
        { "\"LogFileSize\"=\"0\"\n", "LogFileSize=0" },
        { "\"LogFileCount\"=\"+7\"\n", "LogFileCount=+7" },
        { "\"LogFileCount\"=\"many\"\n", "LogFileCount=many" },
        { "\"LogNamespace\"=\"Pelta\"\n\"LogPath\"=\"/var/log/x\"\n", "LogNamespace=Pelta;LogPath=/var/log/x" },
    };
    for (const auto& c : cases)
    {
        m_registry.UseMachineValues(c.m_registry);
        const std::string settings = Settings(Defaults());
        // The trailing ';' keeps "LogFileSize=1" from matching inside "LogFileSize=10".
        EXPECT_NE(std::string::npos, settings.find(std::string(c.m_expected) + ";")) << c.m_registry << settings;
    }
    // The user's key is not setup's: only the machine's counts.
    Orvik::Testing::WriteTextFile(m_registry.Directory() / "user.reg",
                                  "[SOFTWARE\\Pelta\\Driver]\n\"LogLevel\"=\"6\"\n");
    // user.reg now sets LogLevel 6, but with the machine values emptied the defaults still report
    // 0.
    m_registry.UseMachineValues("");
    EXPECT_EQ("0", Utf8(Defaults().GetLogLevel()));
}

TEST_F(DSNConfigurationTest, AnUnreadableRegistryKeyPassesTheReadersError)
{
    // A directory in place of machine.reg makes the registry reader fail with EISDIR. LoadDefaults
    // reports that as RegKeyNotFound with the path and the system's reason, rather than treating
    // the key as absent.
    std::filesystem::create_directory(m_registry.Directory() / "machine.reg");
    PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
    EXPECT_EQ("RegKeyNotFound HY000 3 [" + (m_registry.Directory() / "machine.reg") + "|" + std::strerror(EISDIR) + "]",
              Outcome([&] { configuration.LoadDefaults(); }));
}

TEST_F(DSNConfigurationTest, TheCheckingSettersAcceptAndRefuseTheirValues)
{
    // Member pointers let one loop drive each setter and read back through its getter. A size is
    // accepted for empty text or 0..4096 with an optional '+'; spaces, '-' and units are refused
    // (kind 8). A count is accepted for empty text or 0..4294967295 (kind 7 otherwise). A DSN is
    // refused if it is empty or holds '[' or '=' (kind 4). Those kinds carry the texts shown in
    // the exception table of SetupSupportTest.
    const struct
    {
        void (PeltaDSNConfiguration::*m_set)(const orvik_wstring&);
        const orvik_wstring& (PeltaDSNConfiguration::*m_get)() const;
        const char16_t* m_value;
        const char* m_outcome;
    } cases[] = {
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"4096", "ok" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"0", "ok" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"+5", "ok" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"", "ok" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"4097", "kind 8" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"65536", "kind 8" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u" 5", "kind 8" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"-1", "kind 8" },
        { &PeltaDSNConfiguration::SetLogFileSize, &PeltaDSNConfiguration::GetLogFileSize, u"5M", "kind 8" },
        { &PeltaDSNConfiguration::SetLogFileCount, &PeltaDSNConfiguration::GetLogFileCount, u"4294967295", "ok" },
        { &PeltaDSNConfiguration::SetLogFileCount, &PeltaDSNConfiguration::GetLogFileCount, u"", "ok" },
        { &PeltaDSNConfiguration::SetLogFileCount, &PeltaDSNConfiguration::GetLogFileCount, u"4294967296", "kind 7" },
        { &PeltaDSNConfiguration::SetLogFileCount, &PeltaDSNConfiguration::GetLogFileCount, u"-1", "kind 7" },
        { &PeltaDSNConfiguration::SetLogFileCount, &PeltaDSNConfiguration::GetLogFileCount, u"ten", "kind 7" },
        { &PeltaDSNConfiguration::SetDSN, &PeltaDSNConfiguration::GetDSN, u"Sales", "ok" },
        { &PeltaDSNConfiguration::SetDSN, &PeltaDSNConfiguration::GetDSN, u"x[y", "kind 4" },
        { &PeltaDSNConfiguration::SetDSN, &PeltaDSNConfiguration::GetDSN, u"", "kind 4" },
        { &PeltaDSNConfiguration::SetDSN, &PeltaDSNConfiguration::GetDSN, u"a=b", "kind 4" },
    };
    for (const auto& c : cases)
    {
        // Fresh defaults for each case, so a value stored by one case cannot hide a refusal in the
        // next.
        PeltaDSNConfiguration configuration = Defaults();
        // Read before the call, to prove that a refused value leaves the getter's result as it
        // was.
        const orvik_wstring before = (configuration.*c.m_get)();
        const std::string outcome = Outcome([&] { (configuration.*c.m_set)(orvik_wstring(c.m_value)); });
        EXPECT_EQ(c.m_outcome, outcome) << Utf8(orvik_wstring(c.m_value));
        // A refused value is not stored; an accepted one is stored as it was given.
        EXPECT_EQ(Utf8(outcome == "ok" ? orvik_wstring(c.m_value) : before), Utf8((configuration.*c.m_get)()))
            << Utf8(orvik_wstring(c.m_value));
    }
}

TEST_F(DSNConfigurationTest, GettersNeverInsertAndNamesKeepTheirFirstCase)
{
    // Without LoadDefaults, GetServers returns an empty, non-null string and adds no Servers
    // entry, so Settings stays empty.
    PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
    EXPECT_EQ("", Utf8(configuration.GetServers()));
    EXPECT_FALSE(configuration.GetServers().IsNull());
    EXPECT_EQ("", Settings(configuration));

    VariantMap settings;
    settings[u"servers"] = Variant(u"h:1");
    settings[u"Extra"] = Variant(static_cast<uint32_t>(5));
    // The given map is taken as it is, and the mode becomes MODE_PROMPT.
    configuration.LoadConnectionSettings(settings);
    // SetServers finds the existing "servers" key regardless of case and keeps that spelling.
    configuration.SetServers(u"h:2");
    EXPECT_EQ("Extra=5;servers=h:2;", Settings(configuration));
    EXPECT_EQ(PeltaDSNConfiguration::MODE_PROMPT, configuration.GetMode());

    VariantMap out;
    // RetrieveConnectionSettings clears the output first, so the Stale entry is gone and only the
    // two settings remain.
    out[u"Stale"] = Variant(u"x");
    configuration.RetrieveConnectionSettings(out);
    ASSERT_EQ(2u, out.size());
    // Extra, given as a uint32, comes back as a wide string.
    EXPECT_EQ(Orvik::Support::VARIANT_WSTRING, out[u"Extra"].GetType());
    EXPECT_EQ("h:2", out[u"SERVERS"].GetString());
}

TEST_F(DSNConfigurationTest, OnlyAPromptKeepsItsNameWhenGivenAnEmptyOne)
{
    // An empty driver name is used. After LoadConnectionSettings the configuration is in prompt
    // mode, where SetDSN("") keeps the existing name. The Defaults configuration is in MODE_NEW
    // and refuses the same call.
    PeltaDSNConfiguration prompt(u"", &m_log, m_installer);
    VariantMap settings;
    settings[u"DSN"] = Variant(u"Sales");
    prompt.LoadConnectionSettings(settings);
    prompt.SetDSN(u"");
    EXPECT_EQ("Sales", Utf8(prompt.GetDSN()));

    PeltaDSNConfiguration added = Defaults();
    EXPECT_EQ("kind 4", Outcome([&] { added.SetDSN(u""); }));
}

TEST_F(DSNConfigurationTest, TheAttributeTextSetsOnlyTheFirstName)
{
    const struct
    {
        const char16_t* m_text;
        // -1 takes the text up to its first NUL. A length keeps embedded NULs: "Description=x"
        // (13) + NUL + "dSn=Sales" (9) + NUL + "DSN=Other" (9) makes 33.
        int32_t m_length;
        const char* m_outcome;
        const char* m_dsn;
    } cases[] = {
        { u"DSN=Sales", -1, "ok", "Sales" },
        { u"DESCRIPTION=x\\DSN=Sales", -1, "ok", "Sales" },
        { u"\\DSN=Sales", -1, "ok", "Sales" },
        { u"DSN=A\\DSN=B", -1, "ok", "A" },
        { u"dsn=Sales", -1, "ok", "Sales" },
        { u"Description=x\0dSn=Sales\0DSN=Other", 33, "ok", "Sales" },
        { u"DSN =Sales", -1, "ok", "" },
        { u"DSNX=Sales\\XDSN=Sales", -1, "ok", "" },
        { u"Servers=h:1", -1, "ok", "" },
        { u"", -1, "ok", "" },
        { u"DSN=a=b", -1, "kind 4", "" },
        { u"DSN=", -1, "kind 4", "" },
    };
    // Pairs split at '\\' or NUL. The key must be exactly DSN in any case, so "DSN " and "DSNX"
    // miss. The first DSN wins. Text with no DSN is not an error and leaves the name empty, since
    // Defaults sets none. An empty value or one with '=' is refused as kind 4, and no name is set.
    for (const auto& c : cases)
    {
        PeltaDSNConfiguration configuration = Defaults();
        const orvik_wstring text = c.m_length < 0 ? orvik_wstring(c.m_text) : orvik_wstring(c.m_text, c.m_length);
        EXPECT_EQ(c.m_outcome, Outcome([&] { configuration.ParseDSNAttribute(text); })) << Utf8(text);
        EXPECT_EQ(c.m_dsn, Utf8(configuration.GetDSN())) << Utf8(text);
    }
    // Cleared so that back() is the parse's own entry. That INFO line shows the pairs joined by
    // ';' where the text had NUL.
    m_log.m_entries.clear();
    PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
    // 13 is "A=1" (3) + NUL + "DSN=Sales" (9).
    configuration.ParseDSNAttribute(orvik_wstring(u"A=1\0DSN=Sales", 13));
    EXPECT_EQ("INFO  PeltaDSNConfiguration::ParseDSNAttribute: A=1;DSN=Sales", m_log.m_entries.back());
}

TEST_F(DSNConfigurationTest, LoadingReadsTheWholeSectionOverTheDefaults)
{
    // The machine's LOG_INFO shows as LogLevel=4 in both the found and the missing data source.
    m_registry.UseMachineValues("\"LogLevel\"=\"LOG_INFO\"\n");
    m_installer.AddSection("Sales", { { "Driver", "/opt/pelta/libPelta.so" },
                                      { "Servers", "h:1,h:2" },
                                      { "maxcolumnsize", "100" },
                                      { "Custom", "kept" },
                                      { "dsn", "Other" } });
    PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
    // 23 is 13 + NUL + 9. Load takes the name from the attribute text, reads the section over the
    // defaults, and sets MODE_EXISTING. "maxcolumnsize" replaces the default value but keeps the
    // spelling MaxColumnSize, and unknown entries such as Custom are kept.
    configuration.Load(orvik_wstring(u"Description=x\0DSN=sales", 23));
    EXPECT_EQ(PeltaDSNConfiguration::MODE_EXISTING, configuration.GetMode());
    // The name stays the one asked for: an entry named like it does not redirect the save.
    EXPECT_EQ("Custom=kept;Driver=/opt/pelta/libPelta.so;DSN=sales;LogFileCount=50;LogFileSize=20;LogLevel=4;"
              "LogNamespace=;LogPath=;MaxColumnSize=100;Servers=h:1,h:2;",
              Settings(configuration));

    PeltaDSNConfiguration missing(u"Pelta", &m_log, m_installer);
    // A name with no section is not an error: the result is the defaults plus the name.
    missing.Load(u"DSN=Nowhere");
    EXPECT_EQ("Driver=Pelta;DSN=Nowhere;LogFileCount=50;LogFileSize=20;LogLevel=4;LogNamespace=;LogPath=;"
              "MaxColumnSize=4000;",
              Settings(missing));

    PeltaDSNConfiguration nameless(u"Pelta", &m_log, m_installer);
    // No DSN pair in the text gives kind 1; a refused name gives kind 4.
    EXPECT_EQ("kind 1", Outcome([&] { nameless.Load(u"DESCRIPTION=x"); }));
    PeltaDSNConfiguration refused(u"Pelta", &m_log, m_installer);
    EXPECT_EQ("kind 4", Outcome([&] { refused.Load(u"DSN=x[y"); }));
    // Loading, whether it succeeds or fails, records no installer change.
    EXPECT_TRUE(m_installer.m_changes.empty());
}

class DSNSaveTest : public DSNConfigurationTest
{
protected:
    /// A new data source "Sales" with servers and a profile-only entry, loaded over in_registry.
    PeltaDSNConfiguration Edited(const std::string& in_registry)
    {
        // The registry is set before Defaults, so the logging values read there are what Save
        // compares against.
        m_registry.UseMachineValues(in_registry);
        PeltaDSNConfiguration configuration = Defaults();
        configuration.SetDSN(u"Sales");
        configuration.SetServers(u"h:1");
        // Setting an empty description adds a DESCRIPTION entry, which is saved even though it is
        // empty.
        configuration.SetDescription(u"");
        return configuration;
    }
};

TEST_F(DSNSaveTest, TheSectionHoldsEverySettingButTheNameAndTheLoggingOnes)
{
    // The stale "Old" entry is gone after the save, because the section is written from the
    // settings alone. "Other" is left as it was.
    m_installer.AddSection("Sales", { { "Old", "gone" } });
    m_installer.AddSection("Other", { { "Driver", "x" } });
    PeltaDSNConfiguration configuration = Edited("");
    // The section gets every setting except DSN and the Log* ones; those go to the machine's
    // registry.
    configuration.Save();
    EXPECT_EQ("Driver=Pelta;DESCRIPTION=;MaxColumnSize=4000;Servers=h:1;", m_installer.Describe("Sales"));
    EXPECT_EQ("Driver=x;", m_installer.Describe("Other"));
    // The first change is registering Sales with driver Pelta, ahead of its entries.
    EXPECT_EQ("dsn Sales Pelta", m_installer.m_changes.front());
    // Nothing of the logging changed: the registry is not touched.
    EXPECT_EQ("", m_registry.MachineValues());

    // Names read from the profile in another case are still the logging ones.
    m_installer.AddSection("Mixed", { { "logpath", "/x" }, { "LOGLEVEL", "6" }, { "Servers", "h:2" } });
    PeltaDSNConfiguration mixed(u"Pelta", &m_log, m_installer);
    mixed.Load(u"DSN=Mixed");
    mixed.Save();
    // logpath and LOGLEVEL are left out of the section despite their case, because names match
    // regardless of case.
    EXPECT_EQ("Driver=Pelta;MaxColumnSize=4000;Servers=h:2;", m_installer.Describe("Mixed"));
}

TEST_F(DSNSaveTest, OnlyChangedLoggingSettingsAreWrittenWithTheSizeInBytes)
{
    const struct
    {
        const char* m_registry;
        std::function<void(PeltaDSNConfiguration&)> m_edit;
        const char* m_written;
    } cases[] = {
        { "\"LogLevel\"=\"LOG_DEBUG\"\n\"LogFileSize\"=\"512K\"\n\"LogNamespace\"=\"Pelta\"\n",
          [](PeltaDSNConfiguration& c) {
              // The logging dialog stores every value back, changed or not.
              c.SetLogLevel(u"5");
              c.SetLogFileSize(u"1");
              c.SetLogFileCount(u"50");
              c.SetLogPath(u"");
          },
          "LogLevel=LOG_DEBUG;LogFileSize=512K;LogNamespace=Pelta;" },
        { "", [](PeltaDSNConfiguration& c) { c.SetLogFileSize(u"+5"); }, "LogFileSize=5242880;" },
        { "", [](PeltaDSNConfiguration& c) { c.SetLogFileSize(u"4096"); }, "LogFileSize=4294967296;" },
        { "", [](PeltaDSNConfiguration& c) { c.SetLogFileSize(u"0"); }, "LogFileSize=0;" },
        { "\"LogFileSize\"=\"7M\"\n", [](PeltaDSNConfiguration& c) { c.SetLogFileSize(u""); }, "LogFileSize=;" },
        { "\"LogFileCount\"=\"many\"\n",
          [](PeltaDSNConfiguration& c) {
              c.SetLogLevel(u"4");
              c.SetLogPath(u"/var/log/pelta");
              c.SetLogFileCount(u"3");
          },
          "LogFileCount=3;LogLevel=4;LogPath=/var/log/pelta;" },
    };
    // Save writes only the logging settings whose value differs from what was shown, in name
    // order. In the first case every value is set to what was shown (LOG_DEBUG shows as 5, 512K as
    // 1), so the registry keeps its own spellings. Sizes are written in bytes: "+5" gives 5 ×
    // 1048576 = 5242880, 4096 gives 4294967296, and empty is written empty.
    for (const auto& c : cases)
    {
        PeltaDSNConfiguration configuration = Edited(c.m_registry);
        c.m_edit(configuration);
        configuration.Save();
        EXPECT_EQ(c.m_written, m_registry.MachineValues()) << c.m_registry;
    }
}

TEST_F(DSNSaveTest, EveryValueIsCheckedBeforeAnythingIsWritten)
{
    for (const char16_t* name : { u"LogFileSize", u"LogFileCount" })
    {
        // Settings loaded directly skip the setters' checks, so only Save can catch "-3". It
        // reports kind 8 for the size and kind 7 for the count before registering or writing
        // anything.
        PeltaDSNConfiguration configuration(u"Pelta", &m_log, m_installer);
        VariantMap settings;
        settings[u"DSN"] = Variant(u"Sales");
        settings[name] = Variant(u"-3");
        configuration.LoadConnectionSettings(settings);
        EXPECT_EQ(orvik_wstring(name) == orvik_wstring(u"LogFileSize") ? "kind 8" : "kind 7",
                  Outcome([&] { configuration.Save(); }));
    }
    EXPECT_TRUE(m_installer.m_changes.empty());
    EXPECT_EQ("<none>", m_registry.MachineValues());
}

TEST_F(DSNSaveTest, AFailedWriteStopsTheSaveAndKeepsWhatWasWritten)
{
    PeltaDSNConfiguration refused = Edited("");
    refused.SetLogLevel(u"6");
    // When registration fails, nothing after it runs: kind 4, and no change is recorded.
    m_installer.m_failWriteDSN = true;
    EXPECT_EQ("kind 4", Outcome([&] { refused.Save(); }));
    EXPECT_TRUE(m_installer.m_changes.empty());
    m_installer.m_failWriteDSN = false;

    // The third entry fails: the first two stay, the registry is not reached.
    m_installer.m_failAtWrite = 3;
    EXPECT_EQ("kind 4", Outcome([&] { refused.Save(); }));
    EXPECT_EQ("Driver=Pelta;DESCRIPTION=;", m_installer.Describe("Sales"));
    EXPECT_EQ("", m_registry.MachineValues());

    m_registry.MakeUnwritable();
    m_installer.m_failAtWrite = 0;
    // With the registry unwritable, the section is written in full first, and the registry write
    // then fails as kind 6.
    EXPECT_EQ("kind 6", Outcome([&] { refused.Save(); }));
    EXPECT_EQ("Driver=Pelta;DESCRIPTION=;MaxColumnSize=4000;Servers=h:1;", m_installer.Describe("Sales"));
}

} // namespace
