/*
 * Writes formatted lines to a file under a lock and, once the file reaches a size limit, turns it
 * into numbered copies. The constructor splits the path into directory, stem and extension, and
 * GetCopyName joins them back as stem, dot, number, extension. Each public call takes m_lock and
 * then OpenIfClosed, which opens lazily and, on failure, leaves m_file null and keeps the reason
 * in m_openError for Write to report. Rotate asks FindCopies for the existing copy numbers,
 * highest first, moves each up by one, deletes the one at m_maxFileCount - 1, renames the file to
 * copy 1 and reopens.
 */
#include "Support/FileHandler.h"

#include "Support/CriticalSectionLock.h"
#include "Support/FileUtils.h"
#include "Support/InvalidArgumentException.h"
#include "Support/ProductException.h"
#include "Support/Utf8Text.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace Orvik {
namespace Support {

namespace {

// The number of a copy's name: decimal digits without a leading zero, at most ten of them.
bool ParseCopyNumber(const std::string& in_digits, uint64_t& out_number)
{
    // Rejecting a leading zero gives each number one spelling, so "stem.01" is not taken as copy
    // 1; ten digits at most keeps the value far inside uint64_t.
    if (in_digits.empty() || in_digits.size() > 10 || in_digits[0] == '0')
    {
        return false;
    }
    out_number = 0;
    for (char c : in_digits)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        out_number = out_number * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

bool EndsWith(const std::string& in_text, const std::string& in_suffix)
{
    return in_text.size() >= in_suffix.size()
           && in_text.compare(in_text.size() - in_suffix.size(), in_suffix.size(), in_suffix) == 0;
}

} // namespace

FileHandler::FileHandler(const std::string& in_path, uint64_t in_maxFileSize, uint32_t in_maxFileCount)
    : m_maxFileSize(in_maxFileSize), m_maxFileCount(in_maxFileCount), m_path(in_path)
{
    // Rotate computes the last copy as the count minus one, which would wrap for zero; a count of
    // 1 keeps no copies at all.
    if (in_maxFileCount == 0)
    {
        throw InvalidArgumentException(SupportError(SupportErrorCode::InvalidArgument),
                                       { orvik_wstring("FileHandler"), orvik_wstring("32") });
    }
    std::string fileName;
    FileUtils::SplitPath(in_path, m_directory, fileName);
    FileUtils::SplitExtension(fileName, m_stem, m_extension);
}

bool FileHandler::IsOpen()
{
    CriticalSectionLock lock(m_lock);
    // Asking whether the file is open also retries an open that failed before.
    OpenIfClosed();
    return m_file != nullptr;
}

void FileHandler::Write(const char* in_format, va_list in_arguments)
{
    CriticalSectionLock lock(m_lock);
    OpenIfClosed();
    if (m_file == nullptr)
    {
        // m_openError holds the reason kept by the last failed open attempt.
        throw ProductException(orvik_wstring("CannotOpenFile"), { WStringFromUtf8(m_path), m_openError });
    }
    m_file->WriteFormatted(in_format, in_arguments);
    m_file->WriteNewLine();
    // The size is checked after the line is written, so a file may pass the limit by one line:
    // with a limit of 1000, a file at 990 that gets 30 more bytes reaches 1020 and then rotates. A
    // limit of 0 turns rotation off.
    if (m_maxFileSize != 0 && m_file->GetSize() >= m_maxFileSize)
    {
        Rotate();
    }
}

void FileHandler::OpenIfClosed()
{
    if (m_file != nullptr)
    {
        return;
    }
    try
    {
        m_file = std::make_unique<BinaryFile>(m_path, OPEN_APPEND);
    }
    catch (const ErrorException& e)
    {
        // The reason of the last failed open, which the next write tries again.
        const std::vector<orvik_wstring>& parameters = e.GetParameters();
        // The second parameter of the exception is kept as the reason; it is empty when there is
        // none.
        m_openError = parameters.size() > 1 ? parameters[1] : orvik_wstring(u"");
    }
}

void FileHandler::Rotate()
{
    std::vector<uint64_t> copies;
    if (!FindCopies(copies))
    {
        // Renaming the file over copy 1 without moving the copies on would lose copy 1: the
        // file grows on and the next write tries again.
        return;
    }
    // The file is closed before it is renamed or deleted; OpenIfClosed at the end then opens a
    // file at m_path afresh.
    m_file.reset();
    // Example: with a count of 3 the last copy is 2, and copies {2, 1} give: delete copy 2, rename
    // copy 1 to 2, then rename the file to copy 1.
    const uint64_t lastCopy = m_maxFileCount - 1;
    // Highest first, so that every target has already moved on; failures leave a file where
    // it was.
    for (uint64_t number : copies)
    {
        if (number == lastCopy)
        {
            FileUtils::DeleteFile(GetCopyName(number));
        }
        else
        {
            FileUtils::RenameFile(GetCopyName(number), GetCopyName(number + 1));
        }
    }
    // With a count of 1 no copy may exist, so the full file is simply deleted.
    if (lastCopy == 0)
    {
        FileUtils::DeleteFile(m_path);
    }
    else
    {
        FileUtils::RenameFile(m_path, GetCopyName(1));
    }
    // If this open fails, m_file stays null and the next Write throws with the reason.
    OpenIfClosed();
}

std::string FileHandler::GetCopyName(uint64_t in_number) const
{
    return m_directory + m_stem + "." + std::to_string(in_number) + m_extension;
}

bool FileHandler::FindCopies(std::vector<uint64_t>& out_numbers) const
{
    const std::string prefix = m_stem + ".";
    std::error_code error;
    // An empty directory means the current one. The error_code form reports failures instead of
    // throwing; an error stops the loop and makes the result false.
    for (std::filesystem::directory_iterator entry(m_directory.empty() ? "." : m_directory, error), end;
         !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        uint64_t number;
        // A name must be longer than prefix and extension together, so at least one character lies
        // between them for ParseCopyNumber. Numbers at or above the count are ignored, so such
        // files are never moved or deleted.
        if (name.size() > prefix.size() + m_extension.size() && name.compare(0, prefix.size(), prefix) == 0
            && EndsWith(name, m_extension)
            && ParseCopyNumber(name.substr(prefix.size(), name.size() - prefix.size() - m_extension.size()), number)
            && number < m_maxFileCount)
        {
            out_numbers.push_back(number);
        }
    }
    // Descending order lets Rotate move the highest copy first.
    std::sort(out_numbers.begin(), out_numbers.end(), std::greater<uint64_t>());
    return !error;
}

} // namespace Support
} // namespace Orvik
