/*
 * Keeps a connection's attributes and sends each set or get to where the value lives. The base
 * store's map holds the three values the connection keeps and any statement attribute set on the
 * connection; other connection attributes and custom numbers are properties of the data-store
 * connection. SetAttribute runs its checks under the store's lock (asynchronous capability,
 * read-only status, value type, accepted values), then stores the value and notifies the listening
 * stores with the application's original arguments. Reads take the same lock and hand out copies,
 * except GetAttributeToBuffer, which writes from the value in place.
 */
#include "ODBC/Attributes/ConnectionAttributes.h"

#include "DSI/DSIConnection.h"
#include "DSI/DSILog.h"
#include "ODBC/Attributes/ConnectionAttrTypes.h"
#include "ODBC/Attributes/StatementAttrTypes.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Exceptions/NoDataException.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/KeyMaps/ConnectionKeyMap.h"
#include "Support/CriticalSectionLock.h"
#include "Support/ErrorException.h"
#include "Support/NumberConverter.h"

#include <sqlext.h>

#include <utility>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

const char* const LOG_NAMESPACE = "Orvik::ODBC";
const char* const LOG_CLASS = "ConnectionAttributes";

ErrorException InvalidAttribute(int32_t in_attribute)
{
    return ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"InvalidAttrIdent",
                          {NumberConverter::ConvertInt32ToWString(in_attribute)}, -1, -1);
}

/// A copy of in_value, or null; the original goes when the attribute is set again.
std::unique_ptr<AttributeData> CopyOf(const AttributeData* in_value)
{
    // A null in_value gives null instead of a clone; callers use the copy after the store's lock
    // is released.
    return std::unique_ptr<AttributeData>(in_value != nullptr ? in_value->Clone() : nullptr);
}

} // namespace

ConnectionAttributes::ConnectionAttributes(Connection& io_connection)
    : AttributesBase(&io_connection.GetDiagManager()),
      m_connection(io_connection)
{
    // Defaults for the three values the connection keeps, so FindAttribute finds them before any
    // set. Asynchronous enable is a native-width unsigned value; the other two are 32-bit values.
    StoreValue(SQL_ATTR_ASYNC_ENABLE,
               std::unique_ptr<AttributeData>(AttributeData::MakeNewUIntNativeAttributeData(SQL_ASYNC_ENABLE_OFF)));
    StoreValue(SQL_ATTR_METADATA_ID, std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(SQL_FALSE)));
    StoreValue(SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
               std::unique_ptr<AttributeData>(AttributeData::MakeNewUInt32AttributeData(SQL_ASYNC_DBC_ENABLE_OFF)));
}

void ConnectionAttributes::OnParentAttributeSet(int32_t in_attribute, intptr_t in_value, int32_t in_length)
{
    SetAttribute(in_attribute, in_value, in_length);
}

void ConnectionAttributes::SetAttribute(int32_t in_attribute, intptr_t in_value, int32_t in_length)
{
    m_connection.LogEntrance(LOG_CLASS, "SetAttribute");
    // The lock is held through the check, the store and the notification, so listeners receive
    // sets from different threads in the order they were stored here.
    CriticalSectionLock lock(GetLock());
    CheckAsynchronousCalls(in_attribute, in_value);
    // A number that is read-only in either table is refused, whichever table FindType would pick.
    if (ConnectionAttrTypes::IsReadOnly(in_attribute) || StatementAttrTypes::IsReadOnly(in_attribute))
    {
        throw ErrorException(DIAG_INVALID_ATTRIBUTE_IDENTIFIER, ODBC_COMPONENT_ID, u"CannotSetReadOnlyAttr", -1, -1);
    }
    bool isStatementAttribute = false;
    const AttributeType type = FindType(in_attribute, isStatementAttribute);
    // ConvertValue throws before Store for a bad length, so the old value stays. Listeners are
    // told only when Store kept the value, so a dropped cursor type reaches no statement.
    if (Store(in_attribute, isStatementAttribute, in_value, ConvertValue(in_value, type, in_length)))
    {
        NotifyListeners(in_attribute, in_value, in_length);
    }
}

