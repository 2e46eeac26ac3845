#pragma once

// Test helper for the programs that tests run to their end: the ODBC functions they call, the
// driver library's own exports or unixODBC's, and the little they share around them.

#include "Integration/Exports/DriverLibrary.h"
#include "Integration/Support/OdbcApi.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Pelta {
namespace Test {

/// The exported functions of the driver library at in_library, which stays loaded until the
/// process ends, as in an application; unixODBC's when in_library is null. Made once.
inline const OdbcApi& ProgramApi(const char* in_library)
{
    static std::unique_ptr<DriverLibrary> library;
    static OdbcApi api;
    if (in_library != nullptr)
    {
        library = std::make_unique<DriverLibrary>(in_library);
#define PELTA_FROM_LIBRARY(NAME) PELTA_EXPORT(*library, NAME),
        api = OdbcApi{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_LIBRARY)};
#undef PELTA_FROM_LIBRARY
    }
    else
    {
#define PELTA_FROM_MANAGER(NAME) &::NAME,
        api = OdbcApi{PELTA_ODBC_API_FUNCTIONS(PELTA_FROM_MANAGER)};
#undef PELTA_FROM_MANAGER
    }
    return api;
}

/// in_text as the ODBC functions take it.
inline SQLCHAR* Text(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

/// Says that program in_program could not get past in_step; the status for its end, 2.
inline int Fail(const char* in_program, const char* in_step)
{
    std::fprintf(stderr, "%s: %s failed\n", in_program, in_step);
    return 2;
}

} // namespace Test
} // namespace Pelta
