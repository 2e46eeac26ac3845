/*
 * Issues handle values under one lock: released values come back first, oldest first, already in
 * their next generation, and only then does the counter give a new index in generation 0.
 */
#include "ODBC/Handles/HandleGenerator.h"

#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

HandleGenerator::HandleGenerator(uint32_t in_firstIndex) : m_counter(in_firstIndex)
{
}

HandleValue HandleGenerator::NextHandle()
{
    CriticalSectionLock lock(m_lock);
    if (!m_released.empty())
    {
        const HandleValue handle = m_released.front();
        m_released.pop_front();
        return handle;
    }
    if (m_counter == 0)
    {
        throw ErrorException(DIAG_HANDLE_LIMIT_EXCEEDED, ODBC_COMPONENT_ID, u"TooManyHandles", -1, -1);
    }
    // Past the largest index the increment wraps to 0, so a later call with nothing released
    // throws instead of issuing index 0.
    return MakeHandleValue(m_counter++, 0);
}

void HandleGenerator::ReleaseHandle(HandleValue in_handle)
{
    CriticalSectionLock lock(m_lock);
    // The generation wraps after 2^32 issues of one index; the value then stays nonzero.
    m_released.push_back(MakeHandleValue(IndexOf(in_handle), GenerationOf(in_handle) + 1));
}

} // namespace ODBC
} // namespace Orvik
