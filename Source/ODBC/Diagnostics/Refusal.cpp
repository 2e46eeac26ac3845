/*
 * Builds the HY010 "FuncSeqErr" refusal, and tells from inside a catch block whether the exception
 * being handled is one. Post throws a fresh refusal and catches it, so FailurePoster handles it as
 * the current failure.
 */
#include "ODBC/Diagnostics/Refusal.h"

#include "ODBC/Diagnostics/FailurePoster.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

Refusal::Refusal() : ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1)
{
}

bool Refusal::IsCurrent()
{
    try
    {
        // Rethrows the exception now being handled; called outside a catch block, this ends the
        // program through std::terminate.
        throw;
    }
    catch (const Refusal&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}

SQLRETURN Refusal::Post(DiagManager& io_diagnostics, DSI::ILogger* io_log, const char* in_class, const char* in_method)
{
    try
    {
        throw Refusal();
    }
    catch (...)
    {
        return FailurePoster::PostCurrentFailure(io_diagnostics, io_log, in_class, in_method);
    }
}

} // namespace ODBC
} // namespace Orvik
