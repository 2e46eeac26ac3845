// DSN setup through unixODBC: the installer loads the built driver as the setup library its
// private odbcinst.ini names, and SQLConfigDataSource reaches ConfigDSN. The dialog is this
// program's double, handed to the driver through the program's export.

#include "Pelta/Setup/ISetupUi.h"
#include "Pelta/Setup/PeltaDSNConfiguration.h"
#include "Platform/RegistryKey.h"

#include "Common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <odbcinst.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Orvik::Testing::ReadTextFile;
using Orvik::Testing::ScopedEnvironment;
using Orvik::Testing::TemporaryDirectory;
using Orvik::Testing::WriteTextFile;
using Pelta::DialogResult;
using Pelta::PeltaDSNConfiguration;

namespace {

// The setup dialog as this test plays it.
class DialogDouble : public Pelta::ISetupUi
{
public:
    // Returned by every ShowMainDialog call; a test sets NotShown to have the driver fail as if no
    // dialog could be shown.
    DialogResult m_result = DialogResult::Accepted;
    // Stands in for the user's edits: it runs on the configuration the driver passed before the
    // result goes back, and when empty the dialog changes nothing.
    std::function<void(PeltaDSNConfiguration&)> m_edit;
    std::vector<std::string> m_shown; ///< "mode N DSN=name" of each dialog
    // "title|text" of each message box, in the order the driver showed them.
    std::vector<std::string> m_boxes;

    // The mode and DSN are recorded before m_edit runs, so a test sees what the driver handed in:
    // adding shows "mode 0 DSN=" even when the attributes named a DSN.
    DialogResult ShowMainDialog(Pelta::WindowHandle, PeltaDSNConfiguration& io_configuration, bool) override
    {
        m_shown.push_back("mode " + std::to_string(io_configuration.GetMode())
                          + " DSN=" + io_configuration.GetDSN().GetAsUTF8());
        if (m_edit)
        {
            m_edit(io_configuration);
        }
        return m_result;
    }

    void ShowMessageBox(Pelta::WindowHandle, const Orvik::Support::orvik_wstring& in_text,
                        const Orvik::Support::orvik_wstring& in_title) override
    {
        m_boxes.push_back(in_title.GetAsUTF8() + "|" + in_text.GetAsUTF8());
    }

    // Reports success without changing any cursor.
    bool SetCursor(Pelta::SetupCursor) override { return true; }
};

// One dialog for the whole program, since the driver reaches it only through the export below; the
// fixture's constructor resets it for each test.
DialogDouble g_dialog;

} // namespace

// C linkage keeps the name as written, so a lookup by that name finds it; every call returns the
// same global double.
extern "C" __attribute__((visibility("default"))) Pelta::ISetupUi* Pelta_GetSetupUi()
{
    return &g_dialog;
}

