/*
 * Wraps POSIX descriptors so that each path closes them, reads a bounded regular file without
 * blocking on special files, and tells whether an error came from a shortage of descriptors or
 * memory.
 */
#include "Platform/OsFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik {
namespace OS {

namespace {

int OpenForReading(const std::string& in_path)
{
    int descriptor;
    do
    {
        // Non-blocking, so that a FIFO is not waited on before it can be refused.
        descriptor = open(in_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

} // namespace

FileDescriptor::~FileDescriptor()
{
    if (m_descriptor >= 0)
    {
        close(m_descriptor);
    }
}

int FileDescriptor::Close()
{
    const int result = close(m_descriptor);
    // Set to -1 even when close fails, so the destructor never closes the number again.
    m_descriptor = -1;
    return result;
}

int ReadRegularFile(const std::string& in_path, size_t in_maxSize, std::string& out_text)
{
    out_text.clear();
    const FileDescriptor file(OpenForReading(in_path));
    if (file.Get() < 0)
    {
        return errno;
    }
    struct stat status;
    if (fstat(file.Get(), &status) != 0)
    {
        return errno;
    }
    if (!S_ISREG(status.st_mode))
    {
        return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    }
    char block[8192];
    for (;;)
    {
        const ssize_t count = read(file.Get(), block, sizeof(block));
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            // errno is read in the return expression, before the destructor's close can change it.
            return errno;
        }
        if (count == 0)
        {
            return 0;
        }
        if (out_text.size() + static_cast<size_t>(count) > in_maxSize)
        {
            // Tested before appending: with a limit of 10000, the second 8192-byte block gives
            // 16384 and EFBIG, leaving the first block in out_text.
            return EFBIG;
        }
        out_text.append(block, static_cast<size_t>(count));
    }
}

bool IsShortOfResources(int in_error)
{
    return in_error == EMFILE || in_error == ENFILE || in_error == ENOMEM;
}

int FindDescriptorShortage()
{
    // An eventfd costs one descriptor and no file; the probe closes it again on return.
    const FileDescriptor probe(eventfd(0, EFD_CLOEXEC));
    return probe.Get() < 0 && (errno == EMFILE || errno == ENFILE) ? errno : 0;
}

} // namespace OS
} // namespace Orvik
