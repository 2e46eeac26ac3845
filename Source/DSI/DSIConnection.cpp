/*
 * Holds the base state every back-end connection shares: the settings in force, a key-to-value
 * property store, and the data-source name and locale, each read from the settings on first use.
 * The constructor can fill the store through SetDefaultPropertyValues, which combines the
 * capability helpers with a macro-built defaults table checked at compile time. All property
 * writes go through SetProperty, which rejects null values and checks a current catalog before
 * storing. Bulk converter factory hooks are process-wide, and each connection makes its own
 * factory from them once, under its own lock. Transactions are refused here, and custom properties
 * do not exist.
 */
#include "DSI/DSIConnection.h"

#include "Support/CriticalSectionLock.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/ConnectionPropertyKey.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIException.h"
#include "DSI/InvalidCatalogException.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/InvalidArgumentException.h"
#include "Support/NumberConverter.h"
#include "Support/OrvikSettingReader.h"

namespace Orvik {
namespace DSI {

using Support::AttributeData;
using Support::ConnectionSetting;
using Support::ConnectionSettingKind;
using Support::orvik_wstring;
using Support::Variant;
using Support::VariantMap;

namespace {

/// One default of the property table.
struct DefaultRow
{
    // Key the row stores its default under.
    int32_t m_key;
    // Chooses which field MakeDefault reads: m_text for ATTR_WSTRING rows, m_number for every
    // numeric type.
    Support::AttributeType m_type;
    // Null in every numeric row.
    const char16_t* m_text;
    // Wide enough for any numeric type; MakeDefault narrows it to the row's type.
    uint64_t m_number;
};

// Helper rows expand to nothing, so their keys get no entry here; the Set*Support helpers called
// from SetDefaultPropertyValues give them their values instead.
constexpr DefaultRow DEFAULTS[] = {
#define ORVIK_CONNECTION_DEFAULT_TEXT(name, key, value) {name, Support::ATTR_WSTRING, value, 0},
#define ORVIK_CONNECTION_DEFAULT_NUMBER(name, key, type, value) {name, Support::ATTR_##type, nullptr, value},
#define ORVIK_CONNECTION_DEFAULT_BY_HELPER(name, key)
    ORVIK_CONNECTION_PROPERTY_TABLE(ORVIK_CONNECTION_DEFAULT_TEXT,
                                    ORVIK_CONNECTION_DEFAULT_NUMBER,
                                    ORVIK_CONNECTION_DEFAULT_BY_HELPER)
#undef ORVIK_CONNECTION_DEFAULT_TEXT
#undef ORVIK_CONNECTION_DEFAULT_NUMBER
#undef ORVIK_CONNECTION_DEFAULT_BY_HELPER
};

// Every key from 1 to the count has exactly one row, in key order.
constexpr int32_t ALL_KEYS[] = {
#define ORVIK_CONNECTION_KEY_OF_TEXT(name, key, value) key,
#define ORVIK_CONNECTION_KEY_OF_NUMBER(name, key, type, value) key,
#define ORVIK_CONNECTION_KEY_OF_HELPER(name, key) key,
    ORVIK_CONNECTION_PROPERTY_TABLE(ORVIK_CONNECTION_KEY_OF_TEXT,
                                    ORVIK_CONNECTION_KEY_OF_NUMBER,
                                    ORVIK_CONNECTION_KEY_OF_HELPER)
#undef ORVIK_CONNECTION_KEY_OF_TEXT
#undef ORVIK_CONNECTION_KEY_OF_NUMBER
#undef ORVIK_CONNECTION_KEY_OF_HELPER
};

// Paired with the size assertion below, this proves keys 1 to CONNECTION_PROPERTY_COUNT appear
// once each, in order. For example, a table listing keys 1, 2, 4 fails at index 2, because 4 != 3.
constexpr bool AreKeysConsecutive()
{
    for (int32_t index = 0; index < CONNECTION_PROPERTY_COUNT; ++index)
    {
        if (ALL_KEYS[index] != index + 1)
        {
            return false;
        }
    }
    return true;
}

static_assert(sizeof(ALL_KEYS) / sizeof(ALL_KEYS[0]) == CONNECTION_PROPERTY_COUNT, "one row a key");
static_assert(AreKeysConsecutive(), "rows in key order, from 1");

// Catalog and schema usage value stored when support is on; 0 is stored when it is off.
constexpr uint32_t ALL_USAGES = 31;
constexpr uint16_t SCHEMA_NAME_LENGTH = 256;

std::unique_ptr<AttributeData> Text(const char16_t* in_text)
{
    return std::unique_ptr<AttributeData>(AttributeData::MakeNewWStringAttributeData(orvik_wstring(in_text)));
}

std::unique_ptr<AttributeData> UInt32(uint32_t in_value)
{
    return std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(in_value));
}

std::unique_ptr<AttributeData> UInt16(uint16_t in_value)
{
    return std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt16AttributeData(in_value));
}

// Builds one default from a table row, casting m_number to the row's width. For example, an
// ATTR_UINT16 row with m_number 256 becomes UInt16(256).
std::unique_ptr<AttributeData> MakeDefault(const DefaultRow& in_row)
{
    switch (in_row.m_type)
    {
        case Support::ATTR_WSTRING:
            return Text(in_row.m_text);
        case Support::ATTR_INT16:
            return std::unique_ptr<AttributeData>(
                AttributeData::MakeNewInt16AttributeData(static_cast<int16_t>(in_row.m_number)));
        case Support::ATTR_UINT16:
            return UInt16(static_cast<uint16_t>(in_row.m_number));
        case Support::ATTR_INT32:
            return std::unique_ptr<AttributeData>(
                AttributeData::MakeNewInt32AttributeData(static_cast<int32_t>(in_row.m_number)));
        case Support::ATTR_UINT32:
            return UInt32(static_cast<uint32_t>(in_row.m_number));
        case Support::ATTR_UINT_NATIVE:
            return std::unique_ptr<AttributeData>(AttributeData::MakeNewUIntNativeAttributeData(in_row.m_number));
        default:
            break;
    }
    // Reached for any attribute type outside the six cases above, including a type the ATTR_##type
    // expansion allows but this switch does not build.
    ORVIK_THROW_INVALID_ARGUMENT();
}

// Being [[noreturn]] lets the custom-property getters below end without a return statement.
[[noreturn]] void ThrowCustomPropertyNotFound(int32_t in_key)
{
    throw DSIException(u"CustomPropNotFound", {Support::NumberConverter::ConvertInt32ToWString(in_key)});
}

// One pair for the whole process. Both members must be set before any connection can make a
// factory.
struct BulkConverterFactoryHooks
{
    DSIConnection::BulkConverterFactoryCreator m_creator = nullptr;
    DSIConnection::BulkConverterFactoryDeleter m_deleter = nullptr;
};

BulkConverterFactoryHooks& GetHooks()
{
    // A function-local static, so it is zero-initialised on first use regardless of static
    // initialisation order.
    static BulkConverterFactoryHooks s_hooks;
    return s_hooks;
}

} // namespace

