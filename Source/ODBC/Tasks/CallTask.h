#pragma once

#include "ODBC/Tasks/ODBCTask.h"

namespace Orvik {
namespace ODBC {

/// The task of a call, whose arguments it keeps as the application passed them: values and
/// pointers alike, so the call on the worker writes the application's outputs itself. The tasks
/// of the calls with string arguments build on it and point those at storage of their own.
template <class F>
class CallTask : public ODBCTask
{
public:
    CallTask(typename F::Handle& io_owner, const typename F::Args& in_args)
        : ODBCTask(io_owner.GetDiagManager(), F::TaskName), m_args(in_args), m_owner(io_owner)
    {
    }

protected:
    /// The arguments the call gets.
    typename F::Args m_args;

private:
    SQLRETURN Call() override { return F::Call(m_owner, m_args); }

    typename F::Handle& m_owner;
};

} // namespace ODBC
} // namespace Orvik
