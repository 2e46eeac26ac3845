#pragma once

#include "Support/EncodingType.h"
#include "Support/orvik_wstring.h"

#include <sql.h>

namespace Orvik {
namespace ODBC {

/// The encoding of the text that the functions of a character type take and return: the
/// application's for the ANSI forms (SQLCHAR), the driver manager's for the wide forms (SQLWCHAR).
template <typename CharT>
struct TextEncoding;

template <>
struct TextEncoding<SQLCHAR>
{
    static Support::EncodingType Get() { return Support::orvik_wstring::GetAnsiEncoding(); }
};

template <>
struct TextEncoding<SQLWCHAR>
{
    static Support::EncodingType Get() { return Support::orvik_wstring::GetDriverManagerEncoding(); }
};

} // namespace ODBC
} // namespace Orvik
