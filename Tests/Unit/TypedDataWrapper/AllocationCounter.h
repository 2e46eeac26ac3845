#pragma once

/// Counts the heap allocations that this test program makes through operator new while counting
/// is on, to show that a conversion path allocates nothing; and fails one allocation of the
/// calling thread on request, to show what a path leaves behind when memory runs out there.
class AllocationCounter
{
public:
    AllocationCounter() = delete;

    /// Starts counting from zero.
    static void Start();

    /// Stops counting and returns the allocations made since Start.
    static int Stop();

    /// Makes the in_count-th allocation of this thread from now on (1: the next) throw
    /// std::bad_alloc.
    static void FailAt(int in_count);

    /// Whether the allocation FailAt named has failed; no later one fails.
    static bool StopFailing();
};
