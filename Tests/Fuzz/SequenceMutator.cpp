/*
 * Cuts a fuzz input into a prologue and steps, changes it with one step-level edit or with
 * libFuzzer's byte mutation, and joins it back within the size limit. Split takes the step starts
 * from the newer generation, then the older one, and otherwise from m_finder, which runs the
 * input; a hit in older or a fresh run is written into newer, so inputs that keep being mutated
 * outlive a generation swap. Mutate and CrossOver reseed m_random from libFuzzer's seed, so one
 * seed always makes the same choices. Join stops at the first step that does not fit instead of
 * cutting a step in half.
 */
#include "SequenceMutator.h"

#include <algorithm>

// libFuzzer's own byte mutations, for the bytes inside a step.
extern "C" size_t LLVMFuzzerMutate(uint8_t* io_data, size_t in_size, size_t in_maxSize);

namespace Pelta {
namespace Test {

namespace {

/// How many runs each generation of remembered step starts holds.
constexpr size_t GENERATION = 4096;
/// The most steps one crossover brings from the second input.
constexpr size_t MOST_SPLICED = 8;
/// The longest step made afresh: as long as the calls with the most arguments read.
constexpr size_t LONGEST_NEW_STEP = 32;

} // namespace

void SequenceMutator::Remember(const uint8_t* in_data, size_t in_size, const std::vector<size_t>& in_stepStarts)
{
    // Once newer holds GENERATION entries it becomes older and the old older is dropped, so at
    // most about two generations of inputs are kept.
    if (m_newer.size() >= GENERATION)
    {
        m_older = std::move(m_newer);
        // A moved-from map is valid but unspecified; clear makes it surely empty.
        m_newer.clear();
    }
    // Keyed by the input's whole bytes, so the same input remembered again overwrites its earlier
    // starts.
    m_newer[std::string(reinterpret_cast<const char*>(in_data), in_size)] = in_stepStarts;
}

SequenceMutator::Steps SequenceMutator::Split(const uint8_t* in_data, size_t in_size)
{
    const std::string bytes(reinterpret_cast<const char*>(in_data), in_size);
    std::vector<size_t> starts;
    if (const auto newer = m_newer.find(bytes); newer != m_newer.end())
    {
        starts = newer->second;
    }
    else if (const auto older = m_older.find(bytes); older != m_older.end())
    {
        starts = older->second;
        Remember(in_data, in_size, starts);
    }
    else
    {
        // Unknown input: the finder runs it once to learn its starts.
        starts = m_finder(in_data, in_size);
        Remember(in_data, in_size, starts);
    }
    Steps split;
    // With no starts the whole input is prologue; starts {3, 10} over 15 bytes give prologue [0,3)
    // and steps [3,10) and [10,15).
    split.prologue = bytes.substr(0, starts.empty() ? in_size : starts.front());
    for (size_t i = 0; i < starts.size(); ++i)
    {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : in_size;
        split.steps.push_back(bytes.substr(starts[i], end - starts[i]));
    }
    return split;
}

size_t SequenceMutator::Mutate(uint8_t* io_data, size_t in_size, size_t in_maxSize, unsigned in_seed)
{
    m_random.seed(in_seed);
    // A quarter of the mutations are libFuzzer's own, over the whole input.
    if (m_random() % 4 == 0)
    {
        return LLVMFuzzerMutate(io_data, in_size, in_maxSize);
    }
    using Operation = void (SequenceMutator::*)(Steps&);
    static constexpr Operation OPERATIONS[] = {
        &SequenceMutator::DropStep,      &SequenceMutator::RepeatStep,       &SequenceMutator::MoveStep,
        &SequenceMutator::InsertNewStep, &SequenceMutator::MutateInsideStep, &SequenceMutator::MutatePrologue,
    };
    Steps split = Split(io_data, in_size);
    // Every other operation except MutatePrologue takes a random value modulo steps.size(), which
    // is undefined at zero, so an input with no steps always gets a new one.
    const Operation operation = split.steps.empty() ? &SequenceMutator::InsertNewStep
                                                    : OPERATIONS[m_random() % std::size(OPERATIONS)];
    (this->*operation)(split);
    return Join(split, io_data, in_maxSize);
}

size_t SequenceMutator::CrossOver(const uint8_t* in_first, size_t in_firstSize, const uint8_t* in_second,
                                  size_t in_secondSize, uint8_t* out_data, size_t in_maxSize, unsigned in_seed)
{
    m_random.seed(in_seed);
    Steps first = Split(in_first, in_firstSize);
    const Steps second = Split(in_second, in_secondSize);
    if (!second.steps.empty())
    {
        const size_t from = m_random() % second.steps.size();
        // Never runs past second's end: with 5 steps and from = 3, min(8, 2) = 2 gives a count of
        // 1 or 2.
        const size_t count = 1 + m_random() % std::min(MOST_SPLICED, second.steps.size() - from);
        // The + 1 lets the splice go after the last step too.
        const size_t at = m_random() % (first.steps.size() + 1);
        first.steps.insert(first.steps.begin() + at, second.steps.begin() + from, second.steps.begin() + from + count);
    }
    return Join(first, out_data, in_maxSize);
}

void SequenceMutator::DropStep(Steps& io_steps)
{
    io_steps.steps.erase(io_steps.steps.begin() + m_random() % io_steps.steps.size());
}

void SequenceMutator::RepeatStep(Steps& io_steps)
{
    const std::string step = io_steps.steps[m_random() % io_steps.steps.size()];
    io_steps.steps.insert(io_steps.steps.begin() + m_random() % (io_steps.steps.size() + 1), step);
}

void SequenceMutator::MoveStep(Steps& io_steps)
{
    const size_t from = m_random() % io_steps.steps.size();
    // Copied before the erase; the new position is drawn from the shortened list.
    const std::string step = io_steps.steps[from];
    io_steps.steps.erase(io_steps.steps.begin() + from);
    io_steps.steps.insert(io_steps.steps.begin() + m_random() % (io_steps.steps.size() + 1), step);
}

void SequenceMutator::InsertNewStep(Steps& io_steps)
{
    // Bytes as the seeded sequences draw them: any call, any arguments.
    std::string step(1 + m_random() % LONGEST_NEW_STEP, '\0');
    for (char& byte : step)
    {
        // The cast keeps the low byte of each draw.
        byte = static_cast<char>(m_random());
    }
    io_steps.steps.insert(io_steps.steps.begin() + m_random() % (io_steps.steps.size() + 1), step);
}

void SequenceMutator::MutateInsideStep(Steps& io_steps)
{
    std::string& step = io_steps.steps[m_random() % io_steps.steps.size()];
    const size_t size = step.size();
    // Gives LLVMFuzzerMutate room to grow the step by up to LONGEST_NEW_STEP bytes; the size it
    // returns trims the unused padding.
    step.resize(size + LONGEST_NEW_STEP);
    step.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(step.data()), size, step.size()));
}

void SequenceMutator::MutatePrologue(Steps& io_steps)
{
    // The prologue's bytes choose the ODBC version, the connection's road and which statements
    // share a descriptor from the start.
    if (!io_steps.prologue.empty())
    {
        io_steps.prologue[m_random() % io_steps.prologue.size()] = static_cast<char>(m_random());
    }
}

size_t SequenceMutator::Join(const Steps& in_steps, uint8_t* out_data, size_t in_maxSize)
{
    std::string joined = in_steps.prologue;
    for (const std::string& step : in_steps.steps)
    {
        // A step that does not fit ends the join, so later steps are dropped even if they are
        // shorter.
        if (joined.size() + step.size() > in_maxSize)
        {
            break;
        }
        joined += step;
    }
    // Only an oversized prologue can still exceed in_maxSize here.
    joined.resize(std::min(joined.size(), in_maxSize));
    std::copy(joined.begin(), joined.end(), out_data);
    return joined.size();
}

} // namespace Test
} // namespace Pelta