void DSIConnection::SetBulkConverterFactoryHooks(BulkConverterFactoryCreator in_creator,
                                                 BulkConverterFactoryDeleter in_deleter)
{
    // Replaces both hooks together. A connection that already made its factory keeps the deleter
    // stored with it.
    GetHooks() = {in_creator, in_deleter};
}

// m_locale starts as the driver locale, which GetLocale keeps when the settings have no "LOCALE".
DSIConnection::DSIConnection(DSIEnvironment* in_environment, bool in_setDefaults)
    : m_environment(in_environment),
      m_locale(Support::OrvikSettingReader::GetDriverLocale())
{
    if (in_setDefaults)
    {
        // During construction, virtual calls resolve to DSIConnection's own versions, so the
        // defaults are stored by this class's SetProperty and IsCurrentCatalogValid, not a back
        // end's overrides.
        SetDefaultPropertyValues();
    }
}

DSIConnection::~DSIConnection()
{
    // Deletes the property values before the factory, which is the reverse of the order implicit
    // member destruction would use.
    m_properties.clear();
    // Calls the deleter saved when the factory was made. A null pointer invokes no deleter.
    m_bulkConverterFactory.reset();
}

void DSIConnection::SetDefaultPropertyValues()
{
    SetCatalogSupport(true);
    SetDataSourceReadOnly(true);
    SetSchemaSupport(true);
    SetProcedureSupport(false);
    for (const DefaultRow& row : DEFAULTS)
    {
        // Each row has a distinct key that no helper above sets, so no table row overwrites a
        // helper's value.
        SetProperty(row.m_key, MakeDefault(row));
    }
}

Support::SharedPtr<DSIMessageSource> DSIConnection::GetMessageSource()
{
    return m_environment->GetMessageSource();
}

Support::WarningListener* DSIConnection::GetWarningListener()
{
    return m_warningListener;
}

void DSIConnection::RegisterWarningListener(Support::WarningListener* in_listener)
{
    m_warningListener = in_listener;
}

void DSIConnection::BeginTransaction()
{
    throw DSIException(u"FuncNotSupported");
}

void DSIConnection::GetProperties(PropertyMap& io_properties)
{
    // Cleared first, so keys the caller held that this connection lacks do not survive. The caller
    // owns the clones.
    io_properties.clear();
    for (const auto& property : m_properties)
    {
        io_properties.emplace(property.first, std::unique_ptr<AttributeData>(property.second->Clone()));
    }
}

