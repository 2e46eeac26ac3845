/*
 * Splits an ODBC connection string into upper-cased keys with their values, and escapes values so
 * that they can be written back into one. Scanner turns the text into UTF-8 once and walks it with
 * a single byte position, which ReadKey and ReadValue each move past what they consume. Parse
 * repeats skip separators, read key, skip whitespace and read value until the text ends. It keeps
 * each key's first value in two maps, one with the value as meant and one with it as written.
 * EscapeValue adds the braces and doubled "}" that ReadBracedValue removes.
 */
#include "ODBC/Settings/ConnectionStringParser.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/EncodingType.h"

#include <string>
#include <string_view>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char16_t* const INVALID_CONNECTION_STRING = u"InvalidConnStr";

bool IsWhitespace(char in_byte)
{
    // Space plus the control bytes tab, line feed, vertical tab, form feed and carriage return,
    // which lie together from '\t' to '\r'.
    return in_byte == ' ' || (in_byte >= '\t' && in_byte <= '\r');
}

orvik_wstring FromUtf8(const std::string& in_text, size_t in_start, size_t in_length)
{
    // in_start and in_length count UTF-8 bytes into in_text, not characters.
    return orvik_wstring(in_text.data() + in_start, static_cast<int32_t>(in_length), ENC_UTF8);
}

/// Scans one connection string's bytes (UTF-8) from the start.
class Scanner
{
public:
    // Converting once here makes every position and find below a byte offset into the same buffer.
    explicit Scanner(const orvik_wstring& in_text) : m_text(in_text.GetAsUTF8()) {}

    bool AtEnd() const { return m_position >= m_text.size(); }

    void SkipWhitespace()
    {
        while (!AtEnd() && IsWhitespace(m_text[m_position]))
        {
            ++m_position;
        }
    }

    /// Whitespace and separators between two pairs.
    void SkipSeparators()
    {
        while (!AtEnd() && (IsWhitespace(m_text[m_position]) || m_text[m_position] == ';'))
        {
            ++m_position;
        }
    }

    /// The key up to the next "=", trimmed and upper-cased; the "=" is passed.
    orvik_wstring ReadKey()
    {
        // A key ends at the first "=", so a key can never contain one; text left over with no "="
        // in it, such as a trailing "ABC", is rejected.
        const size_t equals = m_text.find('=', m_position);
        if (equals == std::string::npos)
        {
            throw ODBCInternalException(INVALID_CONNECTION_STRING);
        }
        // Trimmed of the same whitespace that separates pairs, so that a key never begins with
        // what a reading would skip.
        size_t start = m_position;
        size_t end = equals;
        while (start < end && IsWhitespace(m_text[start]))
        {
            ++start;
        }
        while (end > start && IsWhitespace(m_text[end - 1]))
        {
            --end;
        }
        orvik_wstring key = FromUtf8(m_text, start, end - start);
        // An empty or all-whitespace key, as in "=x" or "  =x", is rejected.
        if (key.GetLength() == 0)
        {
            throw ODBCInternalException(INVALID_CONNECTION_STRING);
        }
        key.ToUpperIdentifier();
        m_position = equals + 1;
        return key;
    }

    /// The value: out_written as it stands in the string, the returned text as meant.
    orvik_wstring ReadValue(orvik_wstring& out_written)
    {
        const size_t start = m_position;
        // A value is braced only when "{" is its first byte; Parse has already skipped the
        // whitespace after "=", so "K= {a}" is braced too.
        if (!AtEnd() && m_text[m_position] == '{')
        {
            std::string value = ReadBracedValue();
            // The written form keeps the braces and doubled braces: for "{a}}b}" the meant value
            // is "a}b" and the written one is "{a}}b}".
            out_written = FromUtf8(m_text, start, m_position - start);
            return FromUtf8(value, 0, value.size());
        }
        // An unbraced value runs to the next ";" or the end and keeps inner and trailing
        // whitespace, so "UID=bob ;" gives "bob ", and both forms are the same text.
        const size_t end = m_text.find(';', m_position);
        m_position = end == std::string::npos ? m_text.size() : end;
        out_written = FromUtf8(m_text, start, m_position - start);
        return out_written;
    }

private:
    std::string ReadBracedValue()
    {
        std::string value;
        // Starts after the "{"; a "}}" pair stands for one "}" and is passed as a whole, and the
        // first lone "}" closes the value.
        for (size_t i = m_position + 1; i < m_text.size(); ++i)
        {
            if (m_text[i] != '}')
            {
                value += m_text[i];
            }
            else if (i + 1 < m_text.size() && m_text[i + 1] == '}')
            {
                value += '}';
                ++i;
            }
            else
            {
                // The position moves just past the closing "}".
                m_position = i + 1;
                return value;
            }
        }
        // No closing "}" before the end of the text.
        throw ODBCInternalException(INVALID_CONNECTION_STRING);
    }

    std::string m_text;
    size_t m_position = 0;
};

} // namespace

bool ConnectionStringParser::Parse(const orvik_wstring& in_text, VariantMap& io_settings, VariantMap& io_outputForms)
{
    // A null string is rejected, while an empty one has no pairs and returns false.
    if (in_text.IsNull())
    {
        throw ODBCInternalException(INVALID_CONNECTION_STRING);
    }
    bool isDriverMode = false;
    // Only the first DRIVER or DSN key decides the mode: "DSN=a;DRIVER=b" returns false.
    bool isDecided = false;
    Scanner scanner(in_text);
    for (scanner.SkipSeparators(); !scanner.AtEnd(); scanner.SkipSeparators())
    {
        const orvik_wstring key = scanner.ReadKey();
        if (!isDecided && (key == orvik_wstring(u"DRIVER") || key == orvik_wstring(u"DSN")))
        {
            isDriverMode = key == orvik_wstring(u"DRIVER");
            isDecided = true;
        }
        scanner.SkipWhitespace();
        orvik_wstring written;
        orvik_wstring value = scanner.ReadValue(written);
        // The first occurrence wins, and so does any key already in io_settings before the call;
        // both maps gain the key together or not at all.
        if (io_settings.find(key) == io_settings.end())
        {
            io_settings.emplace(key, Variant(std::move(value)));
            io_outputForms.emplace(key, Variant(std::move(written)));
        }
    }
    return isDriverMode;
}

orvik_wstring ConnectionStringParser::EscapeValue(const orvik_wstring& in_value)
{
    // Any of these characters makes the value need braces.
    constexpr std::u16string_view SPECIAL = u"!()*,;=?[]{}@";
    std::u16string escaped;
    // Whitespace before an unbraced value is skipped when the string is read again.
    const std::string utf8 = in_value.GetAsUTF8();
    bool needsBraces = !utf8.empty() && IsWhitespace(utf8[0]);
    for (const char16_t unit : in_value.GetAsWString())
    {
        needsBraces = needsBraces || SPECIAL.find(unit) != std::u16string_view::npos;
        escaped += unit;
        // A "}" is always one of SPECIAL, so a doubled "}" is always inside braces: "a}b" becomes
        // "{a}}b}", and an empty value stays empty and unbraced.
        if (unit == u'}')
        {
            escaped += u'}';
        }
    }
    return needsBraces ? orvik_wstring(u"{" + escaped + u"}") : orvik_wstring(escaped);
}

} // namespace ODBC
} // namespace Orvik
