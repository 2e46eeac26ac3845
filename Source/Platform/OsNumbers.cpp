#include "Platform/OsNumbers.h"

#include <cerrno>
#include <cstdlib>
#include <locale.h>

namespace Orvik {
namespace OS {

namespace {

// The host application may have set LC_NUMERIC to a locale with a decimal comma; numbers
// are always read as in the C locale.
locale_t GetCLocale()
{
    static const locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", locale_t());
    return s_cLocale;
}

} // namespace

RoundingToNearest::RoundingToNearest() : m_savedRounding(fegetround()), m_savedErrno(errno)
{
    if (m_savedRounding != FE_TONEAREST)
    {
        fesetround(FE_TONEAREST);
    }
}

RoundingToNearest::~RoundingToNearest()
{
    if (m_savedRounding != FE_TONEAREST)
    {
        fesetround(m_savedRounding);
    }
    errno = m_savedErrno;
}

double ParseDecimal(const char* in_text)
{
    return strtod_l(in_text, nullptr, GetCLocale());
}

} // namespace OS
} // namespace Orvik
