/*
 * Supplies a call sequence's choices as bytes, either read from a given buffer or drawn from a
 * seed. Drawn bytes are appended to m_bytes, so both ways leave the same record. BeginStep records
 * m_position as each step's start. Byte, Below and Word all draw through NextByte.
 */
#include "Sequence/SequenceInput.h"

namespace Pelta {
namespace Test {

SequenceInput::SequenceInput(const uint8_t* in_bytes, size_t in_size)
    : m_isDrawn(false), m_bytes(reinterpret_cast<const char*>(in_bytes), in_size)
{
}

SequenceInput::SequenceInput(uint64_t in_seed, size_t in_steps) : m_isDrawn(true), m_state(in_seed), m_steps(in_steps)
{
}

bool SequenceInput::BeginStep()
{
    // A drawn input ends after m_steps steps. A byte input ends when no byte is left.
    if (m_isDrawn ? m_stepStarts.size() >= m_steps : m_position >= m_bytes.size())
    {
        return false;
    }
    m_stepStarts.push_back(m_position);
    return true;
}

uint8_t SequenceInput::NextByte()
{
    if (!m_isDrawn)
    {
        return m_position < m_bytes.size() ? static_cast<uint8_t>(m_bytes[m_position++]) : 0;
    }
    // splitmix64: a different stream for every seed, and cheap.
    m_state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    const auto byte = static_cast<uint8_t>((z ^ (z >> 31)) >> 56);
    m_bytes.push_back(static_cast<char>(byte));
    ++m_position;
    return byte;
}

uint32_t SequenceInput::Below(uint32_t in_count)
{
    if (in_count <= 256)
    {
        return NextByte() % in_count;
    }
    // The high byte comes first. For in_count 1000 with bytes 3 and 232, 3<<8|232 is 1000, which
    // gives 0.
    const uint32_t high = NextByte();
    return (high << 8 | NextByte()) % in_count;
}

uint32_t SequenceInput::Word()
{
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
    {
        word = word << 8 | NextByte();
    }
    return word;
}

} // namespace Test
} // namespace Pelta
