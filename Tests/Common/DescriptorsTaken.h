#pragma once

// Test helpers: a process with no descriptor left, as a busy server meets its limit, and a child
// process to be one in. A program that uses them links DescriptorsTaken.cpp and exports its
// "pipe" (-Wl,--export-dynamic-symbol=pipe): UBSan checks an object's dynamic type by writing
// its vtable into a pipe it opens and closes at once, and with no descriptor left that pipe
// fails and the check reports a sound object as a bad one. The program's pipe then hands out a
// pipe made beforehand, numbered at or above the lowered limit: closing it frees a number no
// later open can take, so that the code under test still finds no descriptor.

#include <functional>
#include <string>
#include <vector>

namespace Orvik {
namespace Testing {

/// Lowers the process's descriptor limit and opens descriptors until none is left; gives them
/// back and restores the limit when it goes.
class DescriptorsTaken
{
public:
    DescriptorsTaken();
    ~DescriptorsTaken();
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

    /// Gives the descriptors back now.
    void GiveBack();

private:
    std::vector<int> m_taken;
    unsigned long m_limit = 0;
};

/// Runs in_work in a child process (fork, no exec) and returns the text it returned, or a text
/// that says how the child ended otherwise. The child may take every descriptor: its text goes
/// back through a pipe made before.
std::string RunInChild(const std::function<std::string()>& in_work);

} // namespace Testing
} // namespace Orvik