namespace {

// unixODBC keeps the profile's location once it has read it: one directory for the whole run.
class SetupEndToEndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_directory = new TemporaryDirectory();
        std::string entry = ReadTextFile(PELTA_ODBCINST_TEMPLATE);
        const std::string placeholder = "@PELTA_LIBRARY@";
        // The search restarts from the beginning after each replacement, which ends only while
        // PELTA_LIBRARY does not itself contain the placeholder.
        for (size_t at = entry.find(placeholder); at != std::string::npos; at = entry.find(placeholder))
        {
            entry.replace(at, placeholder.size(), PELTA_LIBRARY);
        }
        WriteTextFile(*s_directory / "odbcinst.ini", entry);
        // ODBCSYSINI names the directory of odbcinst.ini and the system's odbc.ini, and ODBCINI
        // the user's file; both overwrite any value already set.
        setenv("ODBCSYSINI", s_directory->Path().c_str(), 1);
        setenv("ODBCINI", (*s_directory / "user.ini").c_str(), 1);
    }

    static void TearDownTestSuite()
    {
        delete s_directory;
        s_directory = nullptr;
    }

    // The members are made before this body runs, so m_registry already exists and both registry
    // variables point into it.
    SetupEndToEndTest()
    {
        // Empty files mean each test starts with no data source, whatever the test before it
        // wrote.
        WriteTextFile(UserFile(), "");
        WriteTextFile(SystemFile(), "");
        // The driver's own settings: an empty key of the user's, so it logs nothing.
        WriteTextFile(m_registry / "user.reg", "[SOFTWARE\\Pelta\\Driver]\n");
        // Clears m_result, m_edit and the records a previous test left in the global double.
        g_dialog = DialogDouble();
    }

    static std::string UserFile() { return *s_directory / "user.ini"; }
    static std::string SystemFile() { return *s_directory / "odbc.ini"; }

    /// The entries of data source in_dsn as "name=value;" in file order; "" for none.
    static std::string Section(const std::string& in_dsn)
    {
        // With a null key the installer writes the section's key names as strings each ended by a
        // null, with an extra null after the last; for "Driver\0Servers\0\0" the loop yields
        // "Driver=...;Servers=...;".
        char names[4096] = {};
        const int length = SQLGetPrivateProfileString(in_dsn.c_str(), nullptr, "", names, sizeof names, "odbc.ini");
        std::string text;
        for (const char* name = names; name < names + length && *name != '\0'; name += std::strlen(name) + 1)
        {
            // A value longer than 1023 bytes comes back cut to the buffer.
            char value[1024] = {};
            SQLGetPrivateProfileString(in_dsn.c_str(), name, "", value, sizeof value, "odbc.ini");
            text += std::string(name) + "=" + value + ";";
        }
        return text;
    }

    /// The machine key's values as "name=text;".
    static std::string MachineValues()
    {
        Orvik::OS::RegistryKey key;
        std::vector<Orvik::OS::RegistryValue> values;
        if (!key.Open(Orvik::OS::RegistryRoot::LocalMachine, "SOFTWARE\\Pelta\\Driver") || !key.QueryValues(values))
        {
            return "<none>";
        }
        std::string text;
        for (const auto& value : values)
        {
            text += value.m_name + "=" + value.m_text + ";";
        }
        return text;
    }

    /// The installer's errors after a call, as "code message", in order.
    static std::vector<std::string> InstallerErrors()
    {
        std::vector<std::string> errors;
        // Installer error records are numbered 1 to 8; the first number that does not return
        // SQL_SUCCESS ends the list.
        for (WORD record = 1; record <= 8; ++record)
        {
            DWORD code = 0;
            char message[512] = {};
            WORD length = 0;
            if (SQLInstallerError(record, &code, message, sizeof message, &length) != SQL_SUCCESS)
            {
                break;
            }
            errors.push_back(std::to_string(code) + " " + message);
        }
        return errors;
    }

    static BOOL Configure(WORD in_request, const std::string& in_attributes)
    {
        // The attribute list must end with an empty entry: the appended '\0' plus the string's own
        // terminator give it, so "DSN=Ignored\0" becomes "DSN=Ignored\0\0" and "" becomes an empty
        // list.
        const std::string list = in_attributes + '\0';
        // "Pelta" is the driver section of the private odbcinst.ini, where the installer finds the
        // setup library.
        return SQLConfigDataSource(nullptr, in_request, "Pelta", list.c_str());
    }

    static inline TemporaryDirectory* s_directory = nullptr;

    // Must stay declared before m_machine and m_user, whose paths are built from it during
    // construction.
    TemporaryDirectory m_registry;
    ScopedEnvironment m_machine{ "PELTA_REGISTRY_HKLM", m_registry / "machine.reg" };
    ScopedEnvironment m_user{ "PELTA_REGISTRY_HKCU", m_registry / "user.reg" };
};

