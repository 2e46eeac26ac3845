#pragma once

#include "ODBC/Tasks/CallTask.h"
#include "ODBC/Tasks/OwnedOutputString.h"

namespace Orvik {
namespace ODBC {

/// The task of SQLColAttribute, either form. For a string field the text (its buffer length
/// counts bytes), its length and the numeric value are written into the task's own storage, and
/// the call that collects the task receives them; for any other field the call writes the
/// application's pointers itself and nothing is collected.
template <class F>
class SQLColAttributeTask : public CallTask<F>
{
public:
    SQLColAttributeTask(typename F::Handle& io_owner, const typename F::Args& in_args);

    /// The result; for a string field whose result lets outputs be copied, the outputs go to the
    /// collecting call's non-null pointers, and a text cut to a buffer smaller than the task's
    /// posts 01004.
    SQLRETURN CopyOutputStrings(const typename F::Args& in_current);

private:
    bool m_isStringField;
    OwnedOutputString<typename F::Char> m_text;
    SQLSMALLINT m_stringLength = 0;
    SQLLEN m_numericAttribute = 0;
};

} // namespace ODBC
} // namespace Orvik