void DSIConnection::Commit()
{
    throw DSIException(u"FuncNotSupported");
}

AttributeData* DSIConnection::GetCustomProperty(int32_t in_key)
{
    // Always throws, whatever the key.
    ThrowCustomPropertyNotFound(in_key);
}

Support::AttributeType DSIConnection::GetCustomPropertyType(int32_t in_key)
{
    ThrowCustomPropertyNotFound(in_key);
}

orvik_wstring DSIConnection::GetDSN()
{
    // The flag is set even when no "DSN" exists, so the lookup runs once, and later changes to
    // m_settings are not read.
    if (!m_isDataSourceNameResolved)
    {
        const auto found = m_settings.find(u"DSN");
        if (found != m_settings.end())
        {
            m_dataSourceName = found->second.GetWString();
        }
        m_isDataSourceNameResolved = true;
    }
    return m_dataSourceName;
}

std::string DSIConnection::GetLocale()
{
    if (!m_isLocaleResolved)
    {
        // Same single lookup as GetDSN, read as a narrow string.
        const auto found = m_settings.find(u"LOCALE");
        if (found != m_settings.end())
        {
            m_locale = found->second.GetString();
        }
        m_isLocaleResolved = true;
    }
    return m_locale;
}

DSILog* DSIConnection::GetLog()
{
    // Reaches the log through the environment and then its driver; both links must be non-null.
    return m_environment->GetParentDriver()->GetDriverLog();
}

DSIEnvironment* DSIConnection::GetParentEnvironment()
{
    return m_environment;
}

AttributeData* DSIConnection::GetProperty(int32_t in_key)
{
    const auto found = m_properties.find(in_key);
    if (found == m_properties.end())
    {
        throw DSIException(u"DSIConnPropNotFound", {Support::NumberConverter::ConvertInt32ToWString(in_key)});
    }
    // Still owned by m_properties: it lives until SetProperty replaces this key or the connection
    // is destroyed.
    return found->second.get();
}

Support::ISqlToCBulkConverterFactory* DSIConnection::GetDataConverterTable()
{
    // Guards the lazy creation below, since statements may ask for the factory concurrently.
    Support::CriticalSectionLock lock(m_bulkConverterFactoryLock);
    if (m_bulkConverterFactory == nullptr)
    {
        // Copied so that creation uses one consistent pair even if the hooks are reinstalled
        // meanwhile.
        const BulkConverterFactoryHooks hooks = GetHooks();
        if (hooks.m_creator == nullptr || hooks.m_deleter == nullptr)
        {
            throw DSIException(u"FuncNotSupported");
        }
        // The deleter travels with the pointer, so the factory is freed by the hook that matched
        // its creator.
        m_bulkConverterFactory = {hooks.m_creator(*this), hooks.m_deleter};
    }
    return m_bulkConverterFactory.get();
}

bool DSIConnection::IsCustomProperty(int32_t)
{
    return false;
}

void DSIConnection::SetTransactionListener(ODBC::ConnectionTransactionState* in_listener)
{
    m_transactionListener = in_listener;
}

void DSIConnection::Rollback()
{
    throw DSIException(u"FuncNotSupported");
}

void DSIConnection::SetCustomProperty(int32_t in_key, std::unique_ptr<AttributeData> in_value)
{
    // The value is freed before the throw, so the caller's ownership is gone either way.
    in_value.reset();
    ThrowCustomPropertyNotFound(in_key);
}

void DSIConnection::SetProperty(int32_t in_key, std::unique_ptr<AttributeData> in_value)
{
    // Checked before any dereference, including the catalog read below.
    if (in_value == nullptr)
    {
        ORVIK_THROW_INVALID_ARGUMENT();
    }
    if (in_key == CONN_PROP_CURRENT_CATALOG)
    {
        // Assumes a current-catalog value holds wide text.
        const orvik_wstring& catalog = *in_value->GetWStringValue();
        // Validation comes before the store, so a rejected catalog leaves the previous value in
        // place.
        if (!IsCurrentCatalogValid(catalog))
        {
            throw InvalidCatalogException(Support::DSI_COMPONENT_ID, u"InvalidCurrentCatalog", {catalog});
        }
    }
    // Assignment deletes the replaced value, so a pointer GetProperty returned earlier for this
    // key no longer refers to a stored value.
    m_properties[in_key] = std::move(in_value);
}

void DSIConnection::ToNativeSQL(const orvik_wstring& in_sql, orvik_wstring& out_sql)
{
    out_sql = in_sql;
}

void DSIConnection::Cancel()
{
}

