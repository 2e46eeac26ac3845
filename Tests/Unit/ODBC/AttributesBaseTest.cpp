/*
 * Checks how AttributesBase turns an application's attribute value into an AttributeData and
 * writes it back into a buffer, and how a store passes a parent's attribute change on to its
 * listeners. The fixture sets UTF-16 LE as the driver manager encoding and starts the platform
 * before any other member is built, and ends the platform in its destructor. Integer cases check
 * the bytes kept, the reported width and that nothing is written past it. String cases check
 * lengths in bytes, SQL_NTS, null addresses and cutting a value to fit the buffer. Listener cases
 * check that duplicates are dropped, that the order is kept and that a refusal stops the
 * notification.
 */
#include "ODBC/Attributes/AttributesBase.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "Support/ErrorException.h"
#include "Support/Platform.h"

#include "FakeMessageSource.h"
#include "Unit/Support/StringTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orvik::ODBC;
using namespace Orvik::Support;
using Orvik::Platform;

namespace {

// The destructor body runs before the members are destroyed, so the platform is ended while
// m_diagnostics still exists.
class AttributesBaseTest : public EncodingsRestored
{
protected:
    ~AttributesBaseTest() override { Platform::UninitializePlatform(); }

private:
    // Called from m_platform's default member initializer. Members are built in declaration order,
    // so the encoding is set and the platform started before m_messages and m_diagnostics are
    // constructed.
    static Platform* StartPlatform()
    {
        orvik_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
        return Platform::InitializePlatform(false);
    }

    // Declared first among the members so that its initializer runs before the others.
    Platform* m_platform = StartPlatform();

protected:
    Orvik::Testing::FakeMessageSource m_messages;
    // Every call to GetValueToBuffer in these tests posts its warnings here, so its record count
    // shows whether a write warned.
    DiagManager m_diagnostics{&m_messages, u"", u""};
};

// One row: an attribute type, the application's value, the width in bytes that is expected to be
// written, and those bytes read as an integer.
struct WidthCase
{
    AttributeType m_type;
    intptr_t m_value;
    int32_t m_width;
    uint64_t m_written; // the bytes written, as an unsigned number of the width
};

// The application's value for each type, what is kept of it and read back.
const WidthCase WIDTH_CASES[] = {
    {ATTR_INT32, -2, 4, 0xfffffffeu},
    {ATTR_INT32, 0x1234567890, 4, 0x34567890u},
    {ATTR_UINT32, 0x100000005, 4, 5},
    {ATTR_INT16, 0x12345, 2, 0x2345},
    {ATTR_INT16, -1, 2, 0xffff},
    {ATTR_UINT16, 0x10007, 2, 7},
    {ATTR_INT_NATIVE, -3, 8, 0xfffffffffffffffdu},
    {ATTR_UINT_NATIVE, 0x123456789abc, 8, 0x123456789abcu},
    {ATTR_POINTER, 0x7000, 8, 0x7000},
};

// Every row is converted with a length of 0, since for integer types only the value itself is
// given.
TEST_F(AttributesBaseTest, IntegersKeepTheirLowBitsAndAreReadWithTheirWidth)
{
    for (const WidthCase& testCase : WIDTH_CASES)
    {
        const std::unique_ptr<AttributeData> value = AttributesBase::ConvertValue(testCase.m_value, testCase.m_type, 0);
        EXPECT_EQ(testCase.m_type, value->GetAttributeType());
        // The 0xaa filler lets the check after the copy prove that no byte past the width was
        // touched. For example, for ATTR_INT16 with 0x12345, only two bytes (0x2345) are written
        // and buffer[2] stays 0xaa.
        unsigned char buffer[16];
        std::memset(buffer, 0xaa, sizeof(buffer));
        int32_t length = -1;
        AttributesBase::GetValueToBuffer(&m_diagnostics, *value, 0, buffer, &length);
        EXPECT_EQ(testCase.m_width, length) << testCase.m_value;
        uint64_t written = 0;
        // Only the reported width is copied into a zeroed 64-bit integer, so the upper bytes stay
        // 0 for the 2-byte and 4-byte types.
        std::memcpy(&written, buffer, testCase.m_width);
        EXPECT_EQ(testCase.m_written, written) << testCase.m_value;
        EXPECT_EQ(0xaa, buffer[testCase.m_width]) << testCase.m_value;
        // The width also without a buffer.
        length = -1;
        // A null buffer still reports the width, so an application can ask for the size alone.
        AttributesBase::GetValueToBuffer(&m_diagnostics, *value, 0, nullptr, &length);
        EXPECT_EQ(testCase.m_width, length) << testCase.m_value;
    }
    // No row may leave a record: writing an integer whole into its width never warns.
    EXPECT_EQ(0, m_diagnostics.GetRecordCount());
}

// One row: the text address given to ConvertValue, the length in bytes, and the text expected
// back.
struct StringCase
{
    const char16_t* m_text; // null: a null address
    int32_t m_length;
    const char* m_expected; // "<null>" for the null string
};

// Lengths are in bytes. With 6, three char16_t are read and "cat" comes back; 0 gives an empty
// text even with a valid address; SQL_NTS reads up to the terminator.
const StringCase STRING_CASES[] = {
    {nullptr, SQL_NTS, "<null>"},
    {u"catalog", 0, ""},
    {u"catalog", SQL_NTS, "catalog"},
    {u"catalog", 6, "cat"},
};

TEST_F(AttributesBaseTest, StringValuesComeFromTheAddressWithALengthInBytes)
{
    for (const StringCase& testCase : STRING_CASES)
    {
        const std::unique_ptr<AttributeData> value =
            AttributesBase::ConvertValue(reinterpret_cast<intptr_t>(testCase.m_text), ATTR_WSTRING, testCase.m_length);
        // The text given to EXPECT_EQ after the expected value names the failing row.
        EXPECT_EQ(testCase.m_expected, Show(*value->GetWStringValue())) << testCase.m_expected;
    }
    // A length that is neither 0 or more nor SQL_NTS is the application's mistake, with a text
    // or without.
    for (const char16_t* text : {u"x", static_cast<const char16_t*>(nullptr)})
    {
        try
        {
            AttributesBase::ConvertValue(reinterpret_cast<intptr_t>(text), ATTR_WSTRING, -5);
            ADD_FAILURE() << "a length of -5 was taken";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_INVALID_STRING_OR_BUFFER_LENGTH, e.GetDiagState());
            EXPECT_EQ("InvalidStrOrBuffLen", e.GetMessageKey().GetAsUTF8());
        }
    }
    try
    {
        // 1 is not one of the supported attribute types, so ConvertValue throws before reading the
        // value.
        AttributesBase::ConvertValue(1, static_cast<AttributeType>(1), 0);
        ADD_FAILURE() << "type 1 was converted";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("AttrTypeNotSupported", e.GetMessageKey().GetAsUTF8());
    }
}

