/*
 * Serves the ANSI forms of functions with text arguments. Each input text is converted into the
 * driver manager's wide encoding with WideInputString. The wide call gets a WideOutputString
 * buffer for any output text, and the CallHold taken on the handle hands that text back through
 * Deliver into the application's buffer and length. The hold is built first, so it is destroyed
 * last, after the strings. SQLConnect, SQLExecDirect and SQLPrepare have no output text and only
 * convert their inputs.
 */
#include "ODBC/Dispatch/CInterface.h"

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Dispatch/CallHold.h"
#include "ODBC/Descriptors/Descriptor.h"
#include "ODBC/Dispatch/WideInputString.h"
#include "ODBC/Dispatch/WideOutputString.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Statement.h"
#include "Support/EncodingInfo.h"
#include "Support/orvik_wstring.h"

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

// Bytes per code unit of the driver manager's encoding; it turns a byte count from a wide call
// into code units.
uint8_t GetUnitSize()
{
    return EncodingInfo::GetCodeUnitSize(orvik_wstring::GetDriverManagerEncoding());
}

// Outputs are copied back only on SQL_SUCCESS or SQL_SUCCESS_WITH_INFO, and also on SQL_NEED_DATA
// when in_withNeedData is set. SQLBrowseConnect sets it because it returns SQL_NEED_DATA with the
// attributes still to supply in its output string.
bool CopiesOutputs(SQLRETURN in_result, bool in_withNeedData)
{
    return in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO || (in_withNeedData && in_result == SQL_NEED_DATA);
}

} // namespace

SQLRETURN CInterface::CallSQLBrowseConnect(Connection& io_connection, const SQLBrowseConnectArgs& in_args)
{
    // Taken before the strings, so the connection stays held while Deliver converts the output and
    // posts any truncation warning.
    CallHold hold(io_connection);
    WideInputString input(in_args.InConnectionString, in_args.StringLength1);
    WideOutputString output(in_args.OutConnectionString, in_args.BufferLength, false);
    // The wide call writes its own length into StringLength2Ptr, and Deliver gets the same pointer
    // to report the length of the ANSI text.
    SQLRETURN result = io_connection.SQLBrowseConnectW(input.GetText(), input.GetShortLength(),
                                                       static_cast<SQLWCHAR*>(output.GetBuffer()), output.GetShortLength(),
                                                       in_args.StringLength2Ptr);
    if (CopiesOutputs(result, true))
    {
        result = hold.Deliver(output, result, in_args.OutConnectionString, in_args.BufferLength,
                              in_args.StringLength2Ptr);
    }
    return result;
}

SQLRETURN CInterface::CallSQLConnect(Connection& io_connection, const SQLConnectArgs& in_args)
{
    // No hold is taken here. Each of the three names is converted on its own, and a text that
    // fails conversion throws before the connection is called.
    WideInputString serverName(in_args.ServerName, in_args.NameLength1);
    WideInputString userName(in_args.UserName, in_args.NameLength2);
    WideInputString authentication(in_args.Authentication, in_args.NameLength3);
    return io_connection.SQLConnectW(serverName.GetText(), serverName.GetShortLength(), userName.GetText(),
                                     userName.GetShortLength(), authentication.GetText(),
                                     authentication.GetShortLength());
}

SQLRETURN CInterface::CallSQLDriverConnect(Connection& io_connection, const SQLDriverConnectArgs& in_args)
{
    CallHold hold(io_connection);
    WideInputString input(in_args.InConnectionString, in_args.StringLength1);
    WideOutputString output(in_args.OutConnectionString, in_args.BufferLength, false);
    // WindowHandle and DriverCompletion pass through untouched; only the two connection strings
    // are converted.
    SQLRETURN result = io_connection.SQLDriverConnectW(in_args.WindowHandle, input.GetText(), input.GetShortLength(),
                                                       static_cast<SQLWCHAR*>(output.GetBuffer()), output.GetShortLength(),
                                                       in_args.StringLength2Ptr, in_args.DriverCompletion);
    // Unlike SQLBrowseConnect, an SQL_NEED_DATA result here leaves the application's buffer
    // untouched.
    if (CopiesOutputs(result, false))
    {
        result = hold.Deliver(output, result, in_args.OutConnectionString, in_args.BufferLength,
                              in_args.StringLength2Ptr);
    }
    return result;
}

