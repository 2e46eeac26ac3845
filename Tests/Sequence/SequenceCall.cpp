// What a step works with: the handles it passes, the buffers it hands out, what the sequence
// knows of each statement and which calls it leaves out while known faults wait for their mends.

#include "Sequence/SequenceCall.h"

#include "Sequence/SequenceCalls.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Pelta {
namespace Test {

HandleArg SequenceCall::Environment()
{
    return in.OneIn(40) ? StaleOrWrong(SQL_HANDLE_ENV)
                        : HandleArg{SQL_HANDLE_ENV, pool.environment, Validity::VALID, -1, "E"};
}

HandleArg SequenceCall::Connection()
{
    if (in.OneIn(40))
    {
        return StaleOrWrong(SQL_HANDLE_DBC);
    }
    return ConnectionAt(isShared && in.OneIn(3) ? 1 : 0);
}

HandleArg SequenceCall::ConnectionAt(int in_index) const
{
    return HandleArg{SQL_HANDLE_DBC, pool.connections[in_index].handle, Validity::VALID, -1, in_index == 0 ? "C" : "C2"};
}

HandleArg SequenceCall::StatementOf(int in_slot)
{
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    const SQLHANDLE handle = pool.statements[in_slot].handle;
    HandleArg arg{SQL_HANDLE_STMT, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(), in_slot,
                  "S" + std::to_string(in_slot)};
    if (handle == SQL_NULL_HANDLE)
    {
        arg.statement = -1;
        arg.name += "(freed: null)";
    }
    return arg;
}

HandleArg SequenceCall::Statement()
{
    if (in.OneIn(30))
    {
        return StaleOrWrong(SQL_HANDLE_STMT);
    }
    // Mostly the statement of the steps before, as an application works on one statement for a
    // while; otherwise the one named, which becomes it.
    const uint32_t choice = in.Below(5 + StatementSlots());
    const int slot = choice < 5 ? m_currentStatement : static_cast<int>(choice - 5);
    m_currentStatement = slot;
    // A freed statement is passed now and then; mostly it is allocated again first, as an
    // application allocates a statement when it needs one.
    if (StatementOf(slot).value == SQL_NULL_HANDLE && MayAllocateInto(slot) && !in.OneIn(8))
    {
        AllocateStatementInto(*this, slot);
    }
    return StatementOf(slot);
}

HandleArg SequenceCall::OtherStatement(const HandleArg& in_statement)
{
    const int from = in_statement.statement >= 0 ? in_statement.statement : m_currentStatement;
    const int slots = StatementSlots();
    const int slot = (from + 1 + static_cast<int>(in.Below(static_cast<uint32_t>(slots - 1)))) % slots;
    if (StatementOf(slot).value == SQL_NULL_HANDLE && MayAllocateInto(slot) && !in.OneIn(8))
    {
        AllocateStatementInto(*this, slot);
    }
    return StatementOf(slot);
}

bool SequenceCall::IsFreedDescriptor(int in_slot)
{
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    return pool.descriptors[in_slot] == SQL_NULL_HANDLE;
}

HandleArg SequenceCall::Descriptor()
{
    if (in.OneIn(30))
    {
        return StaleOrWrong(SQL_HANDLE_DESC);
    }
    static const char* const IMPLICIT_NAMES[] = {"APD", "ARD", "IPD", "IRD"};
    // Mostly one of the current statement's, or an explicit one (D0 more often than D1), else any.
    const uint32_t pick = in.Below(8 + 4 * static_cast<uint32_t>(StatementSlots()));
    uint32_t choice = pick < 4   ? SequencePool::DESCRIPTORS + 4 * m_currentStatement + pick
                      : pick < 7 ? 0
                      : pick < 8 ? 1
                                 : SequencePool::DESCRIPTORS + (pick - 8);
    if (choice < SequencePool::DESCRIPTORS && IsFreedDescriptor(static_cast<int>(choice)) && !in.OneIn(4))
    {
        // An explicit descriptor not allocated: mostly it is allocated first.
        AllocateDescriptorInto(*this, static_cast<int>(choice), ConnectionAt(0));
    }
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    if (choice >= SequencePool::DESCRIPTORS && pool.statements[(choice - SequencePool::DESCRIPTORS) / 4].handle == SQL_NULL_HANDLE
        && !in.OneIn(8))
    {
        for (int slot = 0; slot < StatementSlots(); ++slot)
        {
            if (pool.statements[slot].handle != SQL_NULL_HANDLE)
            {
                choice = SequencePool::DESCRIPTORS + 4 * slot + (choice - SequencePool::DESCRIPTORS) % 4;
                break;
            }
        }
    }
    if (choice < SequencePool::DESCRIPTORS)
    {
        const SQLHANDLE handle = pool.descriptors[choice];
        return HandleArg{SQL_HANDLE_DESC, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(), -1,
                         "D" + std::to_string(choice) + (handle == SQL_NULL_HANDLE ? "(freed: null)" : "")};
    }
    const int slot = static_cast<int>((choice - SequencePool::DESCRIPTORS) / 4);
    const int kind = static_cast<int>((choice - SequencePool::DESCRIPTORS) % 4);
    const StatementSlot& statement = pool.statements[slot];
    const SQLHANDLE handle = statement.handle == SQL_NULL_HANDLE ? SQL_NULL_HANDLE : statement.implicit[kind];
    return HandleArg{SQL_HANDLE_DESC, handle, handle == SQL_NULL_HANDLE ? Validity::INVALID : Live(),
                     handle == SQL_NULL_HANDLE ? -1 : slot,
                     "S" + std::to_string(slot) + "." + IMPLICIT_NAMES[kind] + (handle == SQL_NULL_HANDLE ? "(freed: null)" : ""),
                     handle == SQL_NULL_HANDLE ? -1 : kind};
}

HandleArg SequenceCall::StaleOrWrong(SQLSMALLINT in_type)
{
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    const uint32_t choice = in.Below(3);
    if (choice == 0 && !pool.stale.empty())
    {
        const SequencePool::Stale& stale = pool.stale[in.Below(static_cast<uint32_t>(pool.stale.size()))];
        return HandleArg{in_type, stale.handle, Validity::INVALID, -1, "freed " + stale.name};
    }
    if (choice == 1)
    {
        // A live handle of another type.
        switch (in_type)
        {
        case SQL_HANDLE_ENV: return HandleArg{in_type, pool.connections[0].handle, Validity::INVALID, -1, "C as environment"};
        case SQL_HANDLE_DBC:
        {
            const HandleArg statement = StatementOf(0);
            return HandleArg{in_type, statement.value, Validity::INVALID, -1, statement.name + " as connection"};
        }
        case SQL_HANDLE_STMT:
        {
            const SQLHANDLE handle = pool.statements[0].handle != SQL_NULL_HANDLE ? pool.statements[0].implicit[1]
                                                                                   : pool.connections[0].handle;
            return HandleArg{in_type, handle, Validity::INVALID, -1, "S0.ARD or C as statement"};
        }
        default:
        {
            const HandleArg statement = StatementOf(1);
            return HandleArg{in_type, statement.value, Validity::INVALID, -1, statement.name + " as descriptor"};
        }
        }
    }
    return HandleArg{in_type, SQL_NULL_HANDLE, Validity::INVALID, -1, "null"};
}

void* SequenceCall::Buffer(size_t in_size, const std::string& in_label, uint8_t in_fill)
{
    return pool.arena.Make(in_size, in_fill, in_label);
}

void* SequenceCall::BoundBuffer(const std::string& in_label)
{
    // Text of one to three characters ending in a terminator wherever an element begins, in
    // narrow and wide form alike; every other type reads these bytes as some value of its own.
    // A long zero tail ends any text the driver may meet there and holds any length it may
    // take from a length array: a buffer bound for rows and then for parameters (through a
    // copied or shared descriptor) has the fetched values and their lengths.
    const size_t size = SequencePool::ROWS * SequencePool::ELEMENT;
    auto* bytes = static_cast<uint8_t*>(pool.arena.Make(size, 0, in_label, store.longestValue + 8));
    const uint32_t pattern = in.Below(3);
    for (size_t i = 0; i < size; ++i)
    {
        static const uint8_t TEXT[] = {'a', 0, 'b', 0, 0, 0};
        bytes[i] = pattern == 0 ? 0 : pattern == 1 ? TEXT[i % 6] : static_cast<uint8_t>(in.Below(256) % 3 == 0 ? 0 : 'x');
    }
    return bytes;
}

SQLLEN* SequenceCall::IndicatorBuffer(const std::string& in_label)
{
    static const SQLLEN VALUES[] = {SQL_NTS, 0, 1, 3, 8, 40, SQL_NULL_DATA, SQL_DATA_AT_EXEC, SQL_LEN_DATA_AT_EXEC(5),
                                    SQL_DEFAULT_PARAM, -7};
    const size_t size = SequencePool::ROWS * SequencePool::ELEMENT;
    auto* lengths = static_cast<SQLLEN*>(Buffer(size, in_label, 0));
    const SQLLEN common = VALUES[in.Below(std::size(VALUES))];
    for (size_t i = 0; i < size / sizeof(SQLLEN); ++i)
    {
        lengths[i] = in.OneIn(4) ? VALUES[in.Below(std::size(VALUES))] : common;
    }
    return lengths;
}

std::string SequenceCall::Text(int& out_text)
{
    if (in.OneIn(12))
    {
        out_text = -1;
        std::string text;
        const uint32_t length = in.Below(6);
        for (uint32_t i = 0; i < length; ++i)
        {
            text += static_cast<char>(' ' + in.Below(95));
        }
        return text;
    }
    out_text = static_cast<int>(in.Below(static_cast<uint32_t>(store.statements.size())));
    return store.statements[out_text].text;
}

void SequenceCall::Note(const std::string& in_line)
{
    m_trace.push_back(in_line);
    if (isEchoed)
    {
        std::fprintf(stderr, "  %zu %s\n", m_trace.size(), in_line.c_str());
    }
}

void SequenceCall::Fail(const std::string& in_what)
{
    throw SequenceFailure(in_what);
}

bool SequenceCall::MayShareRowDescriptor(const HandleArg& in_statement, const HandleArg& in_descriptor) const
{
    if (!isShared || in_statement.statement < 0)
    {
        return true;
    }
    // Each explicit descriptor serves one statement only: D0 S0, D1 S1.
    std::lock_guard<std::recursive_mutex> lock(pool.lock);
    for (int slot = 0; slot < SequencePool::DESCRIPTORS; ++slot)
    {
        if (in_descriptor.value != SQL_NULL_HANDLE && in_descriptor.value == pool.descriptors[slot])
        {
            return slot == in_statement.statement;
        }
    }
    return true;
}

void SequenceCall::Forget(int in_slot)
{
    if (isShared)
    {
        // Threads sharing the handles keep no model.
        return;
    }
    for (int slot = 0; slot < SequencePool::STATEMENTS; ++slot)
    {
        if (in_slot == -1 || slot == in_slot)
        {
            pool.statements[slot].model = StatementModel{Phase::UNKNOWN, -1, -1, {}};
        }
    }
}

StatementModel* SequenceCall::Model(const HandleArg& in_handle)
{
    if (isShared || in_handle.validity != Validity::VALID || in_handle.statement < 0 || in_handle.type != SQL_HANDLE_STMT)
    {
        return nullptr;
    }
    // A transaction's end running asynchronously closes the cursors whenever it gets there: the
    // statements' states are known again once it is collected (and forgotten then).
    const std::optional<PendingCall>& connectionCall = pool.connections[SequencePool::ConnectionOf(in_handle.statement)].pending;
    if (connectionCall && FunctionFamily(connectionCall->function.c_str()) == "SQLEndTran")
    {
        return nullptr;
    }
    return &pool.statements[in_handle.statement].model;
}

void SequenceCall::Settle(const HandleArg& in_handle,
                          SQLRETURN in_code,
                          const char* in_function,
                          std::function<SQLRETURN()> in_repeat,
                          std::function<void(SQLRETURN)> in_settle)
{
    if (isShared && in_code == SQL_STILL_EXECUTING)
    {
        // Threads collect their own asynchronous calls at once, while the others go on.
        SQLRETURN code = in_code;
        for (int poll = 0; code == SQL_STILL_EXECUTING && poll < 20000; ++poll)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            code = in_repeat();
        }
        Done(in_function, in_handle, in_handle.name + " again", code);
        return;
    }
    if (isShared || in_handle.statement < 0 || in_handle.validity != Validity::VALID || in_handle.type != SQL_HANDLE_STMT)
    {
        return;
    }
    std::optional<PendingCall>& pending = pool.statements[in_handle.statement].pending;
    if (in_code == SQL_STILL_EXECUTING)
    {
        if (!pending)
        {
            pending = PendingCall{in_function, std::move(in_repeat), std::move(in_settle), std::nullopt, false};
        }
        return;
    }
    if (pending && CollectsPendingCall(in_function, pending->function))
    {
        // The call collected the pending one, with whatever arguments it came with.
        pending.reset();
        Forget(in_handle.statement);
        return;
    }
    if (!pending && in_settle)
    {
        in_settle(in_code);
    }
}

} // namespace Test
} // namespace Pelta
