/*
 * Copies a task's input text, in its character type's encoding, into the task's own buffer and
 * points the argument at that copy.
 */
#include "ODBC/Tasks/OwnedInputString.h"

#include "ODBC/Dispatch/CInterface.h"
#include "ODBC/Tasks/TextEncoding.h"

namespace Orvik {
namespace ODBC {

template <typename CharT>
void OwnedInputString<CharT>::Capture(CharT*& io_text, SQLINTEGER in_length)
{
    if (io_text != nullptr && (in_length >= 0 || in_length == SQL_NTS))
    {
        CInterface::CopyToOwnedBuffer(io_text, in_length, TextEncoding<CharT>::Get(), m_buffer);
        io_text = reinterpret_cast<CharT*>(m_buffer.GetBuffer());
    }
}

// Instantiated for both forms, since the template's body lives only here.
template class OwnedInputString<SQLCHAR>;
template class OwnedInputString<SQLWCHAR>;

} // namespace ODBC
} // namespace Orvik
