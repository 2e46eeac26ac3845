#pragma once

// Test helper: what one step of a call sequence works with: the choices, the handles and what is
// known of them, buffers, and the check of every call's outcome against what ODBC allows for it.
// A check that fails throws SequenceFailure, which ends the sequence.

#include "Sequence/OdbcFunctions.h"
#include "Sequence/SequenceInput.h"
#include "Sequence/SequencePool.h"
#include "Sequence/SequenceStore.h"

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Pelta {
namespace Test {

struct SequenceFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// How the sequence knows a handle it passes.
enum class Validity
{
    VALID,   ///< a handle of this type that the sequence has not freed
    INVALID, ///< freed, of another type, or null: the call finds no handle
    UNSURE   ///< another thread may have freed it
};

/// A handle as a call passes it.
struct HandleArg
{
    SQLSMALLINT type = 0;
    SQLHANDLE value = SQL_NULL_HANDLE;
    Validity validity = Validity::INVALID;
    /// The statement slot of a statement or of an implicit descriptor; -1 otherwise.
    int statement = -1;
    std::string name;
    /// An implicit descriptor's kind: 0 APD, 1 ARD, 2 IPD, 3 IRD; -1 otherwise.
    int implicitKind = -1;
};

/// A constant with its name, for choices and traces.
struct Named
{
    int64_t value;
    const char* name;
};

/// One diagnostic record as SQLGetDiagRecW and SQLGetDiagField read it; the row and column only
/// of a statement's records.
struct DiagRecord
{
    std::string state;
    SQLINTEGER native = 0;
    std::string message;
    SQLLEN row = 0;
    SQLINTEGER column = 0;

    bool operator==(const DiagRecord& in_other) const
    {
        return state == in_other.state && native == in_other.native && message == in_other.message
               && row == in_other.row && column == in_other.column;
    }
};

using DiagRecords = std::vector<DiagRecord>;

class SequenceCall
{
public:
    SequenceCall(SequenceInput& io_input,
                 SequencePool& io_pool,
                 const OdbcFunctions& in_odbc,
                 const SequenceStore& in_store,
                 bool in_isShared,
                 std::vector<std::string>& io_trace);

    SequenceInput& in;
    SequencePool& pool;
    const OdbcFunctions& odbc;
    const SequenceStore& store;
    /// Whether other threads call on the same handles.
    const bool isShared;
    /// Whether each call is printed as it is made.
    bool isEchoed = false;
    /// A connection call this thread started and left running, when threads share the handles
    /// (one thread keeps a connection's on its slot): the thread collects it itself.
    std::optional<PendingCall> ownConnectionCall;

    /// Whether in_descriptor may become in_statement's application descriptor: always in one
    /// thread; threads sharing handles never give a statement another statement's explicit
    /// descriptor, whose buffers two statements' calls would then write and read at once (the
    /// application's race, not the driver's).
    bool MayShareRowDescriptor(const HandleArg& in_statement, const HandleArg& in_descriptor) const;

    // Handles: mostly a live one of the kind, sometimes a freed one, one of another kind or null.
    HandleArg Environment();
    /// C, or for threads sharing the handles now and then C2.
    HandleArg Connection();
    /// The connection in_index (0: C, 1: C2) as it is.
    HandleArg ConnectionAt(int in_index) const;
    /// The statement slots the sequence uses: C's, and C2's too when threads share the handles.
    int StatementSlots() const { return isShared ? SequencePool::ALL_STATEMENTS : SequencePool::STATEMENTS; }
    HandleArg Statement();
    HandleArg Descriptor();
    /// A statement slot and its handle as it is now.
    HandleArg StatementOf(int in_slot);
    /// One of the statements other than in_statement's, mostly allocated again when freed; the
    /// statement of the steps before stays.
    HandleArg OtherStatement(const HandleArg& in_statement);
    /// Whether an explicit descriptor slot holds no handle now.
    bool IsFreedDescriptor(int in_slot);
    /// Whether a freed statement slot is worth allocating into when next used: when its
    /// connection is connected, and always for threads sharing the handles, one of which may be
    /// connecting it (an allocation beside a connect is what they are to meet).
    bool MayAllocateInto(int in_slot) const
    {
        return isShared || pool.connections[SequencePool::ConnectionOf(in_slot)].isConnected;
    }
    /// A handle whose validity is unsure when other threads share it.
    Validity Live() const { return isShared ? Validity::UNSURE : Validity::VALID; }

    /// One of in_table's entries.
    template <class Entry, size_t N>
    const Entry& Pick(const Entry (&in_table)[N])
    {
        return in_table[in.Below(N)];
    }

    /// A buffer of in_size bytes that lives until the sequence ends.
    void* Buffer(size_t in_size, const std::string& in_label, uint8_t in_fill = 0xCD);
    /// A bound buffer: every row of the widest element, filled with values the driver may read.
    void* BoundBuffer(const std::string& in_label);
    /// An array of length and indicator values, one per row, for column-wise and row-wise binding.
    SQLLEN* IndicatorBuffer(const std::string& in_label);
    /// A statement text of the store (its number in out_text), or one it refuses (-1).
    std::string Text(int& out_text);

    /// Traces the call and checks its outcome against what ODBC allows for in_function on
    /// in_handle, and against in_expected when given; returns in_code. A call on a connection
    /// whose asynchronous call is pending must be refused (HY010) unless it is that call, a
    /// cancel or a diagnostic function, and the collection of a pending call must have the
    /// outcome the call was started with. In one thread it also checks that the handle's
    /// records after the call are the call's own, none left of an earlier call.
    SQLRETURN Done(const char* in_function,
                   const HandleArg& in_handle,
                   const std::string& in_arguments,
                   SQLRETURN in_code,
                   const Expected* in_expected = nullptr);

    /// Whether a record the last Done read has the state in_odbc3State (by its ODBC 2 name for
    /// an ODBC 2 application). A refusal's record may follow the records of the call it met.
    bool IsState(const char* in_odbc3State) const;

    /// Adds a line to the trace.
    void Note(const std::string& in_line);

    /// Ends the sequence with a failure.
    [[noreturn]] void Fail(const std::string& in_what);

    /// Makes the model of a statement unknown, or of every statement (-1).
    void Forget(int in_slot);

    /// The pending call of the statement or connection in_handle when the sequence alone calls on
    /// it, pending or not; null for threads sharing the handles and for any other handle.
    std::optional<PendingCall>* PendingOf(const HandleArg& in_handle);

    /// The index of the connection in_handle names (0: C, 1: C2), or -1.
    int ConnectionIndex(const HandleArg& in_handle) const;

    /// Whether one of the statements of the connection in_index has an asynchronous call not yet
    /// collected, as the sequence alone knows it.
    bool HasPendingStatement(int in_index) const;

    /// Whether in_family on in_handle must be refused beside a statement's asynchronous call not
    /// yet collected: SQLEndTran of its connection or environment, SQLSetConnectAttr of its
    /// connection (its transaction and attributes are the pending call's), and the descriptor
    /// functions on its implicit descriptors.
    bool IsHeldByPendingStatement(const std::string& in_family, const HandleArg& in_handle) const;

    /// Drops what the checks kept of a handle's records: a new handle may take a freed one's value.
    void ForgetRecords(SQLHANDLE in_handle) { m_records.erase(in_handle); }

    /// Records that a statement's call is pending, or ends its pending call when in_code says so.
    void Settle(const HandleArg& in_handle,
                SQLRETURN in_code,
                const char* in_function,
                std::function<SQLRETURN()> in_repeat,
                std::function<void(SQLRETURN)> in_settle);

    /// The model of a statement the sequence alone calls on, or null.
    StatementModel* Model(const HandleArg& in_handle);

    /// The expectation for a call of in_function on the statement in its known state: a
    /// refusal or the end of the results; null when the state allows it or is not known.
    const Expected* ExpectedFor(const HandleArg& in_handle, const char* in_function);

private:
    /// What the checks keep of one handle's records, in one thread.
    struct HandleRecords
    {
        /// The records after the handle's last call but the diagnostic functions, and its code.
        DiagRecords records;
        SQLRETURN code = SQL_SUCCESS;
        /// The records and code of the call before the pending call began.
        DiagRecords beforePending;
        SQLRETURN beforePendingCode = SQL_SUCCESS;
        /// The records of each call refused beside the pending call.
        std::vector<DiagRecords> refusals;
    };

    HandleArg StaleOrWrong(SQLSMALLINT in_type);
    /// Reads the handle's records into m_read (m_states for their states): in full when
    /// in_isWhole, else the states alone.
    SQLRETURN ReadRecords(const HandleArg& in_handle, bool in_isWhole);
    /// The checks that a call's records are its own (see Done).
    void CheckRecords(const std::string& in_family,
                      const HandleArg& in_handle,
                      SQLRETURN in_code,
                      const Expected* in_expected,
                      const std::optional<PendingCall>* in_pending,
                      bool in_isBeside);
    /// The checks of a pending call's collection: its records hold none of the refusals posted
    /// beside it and none of the call before it, and each refusal held nothing but its own
    /// HY010 and the records of the pending call.
    void CheckCollected(const std::string& in_family, const PendingCall& in_pending, const HandleRecords& in_kept);

    std::vector<std::string>& m_trace;
    std::vector<std::string> m_states;
    /// The records the last Done read in full.
    DiagRecords m_read;
    /// Each handle's records as the checks keep them, by handle value.
    std::map<SQLHANDLE, HandleRecords> m_records;
    /// The statement slot the latest steps worked on.
    int m_currentStatement = 0;
    Expected m_expected{};
};

/// A SQLRETURN by name.
std::string CodeName(SQLRETURN in_code);

/// An ODBC function's name without the W of its wide form.
std::string FunctionFamily(const char* in_function);

/// Whether in_function polls and collects the asynchronous call in_pendingFunction started: a
/// function of the same family, of the very same form where the call copies texts into the
/// collecting call's buffers.
bool CollectsPendingCall(const char* in_function, const std::string& in_pendingFunction);

} // namespace Test
} // namespace Pelta
