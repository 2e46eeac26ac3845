#pragma once

#include "DSI/Client/DSIMessageCache.h"
#include "Support/CriticalSection.h"
#include "Support/orvik_wstring.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvik {
namespace DSI {

class DSIMessageFileReader;

/// Behind a message source: maps component ids to message files, keeps one reader per file and
/// locale, caches found texts and puts the vendor prefix before them. The files of "en-US" and of
/// the driver's locale are read when the manager is made, and a file registered later when it is
/// registered, so that no lookup has to open a file; another locale's files are read the first
/// time it is asked for. A lookup that finds no text in its locale (or whose file cannot be
/// read) is made again in "en-US". Lookups are serialised by the manager's lock.
class MessageManager
{
public:
    /// Registers the built-in components and reads their files in "en-US" and the driver's
    /// locale; with in_vendorFlag, found texts start with the vendor prefix.
    explicit MessageManager(bool in_vendorFlag);
    ~MessageManager();

    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    /// Maps in_componentId to in_fileName and reads the file in every locale loaded; a
    /// registered id keeps its file. Takes no lock: it belongs to the driver's construction.
    void RegisterFile(int32_t in_componentId, const std::string& in_fileName);

    /// The vendor prefix becomes "[" in_name "]".
    void SetVendorName(const Support::orvik_wstring& in_name);

    /// The text and native code of in_key for in_componentId in in_locale; a text not found is
    /// one of the "[DSI]" fallback texts with code MESSAGE_NOT_FOUND, and is not cached.
    void GetMessage(const std::string& in_locale,
                    const Support::orvik_wstring& in_key,
                    int32_t in_componentId,
                    Support::orvik_wstring& out_text,
                    uint32_t& out_nativeErrorCode);

private:
    using ReaderList = std::vector<std::unique_ptr<DSIMessageFileReader>>;

    void FindInLocale(const std::string& in_locale,
                      const Support::orvik_wstring& in_key,
                      int32_t in_componentId,
                      Support::orvik_wstring& out_text,
                      uint32_t& out_nativeErrorCode);

    /// Makes the readers of every registered file for in_locale, unless it has them.
    void LoadLocale(const std::string& in_locale);

    /// Makes the locale's reader of in_fileName, unless it has one.
    void AddReader(const std::string& in_locale, const std::string& in_fileName);

    /// The locale's reader of in_fileName (letter case ignored), or null.
    DSIMessageFileReader* FindReader(const std::string& in_locale, const std::string& in_fileName);

    /// The file of in_componentId, or empty.
    std::string GetFileName(int32_t in_componentId) const;

    std::map<std::string, ReaderList> m_readers;
    std::map<int32_t, std::string> m_files;
    DSIMessageCache m_cache;
    Support::CriticalSection m_lock;
    Support::orvik_wstring m_vendorPrefix;
    bool m_vendorFlag;
};

} // namespace DSI
} // namespace Orvik
