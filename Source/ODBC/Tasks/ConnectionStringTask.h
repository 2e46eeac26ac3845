#pragma once

#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/OwnedInputString.h"
#include "ODBC/Tasks/OwnedOutputString.h"

namespace Orvik {
namespace ODBC {

/// The task of SQLBrowseConnect or SQLDriverConnect, either form: the input connection string is
/// copied when the task is made, the output one and its length are written into the task's own
/// storage, and the call that collects the task receives them in its buffers.
template <class F>
class ConnectionStringTask : public CallTask<F>
{
public:
    ConnectionStringTask(typename F::Handle& io_owner, const typename F::Args& in_args) : CallTask<F>(io_owner, in_args)
    {
        m_input.Capture(this->m_args.InConnectionString, this->m_args.StringLength1);
        m_output.Capture(this->m_args.OutConnectionString, this->m_args.BufferLength, false);
        this->m_args.StringLength2Ptr = &m_stringLength2;
    }

    /// The result; when it lets outputs be copied, the string and its length go into the
    /// collecting call's buffers, and a cut to a buffer smaller than the task's posts 01004.
    SQLRETURN CopyOutputStrings(const typename F::Args& in_current)
    {
        SQLRETURN result = this->GetResult();
        if (!ODBCTask::HasOutputs(result))
        {
            return result;
        }
        ODBCTask::CopyOutput(in_current.StringLength2Ptr, m_stringLength2);
        if (m_output.CopyTo(in_current.OutConnectionString, in_current.BufferLength, m_stringLength2))
        {
            result = this->PostTruncation(result);
        }
        return result;
    }

private:
    OwnedInputString<typename F::Char> m_input;
    OwnedOutputString<typename F::Char> m_output;
    SQLSMALLINT m_stringLength2 = 0;
};

} // namespace ODBC
} // namespace Orvik
