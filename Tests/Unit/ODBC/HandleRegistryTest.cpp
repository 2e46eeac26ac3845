/*
 * Exercises handle values and their registries. A HandleGenerator issues values from one counter
 * and reuses each released index, oldest release first, under a higher generation. Every HandleMap
 * built on it registers objects under those values and resolves them by Find, Enter (a counted
 * call), Claim (a free's exclusive hold) or GetSlot. A HandleClosing closes slots for a free: it
 * fails while a call is counted, and it holds a second free. When it is destroyed it either opens
 * again what it closed or, after KillAll, leaves those slots dead so that lookups find nothing and
 * Unregister can release the index. Several tests race threads to check these rules under
 * contention.
 */
#include "ODBC/Handles/HandleClosing.h"
#include "ODBC/Handles/HandleGenerator.h"
#include "ODBC/Handles/HandleMap.h"
#include "Support/ErrorException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace Orvik::ODBC;
using Orvik::Support::ErrorException;

namespace {

TEST(HandleRegistryTest, IndexesAreReusedOldestReleaseFirstInTheirNextGeneration)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int objects[8] = {};
    // A statement and its four implicit descriptors: 1 to 5.
    for (HandleValue expected = 1; expected <= 5; ++expected)
    {
        ASSERT_EQ(expected, generator.NextHandle());
    }
    // Register with an explicit value files an object under a value already issued by NextHandle,
    // and unregistering it returns its index to the generator.
    statements.Register(4, &objects[4]);
    statements.Register(2, &objects[2]);
    statements.Unregister(4);
    statements.Unregister(2);
    // Index 4 was released before index 2, so it is issued first, in generation 1. The counter
    // goes on to 6 only once no released index is waiting.
    EXPECT_EQ(MakeHandleValue(4, 1), generator.NextHandle());
    EXPECT_EQ(MakeHandleValue(2, 1), generator.NextHandle());
    EXPECT_EQ(6u, generator.NextHandle());
    statements.Register(MakeHandleValue(4, 1), &objects[5]);
    statements.Unregister(MakeHandleValue(4, 1));
    // Each further release of an index raises its generation: the value issued as (4, 1) comes
    // back as (4, 2).
    EXPECT_EQ(MakeHandleValue(4, 2), generator.NextHandle());
}

// An application that keeps a value after its free must not reach whatever is registered under
// its index later, by any lookup.
TEST(HandleRegistryTest, AStaleValueFindsNothingOnceItsIndexIsIssuedAgain)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int first = 0;
    int second = 0;
    // With nothing else released, the next Register draws this index again, so stale and fresh
    // differ only in generation, and every lookup must compare that part.
    const HandleValue stale = statements.Register(&first);
    statements.Unregister(stale);
    const HandleValue fresh = statements.Register(&second);
    ASSERT_EQ(IndexOf(stale), IndexOf(fresh));
    EXPECT_EQ(nullptr, statements.Find(stale));
    EXPECT_FALSE(statements.Enter(stale));
    EXPECT_FALSE(statements.Claim(stale));
    EXPECT_EQ(nullptr, statements.GetSlot(stale));
    // Unregistering the stale value again kills nothing of the new object's.
    EXPECT_EQ(&second, statements.Enter(fresh).GetObject());
    EXPECT_EQ(&second, statements.Claim(fresh).GetObject());
    EXPECT_EQ(&second, statements.Find(fresh));
}

TEST(HandleRegistryTest, AValueIsFoundOnlyInTheRegistryOfItsKind)
{
    HandleGenerator generator;
    HandleMap environments(generator);
    HandleMap connections(generator);
    int environment = 0;
    int connection = 0;
    // One generator serves both maps, so the environment gets 1 and the connection gets 2, yet
    // each value is found only in the map it was registered in.
    const HandleValue environmentHandle = environments.Register(&environment);
    const HandleValue connectionHandle = connections.Register(&connection);
    EXPECT_EQ(1u, environmentHandle);
    EXPECT_EQ(2u, connectionHandle);
    EXPECT_EQ(&environment, environments.Find(environmentHandle));
    EXPECT_EQ(nullptr, environments.Find(connectionHandle));
    EXPECT_EQ(nullptr, connections.Find(environmentHandle));
    EXPECT_EQ(&connection, connections.Find(connectionHandle));
    EXPECT_EQ(nullptr, connections.Find(0));
}

