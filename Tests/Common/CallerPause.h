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
    /// callers and waits until none is in a call. False once the bound has passed since the first
    /// try, which only a free refused with the callers stopped, or callers that never stop,
    /// reach; the bound leaves a loaded machine all the time it may take.
    bool NextTry()
    {
        const Clock::time_point now = Clock::now();
        if (m_firstTry == Clock::time_point())
        {
            m_firstTry = now;
        }
        const Clock::time_point deadline = m_firstTry + BOUND;
        if (!m_isPaused && now - m_firstTry >= PATIENCE)
        {
            m_isPaused = true;
            while (m_standing < m_callers && Clock::now() < deadline)
            {
                std::this_thread::yield();
            }
        }
        return Clock::now() < deadline;
    }

    /// Freeing side, once the free went ahead or gave up: the callers go on.
    void Resume() { m_isPaused = false; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds PATIENCE{1};
    static constexpr std::chrono::seconds BOUND{60};

    const int m_callers;
    std::atomic<bool> m_isPaused{false};
    std::atomic<int> m_standing{0};
    Clock::time_point m_firstTry;
};

} // namespace Testing
} // namespace Orvik
