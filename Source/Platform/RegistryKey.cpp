/*
 * Finds the registry file of a root, reads one key's values from it, and writes single text values
 * back. Open reads the whole file through RegistryDocument and keeps the key's values and any read
 * error, which QueryValues then reports, so Open comes first. SetTextValue creates the file's
 * directories and takes an exclusive flock on a lock file beside it. It then reads and edits the
 * document, and replaces the file with a synced temporary file renamed over it.
 */
#include "Platform/RegistryKey.h"

#include "Platform/OsFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orvik {
namespace OS {

namespace {

// A registry file is a few lines; anything far larger is not one (or is a device that never
// ends) and is refused rather than read into memory.
const size_t MAX_FILE_SIZE = 16 * 1024 * 1024;

std::string GetEnvironment(const char* in_name)
{
    const char* value = std::getenv(in_name);
    return value == nullptr ? std::string() : std::string(value);
}

// Loops because write may take only part of the text; an interrupted call is retried, and any
// other failure returns its errno.
int WriteAll(int in_fd, const std::string& in_text)
{
    size_t done = 0;
    while (done < in_text.size())
    {
        ssize_t count = write(in_fd, in_text.data() + done, in_text.size() - done);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            return errno;
        }
        done += static_cast<size_t>(count);
    }
    return 0;
}

// Creates every missing directory of the path's parent.
int MakeParentDirectories(const std::string& in_path)
{
    // The search starts at index 1 so an absolute path's leading slash makes no empty name; for
    // "/a/b/r.reg" it makes "/a" then "/a/b", never the file itself.
    for (size_t slash = in_path.find('/', 1); slash != std::string::npos;
         slash = in_path.find('/', slash + 1))
    {
        if (mkdir(in_path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
        {
            return errno;
        }
    }
    return 0;
}

// Writes the text to a temporary file beside the target, syncs it and renames it over the target.
int ReplaceFile(const std::string& in_path, const std::string& in_text)
{
    // mkostemp fills in the X's; the file lies in the target's directory, so the rename stays
    // within one file system.
    std::string temporary = in_path + ".XXXXXX";
    FileDescriptor file(mkostemp(&temporary[0], O_CLOEXEC));
    if (file.Get() < 0)
    {
        return errno;
    }
    int error = WriteAll(file.Get(), in_text);
    // mkostemp creates the file readable only by its owner, and syncing before the rename puts the
    // contents on disk before the name points to them.
    if (error == 0 && (fchmod(file.Get(), 0644) != 0 || fsync(file.Get()) != 0))
    {
        error = errno;
    }
    // A close error counts only when nothing failed before, so the first errno is the one
    // returned.
    if (file.Close() != 0 && error == 0)
    {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), in_path.c_str()) != 0)
    {
        error = errno;
    }
    if (error != 0)
    {
        unlink(temporary.c_str());
    }
    return error;
}

int SetTextValueLocked(const std::string& in_path,
                       const std::string& in_keyPath,
                       const std::string& in_name,
                       const std::string& in_text)
{
    std::string text;
    // A missing file reads as empty text, so the first value written creates it.
    int error = ReadRegularFile(in_path, MAX_FILE_SIZE, text);
    if (error != 0 && error != ENOENT)
    {
        return error;
    }
    RegistryDocument document(text);
    if (!document.SetText(in_keyPath, in_name, in_text))
    {
        return EINVAL;
    }
    return ReplaceFile(in_path, document.ToText());
}

} // namespace

std::string RegistryKey::GetFilePath(RegistryRoot in_root)
{
    const bool user = in_root == RegistryRoot::CurrentUser;
    std::string path = GetEnvironment(user ? "PELTA_REGISTRY_HKCU" : "PELTA_REGISTRY_HKLM");
    if (!path.empty())
    {
        return path;
    }
    if (!user)
    {
        return "/etc/pelta/registry.reg";
    }
    std::string config = GetEnvironment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as an unset one is.
    if (config.empty() || config[0] != '/')
    {
        std::string home = GetEnvironment("HOME");
        if (home.empty())
        {
            return std::string();
        }
        config = home + "/.config";
    }
    return config + "/pelta/registry.reg";
}

bool RegistryKey::Open(RegistryRoot in_root, const std::string& in_keyPath)
{
    m_values.clear();
    m_readError = 0;
    m_path = GetFilePath(in_root);
    if (m_path.empty())
    {
        return false;
    }
    std::string text;
    const int error = ReadRegularFile(m_path, MAX_FILE_SIZE, text);
    // ENOTDIR means a part of the path is not a directory, so there is no file either.
    if (error == ENOENT || error == ENOTDIR)
    {
        return false;
    }
    if (error != 0)
    {
        m_readError = error;
        return true;
    }
    RegistryDocument document(text);
    if (!document.HasKey(in_keyPath))
    {
        return false;
    }
    m_values = document.GetValues(in_keyPath);
    return true;
}

bool RegistryKey::QueryValues(std::vector<RegistryValue>& out_values) const
{
    if (m_readError != 0)
    {
        errno = m_readError;
        return false;
    }
    out_values = m_values;
    return true;
}

int RegistryKey::SetTextValue(RegistryRoot in_root,
                              const std::string& in_keyPath,
                              const std::string& in_name,
                              const std::string& in_text)
{
    const std::string path = GetFilePath(in_root);
    if (path.empty())
    {
        return ENOENT;
    }
    int error = MakeParentDirectories(path);
    if (error != 0)
    {
        return error;
    }
    // The lock sits on its own file because the registry file is replaced by rename, and a lock on
    // it would stay with the old file.
    FileDescriptor lock(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.Get() < 0)
    {
        return errno;
    }
    while (flock(lock.Get(), LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            return errno;
        }
    }
    // The lock is released when its descriptor closes, after the rename.
    return SetTextValueLocked(path, in_keyPath, in_name, in_text);
}

} // namespace OS
} // namespace Orvik
