#pragma once

#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/OwnedOutputString.h"

namespace Orvik {
namespace ODBC {

/// The task of SQLDescribeCol, either form: the column name and every other output are written
/// into the task's own storage; the call that collects the task receives them in its buffers.
template <class F>
class SQLDescribeColTask : public CallTask<F>
{
public:
    SQLDescribeColTask(typename F::Handle& io_owner, const typename F::Args& in_args);

    /// The result; when it lets outputs be copied, the outputs go to the collecting call's
    /// non-null pointers, and a name cut to a buffer smaller than the task's posts 01004.
    SQLRETURN CopyOutputStrings(const typename F::Args& in_current);

private:
    OwnedOutputString<typename F::Char> m_name;
    SQLSMALLINT m_nameLength = 0;
    SQLSMALLINT m_dataType = 0;
    SQLULEN m_columnSize = 0;
    SQLSMALLINT m_decimalDigits = 0;
    SQLSMALLINT m_nullable = 0;
};

} // namespace ODBC
} // namespace Orvik