void DSIConnection::ClearCancel()
{
}

AuxiliarySettingsMap& DSIConnection::GetAuxiliarySettingsMap()
{
    return m_auxiliarySettings;
}

bool DSIConnection::IsCurrentCatalogValid(const orvik_wstring&)
{
    return true;
}

bool DSIConnection::IsSchemaSupported()
{
    try
    {
        const orvik_wstring* term = GetProperty(CONN_PROP_SCHEMA_TERM)->GetWStringValue();
        // Short-circuits, so the usage property is read only when the term is non-empty text.
        return term != nullptr && term->GetLength() > 0 && GetProperty(CONN_PROP_SCHEMA_USAGE)->GetUInt32Value() != 0;
    }
    catch (const Support::ErrorException&)
    {
        return false;
    }
}

const Variant& DSIConnection::GetRequiredSetting(const orvik_wstring& in_name, const VariantMap& in_settings)
{
    const auto found = in_settings.find(in_name);
    if (found == in_settings.end())
    {
        throw DSIException::RequiredSettingNotFound(in_name);
    }
    // Points into in_settings, so it stays valid only while that map is unchanged.
    return found->second;
}

const Variant* DSIConnection::GetOptionalSetting(const orvik_wstring& in_name,
                                                 const VariantMap& in_settings,
                                                 const Variant* in_default)
{
    const auto found = in_settings.find(in_name);
    // in_default passes through untouched, including null.
    return found == in_settings.end() ? in_default : &found->second;
}

void DSIConnection::VerifySetting(const orvik_wstring& in_name,
                                  const VariantMap& in_settings,
                                  ConnectionSettingKind in_kind,
                                  ConnSettingRequestMap& io_requests)
{
    // The first request for a name wins. For example, VerifyOptionalSetting("UID") followed by
    // VerifyRequiredSetting("UID") leaves the optional request in place.
    if (in_settings.count(in_name) != 0 || io_requests.count(in_name) != 0)
    {
        return;
    }
    auto request = std::make_unique<ConnectionSetting>(in_kind);
    request->SetName(in_name);
    request->AddValue(Variant(u"?"));
    io_requests.emplace(in_name, std::move(request));
}

void DSIConnection::VerifyRequiredSetting(const orvik_wstring& in_name,
                                          const VariantMap& in_settings,
                                          ConnSettingRequestMap& io_requests)
{
    VerifySetting(in_name, in_settings, ConnectionSettingKind::Required, io_requests);
}

void DSIConnection::VerifyOptionalSetting(const orvik_wstring& in_name,
                                          const VariantMap& in_settings,
                                          ConnSettingRequestMap& io_requests)
{
    VerifySetting(in_name, in_settings, ConnectionSettingKind::Optional, io_requests);
}

void DSIConnection::SetCatalogSupport(bool in_isSupported)
{
    SetProperty(CONN_PROP_CATALOG_NAME, Text(in_isSupported ? u"Y" : u"N"));
    SetProperty(CONN_PROP_CATALOG_TERM, Text(in_isSupported ? u"catalog" : u""));
    SetProperty(CONN_PROP_CATALOG_USAGE, UInt32(in_isSupported ? ALL_USAGES : 0));
}

void DSIConnection::SetDataSourceReadOnly(bool in_isReadOnly)
{
    // Access mode is 0 whatever in_isReadOnly is; only key 40 follows the flag.
    SetProperty(CONN_PROP_ACCESS_MODE, UInt32(0));
    SetProperty(CONN_PROP_DATA_SOURCE_READ_ONLY, Text(in_isReadOnly ? u"Y" : u"N"));
}

void DSIConnection::SetSchemaSupport(bool in_isSupported)
{
    SetProperty(CONN_PROP_SCHEMA_TERM, Text(in_isSupported ? u"schema" : u""));
    SetProperty(CONN_PROP_SCHEMA_USAGE, UInt32(in_isSupported ? ALL_USAGES : 0));
    // Stored as a 16-bit value, 256 or 0.
    SetProperty(CONN_PROP_MAX_SCHEMA_NAME_LEN, UInt16(in_isSupported ? SCHEMA_NAME_LENGTH : 0));
}

void DSIConnection::SetProcedureSupport(bool in_isSupported)
{
    SetProperty(CONN_PROP_PROCEDURE_TERM, Text(in_isSupported ? u"procedure" : u""));
    SetProperty(CONN_PROP_PROCEDURES, Text(in_isSupported ? u"Y" : u"N"));
}

void DSIConnection::SetTransactionCapable(uint16_t in_value)
{
    SetProperty(CONN_PROP_TXN_CAPABLE, UInt16(in_value));
}

} // namespace DSI
} // namespace Orvik
