#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik {
namespace Testing {

/// For tests where threads call on a handle in a loop while another thread frees it. The driver
/// refuses a free while a call runs, so callers that never stop can keep the free refused for as
/// long as a loaded machine lets them. Once the free has been refused for a while, the freeing
/// thread stops the callers between two calls: no call runs then, so the free must go ahead, and
/// the callers' next calls must find no handle. Until then every try meets running calls.
class CallerPause
{
public:
    explicit CallerPause(int in_callers) : m_callers(in_callers) {}

    /// Caller side, before each call: stands still while a pause lasts.
    void BeforeCall()
    {
        if (!m_isPaused)
        {
            return;
        }
        ++m_standing;
        while (m_isPaused)
        {
            std::this_thread::yield();
        }
        --m_standing;
    }

    /// Caller side, once it calls no more.
    void Leave() { ++m_standing; }

    /// Freeing side, before each try: once the tries have been refused for the patience, stops the
    /// callers and waits until none is in a call (or the bound passes).
    void BeforeFree()
    {
        const Clock::time_point now = Clock::now();
        if (m_firstTry == Clock::time_point())
        {
            m_firstTry = now;
        }
        if (m_isPaused || now - m_firstTry < PATIENCE)
        {
            return;
        }
        m_isPaused = true;
        m_hasPaused = true;
        const Clock::time_point deadline = now + BOUND;
        while (m_standing < m_callers && Clock::now() < deadline)
        {
            std::this_thread::yield();
        }
    }

    /// Freeing side, once the free went ahead or gave up: the callers go on.
    void Resume() { m_isPaused = false; }

    /// Whether the free needed the callers stopped.
    bool HasPaused() const { return m_hasPaused; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds PATIENCE{1};
    static constexpr std::chrono::seconds BOUND{5};

    const int m_callers;
    std::atomic<bool> m_isPaused{false};
    std::atomic<int> m_standing{0};
    Clock::time_point m_firstTry;
    bool m_hasPaused = false;
};

} // namespace Testing
} // namespace Orvik
