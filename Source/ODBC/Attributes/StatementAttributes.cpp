/*
 * Keeps one statement's attributes, each routed by its StatementAttrTypes entry. Held values live
 * in the base store's map, forwarded ones are data-store statement properties, descriptor entries
 * reach a header field or the current application descriptor, and numbers outside the table are
 * custom properties. The store listens to its connection's store: it takes over the connection's
 * values during construction, and later connection sets of held or forwarded attributes, other
 * than SQL_ATTR_ASYNC_ENABLE, rerun SetAttribute here. When a forwarded value is clamped,
 * m_savedValues keeps the value it replaced until RevertToOriginal restores it.
 */
#include "ODBC/Attributes/StatementAttributes.h"

#include "DSI/DSIConnection.h"
#include "DSI/DSILog.h"
#include "DSI/DSIStatement.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/StatementAttrTypes.h"
#include "ODBC/Descriptors/AppDescriptor.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/KeyMaps/ConnectionKeyMap.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"

#include <sqlext.h>

#include <string>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "StatementAttributes";

ErrorException InvalidAttribute(int32_t in_attribute)
{
    // The decimal number becomes the message's one parameter.
    return ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"InvalidAttrIdent",
                          {orvik_wstring(std::to_string(in_attribute))}, -1, -1);
}

// Defaults to the general invalid-value message; SetAppDescriptor passes a specific key for an
// explicit descriptor from another connection.
ErrorException InvalidValue(const char16_t* in_key = u"InvalidAttrVal")
{
    return ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, in_key, -1, -1);
}

} // namespace

StatementAttributes::StatementAttributes(Statement& io_statement, ConnectionAttributes& io_connectionAttributes)
    : AttributesBase(&io_statement.GetDiagManager()),
      m_statement(io_statement),
      m_connectionAttributes(io_connectionAttributes)
{
    // Under the connection's lock: a value it sets meanwhile either is taken over or comes as a
    // notification.
    m_connectionAttributes.AddListener(this, [this] {
        // InitializeHeldAttributes reads the connection's store and the data-store connection;
        // InitializeForwardedAttributes writes the data-store statement. Both finish before this
        // store becomes a listener.
        InitializeHeldAttributes();
        InitializeForwardedAttributes();
    });
}

StatementAttributes::~StatementAttributes()
{
    // Leaving the connection's listeners here keeps a later connection set from reaching a
    // destroyed store.
    StopListening();
}

void StatementAttributes::StopListening()
{
    m_connectionAttributes.RemoveListener(this);
}

void StatementAttributes::InitializeHeldAttributes()
{
    // Starts false, so a failed check leaves SQL_ATTR_ENABLE_AUTO_IPD off.
    bool isAutoIpdOn = false;
    try
    {
        isAutoIpdOn = IsAutoIpdOn();
    }
    catch (const ErrorException&)
    {
        // A data store that cannot say gives the statement no automatic description.
    }
    for (const StatementAttrInfo* info = StatementAttrTypes::Begin(); info != StatementAttrTypes::End(); ++info)
    {
        if (info->m_home != StatementAttrHome::HELD)
        {
            continue;
        }
        uint64_t value = info->m_initialValue;
        if (info->m_attribute == SQL_ATTR_ENABLE_AUTO_IPD)
        {
            // Automatic IPD ignores the connection's statement value and the table default; it
            // follows what the data-store connection reports.
            value = isAutoIpdOn ? SQL_TRUE : SQL_FALSE;
        }
        else if (const std::unique_ptr<AttributeData> inherited =
                     m_connectionAttributes.GetInheritedStatementAttribute(info->m_attribute))
        {
            // The connection keeps some as 32-bit values; the statement holds every one as SQLULEN.
            const uint64_t connectionValue = inherited->GetUIntNativeValue();
            // A connection value that the statement table refuses is replaced by the entry's
            // initial value, with no warning.
            value = StatementAttrTypes::IsValueAccepted(info->m_attribute, connectionValue) ? connectionValue : value;
        }
        // Every held entry gets a native-width unsigned value here, whatever its table type;
        // GetValue and StoreHeld read it with GetUIntNativeValue.
        StoreValue(info->m_attribute, std::unique_ptr<AttributeData>(AttributeData::MakeNewUIntNativeAttributeData(value)));
    }
}

