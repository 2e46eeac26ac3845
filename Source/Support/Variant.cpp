/*
 * Variant keeps every value as a wide text in m_text, and m_type records the kind of value it was
 * made from. Number constructors turn the value into text through NumberConverter, and the integer
 * getters parse that text back in strict mode. GetBool is the only reader here that looks at
 * m_type: it uses word rules for texts and a first-character rule for everything else.
 */
#include "Support/Variant.h"

#include "Support/NumberConverter.h"
#include "Support/ProcessStatic.h"

#include <string_view>
#include <utility>

namespace Orvik {
namespace Support {

namespace {

// Empty text counts as false, so GetBool gives false for an empty string. A single character is
// false only when it is one of 0, F, f, N or n. A longer text is false only when IsEqual, called
// with false as its flag, matches it to "false" or "no". So "1", "yes" and "2" all read as true.
bool IsFalseText(const orvik_wstring& in_text)
{
    static const ProcessStatic<orvik_wstring> FALSE_TEXT(u"false");
    static const ProcessStatic<orvik_wstring> NO_TEXT(u"no");
    constexpr std::u16string_view FALSE_LETTERS = u"0FfNn";
    if (in_text.GetLength() == 0)
    {
        return true;
    }
    if (in_text.GetLength() == 1)
    {
        return FALSE_LETTERS.find(in_text.GetBuffer()[0]) != std::u16string_view::npos;
    }
    return in_text.IsEqual(*FALSE_TEXT, false) || in_text.IsEqual(*NO_TEXT, false);
}

} // namespace

Variant::Variant(const char16_t* in_text) : m_text(in_text), m_type(VARIANT_WSTRING)
{
}

Variant::Variant(const orvik_wstring& in_text) : m_text(in_text), m_type(VARIANT_WSTRING)
{
}

Variant::Variant(orvik_wstring&& io_text) : m_text(std::move(io_text)), m_type(VARIANT_WSTRING)
{
}

Variant::Variant(const char* in_text) : m_text(in_text), m_type(VARIANT_STRING)
{
}

Variant::Variant(int16_t in_value)
    : m_text(NumberConverter::ConvertInt16ToWString(in_value)), m_type(VARIANT_INT16)
{
}

Variant::Variant(uint16_t in_value)
    : m_text(NumberConverter::ConvertUInt16ToWString(in_value)), m_type(VARIANT_UINT16)
{
}

Variant::Variant(uint32_t in_value)
    : m_text(NumberConverter::ConvertUInt32ToWString(in_value)), m_type(VARIANT_UINT32)
{
}

Variant::Variant(uint64_t in_value)
    : m_text(NumberConverter::ConvertUInt64ToWString(in_value)), m_type(VARIANT_UINT64)
{
}

// The swap leaves this object's default-constructed text in io_other, and io_other keeps its
// m_type.
Variant::Variant(Variant&& io_other) noexcept : m_type(io_other.m_type)
{
    m_text.Swap(io_other.m_text);
}

Variant& Variant::operator=(Variant&& io_other) noexcept
{
    if (this != &io_other)
    {
        // Clearing first means io_other gets an empty text through the swap rather than this
        // object's old value.
        m_text.Clear();
        m_text.Swap(io_other.m_text);
        m_type = io_other.m_type;
    }
    return *this;
}

Variant& Variant::operator=(const orvik_wstring& in_text)
{
    m_text = in_text;
    m_type = VARIANT_WSTRING;
    return *this;
}

std::string Variant::GetString() const
{
    return m_text.GetAsUTF8();
}

int16_t Variant::GetInt16() const
{
    return NumberConverter::ConvertWStringToInt16(m_text, true);
}

uint16_t Variant::GetUInt16() const
{
    return NumberConverter::ConvertWStringToUInt16(m_text, true);
}

bool Variant::GetBool() const
{
    switch (m_type)
    {
    case VARIANT_WSTRING:
    case VARIANT_STRING:
        return !IsFalseText(m_text);
    case VARIANT_NULL:
        return false;
    default:
        // Numbers are stored as decimal text, so only a text that is empty or starts with '0' is
        // false. For example, 0 gives false, while 7 and -3 give true.
        return m_text.GetLength() > 0 && m_text.GetBuffer()[0] != u'0';
    }
}

} // namespace Support
} // namespace Orvik
