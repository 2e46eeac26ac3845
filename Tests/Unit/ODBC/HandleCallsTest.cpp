#include "ODBC/Handles/HandleCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Orvik::ODBC;
using Orvik::Support::CriticalSection;
using Orvik::Support::CriticalSectionLock;

namespace {

class HandleCallsTest : public ::testing::Test
{
protected:
    /// A cancel as the handles make one: under the cancel lock, with an idle turn that does nothing.
    HandleCalls::Cancel Cancel()
    {
        CriticalSectionLock lock(m_cancelLock);
        const HandleCalls::Cancel found = m_calls.Request();
        if (found == HandleCalls::Cancel::IDLE)
        {
            const HandleCalls::IdleTurn turn(m_calls);
        }
        return found;
    }

    void Leave()
    {
        m_calls.Leave(m_cancelLock, [this] { ++m_forgotten; });
    }

    CriticalSection m_cancelLock;
    HandleCalls m_calls;
    int m_forgotten = 0;
};

TEST_F(HandleCallsTest, ARequestReachesTheCountedCallsUntilTheLastEnds)
{
    m_calls.Enter(m_cancelLock);
    m_calls.Enter(m_cancelLock);
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    EXPECT_TRUE(m_calls.IsRequested());
    Leave();
    EXPECT_TRUE(m_calls.IsRequested()) << "a call still counted is reached";
    EXPECT_EQ(m_forgotten, 0);
    Leave();
    EXPECT_FALSE(m_calls.IsRequested());
    EXPECT_FALSE(m_calls.IsCounted());
    EXPECT_EQ(m_forgotten, 1);
    // With no call, the cancel leaves nothing behind for the next call to meet.
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::IDLE);
    m_calls.Enter(m_cancelLock);
    EXPECT_FALSE(m_calls.IsRequested());
    Leave();
    EXPECT_EQ(m_forgotten, 1);
}

TEST_F(HandleCallsTest, ACallThatBeginsDuringAnIdleTurnWaitsForItsEnd)
{
    std::atomic<bool> hasBegun{false};
    std::thread caller;
    {
        CriticalSectionLock lock(m_cancelLock);
        ASSERT_EQ(m_calls.Request(), HandleCalls::Cancel::IDLE);
        const HandleCalls::IdleTurn turn(m_calls);
        caller = std::thread([&] {
            m_calls.Enter(m_cancelLock);
            hasBegun = true;
            Leave();
        });
        // Long enough for the call to begin if it did not wait; one that waits never begins here.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(hasBegun);
    }
    caller.join();
    EXPECT_TRUE(hasBegun);
    EXPECT_FALSE(m_calls.IsCounted());
    // The turn is over: a cancel now finds no call and a call begins at once.
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::IDLE);
}

// A call that ends just as a cancel looks for one is either reached or missed whole: the request
// never stays set once no call is counted, where it would end the next call with HY008.
TEST_F(HandleCallsTest, ACancelNeverOutlivesTheCallsItCameFor)
{
    constexpr int CALLS = 200000;
    std::atomic<bool> isDone{false};
    std::atomic<int> staleRequests{0};
    std::thread caller([&] {
        for (int call = 0; call < CALLS; ++call)
        {
            m_calls.Enter(m_cancelLock);
            Leave();
            CriticalSectionLock lock(m_cancelLock);
            if (!m_calls.IsCounted() && m_calls.IsRequested())
            {
                ++staleRequests;
            }
        }
        isDone = true;
    });
    int reached = 0;
    while (!isDone)
    {
        reached += Cancel() == HandleCalls::Cancel::REACHES_CALLS ? 1 : 0;
    }
    caller.join();
    EXPECT_EQ(staleRequests, 0);
    EXPECT_FALSE(m_calls.IsRequested());
    EXPECT_FALSE(m_calls.IsCounted());
    // Each request that reached a call was forgotten by the call that ended last with it.
    EXPECT_LE(m_forgotten, reached);
}

} // namespace
