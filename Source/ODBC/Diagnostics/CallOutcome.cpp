#include "ODBC/Diagnostics/CallOutcome.h"

#include "ODBC/Diagnostics/DiagManager.h"

#include <atomic>

namespace Orvik {
namespace ODBC {

namespace {

// The innermost frame of the calling thread. Every call reads and writes it: the initial-exec
// model makes that a plain access (see CallBegun).
__attribute__((tls_model("initial-exec"))) thread_local CallOutcome* t_innermost = nullptr;

// The numbers of the calls that posted; trivially destroyed, so that a call running at exit
// still reads it.
std::atomic<uint64_t> s_numbers{0};

} // namespace

CallOutcome::CallOutcome(DiagManager& io_diagnostics)
    : m_diagnostics(io_diagnostics), m_outer(t_innermost), m_isInner(Find(io_diagnostics) != nullptr)
{
    if (!m_isInner)
    {
        t_innermost = this;
    }
}

CallOutcome::~CallOutcome()
{
    if (m_isInner)
    {
        return;
    }
    t_innermost = m_outer;
    if (m_number != 0)
    {
        m_diagnostics.EndCall(m_number);
    }
}

CallOutcome* CallOutcome::Find(const DiagManager& in_diagnostics)
{
    for (CallOutcome* frame = t_innermost; frame != nullptr; frame = frame->m_outer)
    {
        if (&frame->m_diagnostics == &in_diagnostics)
        {
            return frame;
        }
    }
    return nullptr;
}

uint64_t CallOutcome::GetNumber()
{
    if (m_number == 0)
    {
        m_number = s_numbers.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return m_number;
}

SQLRETURN CallOutcome::WithWarnings(const DiagManager& in_diagnostics, SQLRETURN in_result)
{
    const CallOutcome* call = Find(in_diagnostics);
    return in_result == SQL_SUCCESS && call != nullptr && call->m_hasWarning ? SQL_SUCCESS_WITH_INFO : in_result;
}

SQLRETURN CallOutcome::UnlessError(const DiagManager& in_diagnostics, SQLRETURN in_result)
{
    const CallOutcome* call = Find(in_diagnostics);
    return call != nullptr && call->m_hasError ? SQLRETURN(SQL_ERROR) : in_result;
}

} // namespace ODBC
} // namespace Orvik
