#pragma once

#include "Support/ErrorException.h"

#include <sql.h>

namespace Orvik {

namespace DSI {
class ILogger;
}

namespace ODBC {

class DiagManager;

/// HY010 "FuncSeqErr" for a call refused because of another call on its handle, or on a handle
/// it would take away: a free or a disconnect that meets a call, any function but the pending one
/// on a handle whose asynchronous call is not yet collected, an environment freed with its
/// connections. However it is raised, it is posted beside the records of the call it met
/// (DiagManager::PostErrorBeside): readers see it with nothing of the calls that have ended, that
/// call keeps its outcome and records, and the next call's Clear drops it.
class Refusal : public Support::ErrorException
{
public:
    Refusal();

    /// Whether the exception being handled is a Refusal; call it only from a catch block.
    static bool IsCurrent();

    /// Posts a refusal on io_diagnostics and logs it as in_method's; returns SQL_ERROR and never
    /// throws.
    static SQLRETURN Post(DiagManager& io_diagnostics, DSI::ILogger* io_log, const char* in_class, const char* in_method);
};

} // namespace ODBC
} // namespace Orvik