SQLRETURN CInterface::CallSQLSetConnectAttr(Connection& io_connection, const SQLSetConnectAttrArgs& in_args)
{
    // A call the connection refuses beside a statement's pending call is refused before its
    // attribute is looked at, as the wide form is. Asked once: a text left unconverted for a
    // refused call must never reach a connection that, asked again, would let it through.
    const bool isRefused = io_connection.HasStatementWithPendingCall();
    // A refused call, a non-string attribute and a null value all reach the connection with the
    // application's own pointer and length. isRefused goes along so the connection acts on the
    // answer already obtained.
    if (isRefused || io_connection.GetAttributes().GetValueType(in_args.Attribute) != ATTR_WSTRING
        || in_args.ValuePtr == nullptr)
    {
        return io_connection.SQLSetConnectAttr(in_args.Attribute, in_args.ValuePtr, in_args.StringLength, isRefused);
    }
    WideInputString value(in_args.ValuePtr, in_args.StringLength, true);
    // GetLength rather than GetShortLength, because the attribute call takes a 32-bit length and
    // needs no 16-bit cap.
    return io_connection.SQLSetConnectAttr(in_args.Attribute, value.GetText(), value.GetLength(), false);
}

SQLRETURN CInterface::CallSQLColAttribute(Statement& io_statement, const SQLColAttributeArgs& in_args)
{
    // A numeric field needs no conversion: the wide call fills NumericAttributePtr, and the
    // character arguments pass through as given.
    if (!Descriptor::IsStringField(static_cast<int16_t>(in_args.FieldIdentifier)))
    {
        return io_statement.SQLColAttributeW(in_args.ColumnNumber, in_args.FieldIdentifier,
                                             in_args.CharacterAttributePtr, in_args.BufferLength,
                                             in_args.StringLengthPtr, in_args.NumericAttributePtr);
    }
    CallHold hold(io_statement);
    // True here because SQLColAttribute's buffer length counts bytes in both the ANSI and the wide
    // call.
    WideOutputString output(in_args.CharacterAttributePtr, in_args.BufferLength, true);
    SQLRETURN result = io_statement.SQLColAttributeW(in_args.ColumnNumber, in_args.FieldIdentifier, output.GetBuffer(),
                                                     output.GetShortLength(), in_args.StringLengthPtr,
                                                     in_args.NumericAttributePtr);
    // Any other result leaves nothing worth converting, so neither the length is divided nor the
    // text delivered.
    if (!CopiesOutputs(result, false))
    {
        return result;
    }
    // The wide call counts bytes; the application is told characters.
    if (in_args.StringLengthPtr != nullptr)
    {
        *in_args.StringLengthPtr = static_cast<SQLSMALLINT>(*in_args.StringLengthPtr / GetUnitSize());
    }
    // For example, with 2-byte code units a reported 20 bytes has become 10 by this point; Deliver
    // then converts the text and reports through the same pointer.
    return hold.Deliver(output, result, in_args.CharacterAttributePtr, in_args.BufferLength, in_args.StringLengthPtr);
}

SQLRETURN CInterface::CallSQLDescribeCol(Statement& io_statement, const SQLDescribeColArgs& in_args)
{
    CallHold hold(io_statement);
    WideOutputString output(in_args.ColumnName, in_args.BufferLength, false);
    SQLRETURN result = io_statement.SQLDescribeColW(in_args.ColumnNumber, static_cast<SQLWCHAR*>(output.GetBuffer()),
                                                    output.GetShortLength(), in_args.NameLengthPtr, in_args.DataTypePtr,
                                                    in_args.ColumnSizePtr, in_args.DecimalDigitsPtr,
                                                    in_args.NullablePtr);
    if (CopiesOutputs(result, false))
    {
        result = hold.Deliver(output, result, in_args.ColumnName, in_args.BufferLength, in_args.NameLengthPtr);
    }
    return result;
}

SQLRETURN CInterface::CallSQLExecDirect(Statement& io_statement, const SQLExecDirectArgs& in_args)
{
    // The statement text uses its full length, since execution takes a 32-bit length. The
    // connection runs the execution and is handed the statement.
    WideInputString text(in_args.StatementText, in_args.TextLength);
    return io_statement.GetConnection().SQLExecDirectW(io_statement, text.GetText(), text.GetLength());
}

SQLRETURN CInterface::CallSQLPrepare(Statement& io_statement, const SQLPrepareArgs& in_args)
{
    WideInputString text(in_args.StatementText, in_args.TextLength);
    // Preparing is the statement's own operation, unlike SQLExecDirect, which goes through the
    // connection.
    return io_statement.SQLPrepareW(text.GetText(), text.GetLength());
}

} // namespace ODBC
} // namespace Orvik
