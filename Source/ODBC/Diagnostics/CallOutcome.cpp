#include "ODBC/Diagnostics/CallOutcome.h"

#include "ODBC/Diagnostics/DiagManager.h"

#include <atomic>

namespace Orvik {
namespace ODBC {

namespace {

// The numbers of the calls that posted; trivially destroyed, so that a call running at exit
// still reads it.
std::atomic<uint64_t> s_numbers{0};

} // namespace

__attribute__((tls_model("initial-exec"))) thread_local CallOutcome* CallOutcome::s_innermost = nullptr;

uint64_t CallOutcome::GetNumber()
{
    if (m_number == 0)
    {
        m_number = NewNumber();
    }
    return m_number;
}

uint64_t CallOutcome::NewNumber()
{
    return s_numbers.fetch_add(1, std::memory_order_relaxed) + 1;
}

void CallOutcome::EndCall()
{
    m_diagnostics.EndCall(m_number);
}

SQLRETURN CallOutcome::UnlessError(const DiagManager& in_diagnostics, SQLRETURN in_result)
{
    const CallOutcome* call = Find(in_diagnostics);
    return call != nullptr && call->m_hasError ? SQLRETURN(SQL_ERROR) : in_result;
}

} // namespace ODBC
} // namespace Orvik
