/*
 * Hands out heap blocks framed by GUARD bytes of GUARD_BYTE on each side, and keeps each one in
 * m_blocks, under m_lock, until Clear or destruction. Make writes the frame and the zero tail, and
 * Check later rereads them to catch stray writes. Under AddressSanitizer the guards are also
 * poisoned, so Check and Clear unpoison them before reading or freeing.
 */
#include "Sequence/GuardedArena.h"

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
// GCC and Clang signal AddressSanitizer differently; without it Poison does nothing and only Check
// sees guard writes.
#define PELTA_SEQUENCE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELTA_SEQUENCE_ASAN 1
#endif
#endif

#ifdef PELTA_SEQUENCE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace Pelta {
namespace Test {

GuardedArena::~GuardedArena()
{
    Clear();
}

void GuardedArena::Poison(uint8_t* in_memory, size_t in_size, bool in_isPoisoned)
{
#ifdef PELTA_SEQUENCE_ASAN
    if (in_isPoisoned)
    {
        ASAN_POISON_MEMORY_REGION(in_memory, in_size);
    }
    else
    {
        ASAN_UNPOISON_MEMORY_REGION(in_memory, in_size);
    }
#else
    (void)in_memory;
    (void)in_size;
    (void)in_isPoisoned;
#endif
}

void* GuardedArena::Make(size_t in_size, uint8_t in_fill, std::string in_label, size_t in_zeroTail)
{
    const size_t size = in_size + in_zeroTail;
    // One allocation of size plus two guards; the caller gets the address just past the front
    // guard.
    Block block{std::make_unique<uint8_t[]>(size + 2 * GUARD), size, in_zeroTail, std::move(in_label)};
    uint8_t* memory = block.memory.get();
    std::memset(memory, GUARD_BYTE, GUARD);
    std::memset(memory + GUARD, in_fill, in_size);
    std::memset(memory + GUARD + in_size, 0, in_zeroTail);
    std::memset(memory + GUARD + size, GUARD_BYTE, GUARD);
    // Poisoned only after the memsets, since otherwise those writes into the guards would
    // themselves be reported.
    Poison(memory, GUARD, true);
    Poison(memory + GUARD + size, GUARD, true);
    std::lock_guard<std::mutex> lock(m_lock);
    m_blocks.push_back(std::move(block));
    return memory + GUARD;
}

void* GuardedArena::Copy(const void* in_bytes, size_t in_size, std::string in_label)
{
    void* block = Make(in_size, 0, std::move(in_label));
    if (in_size != 0)
    {
        std::memcpy(block, in_bytes, in_size);
    }
    return block;
}

std::string GuardedArena::Check(bool in_isThorough) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Block& block : m_blocks)
    {
        const uint8_t* memory = block.memory.get();
        // Unpoisoned just for these reads and poisoned again before any return.
        Poison(const_cast<uint8_t*>(memory), GUARD, false);
        Poison(const_cast<uint8_t*>(memory) + GUARD + block.size, GUARD, false);
        bool isWhole = true;
        for (size_t i = 0; i < GUARD; ++i)
        {
            isWhole = isWhole && memory[i] == GUARD_BYTE && memory[GUARD + block.size + i] == GUARD_BYTE;
        }
        // Starts at the zero tail; with zeroTail 100 a quick check reads its first 16 bytes and a
        // thorough one all 100.
        const size_t tailEnd = block.size - block.zeroTail + (in_isThorough ? block.zeroTail : std::min<size_t>(block.zeroTail, 16));
        for (size_t i = block.size - block.zeroTail; i < tailEnd; ++i)
        {
            isWhole = isWhole && memory[GUARD + i] == 0;
        }
        Poison(const_cast<uint8_t*>(memory), GUARD, true);
        Poison(const_cast<uint8_t*>(memory) + GUARD + block.size, GUARD, true);
        if (!isWhole)
        {
            return block.label;
        }
    }
    return std::string();
}

void GuardedArena::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (Block& block : m_blocks)
    {
        // Unpoisoned in full before the memory goes back to the heap, which may hand it out again.
        Poison(block.memory.get(), block.size + 2 * GUARD, false);
    }
    m_blocks.clear();
}

} // namespace Test
} // namespace Pelta
