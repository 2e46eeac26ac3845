/*
 * Reads the driver's settings from the registry into a map whose keys compare without regard to
 * ASCII case, and derives encodings, the locale, paths and log options from them. One process-wide
 * reader holds the map; Initialize creates it, SetBrandingName changes its vendor and Shutdown
 * deletes it. Until Initialize and after Shutdown, GetSetting returns an empty string. The first
 * lookup loads the registry values. One critical section, made on first use, serialises creation,
 * the vendor change, deletion, the load and every lookup. The two encoding getters throw
 * StartupInitException on a name they do not accept; the other derived getters fall back to a
 * default.
 */
#include "Support/OrvikSettingReader.h"

#include "Support/CriticalSection.h"
#include "Support/CriticalSectionLock.h"
#include "Support/EncodingRegistry.h"
#include "Support/Platform.h"
#include "Support/ProcessStatic.h"
#include "Support/RegistryReader.h"
#include "Support/StartupInitException.h"

#include <algorithm>
#include <cstdlib>

namespace Orvik {
namespace Support {

namespace {

// When set, even to an empty value, this environment variable replaces the ANSIENCODING registry
// setting in GetAppCharEncoding.
const char* const ANSI_ENCODING_VARIABLE = "ORVIK_APP_ANSI_ENCODING";
const char* const ANSI_ENCODING_ILLEGAL = "ANSIEncoding setting is not a legal encoding.";
const char* const DM_ENCODING_ILLEGAL = "DriverManagerEncoding setting is not a legal encoding.";
const char* const DM_ENCODING_DEFAULT = "DriverManagerEncoding setting not loaded, using default: UTF-16_LE.";

// Owned here: null before Initialize and after Shutdown, deleted only by Shutdown, and read or
// written only under ReaderLock.
OrvikSettingReader* s_reader = nullptr;

// Guards the reader's creation and destruction and every lookup. Made at the first use, so
// that it exists whichever static initialiser asks first.
CriticalSection& ReaderLock()
{
    static ProcessStatic<CriticalSection> s_lock;
    return *s_lock;
}

// Only 'a' to 'z' are raised, so non-ASCII bytes keep their values and the ordering does not
// depend on the locale.
char FoldAscii(char in_char)
{
    return (in_char >= 'a' && in_char <= 'z') ? static_cast<char>(in_char - 'a' + 'A') : in_char;
}

// A setting whose read fails counts as empty: for the encodings, the locale and the message
// directory a broken registry file must not stop the driver or cost a message text, it only
// loses the setting.
std::string GetSettingOrEmpty(const char* in_name)
{
    try
    {
        return OrvikSettingReader::GetSetting(in_name);
    }
    catch (const ErrorException&)
    {
        return std::string();
    }
}

std::string WithSlash(const std::string& in_directory)
{
    return in_directory + "/";
}

} // namespace

// Compares the folded bytes as unsigned values; when one name is a prefix of the other, the
// shorter sorts first. For example, "LogPath" and "LOGPATH" are each not less than the other, so
// the map treats them as one key, and "Log" sorts before "LogPath" by length.
bool OrvikSettingReader::NameLess::operator()(const std::string& in_left, const std::string& in_right) const
{
    const size_t length = std::min(in_left.size(), in_right.size());
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char left = static_cast<unsigned char>(FoldAscii(in_left[i]));
        const unsigned char right = static_cast<unsigned char>(FoldAscii(in_right[i]));
        if (left != right)
        {
            return left < right;
        }
    }
    return in_left.size() < in_right.size();
}

OrvikSettingReader::OrvikSettingReader(const orvik_wstring& in_vendor, const orvik_wstring& in_component)
    : m_vendor(in_vendor), m_component(in_component)
{
}

void OrvikSettingReader::Initialize(const orvik_wstring& in_vendor, const orvik_wstring& in_component)
{
    CriticalSectionLock lock(ReaderLock());
    // A second call keeps the existing reader and ignores its arguments.
    if (s_reader == nullptr)
    {
        s_reader = new OrvikSettingReader(in_vendor, in_component);
    }
}

void OrvikSettingReader::SetBrandingName(const orvik_wstring& in_vendor)
{
    CriticalSectionLock lock(ReaderLock());
    if (s_reader != nullptr)
    {
        // Changing the vendor after the settings have loaded does not reload them, because
        // m_loaded stays set. It only changes the key path of a load that has not yet succeeded.
        s_reader->m_vendor = in_vendor;
    }
}

void OrvikSettingReader::Shutdown()
{
    CriticalSectionLock lock(ReaderLock());
    delete s_reader;
    s_reader = nullptr;
}

std::string OrvikSettingReader::GetSetting(const std::string& in_name)
{
    CriticalSectionLock lock(ReaderLock());
    // With no reader this returns an empty string, so callers cannot tell it apart from an absent
    // setting.
    return s_reader == nullptr ? std::string() : s_reader->ReadSetting(in_name);
}

std::string OrvikSettingReader::ReadSetting(const std::string& in_name)
{
    // GetSetting already holds this lock when it calls here, so the lock must let the thread that
    // holds it take it again.
    CriticalSectionLock lock(ReaderLock());
    // Load runs on each lookup until it succeeds once. After a failed load, this lookup returns an
    // empty string and the next lookup tries again.
    if (!m_loaded && !Load())
    {
        return std::string();
    }
    // A miss inserts nothing: lookups of absent names never change the map.
    auto found = m_settings.find(in_name);
    return found == m_settings.end() ? std::string() : found->second;
}

bool OrvikSettingReader::Load()
{
    VariantMap values;
    // The empty root name makes OpenKey try the current user's hive, then the local machine's,
    // under SOFTWARE\<vendor>\<component>. RegistryReader(false) uppercases the names, and false
    // for all values skips DRIVER. Shortage::Passes turns a resource shortage into false. A
    // missing key returns true with nothing read, which marks the reader loaded with an empty map
    // for good.
    if (!RegistryReader(false).ReadValues(values, orvik_wstring(u""), orvik_wstring(u"SOFTWARE\\") + m_vendor,
                                          m_component, false, RegistryReader::Shortage::Passes))
    {
        return false;
    }
    for (const auto& value : values)
    {
        // Every value is stored as its string form. Names that differ only in case land in one
        // entry under NameLess, and the later one wins.
        m_settings[value.first.GetAsAnsiString()] = value.second.GetString();
    }
    m_loaded = true;
    return true;
}

EncodingType OrvikSettingReader::GetAppCharEncoding()
{
    Platform::Trace("OrvikSettingReader::GetAppCharEncoding()");
    // The environment wins over the registry. An empty variable yields ENC_NONE without the
    // registry being read.
    const char* variable = std::getenv(ANSI_ENCODING_VARIABLE);
    const std::string name = variable != nullptr ? std::string(variable) : GetSettingOrEmpty("ANSIENCODING");
    if (name.empty())
    {
        return ENC_NONE;
    }
    // These two bare names are taken as little-endian before EncodingRegistry is asked. Every
    // other name, including "UTF-8", goes to the registry.
    if (name == "UTF-16")
    {
        return ENC_UTF16_LE;
    }
    if (name == "UTF-32")
    {
        return ENC_UTF32_LE;
    }
    try
    {
        return EncodingRegistry::GetEncodingType(name);
    }
    catch (const ErrorException&)
    {
        // The lookup's own error is replaced by a startup failure carrying a fixed message.
        Platform::Trace(ANSI_ENCODING_ILLEGAL);
        throw StartupInitException(orvik_wstring(ANSI_ENCODING_ILLEGAL));
    }
}

EncodingType OrvikSettingReader::GetDriverManagerEncoding()
{
    Platform::Trace("OrvikSettingReader::GetDriverManagerEncoding()");
    struct Choice { const char* m_name; EncodingType m_encoding; };
    static const Choice CHOICES[] = {
        { "UTF-8", ENC_UTF8 },
        { "UTF-16", ENC_UTF16_LE },
        { "UTF-32", ENC_UTF32_LE },
    };
    // Names match the table exactly and with case, so "utf-8" is rejected. A missing setting or a
    // failed read falls back to UTF-16 little-endian.
    const std::string name = GetSettingOrEmpty("DRIVERMANAGERENCODING");
    if (name.empty())
    {
        Platform::Trace(DM_ENCODING_DEFAULT);
        return ENC_UTF16_LE;
    }
    for (const Choice& choice : CHOICES)
    {
        if (name == choice.m_name)
        {
            return choice.m_encoding;
        }
    }
    Platform::Trace(DM_ENCODING_ILLEGAL);
    throw StartupInitException(orvik_wstring(DM_ENCODING_ILLEGAL));
}

std::string OrvikSettingReader::GetDriverLocale()
{
    const std::string locale = GetSettingOrEmpty("DriverLocale");
    // Both an unset DriverLocale and a failed read give "en-US".
    return locale.empty() ? "en-US" : locale;
}

std::string OrvikSettingReader::GetErrorMessagesPath(const std::string& in_defaultDirectory)
{
    const std::string path = GetSettingOrEmpty("ERRORMESSAGESPATH");
    if (path.empty())
    {
        return in_defaultDirectory;
    }
    // A relative setting is appended directly to the default directory, so that directory must end
    // with its separator. For example, "/opt/d/" with "msgs" gives "/opt/d/msgs/", and "/var/m"
    // gives "/var/m/". An unset path returns the default unchanged, with no slash added.
    return WithSlash(IsRelativePath(path) ? in_defaultDirectory + path : path);
}

std::string OrvikSettingReader::GetLogPath()
{
    // Calls GetSetting directly, not GetSettingOrEmpty, so a failed read propagates. An unset path
    // gives "./".
    const std::string path = GetSetting("LogPath");
    return WithSlash(path.empty() ? "." : path);
}

bool OrvikSettingReader::IsTraceToStdErr()
{
    // Only the exact text "1" turns tracing to stderr on; "true" or " 1" do not.
    return GetSetting("TRACETOSTDERR") == "1";
}

std::string OrvikSettingReader::GetLogLevel()
{
    return GetSetting("LogLevel");
}

std::string OrvikSettingReader::GetLogNamespace()
{
    return GetSetting("LogNamespace");
}

std::string OrvikSettingReader::GetLogFileSize()
{
    return GetSetting("LogFileSize");
}

std::string OrvikSettingReader::GetLogFileCount()
{
    return GetSetting("LogFileCount");
}

std::string OrvikSettingReader::GetMemoryManagerStrategy()
{
    return GetSetting("MemoryManagerStrategy");
}

std::string OrvikSettingReader::GetMemoryManagerMemoryLimit()
{
    return GetSetting("MemoryManagerMemoryLimit");
}

std::string OrvikSettingReader::GetMemoryManagerThresholdPercent()
{
    return GetSetting("MemoryManagerThresholdPercent");
}

bool OrvikSettingReader::IsRelativePath(const std::string& in_path)
{
    // Only a leading '/' counts as absolute, so a path starting with a drive letter or a backslash
    // counts as relative. An empty path also counts as relative.
    return in_path.empty() || in_path[0] != '/';
}

} // namespace Support
} // namespace Orvik