TEST_F(SetupEndToEndTest, AddingWritesTheDialogsSettingsAndOnlyTheChangedLoggingValues)
{
    WriteTextFile(m_registry / "machine.reg",
                  "[SOFTWARE\\Pelta\\Driver]\n\"LogNamespace\"=\"Pelta\"\n\"LogFileSize\"=\"512K\"\n");
    g_dialog.m_edit = [this](PeltaDSNConfiguration& io_configuration) {
        io_configuration.SetDSN(u"Sales");
        io_configuration.SetDescription(u"Sales data");
        io_configuration.SetServers(u"127.0.0.1:9200,127.0.0.1:9201");
        io_configuration.SetTimeout(u"10");
        io_configuration.SetLogLevel(u"4");
        io_configuration.SetLogPath(Orvik::Support::orvik_wstring(m_registry.Path()));
        io_configuration.SetLogFileCount(u"3");
    };
    // The explicit length keeps the trailing null inside the string; the DSN it names is not the
    // one the dialog shows or the one written.
    ASSERT_TRUE(Configure(ODBC_ADD_DSN, std::string("DSN=Ignored\0", 12))) << InstallerErrors()[0];
    EXPECT_EQ(std::vector<std::string>{ "mode 0 DSN=" }, g_dialog.m_shown);
    // MaxColumnSize comes from the driver, not the dialog, and the logging values go to the
    // machine key rather than the data source.
    EXPECT_EQ("Driver=Pelta;DESCRIPTION=Sales data;MaxColumnSize=4000;Servers=127.0.0.1:9200,127.0.0.1:9201;Timeout=10;",
              Section("Sales"));
    EXPECT_EQ(std::string::npos, ReadTextFile(SystemFile()).find("Sales"));
    // The values already in the key stay first and unchanged; only the values the dialog set are
    // appended, in the order they were set.
    EXPECT_EQ("LogNamespace=Pelta;LogFileSize=512K;LogLevel=4;LogPath=" + m_registry.Path() + ";LogFileCount=3;",
              MachineValues());

    // A system data source goes to the system's file; a new size is written in bytes.
    g_dialog.m_edit = [](PeltaDSNConfiguration& io_configuration) {
        io_configuration.SetDSN(u"Shared");
        io_configuration.SetServers(u"h:1");
        io_configuration.SetLogFileSize(u"5");
    };
    ASSERT_TRUE(Configure(ODBC_ADD_SYS_DSN, ""));
    EXPECT_NE(std::string::npos, ReadTextFile(SystemFile()).find("[Shared]"));
    // The size "5" is stored as 5 × 1024 × 1024 = 5242880 bytes.
    EXPECT_NE(std::string::npos, MachineValues().find("LogFileSize=5242880;"));
}

TEST_F(SetupEndToEndTest, ConfiguringFindsTheNameAfterOtherAttributesAndInAnyCase)
{
    WriteTextFile(UserFile(), "[Sales]\nDriver = Pelta\nServers = h:1\nCustom = kept\n");
    g_dialog.m_edit = [](PeltaDSNConfiguration& io_configuration) { io_configuration.SetServers(u"h:2"); };
    // 13 + 1 bytes for "DESCRIPTION=x" and 9 + 1 for "dsn=Sales" give 24; the name comes after
    // another attribute and uses a lowercase key.
    ASSERT_TRUE(Configure(ODBC_CONFIG_DSN, std::string("DESCRIPTION=x\0dsn=Sales\0", 24)));
    EXPECT_EQ(std::vector<std::string>{ "mode 1 DSN=Sales" }, g_dialog.m_shown);
    // The existing Custom entry is kept and Servers is replaced, while DESCRIPTION=x from the
    // attributes is not written.
    EXPECT_EQ("Driver=Pelta;Custom=kept;MaxColumnSize=4000;Servers=h:2;", Section("Sales"));
    // Nothing about logging changed, so the machine key is never made.
    EXPECT_EQ("<none>", MachineValues());
}

