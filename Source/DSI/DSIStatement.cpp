/*
 * Implements the base statement's property store, a map from property keys to owned AttributeData
 * values guarded by m_propertyLock. When asked, it fills the map with defaults from a fixed table
 * at construction, and it only ever hands values out as clones. It checks or clamps values against
 * the bound properties that ValuePairMap names for each limited key. Limits come from the
 * statement's own stored bound values, so a back end changes a limit by storing a different value
 * under its bound key. Every custom-property call throws, and cursor naming and cancelling do
 * nothing.
 */
#include "DSI/DSIStatement.h"

#include "DSI/Client/DSIMessageSource.h"
#include "DSI/DSIException.h"
#include "DSI/StatementPropertyKey.h"
#include "DSI/ValuePairMap.h"
#include "Support/AttributeData.h"
#include "Support/CriticalSectionLock.h"
#include "Support/InvalidArgumentException.h"
#include "Support/NumberConverter.h"

namespace Orvik {
namespace DSI {

using Support::AttributeData;

namespace {

// One default: the property key, which of the two value kinds to build, and the value, held as
// uint64_t for both.
struct DefaultRow
{
    int32_t m_key;
    Support::AttributeType m_type;
    uint64_t m_value;
};

// The maximum length's bound is the largest 32-bit value, whatever the width of the property.
constexpr DefaultRow DEFAULTS[] = {
    {STMT_PROP_MAX_LENGTH, Support::ATTR_UINT_NATIVE, 0},
    {STMT_PROP_MAX_ROWS, Support::ATTR_UINT_NATIVE, 0},
    {STMT_PROP_QUERY_TIMEOUT, Support::ATTR_UINT_NATIVE, 0},
    {STMT_PROP_UNUSED_4, Support::ATTR_UINT16, 0},
    {STMT_PROP_RETRIEVE_DATA, Support::ATTR_UINT_NATIVE, 1},
    {STMT_PROP_ROWSET_SIZE, Support::ATTR_UINT_NATIVE, 1},
    {STMT_PROP_MAX_LENGTH_MAX, Support::ATTR_UINT_NATIVE, 0xFFFFFFFF},
    {STMT_PROP_QUERY_TIMEOUT_MAX, Support::ATTR_UINT_NATIVE, 0},
    {STMT_PROP_QUERY_TIMEOUT_MIN, Support::ATTR_UINT_NATIVE, 0},
};

// Builds the row's value: a UInt16 datum for ATTR_UINT16 rows, with the value narrowed to 16 bits,
// and a UIntNative datum for every other type.
std::unique_ptr<AttributeData> MakeDefault(const DefaultRow& in_row)
{
    if (in_row.m_type == Support::ATTR_UINT16)
    {
        return std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt16AttributeData(static_cast<uint16_t>(in_row.m_value)));
    }
    return std::unique_ptr<AttributeData>(AttributeData::MakeNewUIntNativeAttributeData(in_row.m_value));
}

// Throws DSIException with in_messageKey and the key, written in decimal, as its one parameter; it
// never returns, which lets the custom-property getters end without a return.
[[noreturn]] void ThrowWithKey(const char16_t* in_messageKey, int32_t in_key)
{
    throw DSIException(in_messageKey, {Support::NumberConverter::ConvertInt32ToWString(in_key)});
}

} // namespace

DSIStatement::DSIStatement(DSIConnection* in_connection, bool in_setDefaults) : m_connection(in_connection)
{
    // SetDefaultPropertyValues calls SetProperty while the base is still being constructed, so
    // DSIStatement's own SetProperty runs even when a back end overrides it.
    if (in_setDefaults)
    {
        SetDefaultPropertyValues();
    }
}

DSIStatement::~DSIStatement() = default;

void DSIStatement::SetDefaultPropertyValues()
{
    for (const DefaultRow& row : DEFAULTS)
    {
        SetProperty(row.m_key, MakeDefault(row));
    }
}

Support::SharedPtr<DSIMessageSource> DSIStatement::GetMessageSource()
{
    return m_connection->GetMessageSource();
}

Support::WarningListener* DSIStatement::GetWarningListener()
{
    return m_warningListener;
}

void DSIStatement::RegisterWarningListener(Support::WarningListener* in_listener)
{
    m_warningListener = in_listener;
}

void DSIStatement::GetProperties(PropertyMap& io_properties)
{
    Support::CriticalSectionLock lock(m_propertyLock);
    // Cleared first, so the map ends with exactly the statement's keys; each value is a clone,
    // which the caller owns and may change without touching the statement.
    io_properties.clear();
    for (const auto& property : m_properties)
    {
        io_properties.emplace(property.first, std::unique_ptr<AttributeData>(property.second->Clone()));
    }
}

AttributeData* DSIStatement::GetCustomProperty(int32_t in_key)
{
    ThrowWithKey(u"CustomPropNotFound", in_key);
}

Support::AttributeType DSIStatement::GetCustomPropertyType(int32_t in_key)
{
    ThrowWithKey(u"CustomPropNotFound", in_key);
}

DSILog* DSIStatement::GetLog()
{
    return m_connection->GetLog();
}

// With only the defaults stored, max length gets a maximum of 0xFFFFFFFF and no minimum, because
// its minimum key is never stored. Query timeout gets no maximum (its stored 0) and a minimum of
// 0, and max rows gets neither.
DSIStatement::Limits DSIStatement::GetLimits(int32_t in_key)
{
    Support::CriticalSectionLock lock(m_propertyLock);
    ValuePairMap::LimitKeys keys;
    // A key outside ValuePairMap's limit table throws, even if bound properties are stored for it.
    if (!ValuePairMap::GetInstance().FindLimitKeys(in_key, keys))
    {
        ThrowWithKey(u"DSIStmtPropLimitNotFound", in_key);
    }
    Limits limits;
    limits.m_maximumKey = keys.first;
    limits.m_minimumKey = keys.second;
    const auto maximum = m_properties.find(keys.first);
    if (maximum != m_properties.end())
    {
        // A stored maximum of 0 means that there is none.
        limits.m_maximum = maximum->second->GetUIntNativeValue();
        limits.m_hasMaximum = limits.m_maximum != 0;
    }
    const auto minimum = m_properties.find(keys.second);
    if (minimum != m_properties.end())
    {
        limits.m_minimum = minimum->second->GetUIntNativeValue();
        limits.m_hasMinimum = true;
    }
    return limits;
}

// Example: a max length of 0x100000000 exceeds the default maximum 0xFFFFFFFF, so a clone of the
// max-length-max property comes back, while a value of 5 returns null. The maximum is tested
// before the minimum.
std::unique_ptr<AttributeData> DSIStatement::ClampPropertyValue(int32_t in_key, const AttributeData& in_value)
{
    Support::CriticalSectionLock lock(m_propertyLock);
    const Limits limits = GetLimits(in_key);
    const uint64_t value = in_value.GetUIntNativeValue();
    if (limits.m_hasMaximum && limits.m_hasMinimum && limits.m_maximum == limits.m_minimum)
    {
        return nullptr;
    }
    if (limits.m_hasMaximum && value > limits.m_maximum)
    {
        // The subscript inserts nothing here, because m_hasMaximum is only set when the bound key
        // was found in the map; the same holds for the minimum below.
        return std::unique_ptr<AttributeData>(m_properties[limits.m_maximumKey]->Clone());
    }
    if (limits.m_hasMinimum && value < limits.m_minimum)
    {
        return std::unique_ptr<AttributeData>(m_properties[limits.m_minimumKey]->Clone());
    }
    return nullptr;
}

DSIConnection* DSIStatement::GetParentConnection()
{
    return m_connection;
}

std::unique_ptr<AttributeData> DSIStatement::GetProperty(int32_t in_key)
{
    Support::CriticalSectionLock lock(m_propertyLock);
    const auto found = m_properties.find(in_key);
    if (found == m_properties.end())
    {
        ThrowWithKey(u"DSIStmtPropNotFound", in_key);
    }
    // A clone, so the caller's copy stays valid when a setter on another thread replaces the
    // stored value.
    return std::unique_ptr<AttributeData>(found->second->Clone());
}

bool DSIStatement::IsCustomProperty(int32_t)
{
    return false;
}

bool DSIStatement::IsPropertyValueInLimits(int32_t in_key, const AttributeData& in_value)
{
    // Retrieve data has no limit keys, so it is answered before GetLimits, which would throw for
    // it.
    if (in_key == STMT_PROP_RETRIEVE_DATA)
    {
        return true;
    }
    const Limits limits = GetLimits(in_key);
    const uint64_t value = in_value.GetUIntNativeValue();
    if (limits.m_hasMaximum)
    {
        // A fixed property accepts only its one value: with both bounds equal to 3, only 3 passes.
        if (limits.m_hasMinimum && limits.m_minimum == limits.m_maximum)
        {
            return value == limits.m_maximum;
        }
        if (value > limits.m_maximum)
        {
            return false;
        }
    }
    // With only a minimum, or with a maximum the value does not exceed, only the minimum remains
    // to test.
    return !(limits.m_hasMinimum && value < limits.m_minimum);
}

void DSIStatement::SetCursorName(const Support::orvik_wstring&)
{
}

void DSIStatement::SetCustomProperty(int32_t in_key, std::unique_ptr<AttributeData> in_value)
{
    // The value is deleted before the throw, so nothing of it is kept.
    in_value.reset();
    ThrowWithKey(u"CustomPropNotFound", in_key);
}

void DSIStatement::SetProperty(int32_t in_key, std::unique_ptr<AttributeData> in_value)
{
    if (in_value == nullptr)
    {
        ORVIK_THROW_INVALID_ARGUMENT();
    }
    Support::CriticalSectionLock lock(m_propertyLock);
    // Assigning over an existing entry deletes the previous value; nothing is clamped or checked
    // here.
    m_properties[in_key] = std::move(in_value);
}

void DSIStatement::Cancel()
{
}

void DSIStatement::ClearCancel()
{
}

} // namespace DSI
} // namespace Orvik
