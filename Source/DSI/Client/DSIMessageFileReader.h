#pragma once

#include "Support/orvik_wstring.h"

#include <cstdint>
#include <string>

namespace Orvik {
namespace DSI {

/// The native error code of a message that was not found; the text then says what was missing.
constexpr uint32_t MESSAGE_NOT_FOUND = 4294967295u;

/// Reads the messages of one XML message file in one locale. The file is found in the message
/// directory (the "ERRORMESSAGESPATH" setting resolved against the driver's message-file
/// directory) as "<locale>/<name>.xml", else as "<name>_<locale>.xml". It is read whole when the
/// reader is made, so that a text is found however the process's descriptors fare later; a file
/// that could not be read then is tried again at each lookup until it is read. Each lookup parses
/// the text from its start and stops at the end of the message it wants.
///
/// A file holds "Package" elements (attributes "ID", the component id, and "DefaultComponent")
/// with "Error" elements (attributes "Key", "Component", "Params" and "NativeErrorCode") whose
/// character data is the text. A found text reads "[component] (code) text".
///
/// Not thread-safe: the message manager serialises its lookups.
class DSIMessageFileReader
{
public:
    /// A reader of in_fileName (without directory, locale or extension) in in_locale, which it
    /// reads at once; in_componentPrefix puts the component name before found texts.
    DSIMessageFileReader(const std::string& in_fileName, const std::string& in_locale, bool in_componentPrefix);
    DSIMessageFileReader(const DSIMessageFileReader&) = delete;
    DSIMessageFileReader& operator=(const DSIMessageFileReader&) = delete;

    /// Looks up in_key in the package of in_componentId. Returns false only when the file has
    /// not been read and cannot be read now: code MESSAGE_NOT_FOUND and a text in
    /// in_messageLocale that names the first path tried when neither path exists ("could not be
    /// found"), or else the path and the system's reason it could not be read. Otherwise true:
    /// the found text and code, or, when the file has no such message, MESSAGE_NOT_FOUND and a
    /// text naming the key. A number attribute that is not a number of its type raises the
    /// number-conversion error.
    bool Lookup(const std::string& in_messageLocale,
                const Support::orvik_wstring& in_key,
                int32_t in_componentId,
                Support::orvik_wstring& out_text,
                uint32_t& out_nativeErrorCode);

    const std::string& GetFileName() const { return m_fileName; }

private:
    /// Reads the first candidate that exists into m_text: 0, ENOENT when neither exists, or the
    /// errno of the one that could not be read, whose path goes to m_failedPath.
    int ReadFile();

    std::string m_firstPath;
    std::string m_failedPath;
    std::string m_directory;
    std::string m_fileName;
    std::string m_text;
    bool m_isRead = false;
    std::string m_locale;
    bool m_componentPrefix;
};

} // namespace DSI
} // namespace Orvik
