#pragma once

#include <cstdint>

namespace Orvik {
namespace ODBC {

/// Marks, for its scope, that the calling thread's call began: made by the exported functions
/// before the call is counted on its handle. A record posted beside a handle's records from then
/// on (a refusal that this call caused while it waited for its locks) survives the call's Clear,
/// and the next call's Clear drops it. Where no call is marked (the driver's own calls), Clear
/// drops every record.
class CallBegun
{
public:
    CallBegun();

    /// Marks the calling thread's call as begun when in_begun (Current) was read: a task that a
    /// worker runs began with the call that started it.
    explicit CallBegun(uint64_t in_begun);

    ~CallBegun();

    CallBegun(const CallBegun&) = delete;
    CallBegun& operator=(const CallBegun&) = delete;

    /// When the calling thread's call began, for a task it starts.
    static uint64_t Current();

    /// A new mark for a record posted beside, later than every call begun so far.
    static uint64_t NextPost();

    /// Whether a record posted beside with in_post's mark belongs to a call that began before the
    /// calling thread's, which its Clear then drops.
    static bool IsBefore(uint64_t in_post);

private:
    uint64_t m_outer;
};

} // namespace ODBC
} // namespace Orvik
