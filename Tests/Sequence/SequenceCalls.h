#pragma once

// Test helper: the calls a sequence is made of, each a function that chooses its arguments,
// makes the call (or the few calls of one step) and checks the outcome; and the pieces they
// share. SequenceCatalogue lists them with their weights.

#include "Sequence/SequenceCall.h"

#include <functional>
#include <optional>
#include <string>

namespace Pelta {
namespace Test {

/// A text argument as the application passes it: its buffer in the arena, holding exactly the
/// text (and a terminator only when the length is SQL_NTS), and the length it declares.
struct TextArg
{
    void* data = nullptr;
    SQLINTEGER length = SQL_NTS;
    /// The text the driver reads.
    std::string text;
    /// Whether the length is one the driver must take (SQL_NTS or within the text).
    bool isValid = true;
    /// The argument as the trace shows it.
    std::string shown;
};

/// in_text as an ANSI or wide argument; mostly with SQL_NTS or its length, sometimes cut
/// short, empty, null or with a negative length.
TextArg MakeText(SequenceCall& io_call, const std::string& in_text, bool in_isWide);

/// A fixed-size output of in_size bytes, or null once in in_nullOneIn times (0: never).
void* Output(SequenceCall& io_call, size_t in_size, const char* in_label, uint32_t in_nullOneIn = 8);

/// The bytes a value of C type in_cType takes, or 0 for the types whose length the buffer
/// length gives.
size_t FixedSizeOf(SQLSMALLINT in_cType);

/// A C type, mostly a valid one.
const Named& PickCType(SequenceCall& io_call);
/// An SQL type, mostly a valid one.
const Named& PickSqlType(SequenceCall& io_call);
/// A declared buffer length: small, often too short, sometimes 0 or negative, at most ELEMENT.
SQLLEN PickBufferLength(SequenceCall& io_call);
/// A column or parameter number: mostly 1 to 3, sometimes 0 or beyond.
SQLUSMALLINT PickNumber(SequenceCall& io_call);

std::string Show(const void* in_pointer, const char* in_what);
std::string Hex(int64_t in_value);

// Changes of the model that the statement's own calls make.

/// An execution of the store's text in_text (-1: not one) ended with in_code.
void AfterExecution(SequenceCall& io_call, int in_slot, SQLRETURN in_code, int in_text);
/// A cursor or result was closed by a call that returned in_code.
void AfterClose(SequenceCall& io_call, int in_slot, SQLRETURN in_code);
/// A call that ended with in_code left the state as it is unless it was not refused.
void UnknownUnlessRefused(SequenceCall& io_call, int in_slot, SQLRETURN in_code);

// The calls, by family.
void Prepare(SequenceCall& io_call);
void Execute(SequenceCall& io_call);
void ExecDirect(SequenceCall& io_call);
/// SQLExecDirect on in_statement of one of the store's texts, or of its queries when in_isQuery.
void ExecDirectOn(SequenceCall& io_call, const HandleArg& in_statement, bool in_isQuery);
void Catalog(SequenceCall& io_call);
void MoreResults(SequenceCall& io_call);
void Cancel(SequenceCall& io_call);
void ParamData(SequenceCall& io_call);
void PutData(SequenceCall& io_call);
void Poll(SequenceCall& io_call);

void Fetch(SequenceCall& io_call);
/// SQLFetch on in_statement.
void FetchOn(SequenceCall& io_call, const HandleArg& in_statement);
void FetchScroll(SequenceCall& io_call);
void GetData(SequenceCall& io_call);
void NumResultCols(SequenceCall& io_call);
void DescribeCol(SequenceCall& io_call);
void ColAttribute(SequenceCall& io_call);
void RowCount(SequenceCall& io_call);
void NumParams(SequenceCall& io_call);
void DescribeParam(SequenceCall& io_call);

void BindCol(SequenceCall& io_call);
void BindParameter(SequenceCall& io_call);
void FreeStmt(SequenceCall& io_call);
/// SQLFreeStmt of in_statement with in_option.
void FreeStmtOn(SequenceCall& io_call, const HandleArg& in_statement, const Named& in_option);
void CloseCursor(SequenceCall& io_call);
/// SQLFreeStmt(SQL_CLOSE), SQLExecDirect of a query and SQLFetch on one statement.
void QueryAndFetch(SequenceCall& io_call);
void QueryAndFetchOn(SequenceCall& io_call, const HandleArg& in_statement);
/// QueryAndFetch on another statement, then SQLFetch on the statement of the steps before.
void DetailQuery(SequenceCall& io_call);

void SetStmtAttr(SequenceCall& io_call);
void SwitchDescriptor(SequenceCall& io_call);
void GetStmtAttr(SequenceCall& io_call);
void SetConnectAttr(SequenceCall& io_call);
void GetConnectAttr(SequenceCall& io_call);
void CursorName(SequenceCall& io_call);
void GetInfo(SequenceCall& io_call);
void NativeSql(SequenceCall& io_call);
void EndTran(SequenceCall& io_call);
void EnvAttr(SequenceCall& io_call);

void GetDescField(SequenceCall& io_call);
void SetDescField(SequenceCall& io_call);
void GetDescRec(SequenceCall& io_call);
void SetDescRec(SequenceCall& io_call);
void CopyDesc(SequenceCall& io_call);

void AllocStatement(SequenceCall& io_call);
void FreeStatement(SequenceCall& io_call);
void AllocDescriptor(SequenceCall& io_call);
void FreeDescriptor(SequenceCall& io_call);
void Reconnect(SequenceCall& io_call);
void GetDiagRec(SequenceCall& io_call);
void GetDiagField(SequenceCall& io_call);

/// SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE on or off on a connection.
void SwitchAsyncFunctions(SequenceCall& io_call);
/// A connection call started asynchronously (or one already pending met), and beside it an
/// allocation of a statement and of a descriptor on the connection and the connection's free,
/// each refused; then mostly the pending call collected.
void BesidePendingConnectionCall(SequenceCall& io_call);

// Connection calls that run asynchronously when the connection's asynchronous functions are on.

/// Runs in_call, a connection function that runs asynchronously when SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE
/// is on (SQLDriverConnect, SQLConnect, SQLBrowseConnect, SQLDisconnect, SQLEndTran), and checks it.
/// Still executing, it is polled until it ends when in_isAwaited; else it is left pending, on the
/// connection's slot in one thread (any step may meet it, and one collects it) or as the thread's
/// own call when threads share the handles (the thread collects it: CollectConnectionCall). The
/// pending call keeps in_settle for its outcome and in_outcome as the outcome its collection must
/// have. A call that meets a pending call of another function is refused and settles nothing; one
/// of the same function polls it, and settles it when it collects it. Returns the outcome, or
/// SQL_STILL_EXECUTING while the call is left pending.
SQLRETURN RunConnectionCall(SequenceCall& io_call,
                            const HandleArg& in_connection,
                            const char* in_function,
                            const std::string& in_arguments,
                            std::function<SQLRETURN()> in_call,
                            std::function<void(SQLRETURN)> in_settle,
                            bool in_isAwaited,
                            std::optional<Expected> in_outcome = std::nullopt);
/// Polls io_pending, a pending call of in_connection, until it ends, checks and settles it.
SQLRETURN CollectConnectionCall(SequenceCall& io_call, const HandleArg& in_connection, std::optional<PendingCall>& io_pending);
/// Where a connection call that in_connection leaves running is kept: the connection's slot in one
/// thread, the thread's own when threads share the handles; null for a handle the sequence does not
/// know.
std::optional<PendingCall>* PendingConnectionCall(SequenceCall& io_call, const HandleArg& in_connection);
/// Sets SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE on in_connection: refused (HY092) before ODBC 3.80.
SQLRETURN SetAsyncFunctions(SequenceCall& io_call, const HandleArg& in_connection, bool in_isOn);
/// SQLDisconnect of the connection in_index, as RunConnectionCall runs it; one that goes ahead frees
/// the connection's statements. A statement's asynchronous call not yet collected refuses it (HY010).
SQLRETURN DisconnectCall(SequenceCall& io_call, int in_index, bool in_isAwaited);

// Steps of the sequence's start and end.

/// Allocates a statement into in_slot and reads its implicit descriptors.
void AllocateStatementInto(SequenceCall& io_call, int in_slot);
/// Allocates an explicit descriptor of in_connection into in_slot.
void AllocateDescriptorInto(SequenceCall& io_call, int in_slot, const HandleArg& in_connection);
/// Mostly nothing; else makes D0 the application descriptor of both S0 and S1 as an
/// application sets its statements up before it works with them: their row descriptor, their
/// parameter descriptor, or S0's rows and S1's parameters.
void ShareDescriptorAtStart(SequenceCall& io_call);
/// Connects the pool's connection in_index (0: C, 1: C2) with the store's connection string,
/// given as it is when in_isPlain, else as MakeText chooses; out_isWhole, when given, tells
/// whether the string passed is the whole one. A connected connection's connect fails (08002, its
/// one record). The connect runs as RunConnectionCall runs it, with in_settle after the connection
/// is known connected.
SQLRETURN Connect(SequenceCall& io_call,
                  int in_index,
                  bool in_isWide,
                  bool in_isPlain,
                  bool* out_isWhole = nullptr,
                  std::function<void(SQLRETURN)> in_settle = nullptr,
                  bool in_isAwaited = true);

} // namespace Test
} // namespace Pelta
