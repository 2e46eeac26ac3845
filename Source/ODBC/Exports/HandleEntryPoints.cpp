// The exported ODBC functions that call one method of a handle object on the caller's thread,
// the allocation and freeing of handles, and the functions with routes of their own: SQLEndTran,
// SQLCancel, SQLCancelHandle and SQLCopyDesc. None of them takes a lock of its own; those on a
// connection or statement refuse beside a pending asynchronous task, as the dispatched ones do,
// and those on a descriptor beside one of a statement that uses it.

// unixODBC's declarations fix the signatures and, seen first, make the functions visible;
// the version script exports them.
#pragma GCC visibility push(default)
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#pragma GCC visibility pop

#include "DSI/DSILog.h"
#include "ODBC/Descriptors/Descriptor.h"
#include "ODBC/Diagnostics/CallBegun.h"
#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exports/EntryFrame.h"
#include "ODBC/Handles/Connection.h"
#include "ODBC/Handles/Environment.h"
#include "ODBC/Handles/Statement.h"
#include "Support/Platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

using namespace Orvik::ODBC;
using Orvik::Support::ErrorException;

namespace {

const char* const LOG_CLASS = "CInterface";

// Turns a handle pointer into the driver's integer handle value through uintptr_t, the reverse of
// the conversion that hands a new environment's value back to the application.
HandleValue ToValue(SQLHANDLE in_handle)
{
    return static_cast<HandleValue>(reinterpret_cast<uintptr_t>(in_handle));
}

Orvik::DSI::DSILog* GetLog()
{
    return Driver::GetDriver().GetLog();
}

void LogEntrance(const char* in_functionName)
{
    if (Orvik::DSI::DSILog* log = GetLog())
    {
        log->LogFunctionEntrance("", LOG_CLASS, in_functionName);
    }
}

// Informational log line under LOG_CLASS; it writes nothing when the driver has no log yet, so it
// is harmless before the log exists.
void LogInfo(const char* in_functionName, const char* in_text)
{
    if (Orvik::DSI::DSILog* log = GetLog())
    {
        log->LogInfo("", LOG_CLASS, in_functionName, "%s", in_text);
    }
}

void LogError(const char* in_functionName, const char* in_text)
{
    if (Orvik::DSI::DSILog* log = GetLog())
    {
        log->LogError("", LOG_CLASS, in_functionName, "%s", in_text);
    }
}

/// A failed allocation of a connection, statement or descriptor leaves the null handle.
SQLRETURN NullOnError(SQLRETURN in_result, SQLHANDLE* out_handle)
{
    // Only SQL_ERROR clears the output: SQL_INVALID_HANDLE, SQL_SUCCESS and SQL_SUCCESS_WITH_INFO
    // leave whatever the allocation wrote, and a null out_handle is never written.
    if (in_result == SQL_ERROR && out_handle != nullptr)
    {
        *out_handle = SQL_NULL_HANDLE;
    }
    return in_result;
}

SQLRETURN AllocateEnvironment(Driver& io_driver, SQLHANDLE in_input, SQLHANDLE* out_handle)
{
    LogInfo("SQLAllocHandle", "Allocating environment handle.");
    // An environment has no parent, so any non-null input handle is rejected before anything is
    // created, with nothing posted.
    if (in_input != SQL_NULL_HANDLE)
    {
        LogError("SQLAllocHandle", "Invalid non-null handle.");
        return SQL_INVALID_HANDLE;
    }
    if (out_handle == nullptr)
    {
        // There is nowhere to put the handle, and nothing to post a record on.
        return SQL_ERROR;
    }
    HandleValue handle = 0;
    // Whatever the result, the new handle value is written out below, so the caller can read the
    // records of an environment that was created with an error.
    const SQLRETURN result = io_driver.CreateEnvironment(handle);
    // After an illegal encoding setting the environment exists, with the reason on it.
    *out_handle = reinterpret_cast<SQLHANDLE>(static_cast<uintptr_t>(handle));
    return result;
}

/// What escaped SQLAllocHandle (in_functionName): logged, and posted on the parent handle when
/// it is known.
void PostAllocationFailure(const char* in_functionName,
                           SQLSMALLINT in_handleType,
                           SQLHANDLE in_input,
                           const ErrorException& in_error)
{
    // A statement or descriptor failure goes to the parent connection through CInterface, which
    // does its own logging; the other types are logged here first.
    if (in_handleType == SQL_HANDLE_STMT || in_handleType == SQL_HANDLE_DESC)
    {
        CInterface::PostConnectionException(in_input, in_error, in_functionName);
        return;
    }
    if (Orvik::DSI::DSILog* log = GetLog())
    {
        log->LogErrorException("", LOG_CLASS, in_functionName, in_error);
    }
    // Any type other than a connection is treated as an environment allocation; there is no parent
    // to hold a record, so the message key goes to the platform trace only.
    if (in_handleType != SQL_HANDLE_DBC)
    {
        const std::string line = "[ODBC] Failed to allocate environment handle: " + in_error.GetMessageKey().GetAsUTF8();
        Orvik::Platform::Trace(line.c_str());
        return;
    }
    // The parent environment is looked up again here because the entry taken during the allocation
    // no longer exists once the exception has left AllocateHandle.
    const HandleEntry environment = Driver::GetDriver().EnterEnvironment(ToValue(in_input));
    if (environment)
    {
        DiagManager& diagnostics = static_cast<Environment*>(environment.GetObject())->GetDiagManager();
        // Clearing first makes this failure the environment's only record, so records left by
        // earlier calls do not sit beside it.
        diagnostics.Clear();
        diagnostics.PostError(in_error);
    }
}

SQLRETURN AllocateHandle(SQLSMALLINT in_handleType, SQLHANDLE in_input, SQLHANDLE* out_handle)
{
    Driver& driver = Driver::GetDriver();
    // These two checks run before any log call and report through the platform trace, because
    // without an initialized driver or a log there is nowhere else to report.
    if (!driver.IsInitialized())
    {
        Orvik::Platform::Trace("[ODBC] Failed to initialize Driver.");
        return SQL_ERROR;
    }
    if (driver.GetLog() == nullptr)
    {
        Orvik::Platform::Trace("[ODBC] Failed to initialize IDriver log, check that a non-null log is being returned for "
                               "your IDriver instance.");
        return SQL_ERROR;
    }
    LogEntrance("SQLAllocHandle");
    switch (in_handleType)
    {
    case SQL_HANDLE_ENV:
        return AllocateEnvironment(driver, in_input, out_handle);
    case SQL_HANDLE_DBC:
    {
        LogInfo("SQLAllocHandle", "Allocating connection handle.");
        // The entry both resolves the handle and holds the environment for the rest of this case;
        // it is empty when the value names no live environment.
        const HandleEntry environment = driver.EnterEnvironment(ToValue(in_input));
        if (!environment)
        {
            LogError("SQLAllocHandle", "Invalid environment handle.");
            return SQL_INVALID_HANDLE;
        }
        Environment& parent = *static_cast<Environment*>(environment.GetObject());
        // The environment gets the input handle as well as the output pointer; a SQL_ERROR result
        // leaves the null handle in OutputHandlePtr.
        return NullOnError(parent.SQLAllocHandle(in_handleType, in_input, out_handle), out_handle);
    }
    case SQL_HANDLE_STMT:
        LogInfo("SQLAllocHandle", "Allocating statement handle.");
        // Only the statement case writes its info line; after it, statements and descriptors share
        // the connection lookup and the pending-call check.
        [[fallthrough]];
    case SQL_HANDLE_DESC:
    {
        const HandleEntry connection = driver.EnterConnection(ToValue(in_input));
        if (!connection)
        {
            LogError("SQLAllocHandle", "Invalid connection handle.");
            return SQL_INVALID_HANDLE;
        }
        Connection& parent = *static_cast<Connection*>(connection.GetObject());
        // A call on the connection as any other: refused beside an asynchronous call there that
        // is not yet collected, whose records it leaves alone.
        if (parent.HasPendingTask())
        {
            // The refusal's result goes through NullOnError, so when it is SQL_ERROR the
            // application is left holding the null handle rather than a stale value.
            return NullOnError(Refusal::Post(parent.GetDiagManager(), nullptr, LOG_CLASS, "SQLAllocHandle"), out_handle);
        }
        return NullOnError(parent.SQLAllocHandle(in_handleType, out_handle), out_handle);
    }
    default:
        // An unknown handle type fails without a record, since no handle can be trusted to hold
        // one.
        return SQL_ERROR;
    }
}

/// Frees a connection, statement or descriptor through the object that owns it. The free's claim
/// on the handle keeps both from going meanwhile: the owner's free would have to close the
/// claimed handle, and waits for this free's decision instead.
SQLRETURN FreeChild(Driver& io_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    struct Kind
    {
        const char* m_freeing;
        const char* m_invalid;
    };
    static constexpr Kind KINDS[] = {
        {"Freeing connection handle.", "Invalid connection handle."},
        {"Freeing statement handle.", "Invalid statement handle."},
        {"Freeing descriptor handle.", "Invalid descriptor handle."},
    };
    // The index is the type minus SQL_HANDLE_DBC: with SQL_HANDLE_DBC 2, SQL_HANDLE_STMT 3 and
    // SQL_HANDLE_DESC 4, a statement gives 3 − 2 = 1, the statement strings. The callers pass only
    // these three types, which keeps the index within 0 to 2.
    const Kind& kind = KINDS[in_handleType - SQL_HANDLE_DBC];
    LogInfo("SQLFreeHandle", kind.m_freeing);
    // The claim is taken before anything else is read from the object; an empty claim means the
    // value is unknown, or another free already holds it.
    HandleEntry claim = io_driver.Claim(in_handleType, ToValue(in_handle));
    Connection* connection = nullptr;
    if (claim && in_handleType == SQL_HANDLE_STMT)
    {
        connection = &static_cast<Statement*>(claim.GetObject())->GetConnection();
    }
    else if (claim && in_handleType == SQL_HANDLE_DESC)
    {
        // A descriptor's parent connection may be null, and the check below treats a claimed
        // descriptor without one as an invalid handle.
        connection = static_cast<Descriptor*>(claim.GetObject())->GetParentConnection();
    }
    if (!claim || (in_handleType != SQL_HANDLE_DBC && connection == nullptr))
    {
        LogError("SQLFreeHandle", kind.m_invalid);
        return SQL_INVALID_HANDLE;
    }
    if (in_handleType == SQL_HANDLE_DBC)
    {
        // A connection is freed through its environment and a statement or descriptor through its
        // connection, each receiving the claim so the owner can finish the free it already holds.
        return static_cast<Connection*>(claim.GetObject())->GetEnvironment().FreeClaimed(claim);
    }
    return connection->FreeClaimed(in_handleType, claim);
}

/// The poster of each handle type, for what escapes SQLFreeHandle.
EntryFrame::Poster PosterOf(SQLSMALLINT in_handleType)
{
    switch (in_handleType)
    {
    case SQL_HANDLE_ENV:
        return &CInterface::PostEnvironmentError;
    case SQL_HANDLE_DBC:
        return &CInterface::PostConnectionError;
    case SQL_HANDLE_STMT:
        return &CInterface::PostStatementError;
    // Any other type falls to the descriptor poster; the only caller reaches this after checking
    // that the type lies between SQL_HANDLE_ENV and SQL_HANDLE_DESC.
    default:
        return &CInterface::PostDescriptorError;
    }
}

} // namespace

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandlePtr)
{
    // CallBegun is created before anything else, so it covers the whole call, including the
    // failure posting in the handler.
    const CallBegun begun;
    // Outside the try: the failure below is posted while the call still counts.
    HandleEntry counted;
    try
    {
        // Entering the process driver counts this call on the driver; when that fails the result
        // is SQL_ERROR with no record anywhere.
        counted = Driver::EnterProcessDriver();
        if (!counted)
        {
            return SQL_ERROR;
        }
        // Every exception from the allocation lands in the catch-all below and is reported as
        // "GenErr", including exhausted memory.
        return AllocateHandle(HandleType, InputHandle, OutputHandlePtr);
    }
    catch (...)
    {
        // Posting can itself throw, for example while building the message key; the inner handler
        // keeps anything thrown from leaving the library and leaves only a trace line.
        try
        {
            PostAllocationFailure("SQLAllocHandle", HandleType, InputHandle,
                                  ErrorException(Orvik::Support::DIAG_GENERAL_ERROR, Orvik::Support::ODBC_COMPONENT_ID,
                                                 u"GenErr", -1, -1));
        }
        catch (...)
        {
            Orvik::Platform::Trace("[ODBC] Unknown error.");
        }
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    // A free that fails clears the handle's records as any call does, but keeps a refusal that
    // another thread's call posted beside them since this call began.
    const CallBegun begun;
    // Outside the try: the failure below is posted while the call still counts.
    HandleEntry counted;
    try
    {
        counted = Driver::EnterProcessDriver();
        if (!counted)
        {
            // Unlike SQLAllocHandle, a failure to enter the process driver is reported as
            // SQL_INVALID_HANDLE here.
            return SQL_INVALID_HANDLE;
        }
        LogEntrance("SQLFreeHandle");
        // The handle types run from SQL_HANDLE_ENV (1) to SQL_HANDLE_DESC (4); anything outside
        // fails without a record.
        if (HandleType < SQL_HANDLE_ENV || HandleType > SQL_HANDLE_DESC)
        {
            return SQL_ERROR;
        }
        Driver& driver = Driver::GetDriver();
        if (HandleType != SQL_HANDLE_ENV)
        {
            return FreeChild(driver, HandleType, Handle);
        }
        LogInfo("SQLFreeHandle", "Freeing environment handle.");
        return driver.FreeEnvironment(ToValue(Handle));
    }
    catch (...)
    {
        // The range is tested again because the exception may come from before the check above; an
        // unknown type has no poster and gets a bare SQL_ERROR.
        const bool isKnownType = HandleType >= SQL_HANDLE_ENV && HandleType <= SQL_HANDLE_DESC;
        return isKnownType ? EntryFrame::PostGeneralError(PosterOf(HandleType), Handle, "SQLFreeHandle") : SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    // A statement counted by the frame below would refuse its own free.
    if (Option == SQL_DROP)
    {
        return SQLFreeHandle(SQL_HANDLE_STMT, StatementHandle);
    }
    // Every other option runs inside the statement frame: counted on the statement and refused
    // while an asynchronous call there is not yet collected.
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLFreeStmt",
                           [&](Statement& io_statement) { return io_statement.SQLFreeStmt(Option); });
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    // A connection-level transaction end goes through the dispatched path with its arguments
    // packed into SQLEndTranArgs; only the environment form is handled in this function.
    if (HandleType == SQL_HANDLE_DBC)
    {
        SQLEndTranArgs args{CompletionType};
        return CInterface::DispatchSQLEndTran("SQLEndTran", Handle, &args);
    }
    const CallBegun begun;
    try
    {
        LogEntrance("SQLEndTran");
        // Any type other than an environment gives an empty entry, so a statement or descriptor
        // handle ends as SQL_INVALID_HANDLE with nothing posted.
        const HandleEntry environment =
            HandleType == SQL_HANDLE_ENV ? Driver::GetDriver().EnterEnvironment(ToValue(Handle)) : HandleEntry();
        if (!environment)
        {
            LogError("SQLEndTran", "Invalid handle.");
            return SQL_INVALID_HANDLE;
        }
        return static_cast<Environment*>(environment.GetObject())->SQLEndTran(CompletionType);
    }
    catch (const ErrorException&)
    {
        // The environment's method has posted what it raised.
        return SQL_ERROR;
    }
    catch (const std::bad_alloc&)
    {
        // The poster finds the environment again from the raw handle, and its function name goes
        // into the poster's log line.
        CInterface::PostEnvironmentError(Handle, Orvik::Support::DIAG_MEMORY_ALLOCATION_ERROR, u"MemAllocErr", "SQLEndTran");
        return SQL_ERROR;
    }
    catch (...)
    {
        return EntryFrame::PostGeneralError(&CInterface::PostEnvironmentError, Handle, "SQLEndTran");
    }
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    // CANCEL_STATEMENT lets the call past a pending asynchronous call and does not count it on the
    // statement, so a cancel can reach a statement whose call is still running.
    return EntryFrame::Run(EntryFrame::CANCEL_STATEMENT, StatementHandle, "SQLCancel",
                           [](Statement& io_statement) { return io_statement.SQLCancel(); });
}

SQLRETURN SQL_API SQLCancelHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle)
{
    switch (HandleType)
    {
    case SQL_HANDLE_STMT:
        // Statement cancels go through SQLCancel, so their log lines carry the name "SQLCancel"
        // rather than "SQLCancelHandle".
        return SQLCancel(InputHandle);
    case SQL_HANDLE_DBC:
        // A connection cancel uses CANCEL_CONNECTION for the same reason: it must reach the
        // connection while an asynchronous call there is pending.
        return EntryFrame::Run(EntryFrame::CANCEL_CONNECTION, InputHandle, "SQLCancelHandle",
                               [](Connection& io_connection) { return io_connection.SQLCancelHandle(); });
    default:
        // Environment and descriptor handles cannot be cancelled; the call fails without a record.
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle)
{
    const CallBegun begun;
    // Outside the try: the poster below finds the target again while the call still counts.
    HandleEntry target;
    try
    {
        LogEntrance("SQLCopyDesc");
        Driver& driver = Driver::GetDriver();
        // The target is entered first and the source only when the target is known; an unknown
        // value for either ends in the same SQL_INVALID_HANDLE and log line.
        target = driver.EnterDescriptor(ToValue(TargetDescHandle));
        const HandleEntry source = target ? driver.EnterDescriptor(ToValue(SourceDescHandle)) : HandleEntry();
        if (!source)
        {
            LogError("SQLCopyDesc", "Invalid descriptor handle.");
            return SQL_INVALID_HANDLE;
        }
        Descriptor& targetDescriptor = *static_cast<Descriptor*>(target.GetObject());
        Descriptor& sourceDescriptor = *static_cast<Descriptor*>(source.GetObject());
        // The statements of implicit descriptors count the copy as their call, as the other
        // descriptor functions do.
        std::optional<ODBCHandle::CountedCall> targetCall;
        // Each implicit descriptor's owning statement counts the copy separately, and the counts
        // last until this function returns, even when the failure is posted.
        std::optional<ODBCHandle::CountedCall> sourceCall;
        if (ODBCHandle* owner = targetDescriptor.GetOwnerHandle())
        {
            targetCall.emplace(*owner);
        }
        if (ODBCHandle* owner = sourceDescriptor.GetOwnerHandle())
        {
            sourceCall.emplace(*owner);
        }
        // A pending call holding either descriptor refuses the copy; the refusal is always posted
        // on the target, even when only the source is held.
        if (targetDescriptor.IsHeldByPendingCall() || sourceDescriptor.IsHeldByPendingCall())
        {
            return Refusal::Post(targetDescriptor.GetDiagManager(), nullptr, LOG_CLASS, "SQLCopyDesc");
        }
        return targetDescriptor.SQLCopyDesc(sourceDescriptor);
    }
    catch (...)
    {
        // Whatever escapes is posted on the target through the raw handle, while the target entry
        // declared outside the try still counts the call.
        return EntryFrame::PostGeneralError(&CInterface::PostDescriptorError, TargetDescHandle, "SQLCopyDesc");
    }
}

// One method of the handle object, arguments as received.

SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle,
                             SQLUSMALLINT ColumnNumber,
                             SQLSMALLINT TargetType,
                             SQLPOINTER TargetValuePtr,
                             SQLLEN BufferLength,
                             SQLLEN* StrLen_or_IndPtr)
{
    // STATEMENT counts the call on the statement and refuses it beside a pending asynchronous
    // call; the body runs only after both steps pass.
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLBindCol", [&](Statement& io_statement) {
        return io_statement.SQLBindCol(ColumnNumber, TargetType, TargetValuePtr, BufferLength, StrLen_or_IndPtr);
    });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT StatementHandle,
                                   SQLUSMALLINT ParameterNumber,
                                   SQLSMALLINT InputOutputType,
                                   SQLSMALLINT ValueType,
                                   SQLSMALLINT ParameterType,
                                   SQLULEN ColumnSize,
                                   SQLSMALLINT DecimalDigits,
                                   SQLPOINTER ParameterValuePtr,
                                   SQLLEN BufferLength,
                                   SQLLEN* StrLen_or_IndPtr)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLBindParameter", [&](Statement& io_statement) {
        return io_statement.SQLBindParameter(ParameterNumber, InputOutputType, ValueType, ParameterType, ColumnSize,
                                             DecimalDigits, ParameterValuePtr, BufferLength, StrLen_or_IndPtr);
    });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLCloseCursor",
                           [](Statement& io_statement) { return io_statement.SQLCloseCursor(); });
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT StatementHandle,
                                   SQLUSMALLINT FetchOrientation,
                                   SQLLEN FetchOffset,
                                   SQLULEN* RowCountPtr,
                                   SQLUSMALLINT* RowStatusArray)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLExtendedFetch", [&](Statement& io_statement) {
        return io_statement.SQLExtendedFetch(FetchOrientation, FetchOffset, RowCountPtr, RowStatusArray);
    });
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC ConnectionHandle,
                                     SQLINTEGER Attribute,
                                     SQLPOINTER ValuePtr,
                                     SQLINTEGER BufferLength,
                                     SQLINTEGER* StringLengthPtr)
{
    // The wide entry point calls the connection's SQLGetConnectAttr method, which receives the
    // buffer and length exactly as the application passed them.
    return EntryFrame::Run(EntryFrame::CONNECTION, ConnectionHandle, "SQLGetConnectAttrW", [&](Connection& io_connection) {
        return io_connection.SQLGetConnectAttr(Attribute, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT StatementHandle,
                                    SQLWCHAR* CursorName,
                                    SQLSMALLINT BufferLength,
                                    SQLSMALLINT* NameLengthPtr)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLGetCursorNameW", [&](Statement& io_statement) {
        return io_statement.SQLGetCursorNameW(CursorName, BufferLength, NameLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC DescriptorHandle,
                                   SQLSMALLINT RecNumber,
                                   SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER ValuePtr,
                                   SQLINTEGER BufferLength,
                                   SQLINTEGER* StringLengthPtr)
{
    // DESCRIPTOR counts an implicit descriptor's call on its owning statement and refuses it while
    // a pending call of that statement holds the descriptor.
    return EntryFrame::Run(EntryFrame::DESCRIPTOR, DescriptorHandle, "SQLGetDescFieldW", [&](Descriptor& io_descriptor) {
        return io_descriptor.SQLGetDescFieldW(RecNumber, FieldIdentifier, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC DescriptorHandle,
                                 SQLSMALLINT RecNumber,
                                 SQLWCHAR* Name,
                                 SQLSMALLINT BufferLength,
                                 SQLSMALLINT* StringLengthPtr,
                                 SQLSMALLINT* TypePtr,
                                 SQLSMALLINT* SubTypePtr,
                                 SQLLEN* LengthPtr,
                                 SQLSMALLINT* PrecisionPtr,
                                 SQLSMALLINT* ScalePtr,
                                 SQLSMALLINT* NullablePtr)
{
    return EntryFrame::Run(EntryFrame::DESCRIPTOR, DescriptorHandle, "SQLGetDescRecW", [&](Descriptor& io_descriptor) {
        return io_descriptor.SQLGetDescRecW(RecNumber, Name, BufferLength, StringLengthPtr, TypePtr, SubTypePtr,
                                            LengthPtr, PrecisionPtr, ScalePtr, NullablePtr);
    });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle,
                                SQLINTEGER Attribute,
                                SQLPOINTER ValuePtr,
                                SQLINTEGER BufferLength,
                                SQLINTEGER* StringLengthPtr)
{
    // ENVIRONMENT is marked to pass pending calls and not to be counted, so only the lookup and
    // the exception handling of the frame apply here.
    return EntryFrame::Run(EntryFrame::ENVIRONMENT, EnvironmentHandle, "SQLGetEnvAttr", [&](Environment& io_environment) {
        return io_environment.SQLGetEnvAttr(Attribute, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId, SQLUSMALLINT* SupportedPtr)
{
    // SQLGetFunctions is answered by the connection itself, and like other connection calls it is
    // refused while an asynchronous call there is pending.
    return EntryFrame::Run(EntryFrame::CONNECTION, ConnectionHandle, "SQLGetFunctions", [&](Connection& io_connection) {
        return io_connection.SQLGetFunctions(FunctionId, SupportedPtr);
    });
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC ConnectionHandle,
                              SQLUSMALLINT InfoType,
                              SQLPOINTER InfoValuePtr,
                              SQLSMALLINT BufferLength,
                              SQLSMALLINT* StringLengthPtr)
{
    return EntryFrame::Run(EntryFrame::CONNECTION, ConnectionHandle, "SQLGetInfoW", [&](Connection& io_connection) {
        return io_connection.SQLGetInfoW(InfoType, InfoValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT StatementHandle,
                                  SQLINTEGER Attribute,
                                  SQLPOINTER ValuePtr,
                                  SQLINTEGER BufferLength,
                                  SQLINTEGER* StringLengthPtr)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLGetStmtAttrW", [&](Statement& io_statement) {
        return io_statement.SQLGetStmtAttrW(Attribute, ValuePtr, BufferLength, StringLengthPtr);
    });
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC ConnectionHandle,
                                SQLWCHAR* InStatementText,
                                SQLINTEGER TextLength1,
                                SQLWCHAR* OutStatementText,
                                SQLINTEGER BufferLength,
                                SQLINTEGER* TextLength2Ptr)
{
    return EntryFrame::Run(EntryFrame::CONNECTION, ConnectionHandle, "SQLNativeSqlW", [&](Connection& io_connection) {
        return io_connection.SQLNativeSqlW(InStatementText, TextLength1, OutStatementText, BufferLength, TextLength2Ptr);
    });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCountPtr)
{
    // The row count pointer goes to the statement untouched; a null pointer is left for the
    // statement method to handle.
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLRowCount",
                           [&](Statement& io_statement) { return io_statement.SQLRowCount(RowCountPtr); });
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName, SQLSMALLINT NameLength)
{
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLSetCursorNameW", [&](Statement& io_statement) {
        return io_statement.SQLSetCursorNameW(CursorName, NameLength);
    });
}

SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle,
                                   SQLSMALLINT RecNumber,
                                   SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER ValuePtr,
                                   SQLINTEGER BufferLength)
{
    return EntryFrame::Run(EntryFrame::DESCRIPTOR, DescriptorHandle, "SQLSetDescFieldW", [&](Descriptor& io_descriptor) {
        return io_descriptor.SQLSetDescFieldW(RecNumber, FieldIdentifier, ValuePtr, BufferLength);
    });
}

SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle,
                                SQLSMALLINT RecNumber,
                                SQLSMALLINT Type,
                                SQLSMALLINT SubType,
                                SQLLEN Length,
                                SQLSMALLINT Precision,
                                SQLSMALLINT Scale,
                                SQLPOINTER DataPtr,
                                SQLLEN* StringLengthPtr,
                                SQLLEN* IndicatorPtr)
{
    // All nine record values go to the descriptor in one call, so the pending-call check covers
    // the whole record at once.
    return EntryFrame::Run(EntryFrame::DESCRIPTOR, DescriptorHandle, "SQLSetDescRec", [&](Descriptor& io_descriptor) {
        return io_descriptor.SQLSetDescRec(RecNumber, Type, SubType, Length, Precision, Scale, DataPtr, StringLengthPtr,
                                           IndicatorPtr);
    });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle,
                                SQLINTEGER Attribute,
                                SQLPOINTER ValuePtr,
                                SQLINTEGER StringLength)
{
    // Setting an environment attribute uses the same kind as reading one: never refused and never
    // counted.
    return EntryFrame::Run(EntryFrame::ENVIRONMENT, EnvironmentHandle, "SQLSetEnvAttr", [&](Environment& io_environment) {
        return io_environment.SQLSetEnvAttr(Attribute, ValuePtr, StringLength);
    });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT StatementHandle,
                                  SQLINTEGER Attribute,
                                  SQLPOINTER ValuePtr,
                                  SQLINTEGER StringLength)
{
    // Thrown exceptions become "GenErr" on the statement; errors the method raises itself are
    // posted by the method.
    return EntryFrame::Run(EntryFrame::STATEMENT, StatementHandle, "SQLSetStmtAttrW", [&](Statement& io_statement) {
        return io_statement.SQLSetStmtAttrW(Attribute, ValuePtr, StringLength);
    });
}