void StatementAttributes::InitializeForwardedAttributes()
{
    DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
    for (const StatementAttrInfo* info = StatementAttrTypes::Begin(); info != StatementAttrTypes::End(); ++info)
    {
        if (info->m_home != StatementAttrHome::FORWARDED)
        {
            continue;
        }
        std::unique_ptr<AttributeData> connectionValue =
            m_connectionAttributes.GetStatementAttributeValue(info->m_attribute);
        // Unlike StoreForwarded, an out-of-limit connection value is neither clamped nor warned
        // about; the data store keeps its own value.
        if (connectionValue != nullptr && dataStore.IsPropertyValueInLimits(info->m_propertyKey, *connectionValue))
        {
            dataStore.SetProperty(info->m_propertyKey, std::move(connectionValue));
        }
    }
}

bool StatementAttributes::IsAutoIpdOn()
{
    try
    {
        int32_t key = 0;
        ConnectionKeyMap::GetInstance().FindAttributeKey(SQL_ATTR_AUTO_IPD, key);
        // Only SQL_TRUE counts as on; any other stored value reads as off.
        return m_statement.GetConnection().GetDSIConnection().GetProperty(key)->GetUIntNativeValue() == SQL_TRUE;
    }
    catch (const ErrorException&)
    {
        // Any data-store error becomes an internal error with its own message key.
        throw ODBCInternalException(u"ObtainCheckingConnAttrFailed");
    }
}

void StatementAttributes::OnParentAttributeSet(int32_t in_attribute, intptr_t in_value, int32_t in_length)
{
    // SQL_ATTR_ASYNC_ENABLE reaches the statements through the connection's own rule.
    if ((StatementAttrTypes::IsHeld(in_attribute) || StatementAttrTypes::IsForwarded(in_attribute)) &&
        in_attribute != SQL_ATTR_ASYNC_ENABLE)
    {
        SetAttribute(in_attribute, in_value, in_length);
    }
}

void StatementAttributes::SetAttribute(int32_t in_attribute, intptr_t in_value, int32_t in_length)
{
    m_statement.LogEntrance(LOG_CLASS, "SetAttribute");
    CriticalSectionLock lock(GetLock());
    // Only the "on" value needs a capability, and it is checked before the read-only test, with
    // the same SQL_ASYNC_MODE rule the connection store applies.
    if (in_attribute == SQL_ATTR_ASYNC_ENABLE && static_cast<uint64_t>(in_value) == SQL_ASYNC_ENABLE_ON)
    {
        const AttributeData* mode = m_statement.GetConnection().GetInfoProperty(SQL_ASYNC_MODE);
        if (mode == nullptr || mode->GetUInt32Value() == SQL_AM_NONE)
        {
            throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"SetAsyncEnabNotSupported",
                                 -1, -1);
        }
    }
    const StatementAttrInfo* info = StatementAttrTypes::Find(in_attribute);
    if (info != nullptr && info->m_isReadOnly)
    {
        // A read-only descriptor-handle entry gets the descriptor-misuse error instead of the
        // general read-only one.
        if (info->m_home == StatementAttrHome::DESCRIPTOR_HANDLE)
        {
            throw ErrorException(DIAG_INVALID_USE_OF_AUTO_DESCRIPTOR, ODBC_COMPONENT_ID, u"CannotSetImpDescHandle", -1, -1);
        }
        throw ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"CannotSetReadOnlyAttr", -1, -1);
    }
    if (info != nullptr && info->m_home == StatementAttrHome::DESCRIPTOR_FIELD)
    {
        // Descriptor attributes return without notifying listeners, because the value lives in the
        // descriptor and not in this store.
        SetDescriptorField(*info, in_value);
        return;
    }
    if (info != nullptr && info->m_home == StatementAttrHome::DESCRIPTOR_HANDLE)
    {
        SetAppDescriptor(in_attribute, in_value);
        return;
    }
    // Turning automatic IPD on needs the data-store connection's support; any other value skips
    // this check.
    if (in_attribute == SQL_ATTR_ENABLE_AUTO_IPD && static_cast<uint64_t>(in_value) == SQL_TRUE && !IsAutoIpdOn())
    {
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"AutoPopIpdNotSupported", -1, -1);
    }
    // FindType throws for a number that is neither in the table nor custom, so below, info is null
    // only for a custom property.
    std::unique_ptr<AttributeData> value = ConvertValue(in_value, FindType(in_attribute), in_length);
    if (info == nullptr)
    {
        m_statement.GetDSIStatement().SetCustomProperty(in_attribute, std::move(value));
    }
    else if (info->m_home == StatementAttrHome::FORWARDED)
    {
        StoreForwarded(*info, std::move(value));
    }
    else if (!StoreHeld(in_attribute, std::move(value)))
    {
        return;
    }
    // Custom, forwarded and accepted held values all notify with the application's original
    // arguments.
    NotifyListeners(in_attribute, in_value, in_length);
}

