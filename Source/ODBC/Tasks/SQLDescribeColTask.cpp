/*
 * Builds the SQLDescribeCol task: the constructor points the name buffer and every output pointer
 * at the task's storage, so the worker's call writes none of the application's memory, and
 * CopyOutputStrings later copies them to the collecting call's pointers.
 */
#include "ODBC/Tasks/SQLDescribeColTask.h"

#include "ODBC/Dispatch/DispatchedCalls.h"
#include "ODBC/Handles/Statement.h"

namespace Orvik {
namespace ODBC {

template <class F>
SQLDescribeColTask<F>::SQLDescribeColTask(typename F::Handle& io_owner, const typename F::Args& in_args)
    : CallTask<F>(io_owner, in_args)
{
    // Here the buffer length counts characters (false), unlike SQLColAttribute's, which counts
    // bytes.
    m_name.Capture(this->m_args.ColumnName, this->m_args.BufferLength, false);
    this->m_args.NameLengthPtr = &m_nameLength;
    this->m_args.DataTypePtr = &m_dataType;
    this->m_args.ColumnSizePtr = &m_columnSize;
    this->m_args.DecimalDigitsPtr = &m_decimalDigits;
    this->m_args.NullablePtr = &m_nullable;
}

template <class F>
SQLRETURN SQLDescribeColTask<F>::CopyOutputStrings(const typename F::Args& in_current)
{
    SQLRETURN result = this->GetResult();
    // Any other result, such as SQL_ERROR, leaves every output of the collecting call untouched.
    if (!ODBCTask::HasOutputs(result))
    {
        return result;
    }
    ODBCTask::CopyOutput(in_current.NameLengthPtr, m_nameLength);
    ODBCTask::CopyOutput(in_current.DataTypePtr, m_dataType);
    ODBCTask::CopyOutput(in_current.ColumnSizePtr, m_columnSize);
    ODBCTask::CopyOutput(in_current.DecimalDigitsPtr, m_decimalDigits);
    ODBCTask::CopyOutput(in_current.NullablePtr, m_nullable);
    // The name length passed is the one the worker's call reported.
    if (m_name.CopyTo(in_current.ColumnName, in_current.BufferLength, m_nameLength))
    {
        result = this->PostTruncation(result);
    }
    return result;
}

template class SQLDescribeColTask<SQLDescribeColCall>;
template class SQLDescribeColTask<SQLDescribeColWCall>;

} // namespace ODBC
} // namespace Orvik