void ConnectionAttributes::CheckAsynchronousCalls(int32_t in_attribute, intptr_t in_value)
{
    // Only the value 1 can be refused, and only on the two asynchronous attributes; every other
    // call passes through.
    if (in_value != 1)
    {
        return;
    }
    // SQL_ASYNC_DBC_FUNCTIONS must say "capable" (1); SQL_ASYNC_MODE anything but SQL_AM_NONE.
    bool isRefused = false;
    if (in_attribute == SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE)
    {
        const AttributeData* capability = m_connection.GetInfoProperty(SQL_ASYNC_DBC_FUNCTIONS);
        // A driver that gives no SQL_ASYNC_DBC_FUNCTIONS value counts as not capable.
        isRefused = capability == nullptr || capability->GetUInt32Value() != SQL_ASYNC_DBC_CAPABLE;
    }
    else if (in_attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        const AttributeData* mode = m_connection.GetInfoProperty(SQL_ASYNC_MODE);
        // A missing SQL_ASYNC_MODE value refuses the set, as SQL_AM_NONE would.
        isRefused = mode == nullptr || mode->GetUInt32Value() == SQL_AM_NONE;
    }
    if (isRefused)
    {
        throw ErrorException(DIAG_OPTIONAL_FEATURE_NOT_IMPLEMENTED, ODBC_COMPONENT_ID, u"SetAsyncEnabNotSupported",
                             -1, -1);
    }
}

AttributeType ConnectionAttributes::FindType(int32_t in_attribute, bool& out_isStatementAttribute)
{
    out_isStatementAttribute = false;
    // The connection table is tried first, so a number in both tables is typed and stored as a
    // connection attribute.
    if (ConnectionAttrTypes::Contains(in_attribute))
    {
        return ConnectionAttrTypes::GetType(in_attribute);
    }
    if (StatementAttrTypes::Contains(in_attribute))
    {
        out_isStatementAttribute = true;
        return StatementAttrTypes::GetType(in_attribute);
    }
    // Custom properties come last, so they cannot change the type of a standard attribute.
    DSI::DSIConnection& dataStore = m_connection.GetDSIConnection();
    if (dataStore.IsCustomProperty(in_attribute))
    {
        return dataStore.GetCustomPropertyType(in_attribute);
    }
    if (DSI::DSILog* log = m_connection.GetLog())
    {
        log->LogInfo(LOG_NAMESPACE, LOG_CLASS, "SetAttribute", "Invalid attribute: %d", static_cast<int>(in_attribute));
    }
    throw InvalidAttribute(in_attribute);
}

bool ConnectionAttributes::Store(int32_t in_attribute,
                                 bool in_isStatementAttribute,
                                 intptr_t in_applicationValue,
                                 std::unique_ptr<AttributeData> in_value)
{
    if (in_isStatementAttribute)
    {
        // Accepted values are checked on the application's raw argument widened to 64 bits, before
        // anything is stored.
        if (!StatementAttrTypes::IsValueAccepted(in_attribute, static_cast<uint64_t>(in_applicationValue)))
        {
            if (in_attribute != SQL_ATTR_CURSOR_TYPE)
            {
                throw ErrorException(DIAG_INVALID_ATTRIBUTE_VALUE, ODBC_COMPONENT_ID, u"InvalidAttrVal", -1, -1);
            }
            // A refused cursor type is not an error: the old value stays, the caller gets 01S02,
            // and false tells SetAttribute to skip the notification.
            GetDiagnostics()->PostWarning(DIAG_OPTION_VALUE_CHANGED, ODBC_COMPONENT_ID, u"OptAttrValChangedWarn", -1, -1);
            return false;
        }
        StoreValue(in_attribute, std::move(in_value));
        return true;
    }
    // The connection-kept values share the base map with the statement attributes.
    if (ConnectionAttrTypes::IsKeptByConnection(in_attribute))
    {
        StoreValue(in_attribute, std::move(in_value));
        return true;
    }
    int32_t key = 0;
    DSI::DSIConnection& dataStore = m_connection.GetDSIConnection();
    // An attribute with a data-store key becomes that property; a number without a key goes to the
    // data store as a custom property.
    if (ConnectionKeyMap::GetInstance().FindAttributeKey(in_attribute, key))
    {
        dataStore.SetProperty(key, std::move(in_value));
    }
    else
    {
        dataStore.SetCustomProperty(in_attribute, std::move(in_value));
    }
    return true;
}

