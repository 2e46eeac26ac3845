#pragma once

#include <cstddef>
#include <string>

namespace Orvik {
namespace OS {

/// A descriptor owned by the object, closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int in_descriptor) : m_descriptor(in_descriptor) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_descriptor; }

    /// Closes now and returns close's result, so that a failed close of written data is seen.
    int Close();

private:
    int m_descriptor;
};

/// Reads the whole regular file at in_path into out_text (emptied first). Returns 0 or an errno:
/// ENOENT or ENOTDIR when there is no such file, EISDIR for a directory, EINVAL for anything
/// else that is not a regular file (a FIFO or a device is refused, never waited on), EFBIG past
/// in_maxSize bytes, or the errno of the open or read that failed. Calls a signal interrupts
/// are made again.
int ReadRegularFile(const std::string& in_path, size_t in_maxSize, std::string& out_text);

/// Whether in_error says the process or the system was short of descriptors or memory (EMFILE,
/// ENFILE, ENOMEM): a cause that passes, so that the same call may succeed later.
bool IsShortOfResources(int in_error);

/// EMFILE or ENFILE when the process cannot have one more descriptor now, else 0. Tells why a
/// library that keeps the errno of its calls to itself failed to open a socket or a pipe.
int FindDescriptorShortage();

} // namespace OS
} // namespace Orvik
