#pragma once

#include "Support/SizedBuffer.h"

#include <sql.h>

namespace Orvik {
namespace ODBC {

/// An input string of a task, of an ANSI (SQLCHAR) or a wide (SQLWCHAR) form, copied at the
/// task's creation so that the call on the worker never reads the application's buffer. The
/// copy is terminated, so the call gets it with the length the application gave, SQL_NTS
/// included. A null text and a negative length other than SQL_NTS are left as the application
/// gave them, to reach the call as they would on the application's thread.
template <typename CharT>
class OwnedInputString
{
public:
    OwnedInputString() = default;

    OwnedInputString(const OwnedInputString&) = delete;
    OwnedInputString& operator=(const OwnedInputString&) = delete;

    /// Copies the text of in_length code units of its encoding (bytes for an ANSI form), or
    /// SQL_NTS, and points io_text at the copy.
    void Capture(CharT*& io_text, SQLINTEGER in_length);

private:
    Support::SizedBuffer m_buffer;
};

} // namespace ODBC
} // namespace Orvik