AttributeType StatementAttributes::FindType(int32_t in_attribute)
{
    if (StatementAttrTypes::Contains(in_attribute))
    {
        return StatementAttrTypes::GetType(in_attribute);
    }
    DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
    if (dataStore.IsCustomProperty(in_attribute))
    {
        return dataStore.GetCustomPropertyType(in_attribute);
    }
    if (DSI::DSILog* log = m_statement.GetLog())
    {
        log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "SetAttribute", "Invalid attribute: %d", static_cast<int>(in_attribute));
    }
    throw InvalidAttribute(in_attribute);
}

void StatementAttributes::SetDescriptorField(const StatementAttrInfo& in_info, intptr_t in_value)
{
    Descriptor& descriptor = m_statement.GetDescriptor(in_info.m_descriptor);
    // The descriptor's lock is taken inside the store's lock, so writes from this store nest in
    // that order.
    CriticalSectionLock lock(descriptor.GetLock());
    // Pointer entries keep the address. Others take the argument as a signed 64-bit integer, so a
    // pointer-sized value passes unchanged.
    descriptor.SetHeaderField(in_info.m_field, in_info.m_type == ATTR_POINTER
                                                   ? DescriptorFieldValue::Pointer(reinterpret_cast<void*>(in_value))
                                                   : DescriptorFieldValue::Integer(static_cast<int64_t>(in_value)));
}

void StatementAttributes::SetAppDescriptor(int32_t in_attribute, intptr_t in_value)
{
    const bool isRow = in_attribute == SQL_ATTR_APP_ROW_DESC;
    // A null handle restores the statement's implicit descriptor of the matching kind: the ARD for
    // SQL_ATTR_APP_ROW_DESC, the APD otherwise.
    if (in_value == 0)
    {
        isRow ? m_statement.SetCurrentARD(m_statement.GetImplicitARD())
              : m_statement.SetCurrentAPD(m_statement.GetImplicitAPD());
        return;
    }
    Driver& driver = m_statement.GetConnection().GetEnvironment().GetDriver();
    // Counted while the statement takes it, so that its free waits for this call or finds the
    // statement among its users.
    const HandleEntry entry = driver.EnterDescriptor(static_cast<HandleValue>(in_value));
    // The handle may name any descriptor; only application descriptors pass the cast.
    auto* descriptor = dynamic_cast<AppDescriptorBase*>(static_cast<Descriptor*>(entry.GetObject()));
    if (descriptor == nullptr)
    {
        // A handle that names no application descriptor is a value the attribute cannot take.
        throw InvalidValue();
    }
    // An explicit descriptor must come from this statement's connection. An implicit one passes
    // only if it is this statement's own of the same kind; for example, the statement's implicit
    // APD given as SQL_ATTR_APP_ROW_DESC is refused.
    if (descriptor->IsExplicit())
    {
        if (descriptor->GetParentConnection() != &m_statement.GetConnection())
        {
            throw InvalidValue(u"ExplAppDescHandleNotFromSameConn");
        }
    }
    else if (isRow ? !m_statement.IsImplicitARD(descriptor) : !m_statement.IsImplicitAPD(descriptor))
    {
        throw ErrorException(DIAG_INVALID_USE_OF_AUTO_DESCRIPTOR, ODBC_COMPONENT_ID, u"ImplicitAppDescHandleNotOrig", -1,
                             -1);
    }
    // The current descriptor changes only after every check has passed, while the entry still
    // counts this call.
    isRow ? m_statement.SetCurrentARD(*descriptor) : m_statement.SetCurrentAPD(*descriptor);
}

