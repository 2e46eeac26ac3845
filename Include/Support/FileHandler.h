#pragma once

#include "Support/BinaryFile.h"
#include "Support/CriticalSection.h"
#include "Support/orvik_wstring.h"

#include <memory>
#include <vector>

namespace Orvik {
namespace Support {

/// A file that lines are appended to and that is rotated by size: when it reaches the maximum
/// size it becomes copy 1 ("<stem>.1<extension>"), every copy moves up one number, the copy
/// that would pass the maximum count is deleted, and an empty file is started. At most the
/// maximum count of files exist: the file and its copies.
///
/// The file is opened for appending at the first write or IsOpen. While an open fails (the
/// directory is missing, or the process has no descriptor left), the handler has no file, and the
/// next write or IsOpen tries again; a rotation that cannot list the copies is put off to the
/// next write, so that no copy is overwritten.
class FileHandler
{
public:
    /// in_maxFileSize 0 never rotates; in_maxFileCount 0 throws InvalidArgumentException.
    /// Opens nothing.
    FileHandler(const std::string& in_path, uint64_t in_maxFileSize, uint32_t in_maxFileCount);

    FileHandler(const FileHandler&) = delete;
    FileHandler& operator=(const FileHandler&) = delete;

    /// Opens the file unless it is open; true when a file is open.
    bool IsOpen();

    /// Writes one line: the text formatted as printf does, then "\r\n"; rotates when the file
    /// has reached the maximum size. Throws ProductException "CannotOpenFile" (path and the
    /// system's reason) when no file is open and none can be opened. Lines of concurrent
    /// writers never interleave.
    void Write(const char* in_format, va_list in_arguments);

private:
    void OpenIfClosed();
    void Rotate();

    /// The name of copy in_number.
    std::string GetCopyName(uint64_t in_number) const;

    /// The numbers of the copies that exist, within the maximum count, highest first; false when
    /// the directory cannot be listed. Found by listing the directory, so that neither memory
    /// nor time grows with the maximum count.
    bool FindCopies(std::vector<uint64_t>& out_numbers) const;

    orvik_wstring m_openError;
    uint64_t m_maxFileSize;
    uint32_t m_maxFileCount;
    CriticalSection m_lock;
    std::string m_path;
    std::unique_ptr<BinaryFile> m_file;
    std::string m_directory; // with its trailing "/", or empty for the current directory
    std::string m_stem;
    std::string m_extension;
};

} // namespace Support
} // namespace Orvik
