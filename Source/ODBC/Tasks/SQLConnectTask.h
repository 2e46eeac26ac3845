#pragma once

#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/OwnedInputString.h"

namespace Orvik {
namespace ODBC {

/// The task of SQLConnect, either form: the server name, user name and authentication are
/// copied when the task is made.
template <class F>
class SQLConnectTask : public CallTask<F>
{
public:
    SQLConnectTask(typename F::Handle& io_owner, const typename F::Args& in_args) : CallTask<F>(io_owner, in_args)
    {
        m_serverName.Capture(this->m_args.ServerName, this->m_args.NameLength1);
        m_userName.Capture(this->m_args.UserName, this->m_args.NameLength2);
        m_authentication.Capture(this->m_args.Authentication, this->m_args.NameLength3);
    }

private:
    OwnedInputString<typename F::Char> m_serverName;
    OwnedInputString<typename F::Char> m_userName;
    OwnedInputString<typename F::Char> m_authentication;
};

} // namespace ODBC
} // namespace Orvik
