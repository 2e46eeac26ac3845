#pragma once

// Test helper: the buffers a call sequence hands the driver. Each is a heap block of exactly the
// size asked for between two guard areas: AddressSanitizer reports any access to a guard at
// once, and without it a write into a guard is found by Check after the call. Blocks live until
// the arena is cleared, after the sequence's handles are freed: the driver may write into a
// bound buffer at any later call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

class GuardedArena
{
public:
    GuardedArena() = default;
    ~GuardedArena();

    GuardedArena(const GuardedArena&) = delete;
    GuardedArena& operator=(const GuardedArena&) = delete;

    /// A block of in_size bytes, each in_fill, named in_label in reports, followed by
    /// in_zeroTail zero bytes that a reader may meet as a text's end and nothing may write.
    void* Make(size_t in_size, uint8_t in_fill, std::string in_label, size_t in_zeroTail = 0);

    /// A block holding a copy of in_bytes and nothing after them.
    void* Copy(const void* in_bytes, size_t in_size, std::string in_label);

    /// The label of a block whose guard was written, or "" when every guard is whole. The zero
    /// tails are checked in full when in_isThorough, else only their first bytes.
    std::string Check(bool in_isThorough = false) const;

    /// Frees every block.
    void Clear();

private:
    struct Block
    {
        std::unique_ptr<uint8_t[]> memory;
        /// The bytes between the guards, the zero tail included.
        size_t size;
        size_t zeroTail;
        std::string label;
    };

    static constexpr size_t GUARD = 32;
    static constexpr uint8_t GUARD_BYTE = 0xA5;

    static void Poison(uint8_t* in_memory, size_t in_size, bool in_isPoisoned);

    mutable std::mutex m_lock;
    std::vector<Block> m_blocks;
};

} // namespace Test
} // namespace Pelta
