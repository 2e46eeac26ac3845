/*
 * Takes every file descriptor of the process. It does this by lowering the soft RLIMIT_NOFILE to
 * 128 and opening /dev/null until open fails. Before lowering the limit, it sets aside pipes
 * numbered at or above that limit. The exported pipe override hands out one of these spare pipes
 * only when the real call fails with EMFILE. RunInChild forks and gets the child's text back
 * through a pipe made before the work starts, so the work may use up every descriptor.
 */
#include "Common/DescriptorsTaken.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace Orvik {
namespace Testing {

namespace {

// Low enough that taking every descriptor is quick, high enough for what the sanitizers, a
// Driver Manager and a first connection hold before the descriptors are taken.
constexpr rlim_t DESCRIPTOR_LIMIT = 128;

// Pipes at or above the lowered limit, made while descriptors were free.
constexpr size_t SPARE_PIPE_COUNT = 256;
// Filled from index 0 upward; the pipe override hands them out from the top down.
std::array<std::array<int, 2>, SPARE_PIPE_COUNT> g_sparePipes;
// Counts complete spare pairs. The pipe override lowers it and MakeSparePipes raises it again.
std::atomic<size_t> g_sparePipesLeft{0};

// Calls the system call directly, so it never goes through the pipe override defined below;
// calling pipe here would recurse into that override.
int RawPipe(int out_ends[2])
{
    return static_cast<int>(syscall(SYS_pipe2, out_ends, 0));
}

// Makes spare pipes up to their count, as far as the present limit allows.
void MakeSparePipes()
{
    // Starts at the present count, so a later DescriptorsTaken only replaces the spares already
    // handed out.
    for (size_t made = g_sparePipesLeft; made < SPARE_PIPE_COUNT; ++made)
    {
        int ends[2];
        if (RawPipe(ends) != 0)
        {
            return;
        }
        std::array<int, 2>& spare = g_sparePipes[made];
        for (int end = 0; end < 2; ++end)
        {
            // Gives the lowest free number at or above 128. This only works while the limit is
            // still high, because F_DUPFD refuses an argument at or above the soft limit. The low
            // original is then closed.
            spare[end] = fcntl(ends[end], F_DUPFD_CLOEXEC, static_cast<int>(DESCRIPTOR_LIMIT));
            close(ends[end]);
        }
        // A failed copy ends the making; the count stays at the last complete pair.
        if (spare[0] < 0 || spare[1] < 0)
        {
            close(spare[0]);
            close(spare[1]);
            return;
        }
        // Published after both ends are in place, so the override never sees a half-made pair.
        g_sparePipesLeft = made + 1;
    }
}

} // namespace

DescriptorsTaken::DescriptorsTaken()
{
    // Must come before the limit is lowered; after that, no number at or above the limit can be
    // made.
    MakeSparePipes();
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Only the soft limit is lowered, and its old value is kept for GiveBack.
    m_limit = limit.rlim_cur;
    limit.rlim_cur = DESCRIPTOR_LIMIT;
    setrlimit(RLIMIT_NOFILE, &limit);
    m_taken.reserve(DESCRIPTOR_LIMIT);
    // Ends at the first failure, normally EMFILE once every number under the limit is open.
    for (int descriptor; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    {
        m_taken.push_back(descriptor);
    }
}

DescriptorsTaken::~DescriptorsTaken()
{
    GiveBack();
}

void DescriptorsTaken::GiveBack()
{
    for (int descriptor : m_taken)
    {
        close(descriptor);
    }
    m_taken.clear();
    // Zero marks the limit as already restored, so the destructor running after an explicit
    // GiveBack does not set the limit to zero.
    if (m_limit != 0)
    {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = m_limit;
        setrlimit(RLIMIT_NOFILE, &limit);
        m_limit = 0;
    }
}

std::string RunInChild(const std::function<std::string()>& in_work)
{
    int ends[2];
    // The pipe is made before the work runs, so the child can still report even after it has taken
    // every descriptor.
    if (RawPipe(ends) != 0)
    {
        return "pipe failed";
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        const std::string text = in_work();
        const ssize_t written = write(ends[1], text.data(), text.size());
        // _exit skips the exit handlers and static destructors of the forked copy. A short write
        // makes the status 1.
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // The parent must close its write end; otherwise read would never see end of file once the
    // child exits.
    close(ends[1]);
    std::string text;
    char block[4096];
    // Reads until end of file, retries on EINTR and stops on any other error.
    for (ssize_t count; (count = read(ends[0], block, sizeof block)) != 0;)
    {
        if (count > 0)
        {
            text.append(block, static_cast<size_t>(count));
        }
        else if (errno != EINTR)
        {
            break;
        }
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Any abnormal end or nonzero status is appended to whatever text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        return text + " (child ended with status " + std::to_string(status) + ")";
    }
    return text;
}

} // namespace Testing
} // namespace Orvik

// See DescriptorsTaken.h: with no descriptor left, a spare pipe stands in.
extern "C" __attribute__((visibility("default"))) int pipe(int out_ends[2])
{
    using Orvik::Testing::g_sparePipes;
    using Orvik::Testing::g_sparePipesLeft;
    // The real call is tried first; only EMFILE falls through to the spares.
    if (Orvik::Testing::RawPipe(out_ends) == 0)
    {
        return 0;
    }
    if (errno != EMFILE)
    {
        return -1;
    }
    // Claims one spare by lowering the count with compare-and-swap; a failed exchange reloads left
    // and tries again.
    size_t left = g_sparePipesLeft.load();
    while (left > 0 && !g_sparePipesLeft.compare_exchange_weak(left, left - 1))
    {
    }
    if (left == 0)
    {
        errno = EMFILE;
        return -1;
    }
    // Hands out the pair at the claimed index; its numbers lie at or above the lowered limit.
    out_ends[0] = g_sparePipes[left - 1][0];
    out_ends[1] = g_sparePipes[left - 1][1];
    return 0;
}
