#include "Platform/OsOdbcProfile.h"

#include "Common/DescriptorsTaken.h"
#include "Common/PrivateOdbcProfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using Orvik::OS::OdbcProfileEntry;
using Orvik::OS::ReadOdbcProfileSection;
using Orvik::Testing::DescriptorsTaken;
using Orvik::Testing::PrivateOdbcProfile;
using Orvik::Testing::RunInChild;

namespace {

std::string Describe(const std::vector<OdbcProfileEntry>& in_entries)
{
    std::string text;
    for (const OdbcProfileEntry& entry : in_entries)
    {
        text += entry.m_key + "=" + entry.m_value + ";";
    }
    return text;
}

/// The section's entries as Describe writes them, after "error N: " when the read failed.
std::string Read(const std::string& in_section)
{
    std::vector<OdbcProfileEntry> entries;
    const int error = ReadOdbcProfileSection(in_section, "odbc.ini", entries);
    return (error == 0 ? "" : "error " + std::to_string(error) + ": ") + Describe(entries);
}

} // namespace

TEST(OsOdbcProfileTest, ReadsWholeValuesInUtf8AndNothingForAnUnknownSection)
{
    const std::string name = PrivateOdbcProfile::UniqueName("Values");
    PrivateOdbcProfile profile("[" + name + "]\nDriver = Pelta\nServers = h:1,other.example:8080\n"
                               "Description = caf\xC3\xA9 au lait\nEmpty =\n");

    EXPECT_EQ("Driver=Pelta;Servers=h:1,other.example:8080;Description=caf\xC3\xA9 au lait;Empty=;", Read(name));
    EXPECT_EQ("", Read(PrivateOdbcProfile::UniqueName("Missing")));
}

// The installer library tells a profile it cannot open for want of descriptors only as one it
// cannot find: the read says why, rather than find a data source without keys.
TEST(OsOdbcProfileTest, AProcessWithoutDescriptorsReadsNothingAndSaysWhy)
{
    const std::string name = PrivateOdbcProfile::UniqueName("Starved");
    PrivateOdbcProfile profile("[" + name + "]\nServers = h:1\n");
    EXPECT_EQ("error " + std::to_string(EMFILE) + ": |Servers=h:1;", RunInChild([&] {
                  DescriptorsTaken taken;
                  const std::string starved = Read(name);
                  taken.GiveBack();
                  return starved + "|" + Read(name);
              }));
}

TEST(OsOdbcProfileTest, KeyListLongerThanTheFirstBufferIsReadWhole)
{
    // 600 keys of 11 to 13 bytes each make a key list of about 7,700 bytes.
    const std::string name = PrivateOdbcProfile::UniqueName("ManyKeys");
    std::string text = "[" + name + "]\n";
    std::string expected;
    for (int i = 0; i < 600; ++i)
    {
        const std::string key = "LongKeyName" + std::to_string(i);
        const std::string value = "value-" + std::to_string(i * 7);
        text += key + " = " + value + "\n";
        expected += key + "=" + value + ";";
    }
    PrivateOdbcProfile profile(text);

    EXPECT_EQ(expected, Read(name));
}

TEST(OsOdbcProfileTest, KeyListBeyondTheLastBufferKeepsTheKeysThatFit)
{
    // About 24,000 bytes of key names: the list stops at a whole key within 16,384 bytes.
    const std::string name = PrivateOdbcProfile::UniqueName("HugeKeyList");
    std::string text = "[" + name + "]\n";
    for (int i = 0; i < 1000; ++i)
    {
        text += "AVeryLongKeyName" + std::to_string(10000 + i) + " = v\n";
    }
    PrivateOdbcProfile profile(text);

    std::vector<OdbcProfileEntry> entries;
    ASSERT_EQ(0, ReadOdbcProfileSection(name, "odbc.ini", entries));
    ASSERT_GT(entries.size(), 600u);
    ASSERT_LT(entries.size(), 1000u);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ("AVeryLongKeyName" + std::to_string(10000 + i), entries[i].m_key);
        EXPECT_EQ("v", entries[i].m_value);
    }
}
