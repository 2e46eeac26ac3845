#include "Support/ProcessStatic.h"

#include <atomic>

namespace Orvik {
namespace Support {

namespace {

// Constant-initialised, so ready before any static is made, and never destroyed.
std::atomic<ProcessStatics::Entry*> s_last{nullptr};

} // namespace

void ProcessStatics::Enlist(Entry& io_entry)
{
    io_entry.m_next = s_last.load(std::memory_order_relaxed);
    while (!s_last.compare_exchange_weak(io_entry.m_next, &io_entry, std::memory_order_release,
                                         std::memory_order_relaxed))
    {
    }
}

void ProcessStatics::DestroyAll()
{
    // One at a time: a static that a destructor makes is enlisted last and destroyed next.
    Entry* entry = s_last.load(std::memory_order_acquire);
    while (entry != nullptr)
    {
        if (s_last.compare_exchange_weak(entry, entry->m_next, std::memory_order_acquire))
        {
            entry->m_destroy(*entry);
            entry = s_last.load(std::memory_order_acquire);
        }
    }
}

} // namespace Support
} // namespace Orvik