TEST_F(SetupEndToEndTest, RemovingTakesOutOnlyTheNamedDataSource)
{
    // The second section's name is "Café" encoded as UTF-8 bytes, and is removed by that same
    // name.
    WriteTextFile(UserFile(), "[Sales]\nDriver = Pelta\n\n[Caf\xC3\xA9]\nDriver = Pelta\n\n[Other]\nDriver = Pelta\n");
    WriteTextFile(SystemFile(), "[Shared]\nDriver = Pelta\n");
    EXPECT_TRUE(Configure(ODBC_REMOVE_DSN, "DSN=Sales"));
    EXPECT_TRUE(Configure(ODBC_REMOVE_DSN, "DSN=Caf\xC3\xA9"));
    EXPECT_TRUE(Configure(ODBC_REMOVE_SYS_DSN, "DSN=Shared"));
    // With the sections before it removed, [Other] now opens the user's file.
    EXPECT_EQ("[Other]", ReadTextFile(UserFile()).substr(0, 7));
    EXPECT_EQ(std::string::npos, ReadTextFile(UserFile()).find("Sales"));
    EXPECT_EQ(std::string::npos, ReadTextFile(UserFile()).find("Caf"));
    EXPECT_EQ(std::string::npos, ReadTextFile(SystemFile()).find("Shared"));
    EXPECT_TRUE(g_dialog.m_shown.empty());

    // The wide entry point, as an installer without the 8-bit one calls it.
    WriteTextFile(UserFile(), "[Sales]\nDriver = Pelta\n");
    void* library = dlopen(PELTA_LIBRARY, RTLD_NOW);
    ASSERT_NE(nullptr, library) << dlerror();
    const auto configDSNW = reinterpret_cast<BOOL (*)(HWND, WORD, LPCWSTR, LPCWSTR)>(dlsym(library, "ConfigDSNW"));
    ASSERT_NE(nullptr, configDSNW);
    // The char16_t literals serve as the wide strings, and the list literal's own terminator
    // supplies the final empty entry after "DSN=Sales".
    EXPECT_TRUE(configDSNW(nullptr, ODBC_REMOVE_DSN, reinterpret_cast<LPCWSTR>(u"Pelta"),
                           reinterpret_cast<LPCWSTR>(u"X=1\0DSN=Sales\0")));
    EXPECT_EQ("", Section("Sales"));
    dlclose(library);
}

TEST_F(SetupEndToEndTest, FailuresReachTheCallerAsInstallerErrors)
{
    // 7 matches no request type, so the driver fails with installer error 5 and also shows the
    // message in its box.
    EXPECT_FALSE(Configure(7, "DSN=Sales"));
    EXPECT_EQ(std::vector<std::string>{ "5 Invalid type of request." }, InstallerErrors());
    EXPECT_EQ(std::vector<std::string>{ "DSN Configuration Error|Invalid type of request." }, g_dialog.m_boxes);

    g_dialog.m_result = DialogResult::NotShown;
    EXPECT_FALSE(Configure(ODBC_ADD_DSN, ""));
    const std::vector<std::string> errors = InstallerErrors();
    ASSERT_EQ(1u, errors.size());
    // Only the start of the message is fixed; the rest may vary.
    EXPECT_EQ(0u, errors[0].find("11 The setup dialog cannot be shown")) << errors[0];

    // The registry cannot be written: the data source stays written.
    WriteTextFile(m_registry / "blocker", "");
    // "blocker" is a plain file, so the path through it fails with ENOTDIR, whose text ends the
    // installer's message.
    ScopedEnvironment unwritable("PELTA_REGISTRY_HKLM", m_registry / "blocker/machine.reg");
    g_dialog.m_result = DialogResult::Accepted;
    g_dialog.m_edit = [](PeltaDSNConfiguration& io_configuration) {
        io_configuration.SetDSN(u"Sales");
        io_configuration.SetLogLevel(u"6");
    };
    EXPECT_FALSE(Configure(ODBC_ADD_DSN, ""));
    EXPECT_EQ(std::vector<std::string>{ "11 Error writing changes to registry, ensure proper permissions have been "
                                        "granted. (" + std::string(std::strerror(ENOTDIR)) + ")" },
              InstallerErrors());
    // The DSN entries were written before the registry failed, and LogLevel was meant for the
    // machine key, so only Driver and MaxColumnSize appear.
    EXPECT_EQ("Driver=Pelta;MaxColumnSize=4000;", Section("Sales"));
}

} // namespace
