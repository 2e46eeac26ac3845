/*
 * Reads every value of one registry key into a VariantMap, under names that are uppercased unless
 * m_keepCase is set. The key path joins in_keyPath and the optional subkey, and OpenKey chooses
 * the hive from the root name. A key that does not open leaves the map untouched and counts as
 * success. A failed value query throws ProductException, except that a resource shortage with
 * Shortage::Passes returns false.
 */
#include "Support/RegistryReader.h"

#include "Platform/OsError.h"
#include "Platform/OsFiles.h"
#include "Platform/RegistryKey.h"
#include "Support/ProcessStatic.h"
#include "Support/ProductException.h"
#include "Support/Utf8Text.h"

#include <cerrno>

namespace Orvik {
namespace Support {

namespace {

// Opens the key in the roots that the root name selects, in order.
bool OpenKey(OS::RegistryKey& out_key, const orvik_wstring& in_rootName, const std::string& in_path)
{
    // "HKEY_LOCAL_MACHINE" searches only the local machine. An empty name searches the current
    // user, then the local machine. Any other name searches only the current user.
    if (in_rootName == orvik_wstring(u"HKEY_LOCAL_MACHINE"))
    {
        return out_key.Open(OS::RegistryRoot::LocalMachine, in_path);
    }
    if (out_key.Open(OS::RegistryRoot::CurrentUser, in_path))
    {
        return true;
    }
    return in_rootName.GetLength() == 0 && out_key.Open(OS::RegistryRoot::LocalMachine, in_path);
}

Variant MakeVariant(const OS::RegistryValue& in_value)
{
    switch (in_value.m_type)
    {
    case OS::RegistryValue::Type::Text:
        return Variant(WStringFromUtf8(in_value.m_text));
    case OS::RegistryValue::Type::DWord:
        // DWORD values are narrowed to uint32_t. QWORD values, and any type outside the switch,
        // keep the full m_number.
        return Variant(static_cast<uint32_t>(in_value.m_number));
    case OS::RegistryValue::Type::QWord:
        break;
    }
    return Variant(in_value.m_number);
}

} // namespace

bool RegistryReader::ReadValues(VariantMap& io_values,
                                const orvik_wstring& in_rootName,
                                const orvik_wstring& in_keyPath,
                                const orvik_wstring& in_subKey,
                                bool in_allValues,
                                Shortage in_shortage) const
{
    std::string path = in_keyPath.GetAsUTF8();
    // A null subkey adds no separator, while a non-null empty subkey adds a trailing backslash.
    if (!in_subKey.IsNull())
    {
        path += "\\" + in_subKey.GetAsUTF8();
    }
    OS::RegistryKey key;
    if (!OpenKey(key, in_rootName, path))
    {
        return true;
    }
    std::vector<OS::RegistryValue> values;
    if (!key.QueryValues(values))
    {
        // errno is captured at once, before any further call can overwrite it.
        const int error = errno;
        if (in_shortage == Shortage::Passes && OS::IsShortOfResources(error))
        {
            return false;
        }
        throw ProductException(orvik_wstring("RegKeyNotFound"),
                               { WStringFromUtf8(key.GetPath()), WStringFromUtf8(OS::GetErrorText(error)) });
    }
    static const ProcessStatic<orvik_wstring> DRIVER(u"DRIVER");
    for (const OS::RegistryValue& value : values)
    {
        orvik_wstring name = WStringFromUtf8(value.m_name);
        orvik_wstring upper = name;
        upper.ToUpperIdentifier();
        // DRIVER is matched on the uppercased name, so the value is skipped in any case unless
        // in_allValues is set.
        if (!in_allValues && upper == *DRIVER)
        {
            continue;
        }
        // With m_keepCase set, names that differ only in case become separate entries. Otherwise
        // the later value overwrites the earlier one.
        io_values[m_keepCase ? name : upper] = MakeVariant(value);
    }
    return true;
}

} // namespace Support
} // namespace Orvik
