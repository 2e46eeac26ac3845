/*
 * Builds the SQLColAttribute task: the constructor sends a string field's outputs into the task's
 * storage, and CopyOutputStrings, called by the collecting call once the worker has run, hands
 * them to that call's pointers.
 */
#include "ODBC/Tasks/SQLColAttributeTask.h"

#include "ODBC/Descriptors/Descriptor.h"
#include "ODBC/Dispatch/DispatchedCalls.h"
#include "ODBC/Handles/Statement.h"

namespace Orvik {
namespace ODBC {

template <class F>
SQLColAttributeTask<F>::SQLColAttributeTask(typename F::Handle& io_owner, const typename F::Args& in_args)
    : CallTask<F>(io_owner, in_args),
      m_isStringField(Descriptor::IsStringField(static_cast<SQLSMALLINT>(in_args.FieldIdentifier)))
{
    if (m_isStringField)
    {
        m_text.Capture(this->m_args.CharacterAttributePtr, this->m_args.BufferLength, true);
        // These pointers are replaced even when the application passed null, so the worker's call
        // always writes the task's fields.
        this->m_args.StringLengthPtr = &m_stringLength;
        this->m_args.NumericAttributePtr = &m_numericAttribute;
    }
}

template <class F>
SQLRETURN SQLColAttributeTask<F>::CopyOutputStrings(const typename F::Args& in_current)
{
    SQLRETURN result = this->GetResult();
    if (!m_isStringField || !ODBCTask::HasOutputs(result))
    {
        return result;
    }
    ODBCTask::CopyOutput(in_current.StringLengthPtr, m_stringLength);
    ODBCTask::CopyOutput(in_current.NumericAttributePtr, m_numericAttribute);
    // Copies using the length the worker's call reported; true only when cut to a buffer smaller
    // than the task's.
    if (m_text.CopyTo(in_current.CharacterAttributePtr, in_current.BufferLength, m_stringLength))
    {
        result = this->PostTruncation(result);
    }
    return result;
}

template class SQLColAttributeTask<SQLColAttributeCall>;
template class SQLColAttributeTask<SQLColAttributeWCall>;

} // namespace ODBC
} // namespace Orvik