TEST(HandleRegistryTest, UnregisteringForgetsTheCachedObject)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int first = 0;
    int second = 0;
    const HandleValue firstHandle = statements.Register(&first);
    const HandleValue secondHandle = statements.Register(&second);
    // The repeated lookup can be answered from the cached object, so the Find after Unregister
    // checks that the cache went with the registration.
    EXPECT_EQ(&first, statements.Find(firstHandle));
    EXPECT_EQ(&first, statements.Find(firstHandle));
    statements.Unregister(firstHandle);
    EXPECT_EQ(nullptr, statements.Find(firstHandle));
    EXPECT_EQ(nullptr, statements.Find(0));
    EXPECT_EQ(&second, statements.Find(secondHandle));
    // The released index is drawn again, now for another object under a new value.
    int third = 0;
    const HandleValue thirdHandle = statements.Register(&third);
    EXPECT_EQ(IndexOf(firstHandle), IndexOf(thirdHandle));
    EXPECT_EQ(&third, statements.Find(thirdHandle));
    EXPECT_EQ(nullptr, statements.Find(firstHandle));
}

TEST(HandleRegistryTest, AFreeClosesAHandleOnlyWhileNoCallIsCountedOnIt)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int statement = 0;
    const HandleValue handle = statements.Register(&statement);
    {
        const HandleEntry call = statements.Enter(handle);
        EXPECT_EQ(&statement, call.GetObject());
        HandleClosing closing;
        // The HandleEntry still in scope counts a call on the slot, so the free cannot close it.
        EXPECT_FALSE(closing.Close(statements.GetSlot(handle)));
    }
    {
        HandleClosing closing;
        ASSERT_TRUE(closing.Close(statements.GetSlot(handle)));
        // A second free meets the first one's close: it is held, not refused.
        HandleClosing other;
        // The second closing does not get the slot; it is marked held instead of refused, and the
        // handle stays findable while the first close is undecided.
        EXPECT_FALSE(other.Close(statements.GetSlot(handle)));
        EXPECT_TRUE(other.IsHeld());
        EXPECT_EQ(&statement, statements.Find(handle));
    }
    // The free was refused after all: calls find the handle as before.
    EXPECT_TRUE(statements.Enter(handle));
    {
        HandleClosing closing;
        ASSERT_TRUE(closing.Close(statements.GetSlot(handle)));
        // After KillAll, the closing's end leaves the slot dead: Enter and Find fail at once, even
        // before Unregister has released the index.
        closing.KillAll();
    }
    EXPECT_FALSE(statements.Enter(handle));
    EXPECT_EQ(nullptr, statements.Find(handle));
    statements.Unregister(handle);
    EXPECT_EQ(nullptr, statements.GetSlot(handle));
    // The index drawn again opens for its new object.
    int next = 0;
    const HandleValue again = statements.Register(&next);
    ASSERT_EQ(IndexOf(handle), IndexOf(again));
    EXPECT_EQ(&next, statements.Enter(again).GetObject());
}