// "abcd" is 8 bytes. A 6-byte buffer holds three char16_t, one of which goes to the terminator, so
// "ab" is written. The reported length stays the full 8, and SQLSTATE 01004 marks the cut.
TEST_F(AttributesBaseTest, AStringCutToTheBufferWarnsAndReportsTheFullLengthInBytes)
{
    const std::unique_ptr<AttributeData> value(AttributeData::MakeNewWStringAttributeData(orvik_wstring(u"abcd")));
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    int32_t length = -1;
    AttributesBase::GetValueToBuffer(&m_diagnostics, *value, 6, buffer, &length);
    EXPECT_EQ(8, length);
    // Building the u16string reads up to the terminator written at buffer[2].
    EXPECT_EQ(std::u16string(u"ab"), std::u16string(buffer));
    // buffer[3] lies past the 6 bytes allowed, so it must keep its filler.
    EXPECT_EQ(u'#', buffer[3]);
    EXPECT_TRUE(m_diagnostics.HasWarning());
    EXPECT_TRUE(m_diagnostics.HasRecordWithState(SqlState("01004")));
    // SQL_NTS is not a valid buffer length for writing a string, so the call throws instead of
    // writing.
    EXPECT_THROW(AttributesBase::GetValueToBuffer(&m_diagnostics, *value, SQL_NTS, buffer, &length), ErrorException);
}

// A store that records what it is told of its parent, and can refuse it.
class ListeningStore : public AttributesBase
{
public:
    // The store's name prefixes each log line, so one shared log shows the order in which the
    // listeners were reached.
    ListeningStore(std::vector<std::string>& io_log, const std::string& in_name, bool in_refuses)
        : AttributesBase(nullptr), m_log(io_log), m_name(in_name), m_refuses(in_refuses)
    {
    }

    // The line is logged before the refusal, so the log also shows the listener that stopped the
    // notification.
    void OnParentAttributeSet(int32_t in_attribute, intptr_t in_value, int32_t in_length) override
    {
        m_log.push_back(m_name + ":" + std::to_string(in_attribute) + "=" + std::to_string(in_value) + "/" +
                        std::to_string(in_length));
        if (m_refuses)
        {
            throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1);
        }
    }

    // Attribute reads and writes do nothing here; only the notification is observed.
    void GetAttributeToBuffer(int32_t, void*, int32_t, int32_t*) override {}
    void SetAttribute(int32_t, intptr_t, int32_t) override {}

private:
    // A reference to the test's vector, so the store must not outlive it.
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_refuses;
};

// first is added twice but logs once, and removing refusing, which was never added, changes
// nothing.
TEST_F(AttributesBaseTest, ListenersHearOnceEachInTheOrderTheyCame)
{
    std::vector<std::string> log;
    ListeningStore parent(log, "parent", false);
    ListeningStore first(log, "first", false);
    ListeningStore refusing(log, "refusing", true);
    ListeningStore last(log, "last", false);
    parent.AddListener(&first);
    parent.AddListener(&first);
    parent.AddListener(&last);
    parent.RemoveListener(&refusing);
    parent.NotifyListeners(0, 30, 4);
    EXPECT_EQ((std::vector<std::string>{"first:0=30/4", "last:0=30/4"}), log);
    log.clear();
    // Removing first and adding it back puts it at the end, so the order becomes last, refusing,
    // first.
    parent.RemoveListener(&first);
    parent.AddListener(&refusing);
    parent.AddListener(&first);
    // A refusal ends the notification.
    EXPECT_THROW(parent.NotifyListeners(12, 1, -5), ErrorException);
    EXPECT_EQ((std::vector<std::string>{"last:12=1/-5", "refusing:12=1/-5"}), log);
}

} // namespace