bool StatementAttributes::StoreHeld(int32_t in_attribute, std::unique_ptr<AttributeData> in_value)
{
    // Held values are checked and stored as native-width unsigned integers, whatever type
    // ConvertValue made.
    const uint64_t value = in_value->GetUIntNativeValue();
    if (!StatementAttrTypes::IsValueAccepted(in_attribute, value))
    {
        if (in_attribute != SQL_ATTR_CURSOR_TYPE)
        {
            throw InvalidValue();
        }
        GetDiagnostics()->PostWarning(DIAG_OPTION_VALUE_CHANGED, ODBC_COMPONENT_ID, u"OptAttrValChangedWarn", -1, -1);
        return false;
    }
    StoreValue(in_attribute, std::move(in_value));
    // The statement's own asynchronous flag follows the stored value and changes only after the
    // store succeeded.
    if (in_attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        m_statement.SetAsyncEnabled(value == SQL_ASYNC_ENABLE_ON);
    }
    return true;
}

void StatementAttributes::StoreForwarded(const StatementAttrInfo& in_info, std::unique_ptr<AttributeData> in_value)
{
    DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
    // With clamping allowed, an out-of-limit value is replaced by what ClampPropertyValue returns.
    // Without clamping, or when it returns null, the set fails with HY024 and the data store is
    // left untouched.
    if (!dataStore.IsPropertyValueInLimits(in_info.m_propertyKey, *in_value))
    {
        std::unique_ptr<AttributeData> bound =
            in_info.m_isClampAllowed ? dataStore.ClampPropertyValue(in_info.m_propertyKey, *in_value) : nullptr;
        if (!bound)
        {
            throw InvalidValue();
        }
        in_value = std::move(bound);
        // The value in force before this set is read before SetProperty replaces it, so
        // RevertToOriginal can restore it.
        m_savedValues[in_info.m_attribute] = dataStore.GetProperty(in_info.m_propertyKey);
        GetDiagnostics()->PostWarning(DIAG_OPTION_VALUE_CHANGED, ODBC_COMPONENT_ID, u"OptAttrValChangedWarn", -1, -1);
    }
    dataStore.SetProperty(in_info.m_propertyKey, std::move(in_value));
}

