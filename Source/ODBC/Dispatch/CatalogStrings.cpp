/*
 * Turns the name arguments of the catalog functions into orvik_wstring values, one for each name
 * and in the same order. ANSI names have their length and encoding checked and are then decoded by
 * the platform's encoding converter. Wide names are read through WideArgument.
 */
#include "ODBC/Dispatch/CatalogStrings.h"

#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Strings/RunningPlatform.h"
#include "ODBC/Strings/WideArgument.h"
#include "Support/ErrorException.h"
#include "Support/IDriverManagerStringConverter.h"
#include "Support/Platform.h"
#include "Support/orvik_wstring.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

IDriverManagerStringConverter& GetConverter()
{
    return RunningPlatform::Get().GetEncodingConverter();
}

void CheckLength(const NameArgument<SQLCHAR>& in_name)
{
    if (in_name.Length < 0 && in_name.Length != SQL_NTS)
    {
        throw ErrorException(DIAG_INVALID_STRING_OR_BUFFER_LENGTH, ODBC_COMPONENT_ID, u"InvalidStrOrBuffLen", -1, -1);
    }
}

} // namespace

void CatalogStrings::Convert(const NameArgument<SQLCHAR>* in_names, size_t in_count, orvik_wstring* out_strings)
{
    IDriverManagerStringConverter& converter = GetConverter();
    // A refused name throws at once. Names before it stay converted in out_strings, and names
    // after it are never read.
    for (size_t i = 0; i < in_count; ++i)
    {
        // The length is refused before the name's text is read or checked for its encoding.
        CheckLength(in_names[i]);
        CInterface::CheckInputString(in_names[i].Text, in_names[i].Length);
        // The length is passed on as given, so SQL_NTS is measured by the converter.
        converter.FromBytes(reinterpret_cast<const char*>(in_names[i].Text), in_names[i].Length, out_strings[i]);
    }
}

void CatalogStrings::Convert(const NameArgument<SQLWCHAR>* in_names, size_t in_count, orvik_wstring* out_strings)
{
    for (size_t i = 0; i < in_count; ++i)
    {
        // No separate length check here: WideArgument::Read takes the raw text and length.
        out_strings[i] = WideArgument::Read(in_names[i].Text, in_names[i].Length);
    }
}

} // namespace ODBC
} // namespace Orvik