// A free claims the handle it was asked to free: another free of it waits for its decision, a
// free that must close it waits too (it is held), and a call counted beside the claim refuses it.
TEST(HandleRegistryTest, AClaimKeepsOtherFreesWaitingAndIsRefusedByACall)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int statement = 0;
    const HandleValue handle = statements.Register(&statement);
    {
        HandleEntry claim = statements.Claim(handle);
        ASSERT_EQ(&statement, claim.GetObject());
        HandleClosing other;
        EXPECT_FALSE(other.Close(statements.GetSlot(handle)));
        EXPECT_TRUE(other.IsHeld());
        {
            const HandleEntry call = statements.Enter(handle);
            HandleClosing closing;
            // CloseClaimed fails while the HandleEntry from Enter counts a call beside the claim,
            // and unlike a Close that meets a claim, it is not held.
            EXPECT_FALSE(closing.CloseClaimed(claim.GetSlot()));
            EXPECT_FALSE(closing.IsHeld());
        }
        std::atomic<bool> isClaimed{false};
        // This Claim must block on the first claim, so it can only wake after KillAll and Release,
        // and it then finds the handle gone.
        std::thread second([&] {
            const HandleEntry claimed = statements.Claim(handle);
            isClaimed = true;
            EXPECT_FALSE(claimed) << "the second free found the handle the first one freed";
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(isClaimed) << "two frees of one handle ran at once";
        HandleClosing closing;
        ASSERT_TRUE(closing.CloseClaimed(claim.GetSlot()));
        closing.KillAll();
        // Release comes after KillAll, so the waiting Claim wakes to a killed handle and returns
        // an empty entry.
        claim.Release();
        second.join();
    }
    statements.Unregister(handle);
    // Once the value is unregistered, a claim of it fails outright instead of waiting.
    EXPECT_FALSE(statements.Claim(handle));
}

// A call that comes while a free has closed the handle neither finds nothing nor runs: it waits
// for the free's decision, and then finds the handle (refused) or nothing (killed).
TEST(HandleRegistryTest, ACallOnAClosedHandleWaitsForTheFreesDecision)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int statement = 0;
    const HandleValue handle = statements.Register(&statement);
    for (const bool isKilled : {false, true})
    {
        auto closing = std::make_unique<HandleClosing>();
        ASSERT_TRUE(closing->Close(statements.GetSlot(handle)));
        std::atomic<int> step{0};
        // The pointer starts at its own address, a value neither outcome produces, so an Enter
        // that never returned leaves the check failing.
        void* found = &found;
        std::thread caller([&] {
            step = 1;
            found = statements.Enter(handle).GetObject();
            step = 2;
        });
        while (step == 0)
        {
            std::this_thread::yield();
        }
        // step stays 1 only if Enter blocks on the closed slot; 20 ms gives an unblocked Enter
        // time to reach 2.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(1, step.load()) << "the call did not wait";
        if (isKilled)
        {
            closing->KillAll();
        }
        // Destroying the closing ends the decision. Without KillAll the slot opens again, which is
        // also why the next round can close the same handle.
        closing.reset();
        caller.join();
        EXPECT_EQ(isKilled ? nullptr : &statement, found);
    }
}

// Calls by value racing frees that are refused or go ahead, the value drawn again for a new
// object each time: a refused free never hides the handle, and no count is ever left behind,
// so that the last object is freed at once.
TEST(HandleRegistryTest, CallsRacingFreesNeverMissALiveHandleNorLeaveACount)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int objects[2] = {};
    std::atomic<HandleValue> handle{statements.Register(&objects[0])};
    constexpr int CALLERS = 3;
    constexpr int FREES = 4000;
    for (const bool areKilled : {false, true})
    {
        std::atomic<bool> isDone{false};
        std::atomic<int> misses{0};
        std::atomic<int> strangers{0};
        std::vector<std::thread> callers;
        for (int c = 0; c < CALLERS; ++c)
        {
            callers.emplace_back([&] {
                while (!isDone)
                {
                    // handle is reloaded on every call, so a caller can hold a value that a free
                    // is about to replace.
                    const HandleEntry call = statements.Enter(handle);
                    // While frees are only refused, every Enter must find the object, waiting out
                    // any close. Once frees kill, a caller may hold a value just unregistered, so
                    // misses count only in the first round.
                    misses += call || areKilled ? 0 : 1;
                    strangers += !call || call.GetObject() == &objects[0] || call.GetObject() == &objects[1] ? 0 : 1;
                }
            });
        }
        for (int free = 0; free < FREES; ++free)
        {
            HandleClosing closing;
            // Close fails whenever a caller's call is counted at that moment. Such a free, like a
            // refused one whose closing ends without KillAll, leaves the handle as it was.
            if (closing.Close(statements.GetSlot(handle)) && areKilled)
            {
                closing.KillAll();
                statements.Unregister(handle);
                const HandleValue again = statements.Register(&objects[free % 2]);
                ASSERT_EQ(IndexOf(handle), IndexOf(again));
                // The new value is published only after it is registered, so callers never load a
                // value that has no object.
                handle = again;
            }
        }
        isDone = true;
        for (std::thread& caller : callers)
        {
            caller.join();
        }
        EXPECT_EQ(0, misses.load());
        EXPECT_EQ(0, strangers.load());
        HandleClosing last;
        // With the callers joined no call is counted, so this Close can only fail if some Enter
        // did not give back its count.
        EXPECT_TRUE(last.Close(statements.GetSlot(handle))) << "a count was left behind";
    }
}

