/*
 * Holds the results in shared pointers behind one cursor index, m_current; an index equal to the
 * size means no current result, which both getters report as null. Clear resets the index with the
 * vector.
 */
#include "DSI/Client/DSIResults.h"

#include "Support/InvalidArgumentException.h"

namespace Orvik {
namespace DSI {

IResult* DSIResults::GetCurrentResult()
{
    return m_current < m_results.size() ? m_results[m_current].get() : nullptr;
}

std::shared_ptr<IResult> DSIResults::ShareCurrentResult()
{
    return m_current < m_results.size() ? m_results[m_current] : nullptr;
}

uint64_t DSIResults::GetCount()
{
    return m_results.size();
}

bool DSIResults::MoveToNext()
{
    // Keeps the index from passing the size: with two results, calls go 0 to 1 (true), 1 to 2
    // (false), then stay at 2.
    if (m_current >= m_results.size())
    {
        return false;
    }
    ++m_current;
    return m_current < m_results.size();
}

void DSIResults::Reset()
{
    m_current = 0;
}

void DSIResults::AddResult(std::unique_ptr<IResult> in_result)
{
    // A null result would end the collection early for whoever walks it.
    if (in_result == nullptr)
    {
        ORVIK_THROW_INVALID_ARGUMENT();
    }
    m_results.push_back(std::move(in_result));
}

void DSIResults::Clear()
{
    m_results.clear();
    m_current = 0;
}

} // namespace DSI
} // namespace Orvik
