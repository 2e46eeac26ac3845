/*
 * Provides the shared machinery of an attribute store. It converts the raw intptr_t value an ODBC
 * setter passes into typed AttributeData, writes a stored value back into an application buffer,
 * keeps owned values by attribute number, and forwards a set attribute to registered child stores.
 * The listener list is guarded by m_lock; adding, removing and notifying all take it, so
 * notification never walks a list while it is being changed. A value flows in through ConvertValue
 * and StoreValue and out through FindValue and GetValueToBuffer.
 */
#include "ODBC/Attributes/AttributesBase.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Strings/WStringHelper.h"
#include "ODBC/Strings/WideArgument.h"
#include "Support/CriticalSectionLock.h"

#include <cstring>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Copies the value's raw bytes and reports its size, for example 4 for an int32. The buffer length
// is not consulted, as with fixed-size ODBC values, and either output may be null to skip it.
template <typename Value>
void WriteValue(Value in_value, void* out_value, int32_t* out_stringLength)
{
    if (out_value != nullptr)
    {
        std::memcpy(out_value, &in_value, sizeof(in_value));
    }
    if (out_stringLength != nullptr)
    {
        *out_stringLength = static_cast<int32_t>(sizeof(in_value));
    }
}

} // namespace

AttributesBase::AttributesBase(IDiagManager* io_diagnostics) : m_diagnostics(io_diagnostics)
{
}

AttributesBase::~AttributesBase() = default;

void AttributesBase::RemoveListener(AttributesBase* in_store)
{
    CriticalSectionLock lock(m_lock);
    m_listeners.Take(in_store);
}

void AttributesBase::AddListener(AttributesBase* in_store)
{
    CriticalSectionLock lock(m_lock);
    m_listeners.Add(std::move(in_store));
}

void AttributesBase::NotifyListeners(int32_t in_attribute, intptr_t in_value, int32_t in_length)
{
    CriticalSectionLock lock(m_lock);
    // Callbacks run with m_lock held, so no listener can be removed by another thread while it is
    // being called.
    for (AttributesBase* listener : m_listeners)
    {
        listener->OnParentAttributeSet(in_attribute, in_value, in_length);
    }
}

// in_value carries the value itself for numeric types, narrowed by the cast (0x10005 as
// ATTR_UINT16 becomes 5), and an address for pointer and string types. For strings, in_length is
// the byte count to read.
std::unique_ptr<AttributeData> AttributesBase::ConvertValue(intptr_t in_value, AttributeType in_type, int32_t in_length)
{
    AttributeData* data = nullptr;
    switch (in_type)
    {
    case ATTR_POINTER:
        data = AttributeData::MakeNewPointerAttributeData(reinterpret_cast<void*>(in_value));
        break;
    case ATTR_WSTRING:
        data = AttributeData::MakeNewWStringAttributeData(
            WideArgument::ReadBytes(reinterpret_cast<const void*>(in_value), in_length));
        break;
    case ATTR_INT32:
        data = AttributeData::MakeNewInt32AttributeData(static_cast<int32_t>(in_value));
        break;
    case ATTR_UINT32:
        data = AttributeData::MakeNewUInt32AttributeData(static_cast<uint32_t>(in_value));
        break;
    case ATTR_INT16:
        data = AttributeData::MakeNewInt16AttributeData(static_cast<int16_t>(in_value));
        break;
    case ATTR_UINT16:
        data = AttributeData::MakeNewUInt16AttributeData(static_cast<uint16_t>(in_value));
        break;
    case ATTR_INT_NATIVE:
        data = AttributeData::MakeNewIntNativeAttributeData(static_cast<int64_t>(in_value));
        break;
    case ATTR_UINT_NATIVE:
        data = AttributeData::MakeNewUIntNativeAttributeData(static_cast<uint64_t>(in_value));
        break;
    default:
        // Any type not listed throws a general-error diagnostic before anything is allocated.
        throw ErrorException(DIAG_GENERAL_ERROR, ODBC_COMPONENT_ID, u"AttrTypeNotSupported", -1, -1);
    }
    return std::unique_ptr<AttributeData>(data);
}

void AttributesBase::GetValueToBuffer(IDiagManager* io_diagnostics,
                                      const AttributeData& in_data,
                                      int32_t in_bufferLength,
                                      void* out_value,
                                      int32_t* out_stringLength)
{
    switch (in_data.GetAttributeType())
    {
    case ATTR_POINTER:
        WriteValue(in_data.GetPointerValue(), out_value, out_stringLength);
        return;
    case ATTR_WSTRING:
        // Strings go through the shared copier, which is given in_bufferLength and the
        // diagnostics; every other type is fixed-size.
        WStringHelper::CopyToBufferLen32(*in_data.GetWStringValue(), false, out_value, in_bufferLength,
                                         out_stringLength, io_diagnostics, nullptr);
        return;
    case ATTR_INT32:
        WriteValue(in_data.GetInt32Value(), out_value, out_stringLength);
        return;
    case ATTR_UINT32:
        WriteValue(in_data.GetUInt32Value(), out_value, out_stringLength);
        return;
    case ATTR_INT16:
        WriteValue(in_data.GetInt16Value(), out_value, out_stringLength);
        return;
    case ATTR_UINT16:
        WriteValue(in_data.GetUInt16Value(), out_value, out_stringLength);
        return;
    case ATTR_INT_NATIVE:
        WriteValue(in_data.GetIntNativeValue(), out_value, out_stringLength);
        return;
    case ATTR_UINT_NATIVE:
        WriteValue(in_data.GetUIntNativeValue(), out_value, out_stringLength);
        return;
    }
    // Reached only for an attribute type that no case handles.
    throw ODBCInternalException(u"AttrDataTypeNotRecog");
}

AttributeData* AttributesBase::FindValue(int32_t in_attribute) const
{
    const auto found = m_values.find(in_attribute);
    // The pointer stays owned by m_values and is valid until StoreValue replaces that attribute.
    return found == m_values.end() ? nullptr : found->second.get();
}

void AttributesBase::StoreValue(int32_t in_attribute, std::unique_ptr<AttributeData> in_value)
{
    // Replacing an entry deletes the old value, so a pointer FindValue returned for it must not be
    // used afterwards.
    m_values[in_attribute] = std::move(in_value);
}

} // namespace ODBC
} // namespace Orvik
