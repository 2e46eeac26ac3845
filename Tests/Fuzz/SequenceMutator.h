#pragma once

// Fuzz helper: mutations of call sequences a step at a time. libFuzzer's own mutations work on
// bytes: a byte inserted in the middle of a sequence shifts the meaning of every byte after it,
// so the steps after it become other calls. A fault between statements needs a few given calls
// in a given order, each of which the corpus already holds somewhere; moving, repeating, dropping
// and splicing whole steps keeps the calls around them as they were. Where a step begins is known
// only from a run of the input: the fuzzer's runs are remembered, and an input mutated that is
// not among them is run again to learn it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Pelta {
namespace Test {

class SequenceMutator
{
public:
    /// Where the steps of the in_size bytes at in_data begin, from a run of them.
    using StepFinder = std::function<std::vector<size_t>(const uint8_t* in_data, size_t in_size)>;

    explicit SequenceMutator(StepFinder in_finder) : m_finder(std::move(in_finder)) {}

    /// Keeps where the steps of the input in_data began in its run.
    void Remember(const uint8_t* in_data, size_t in_size, const std::vector<size_t>& in_stepStarts);

    /// Mutates io_data (in_size bytes, at most in_maxSize) in place; returns its new size.
    size_t Mutate(uint8_t* io_data, size_t in_size, size_t in_maxSize, unsigned in_seed);

    /// Writes into out_data (at most in_maxSize) the steps of in_first with a run of in_second's
    /// steps put in between two of them; returns the size written.
    size_t CrossOver(const uint8_t* in_first, size_t in_firstSize, const uint8_t* in_second, size_t in_secondSize,
                     uint8_t* out_data, size_t in_maxSize, unsigned in_seed);

private:
    /// A sequence cut into its prologue (the bytes before the first step) and its steps.
    struct Steps
    {
        std::string prologue;
        std::vector<std::string> steps;
    };

    /// in_data cut where its steps begin.
    Steps Split(const uint8_t* in_data, size_t in_size);

    void DropStep(Steps& io_steps);
    void RepeatStep(Steps& io_steps);
    void MoveStep(Steps& io_steps);
    void InsertNewStep(Steps& io_steps);
    void MutateInsideStep(Steps& io_steps);
    void MutatePrologue(Steps& io_steps);

    static size_t Join(const Steps& in_steps, uint8_t* out_data, size_t in_maxSize);

    /// Where the steps of the inputs run lately began: the newer runs and the ones before them,
    /// so that what is kept stays bounded and what is mutated often stays known.
    std::unordered_map<std::string, std::vector<size_t>> m_newer;
    std::unordered_map<std::string, std::vector<size_t>> m_older;
    StepFinder m_finder;
    std::minstd_rand m_random;
};

} // namespace Test
} // namespace Pelta
