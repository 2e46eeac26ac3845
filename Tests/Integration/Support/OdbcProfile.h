#pragma once

// Test helper: an ODBC profile in a directory of its own. unixODBC reads its files through
// ODBCSYSINI and ODBCINI and keeps what it read for the life of the process, so a test process
// uses one profile, made before its first ODBC call, whose data sources never change afterwards;
// another profile serves the programs a test starts. The driver's section is the installed entry
// template with the built library's path; the driver's own settings files are private too, so
// that the machine's settings never reach a test.

#include "Common/TemporaryDirectory.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace Pelta {
namespace Test {

class OdbcProfile
{
public:
    /// Writes odbcinst.ini from in_entryTemplate with in_library in place of @PELTA_LIBRARY@ and
    /// the values of in_entryChanges (key -> value) in place of those the entry gives its keys,
    /// and odbc.ini with in_dataSources (name -> "Key=Value" lines).
    OdbcProfile(const std::string& in_entryTemplate,
                const std::string& in_library,
                const std::map<std::string, std::string>& in_dataSources,
                const std::map<std::string, std::string>& in_entryChanges = {})
    {
        std::string entry = Orvik::Testing::ReadTextFile(in_entryTemplate);
        Replace(entry, "@PELTA_LIBRARY@", in_library);
        for (const auto& change : in_entryChanges)
        {
            ChangeValue(entry, change.first, change.second);
        }
        Orvik::Testing::WriteTextFile(m_directory / "odbcinst.ini", entry);
        std::string sources = "[ODBC Data Sources]\n";
        for (const auto& source : in_dataSources)
        {
            sources += source.first + " = Pelta\n";
        }
        for (const auto& source : in_dataSources)
        {
            sources += "\n[" + source.first + "]\nDriver = Pelta\n" + source.second + "\n";
        }
        Orvik::Testing::WriteTextFile(m_directory / "odbc.ini", sources);
        Orvik::Testing::WriteTextFile(m_directory / "user.reg", "[SOFTWARE\\Pelta\\Driver]\n");
        m_variables = {{"ODBCSYSINI", m_directory.Path()},
                       {"ODBCINI", m_directory / "odbc.ini"},
                       {"PELTA_REGISTRY_HKCU", m_directory / "user.reg"},
                       {"PELTA_REGISTRY_HKLM", m_directory / "machine.reg"}};
    }

    OdbcProfile(const OdbcProfile&) = delete;
    OdbcProfile& operator=(const OdbcProfile&) = delete;

    const std::string& Directory() const { return m_directory.Path(); }

    /// The environment variables that point unixODBC and the driver's settings at the profile.
    const std::map<std::string, std::string>& Variables() const { return m_variables; }

    /// Points this process at the profile.
    void Use() const
    {
        for (const auto& variable : m_variables)
        {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
    }

private:
    static void Replace(std::string& io_text, const std::string& in_from, const std::string& in_to)
    {
        for (size_t at = io_text.find(in_from); at != std::string::npos; at = io_text.find(in_from, at + in_to.size()))
        {
            io_text.replace(at, in_from.size(), in_to);
        }
    }

    /// The line "in_key = ..." of in_entry, which must have one, with in_value as its value.
    static void ChangeValue(std::string& io_entry, const std::string& in_key, const std::string& in_value)
    {
        const size_t at = io_entry.find("\n" + in_key + " = ");
        if (at == std::string::npos)
        {
            throw std::runtime_error("the driver's entry has no " + in_key);
        }
        const size_t end = io_entry.find('\n', at + 1);
        io_entry.replace(at + 1, end == std::string::npos ? std::string::npos : end - at - 1, in_key + " = " + in_value);
    }

    Orvik::Testing::TemporaryDirectory m_directory;
    std::map<std::string, std::string> m_variables;
};

} // namespace Test
} // namespace Pelta