TEST(HandleRegistryTest, AFreeThatMeetsACountedCallOpensAgainWhatItClosed)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    int objects[2] = {};
    const HandleValue idle = statements.Register(&objects[0]);
    const HandleValue busy = statements.Register(&objects[1]);
    const HandleEntry call = statements.Enter(busy);
    {
        HandleClosing closing;
        // One closing can close several slots: the idle one succeeds, a null slot counts as
        // closed, and the busy one refuses. The closing's end then opens the idle slot again too.
        EXPECT_TRUE(closing.Close(statements.GetSlot(idle)));
        EXPECT_TRUE(closing.Close(nullptr));
        EXPECT_FALSE(closing.Close(statements.GetSlot(busy)));
    }
    EXPECT_EQ(&objects[0], statements.Enter(idle).GetObject());
    EXPECT_EQ(&objects[1], statements.Enter(busy).GetObject());
}

TEST(HandleRegistryTest, TheCounterRefusesToWrapAndChangesNothing)
{
    // The generator is built to issue the largest 32-bit value next, so the first Register takes
    // it and the second would need the counter to wrap.
    HandleGenerator generator(std::numeric_limits<uint32_t>::max());
    HandleMap connections(generator);
    int connection = 0;
    EXPECT_EQ(std::numeric_limits<uint32_t>::max(), connections.Register(&connection));
    try
    {
        connections.Register(&connection);
        FAIL() << "a wrapped counter gave a value";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ("TooManyHandles", e.GetMessageKey().GetAsUTF8());
        EXPECT_EQ(Orvik::Support::DIAG_HANDLE_LIMIT_EXCEEDED, e.GetDiagState());
        EXPECT_EQ(Orvik::Support::ODBC_COMPONENT_ID, e.GetComponentId());
    }
    // A released index is still issued.
    connections.Unregister(std::numeric_limits<uint32_t>::max());
    // The refused Register left the generator as it was, so the released index still comes back,
    // in generation 1.
    EXPECT_EQ(MakeHandleValue(std::numeric_limits<uint32_t>::max(), 1), generator.NextHandle());
}

TEST(HandleRegistryTest, ThreadsRegisteringAtOnceNeverShareAValue)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    HandleMap descriptors(generator);
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 500;
    std::vector<std::vector<HandleValue>> kept(THREADS);
    std::vector<std::thread> threads;
    int object = 0;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&, t] {
            // Even threads use one map and odd threads the other, both on the same generator, so
            // values must stay unique across kinds too.
            HandleMap& registry = t % 2 == 0 ? statements : descriptors;
            for (int round = 0; round < ROUNDS; ++round)
            {
                const HandleValue handle = registry.Register(&object);
                // Even rounds release their value at once, which feeds index reuse into the race;
                // odd rounds keep theirs, 250 per thread.
                if (round % 2 == 0)
                {
                    registry.Unregister(handle);
                }
                else
                {
                    kept[t].push_back(handle);
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<HandleValue> live;
    for (const std::vector<HandleValue>& handles : kept)
    {
        for (HandleValue handle : handles)
        {
            EXPECT_TRUE(live.insert(handle).second) << handle;
        }
    }
    // Eight threads keep 500 / 2 = 250 values each, 2000 in all, and the set must hold every one
    // of them distinct.
    EXPECT_EQ(static_cast<size_t>(THREADS * ROUNDS / 2), live.size());
}

// Threads calling on their own handles at once keep replacing the cached object, which the
// lookups read without the lock: none may ever be handed another handle's object.
TEST(HandleRegistryTest, ThreadsLookingUpTheirOwnHandlesAtOnceEachFindTheirOwnObject)
{
    HandleGenerator generator;
    HandleMap statements(generator);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 20000;
    int objects[THREADS] = {};
    HandleValue handles[THREADS];
    for (int t = 0; t < THREADS; ++t)
    {
        handles[t] = statements.Register(&objects[t]);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        threads.emplace_back([&, t] {
            int other = 0;
            for (int round = 0; round < ROUNDS; ++round)
            {
                // A Find that read the cache while another thread's lookup or Register replaced it
                // would return the wrong object and be counted here.
                wrong += statements.Find(handles[t]) == &objects[t] ? 0 : 1;
                if (round % 64 == 0)
                {
                    // Another value comes and goes between the lookups.
                    statements.Unregister(statements.Register(&other));
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, wrong.load());
}

} // namespace