std::unique_ptr<AttributeData> ConnectionAttributes::GetAttribute(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    // FindAttribute's reference may point into the map or the data-store connection, so the copy
    // is made while the lock is still held.
    return CopyOf(&FindAttribute(in_attribute));
}

AttributeData& ConnectionAttributes::FindAttribute(int32_t in_attribute)
{
    // A statement attribute set on the connection answers first; one never set falls through to
    // the connection's own lookups below.
    if (StatementAttrTypes::Contains(in_attribute))
    {
        if (AttributeData* value = FindValue(in_attribute))
        {
            return *value;
        }
    }
    if (in_attribute == SQL_ATTR_ANSI_APP)
    {
        throw InvalidAttribute(in_attribute);
    }
    if (ConnectionAttrTypes::IsKeptByConnection(in_attribute))
    {
        if (AttributeData* value = FindValue(in_attribute))
        {
            return *value;
        }
        // A kept attribute without a value reports no data rather than an unknown identifier.
        throw NoDataException(u"AttrValNotFound");
    }
    int32_t key = 0;
    DSI::DSIConnection& dataStore = m_connection.GetDSIConnection();
    if (ConnectionKeyMap::GetInstance().FindAttributeKey(in_attribute, key))
    {
        return *dataStore.GetProperty(key);
    }
    if (dataStore.IsCustomProperty(in_attribute))
    {
        return *dataStore.GetCustomProperty(in_attribute);
    }
    throw InvalidAttribute(in_attribute);
}

void ConnectionAttributes::GetAttributeToBuffer(int32_t in_attribute,
                                                void* out_value,
                                                int32_t in_bufferLength,
                                                int32_t* out_stringLength)
{
    CriticalSectionLock lock(GetLock());
    // GetValueToBuffer writes straight from the found value, so the lock stays held until the
    // buffer is written.
    GetValueToBuffer(GetDiagnostics(), FindAttribute(in_attribute), in_bufferLength, out_value, out_stringLength);
}

std::unique_ptr<AttributeData> ConnectionAttributes::GetInheritedStatementAttribute(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    if (StatementAttrTypes::Contains(in_attribute))
    {
        // A statement attribute that is not held gives null; its connection value reaches the
        // statement through GetStatementAttributeValue.
        return StatementAttrTypes::IsHeld(in_attribute) ? CopyOf(FindValue(in_attribute)) : nullptr;
    }
    if (!ConnectionAttrTypes::Contains(in_attribute))
    {
        throw InvalidAttribute(in_attribute);
    }
    // A connection attribute that lives in the data store gives null: the statement takes over
    // only what this store keeps.
    return ConnectionAttrTypes::IsKeptByConnection(in_attribute) ? CopyOf(FindValue(in_attribute)) : nullptr;
}

std::unique_ptr<AttributeData> ConnectionAttributes::GetStatementAttributeValue(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    return StatementAttrTypes::Contains(in_attribute) ? CopyOf(FindValue(in_attribute)) : nullptr;
}

bool ConnectionAttributes::HasConnectionLevelValue(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    if (!ConnectionAttrTypes::Contains(in_attribute))
    {
        return false;
    }
    // A kept attribute counts only once it has a value; otherwise the answer rests on the data
    // store's custom properties.
    if (ConnectionAttrTypes::IsKeptByConnection(in_attribute) && FindValue(in_attribute) != nullptr)
    {
        return true;
    }
    return m_connection.GetDSIConnection().IsCustomProperty(in_attribute);
}

bool ConnectionAttributes::IsCustomAttribute(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    return m_connection.GetDSIConnection().IsCustomProperty(in_attribute);
}

AttributeType ConnectionAttributes::GetCustomAttributeType(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    DSI::DSIConnection& dataStore = m_connection.GetDSIConnection();
    if (!dataStore.IsCustomProperty(in_attribute))
    {
        throw InvalidAttribute(in_attribute);
    }
    return dataStore.GetCustomPropertyType(in_attribute);
}

AttributeType ConnectionAttributes::GetValueType(int32_t in_attribute)
{
    CriticalSectionLock lock(GetLock());
    bool isStatementAttribute = false;
    return FindType(in_attribute, isStatementAttribute);
}

} // namespace ODBC
} // namespace Orvik
