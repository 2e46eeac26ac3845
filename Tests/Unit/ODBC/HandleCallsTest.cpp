#include "ODBC/Handles/HandleCalls.h"
#include "ODBC/Handles/ODBCHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Orvik::ODBC;
using Orvik::Support::CriticalSection;
using Orvik::Support::CriticalSectionLock;

namespace {

using Ticket = HandleCalls::Ticket;

/// A cancel as the handles make one: under the cancel lock, with an idle turn that does nothing.
HandleCalls::Cancel CancelOn(CriticalSection& io_cancelLock, HandleCalls& io_calls)
{
    CriticalSectionLock lock(io_cancelLock);
    const HandleCalls::Cancel found = io_calls.Request();
    if (found == HandleCalls::Cancel::IDLE)
    {
        const HandleCalls::IdleTurn turn(io_calls);
    }
    return found;
}

class HandleCallsTest : public ::testing::Test
{
protected:
    HandleCalls::Cancel Cancel() { return CancelOn(m_cancelLock, m_calls); }

    Ticket Enter() { return m_calls.Enter(m_cancelLock); }

    /// The data store's cancel is forgotten as the handles forget it: counted.
    void Leave(Ticket in_ticket)
    {
        m_calls.Leave(in_ticket, m_cancelLock, [this] { ++m_forgotten; });
    }

    CriticalSection m_cancelLock;
    HandleCalls m_calls;
    std::atomic<int> m_forgotten{0};
};

TEST_F(HandleCallsTest, ARequestReachesTheCallsCountedWhenItCameAndNoLaterOne)
{
    const Ticket a = Enter();
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    EXPECT_TRUE(m_calls.IsReached(a));
    const Ticket b = Enter();
    EXPECT_FALSE(m_calls.IsReached(b)) << "a call that begins after the request";
    EXPECT_TRUE(m_calls.IsReached(a));
    EXPECT_EQ(m_forgotten, 0);

    // The request goes with the last call it reached, also while a later call still runs.
    Leave(a);
    EXPECT_EQ(m_forgotten, 1);
    EXPECT_FALSE(m_calls.HasRequest());
    EXPECT_FALSE(m_calls.IsReached(b));
    EXPECT_TRUE(m_calls.IsCounted());

    // The later call's own cancel reaches it.
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    EXPECT_TRUE(m_calls.IsReached(b));
    Leave(b);
    EXPECT_EQ(m_forgotten, 2);
    EXPECT_FALSE(m_calls.IsCounted());

    // With no call, the cancel leaves nothing behind for the next call to meet.
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::IDLE);
    const Ticket c = Enter();
    EXPECT_FALSE(m_calls.IsReached(c));
    EXPECT_FALSE(m_calls.HasRequest());
    Leave(c);
    EXPECT_EQ(m_forgotten, 2);
}

TEST_F(HandleCallsTest, ARequestLastsUntilTheLastCallItReachedEnds)
{
    const Ticket a = Enter();
    const Ticket b = Enter();
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    const Ticket c = Enter();
    // A second cancel reaches the call begun since the first, and those reached already.
    EXPECT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    for (const Ticket reached : {a, b, c})
    {
        EXPECT_TRUE(m_calls.IsReached(reached));
    }
    Leave(b);
    Leave(c);
    EXPECT_TRUE(m_calls.HasRequest()) << "a call still counted is reached";
    EXPECT_EQ(m_forgotten, 0);
    Leave(a);
    EXPECT_FALSE(m_calls.HasRequest());
    EXPECT_FALSE(m_calls.IsCounted());
    EXPECT_EQ(m_forgotten, 1);
}

// The last call of an earlier request ends just as a later request reaches a call begun since:
// the later request, and the data store's cancel with it, stay until that call ends.
TEST_F(HandleCallsTest, ALaterRequestOutlivesTheEndOfAnEarlierOnesCalls)
{
    const Ticket a = Enter();
    ASSERT_EQ(Cancel(), HandleCalls::Cancel::REACHES_CALLS);
    const Ticket b = Enter();
    std::thread ending;
    {
        CriticalSectionLock lock(m_cancelLock);
        ending = std::thread([&] { Leave(a); });
        // Long enough for the end to find its call the last one reached and wait for the lock;
        // an end that comes later meets the later request, as it should.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(m_calls.Request(), HandleCalls::Cancel::REACHES_CALLS);
    }
    ending.join();
    EXPECT_EQ(m_forgotten, 0);
    EXPECT_TRUE(m_calls.IsReached(b));
    EXPECT_TRUE(m_calls.HasRequest());
    Leave(b);
    EXPECT_EQ(m_forgotten, 1);
    EXPECT_FALSE(m_calls.HasRequest());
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
            const Ticket ticket = Enter();
            hasBegun = true;
            Leave(ticket);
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
// never stays once no call it reached is counted, where it would end the next call with HY008.
TEST_F(HandleCallsTest, ACancelNeverOutlivesTheCallsItCameFor)
{
    constexpr int CALLS = 200000;
    std::atomic<bool> isDone{false};
    std::atomic<int> staleRequests{0};
    std::atomic<int> reachedAtItsStart{0};
    std::thread caller([&] {
        for (int call = 0; call < CALLS; ++call)
        {
            const Ticket ticket = Enter();
            Leave(ticket);
            CriticalSectionLock lock(m_cancelLock);
            if (!m_calls.IsCounted() && m_calls.HasRequest())
            {
                ++staleRequests;
            }
            // Under the lock no request comes: a call that begins now is not reached.
            const Ticket next = Enter();
            reachedAtItsStart += m_calls.IsReached(next) ? 1 : 0;
            Leave(next);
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
    EXPECT_EQ(reachedAtItsStart, 0);
    EXPECT_FALSE(m_calls.HasRequest());
    EXPECT_FALSE(m_calls.IsCounted());
    // Each request that reached a call was forgotten by the call that ended last with it.
    EXPECT_LE(m_forgotten, reached);
}

/// A handle with nothing but its count, for the scopes of its calls.
class CountingHandle : public ODBCHandle
{
public:
    HandleCalls::Cancel Cancel() { return CancelOn(m_cancelLock, m_calls); }

    const HandleCalls& Calls() const { return m_calls; }
};

// An entry point's scope, the dispatcher's within it and the handle's frame within that are one
// call: a cancel that reached the outermost reaches the scopes that begin within it afterwards.
TEST(CountedCallTest, ScopesWithinACallAreThatCall)
{
    CountingHandle handle;
    CountingHandle other;
    EXPECT_EQ(handle.FindOwnCall(), nullptr);
    {
        const ODBCHandle::CountedCall entry(handle);
        const HandleCalls::Ticket* own = handle.FindOwnCall();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(handle.Cancel(), HandleCalls::Cancel::REACHES_CALLS);
        {
            const ODBCHandle::CountedCall frame(handle);
            const ODBCHandle::CountedCall onAnother(other);
            EXPECT_EQ(handle.FindOwnCall(), own);
            EXPECT_TRUE(handle.Calls().IsReached(*handle.FindOwnCall()));
            EXPECT_FALSE(other.Calls().IsReached(*other.FindOwnCall()));
        }
        // Another thread makes no call of its own on the handle.
        std::thread([&] { EXPECT_EQ(handle.FindOwnCall(), nullptr); }).join();
        EXPECT_TRUE(handle.Calls().IsCounted());
    }
    EXPECT_EQ(handle.FindOwnCall(), nullptr);
    EXPECT_FALSE(handle.Calls().IsCounted());
    EXPECT_FALSE(handle.Calls().HasRequest());
}

} // namespace
