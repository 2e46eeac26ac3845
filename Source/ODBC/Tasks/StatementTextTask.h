#pragma once

#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/OwnedInputString.h"

namespace Orvik {
namespace ODBC {

/// The task of SQLExecDirect or SQLPrepare, either form: the statement text is copied when the
/// task is made.
template <class F>
class StatementTextTask : public CallTask<F>
{
public:
    StatementTextTask(typename F::Handle& io_owner, const typename F::Args& in_args) : CallTask<F>(io_owner, in_args)
    {
        m_text.Capture(this->m_args.StatementText, this->m_args.TextLength);
    }

private:
    OwnedInputString<typename F::Char> m_text;
};

} // namespace ODBC
} // namespace Orvik
