#pragma once

// Test helper: where a call sequence takes its choices from. Every choice is read as bytes: from
// a fuzzer's input, or drawn from a seed and recorded, so that a sequence drawn from a seed can
// be kept as bytes and run again from them exactly. A step (one call of the sequence with its
// arguments) begins with its call kind; the offsets where steps begin are kept, so that steps can
// be cut out of a sequence to make it smaller.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

class SequenceInput
{
public:
    /// Choices read from in_bytes; past their end every byte reads 0 and no step begins.
    SequenceInput(const uint8_t* in_bytes, size_t in_size);

    /// Choices drawn from in_seed, evenly, for in_steps steps.
    SequenceInput(uint64_t in_seed, size_t in_steps);

    /// Begins the next step; false when the sequence has ended.
    bool BeginStep();

    /// Any byte.
    uint8_t Byte() { return NextByte(); }

    /// A choice from 0 to in_count - 1 (in_count from 1 to 65536).
    uint32_t Below(uint32_t in_count);

    /// True once in in_count times; false for a zero byte, so that the bytes a fuzzer fills with
    /// zeros take the usual road.
    bool OneIn(uint32_t in_count) { return Below(in_count) == in_count - 1; }

    /// Any 32-bit value.
    uint32_t Word();

    /// The bytes read (or drawn) so far.
    const std::string& GetBytes() const { return m_bytes; }

    /// Where each step began in GetBytes.
    const std::vector<size_t>& GetStepStarts() const { return m_stepStarts; }

    /// The number of steps begun.
    size_t GetStepCount() const { return m_stepStarts.size(); }

private:
    uint8_t NextByte();

    bool m_isDrawn;
    std::string m_bytes;
    size_t m_position = 0;
    uint64_t m_state = 0;
    size_t m_steps = 0;
    std::vector<size_t> m_stepStarts;
};

} // namespace Test
} // namespace Pelta
