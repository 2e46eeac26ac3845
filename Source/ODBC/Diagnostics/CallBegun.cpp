#include "ODBC/Diagnostics/CallBegun.h"

#include <atomic>
#include <limits>

namespace Orvik {
namespace ODBC {

namespace {

// The marks of the records posted beside so far; trivially destroyed, so that a call running at
// exit still reads it.
std::atomic<uint64_t> s_posts{0};

// The posts made before the calling thread's call began; the largest value outside any call.
// Every call reads and writes it: the initial-exec model makes that a plain access instead of a
// call into the loader, for eight bytes of the static block the loader keeps for libraries
// opened later.
__attribute__((tls_model("initial-exec"))) thread_local uint64_t t_begun = std::numeric_limits<uint64_t>::max();

} // namespace

CallBegun::CallBegun() : m_outer(t_begun)
{
    t_begun = s_posts.load(std::memory_order_acquire);
}

CallBegun::CallBegun(uint64_t in_begun) : m_outer(t_begun)
{
    t_begun = in_begun;
}

CallBegun::~CallBegun()
{
    t_begun = m_outer;
}

uint64_t CallBegun::Current()
{
    return t_begun;
}

uint64_t CallBegun::NextPost()
{
    return s_posts.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool CallBegun::IsBefore(uint64_t in_post)
{
    return in_post <= t_begun;
}

} // namespace ODBC
} // namespace Orvik
