#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvik {
namespace Testing {

/// For tests where threads call on a handle in a loop while another thread frees it (or
/// disconnects its connection). The driver refuses a free while a call runs, so callers that never
/// stop can keep the free refused for as long as a loaded machine lets them. Once the free has
/// been refused for a while, the freeing thread stops the callers between two calls: no call runs
/// then, so the free must go ahead, and the callers' next calls must find no handle. Until then
/// every try meets running calls. Resume lets the callers go on and makes the pause ready for the
/// next free.
class CallerPause
{
public:
    /// in_patience: how long the tries go on beside running calls before the callers stop.
    explicit CallerPause(int in_callers, std::chrono::milliseconds in_patience = std::chrono::seconds(1))
        : m_callers(in_callers), m_patience(in_patience)
    {
    }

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
        if (!m_isPaused && now - m_firstTry >= m_patience)
        {
            m_isPaused = true;
            while (m_standing < m_callers && Clock::now() < deadline)
            {
                std::this_thread::yield();
            }
        }
        return Clock::now() < deadline;
    }

    /// Freeing side: whether the callers were stopped for the tries since the last Resume. A try
    /// made after a NextTry that stopped them meets no call.
    bool IsPaused() const { return m_isPaused; }

    /// Freeing side, once the free went ahead or gave up: the callers go on, and the next try is a
    /// first one again.
    void Resume()
    {
        m_isPaused = false;
        m_firstTry = Clock::time_point();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds BOUND{60};

    const int m_callers;
    const std::chrono::milliseconds m_patience;
    std::atomic<bool> m_isPaused{false};
    std::atomic<int> m_standing{0};
    Clock::time_point m_firstTry;
};

} // namespace Testing
} // namespace Orvik
