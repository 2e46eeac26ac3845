/*
 * Turns a component id and key into a message text: m_files maps ids to file names, m_readers
 * keeps, per locale, one DSIMessageFileReader per distinct file name, and m_cache keeps texts
 * already found. GetMessage holds m_lock across the cache check, the lookup in the asked locale,
 * the retry in en-US, the vendor prefix and the cache insert. FindInLocale loads a locale's
 * readers on first use.
 */
#include "DSI/Client/MessageManager.h"

#include "DSI/Client/DSIMessageFileReader.h"
#include "Support/CriticalSectionLock.h"
#include "Support/NumberConverter.h"
#include "Support/OrvikSettingReader.h"

namespace Orvik {
namespace DSI {

using Support::CriticalSectionLock;
using Support::orvik_wstring;

namespace {

struct BuiltInFile
{
    int32_t m_componentId;
    const char* m_fileName;
};

// The message files of the built-in components.
constexpr BuiltInFile BUILT_IN_FILES[] = {
    { 1, "ODBCMessages" },      { 2, "ODBCMessages" },     { 3, "ODBCMessages" },   { 4, "SQLEngineMessages" },
    { 5, "CSCommonMessages" },  { 6, "CSCommonMessages" }, { 7, "ServerMessages" }, { 11, "OLEDBMessages" },
};

const char* const RETRY_LOCALE = "en-US";

// Lowers only A to Z, so non-ASCII bytes must match exactly; "odbcmessages" matches
// "ODBCMessages", and names of different lengths fail at once.
bool EqualIgnoringAsciiCase(const std::string& in_left, const std::string& in_right)
{
    if (in_left.size() != in_right.size())
    {
        return false;
    }
    for (size_t i = 0; i < in_left.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(in_left[i]) != lower(in_right[i]))
        {
            return false;
        }
    }
    return true;
}

} // namespace

MessageManager::MessageManager(bool in_vendorFlag) : m_vendorFlag(in_vendorFlag)
{
    for (const BuiltInFile& file : BUILT_IN_FILES)
    {
        // Ids 1, 2 and 3 all map to ODBCMessages; FindReader matches by name, so each locale still
        // gets a single reader of that file.
        m_files.emplace(file.m_componentId, file.m_fileName);
    }
    // The locales nearly every message is asked in: the fallback and the driver's own.
    LoadLocale(RETRY_LOCALE);
    // When the driver's locale is en-US, this call finds the locale already loaded and returns.
    LoadLocale(Support::OrvikSettingReader::GetDriverLocale());
}

MessageManager::~MessageManager() = default;

void MessageManager::RegisterFile(int32_t in_componentId, const std::string& in_fileName)
{
    // A duplicate id fails emplace and returns before any reader is made, so the id keeps its
    // first file.
    if (!m_files.emplace(in_componentId, in_fileName).second)
    {
        return;
    }
    for (auto& readers : m_readers)
    {
        AddReader(readers.first, in_fileName);
    }
}

void MessageManager::SetVendorName(const orvik_wstring& in_name)
{
    CriticalSectionLock lock(m_lock);
    m_vendorPrefix = u"[" + in_name + u"]";
}

std::string MessageManager::GetFileName(int32_t in_componentId) const
{
    const auto found = m_files.find(in_componentId);
    return found == m_files.end() ? std::string() : found->second;
}

void MessageManager::GetMessage(const std::string& in_locale,
                                const orvik_wstring& in_key,
                                int32_t in_componentId,
                                orvik_wstring& out_text,
                                uint32_t& out_nativeErrorCode)
{
    CriticalSectionLock lock(m_lock);
    // A hit is returned as stored, with the vendor prefix already included.
    if (m_cache.Lookup(in_locale, in_key, in_componentId, out_text, out_nativeErrorCode))
    {
        return;
    }
    FindInLocale(in_locale, in_key, in_componentId, out_text, out_nativeErrorCode);
    if (out_nativeErrorCode == MESSAGE_NOT_FOUND && in_locale != RETRY_LOCALE)
    {
        // A locale without the text, or whose file cannot be read now, must not hide the error:
        // every text exists in en-US.
        FindInLocale(RETRY_LOCALE, in_key, in_componentId, out_text, out_nativeErrorCode);
    }
    if (out_nativeErrorCode == MESSAGE_NOT_FOUND)
    {
        return;
    }
    // The prefix is added before caching, so a later SetVendorName leaves texts cached earlier
    // unchanged.
    if (m_vendorFlag)
    {
        out_text = m_vendorPrefix + out_text;
    }
    // Cached under the asked locale even when en-US supplied the text, so the next request in that
    // locale skips both lookups.
    m_cache.Insert(in_locale, in_key, in_componentId, out_text, out_nativeErrorCode);
}

void MessageManager::FindInLocale(const std::string& in_locale,
                                  const orvik_wstring& in_key,
                                  int32_t in_componentId,
                                  orvik_wstring& out_text,
                                  uint32_t& out_nativeErrorCode)
{
    // Preset so that an unknown component id ends as not found.
    out_nativeErrorCode = MESSAGE_NOT_FOUND;
    const std::string fileName = GetFileName(in_componentId);
    if (fileName.empty())
    {
        // For example, id 8, which no built-in row names, gives "[DSI] Invalid source component
        // ID: 8" unless it was registered.
        out_text = u"[DSI] Invalid source component ID: " + Support::NumberConverter::ConvertInt32ToWString(in_componentId);
        return;
    }
    LoadLocale(in_locale);
    // RegisterFile adds readers to every loaded locale and LoadLocale adds them to each new one,
    // so each registered file has a reader here.
    FindReader(in_locale, fileName)->Lookup(in_locale, in_key, in_componentId, out_text, out_nativeErrorCode);
}

void MessageManager::LoadLocale(const std::string& in_locale)
{
    if (m_readers.count(in_locale) != 0)
    {
        return;
    }
    // Marks the locale as loaded before its readers are made, so it would stay marked even if no
    // file were registered.
    m_readers[in_locale];
    for (const auto& file : m_files)
    {
        AddReader(in_locale, file.second);
    }
}

void MessageManager::AddReader(const std::string& in_locale, const std::string& in_fileName)
{
    if (FindReader(in_locale, in_fileName) == nullptr)
    {
        m_readers[in_locale].push_back(std::make_unique<DSIMessageFileReader>(in_fileName, in_locale, true));
    }
}

DSIMessageFileReader* MessageManager::FindReader(const std::string& in_locale, const std::string& in_fileName)
{
    const auto readers = m_readers.find(in_locale);
    if (readers == m_readers.end())
    {
        return nullptr;
    }
    for (const std::unique_ptr<DSIMessageFileReader>& reader : readers->second)
    {
        if (EqualIgnoringAsciiCase(reader->GetFileName(), in_fileName))
        {
            return reader.get();
        }
    }
    return nullptr;
}

} // namespace DSI
} // namespace Orvik
