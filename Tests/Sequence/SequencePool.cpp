#include "Sequence/SequencePool.h"

#include <algorithm>

namespace Pelta {
namespace Test {

namespace {

/// The freed handles kept to be passed again: the latest ones.
constexpr size_t STALE_KEPT = 16;

} // namespace

void SequencePool::AddStale(SQLSMALLINT in_type, SQLHANDLE in_handle, std::string in_name)
{
    if (in_handle == SQL_NULL_HANDLE)
    {
        return;
    }
    if (stale.size() >= STALE_KEPT)
    {
        stale.erase(stale.begin());
    }
    stale.push_back(Stale{in_type, in_handle, std::move(in_name)});
}

void SequencePool::RemoveStale(SQLHANDLE in_handle)
{
    stale.erase(std::remove_if(stale.begin(), stale.end(), [in_handle](const Stale& in_stale) { return in_stale.handle == in_handle; }),
                stale.end());
}

} // namespace Test
} // namespace Pelta