void StatementAttributes::GetAttributeToBuffer(int32_t in_attribute,
                                               void* out_value,
                                               int32_t in_bufferLength,
                                               int32_t* out_stringLength)
{
    CriticalSectionLock lock(GetLock());
    const StatementAttrInfo* info = StatementAttrTypes::Find(in_attribute);
    if (info != nullptr && info->m_home == StatementAttrHome::DESCRIPTOR_FIELD)
    {
        // Descriptor fields need a buffer, and in_bufferLength is not consulted: a full SQLULEN or
        // pointer is always written.
        if (out_value == nullptr)
        {
            throw ODBCInternalException(u"InvalidOutputBuff");
        }
        Descriptor& descriptor = m_statement.GetDescriptor(info->m_descriptor);
        CriticalSectionLock descriptorLock(descriptor.GetLock());
        const DescriptorFieldValue field = descriptor.GetHeaderFieldChecked(info->m_field);
        // Every such field is a full SQLULEN or pointer, whatever SQLGetDescField writes.
        if (info->m_type == ATTR_POINTER)
        {
            *static_cast<void**>(out_value) = field.m_pointer;
        }
        else
        {
            *static_cast<SQLULEN*>(out_value) = static_cast<SQLULEN>(field.m_integer);
        }
        // The length reported is sizeof(SQLULEN), for example 8 on a 64-bit build, for pointer
        // fields too.
        if (out_stringLength != nullptr)
        {
            *out_stringLength = sizeof(SQLULEN);
        }
        return;
    }
    if (info != nullptr && info->m_home == StatementAttrHome::DESCRIPTOR_HANDLE)
    {
        // A descriptor handle is written only when there is a buffer, and no length is reported.
        if (out_value != nullptr)
        {
            *static_cast<SQLHANDLE*>(out_value) =
                reinterpret_cast<SQLHANDLE>(m_statement.GetDescriptor(info->m_descriptor).GetHandle());
        }
        return;
    }
    // GetAttribute makes a copy, so the buffer is filled from a value that a concurrent set cannot
    // delete.
    GetValueToBuffer(GetDiagnostics(), *GetAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
}

std::unique_ptr<AttributeData> StatementAttributes::GetAttribute(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    const StatementAttrInfo* info = StatementAttrTypes::Find(in_attribute);
    // Each home has its own source. A descriptor entry reaches none of them and ends in
    // InvalidAttrIdent, for GetValue too.
    if (info != nullptr && info->m_home == StatementAttrHome::HELD)
    {
        return std::unique_ptr<AttributeData>(FindHeld(in_attribute).Clone());
    }
    DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
    if (info != nullptr && info->m_home == StatementAttrHome::FORWARDED)
    {
        // The data store's property comes back as the caller's own value, without another clone.
        return dataStore.GetProperty(info->m_propertyKey);
    }
    // A number in the table is never looked up as a custom property.
    if (info == nullptr && dataStore.IsCustomProperty(in_attribute))
    {
        return std::unique_ptr<AttributeData>(dataStore.GetCustomProperty(in_attribute)->Clone());
    }
    throw InvalidAttribute(in_attribute);
}

const AttributeData& StatementAttributes::FindHeld(int32_t in_attribute) const
{
    const AttributeData* value = FindValue(in_attribute);
    if (value == nullptr)
    {
        // A held attribute without a value reports no data, as the connection store does for its
        // kept values.
        throw NoDataException(u"AttrValNotFound");
    }
    return *value;
}

uint64_t StatementAttributes::GetValue(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    // The states read held values on every call: those cost no copy.
    return StatementAttrTypes::IsHeld(in_attribute) ? FindHeld(in_attribute).GetUIntNativeValue()
                                                    : GetAttribute(in_attribute)->GetUIntNativeValue();
}

void StatementAttributes::RevertToOriginal()
{
    CriticalSectionLock lock(GetLock());
    // Only forwarded attributes are ever clamped, so every saved value is a data-store property.
    for (auto& saved : m_savedValues)
    {
        // Each saved value is moved into the data store; the map's pointers are then empty until
        // the clear below.
        m_statement.GetDSIStatement().SetProperty(StatementAttrTypes::Find(saved.first)->m_propertyKey,
                                                  std::move(saved.second));
    }
    m_savedValues.clear();
}

bool StatementAttributes::IsCustomAttribute(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    return m_statement.GetDSIStatement().IsCustomProperty(in_attribute);
}

AttributeType StatementAttributes::GetCustomAttributeType(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    DSI::DSIStatement& dataStore = m_statement.GetDSIStatement();
    if (!dataStore.IsCustomProperty(in_attribute))
    {
        // A number that is not custom throws instead of giving a type.
        throw InvalidAttribute(in_attribute);
    }
    return dataStore.GetCustomPropertyType(in_attribute);
}

AttributeType StatementAttributes::GetValueType(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    // Uses the same lookup as SetAttribute: a table number or a custom property; any other number
    // throws InvalidAttrIdent.
    return FindType(in_attribute);
}

} // namespace ODBC
} // namespace Orvik
