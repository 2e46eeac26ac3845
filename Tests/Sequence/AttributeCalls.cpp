// The calls that set and read attributes of statements, the connection and the environment, the
// cursor name, information, the native form of statement texts and transactions.

#include "Sequence/SequenceCalls.h"

namespace Pelta {
namespace Test {

namespace {

/// What the value of an attribute is.
enum class Value
{
    // Picked as the attribute's value: one of the four entries of the attribute's numbers, chosen
    // at random, so a row lists valid settings next to some that are out of range, such as the 9
    // for SQL_ATTR_CURSOR_TYPE.
    NUMBER,     ///< one of the row's numbers
    STATUSES,   ///< null or an array of a status per row
    COUNT,      ///< null or a counter of rows
    OFFSET,     ///< null or a binding offset of 0
    DESCRIPTOR, ///< an explicit descriptor, null, an implicit one or a freed one
    TEXT        ///< a text
};

// One attribute to set or read: its ODBC code, the name shown in the call's trace, how its value
// is made, and four candidate numbers that only NUMBER attributes use.
struct Attribute
{
    SQLINTEGER attribute;
    const char* name;
    Value value;
    // Four candidates, one chosen per call; repeats weight a value, so SQL_ATTR_ROW_ARRAY_SIZE
    // rows give 4 in two of the eight slots.
    SQLULEN numbers[4];
};

// Statement attributes, from which the set and get calls pick a row. Rows that appear twice are
// picked twice as often, and the code 9999 is not a statement attribute.
constexpr Attribute STATEMENT_ATTRIBUTES[] = {
    {SQL_ATTR_ROW_ARRAY_SIZE, "SQL_ATTR_ROW_ARRAY_SIZE", Value::NUMBER, {1, 2, 4, 0}},
    {SQL_ATTR_ROW_ARRAY_SIZE, "SQL_ATTR_ROW_ARRAY_SIZE", Value::NUMBER, {1, 3, 4, 2}},
    {SQL_ATTR_PARAMSET_SIZE, "SQL_ATTR_PARAMSET_SIZE", Value::NUMBER, {1, 2, 3, 0}},
    {SQL_ATTR_ROW_BIND_TYPE, "SQL_ATTR_ROW_BIND_TYPE", Value::NUMBER, {SQL_BIND_BY_COLUMN, 64, SQL_BIND_BY_COLUMN, 64}},
    {SQL_ATTR_PARAM_BIND_TYPE, "SQL_ATTR_PARAM_BIND_TYPE", Value::NUMBER, {SQL_PARAM_BIND_BY_COLUMN, 64, 0, 64}},
    {SQL_ATTR_ROW_STATUS_PTR, "SQL_ATTR_ROW_STATUS_PTR", Value::STATUSES, {}},
    {SQL_ATTR_ROWS_FETCHED_PTR, "SQL_ATTR_ROWS_FETCHED_PTR", Value::COUNT, {}},
    {SQL_ATTR_PARAM_STATUS_PTR, "SQL_ATTR_PARAM_STATUS_PTR", Value::STATUSES, {}},
    {SQL_ATTR_PARAM_OPERATION_PTR, "SQL_ATTR_PARAM_OPERATION_PTR", Value::STATUSES, {}},
    {SQL_ATTR_PARAMS_PROCESSED_PTR, "SQL_ATTR_PARAMS_PROCESSED_PTR", Value::COUNT, {}},
    {SQL_ATTR_ROW_BIND_OFFSET_PTR, "SQL_ATTR_ROW_BIND_OFFSET_PTR", Value::OFFSET, {}},
    {SQL_ATTR_PARAM_BIND_OFFSET_PTR, "SQL_ATTR_PARAM_BIND_OFFSET_PTR", Value::OFFSET, {}},
    {SQL_ATTR_MAX_ROWS, "SQL_ATTR_MAX_ROWS", Value::NUMBER, {0, 1, 3, 1000}},
    {SQL_ATTR_MAX_LENGTH, "SQL_ATTR_MAX_LENGTH", Value::NUMBER, {0, 4, 0, 1}},
    {SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT", Value::NUMBER, {0, 2, 0, 100}},
    {SQL_ATTR_ASYNC_ENABLE, "SQL_ATTR_ASYNC_ENABLE", Value::NUMBER, {SQL_ASYNC_ENABLE_ON, SQL_ASYNC_ENABLE_OFF, SQL_ASYNC_ENABLE_ON, 5}},
    {SQL_ATTR_CURSOR_TYPE, "SQL_ATTR_CURSOR_TYPE", Value::NUMBER, {SQL_CURSOR_FORWARD_ONLY, SQL_CURSOR_STATIC, SQL_CURSOR_KEYSET_DRIVEN, 9}},
    {SQL_ATTR_CONCURRENCY, "SQL_ATTR_CONCURRENCY", Value::NUMBER, {SQL_CONCUR_READ_ONLY, SQL_CONCUR_LOCK, SQL_CONCUR_VALUES, 0}},
    {SQL_ATTR_CURSOR_SCROLLABLE, "SQL_ATTR_CURSOR_SCROLLABLE", Value::NUMBER, {SQL_NONSCROLLABLE, SQL_SCROLLABLE, 0, 7}},
    {SQL_ATTR_USE_BOOKMARKS, "SQL_ATTR_USE_BOOKMARKS", Value::NUMBER, {SQL_UB_OFF, SQL_UB_VARIABLE, SQL_UB_OFF, 3}},
    {SQL_ATTR_RETRIEVE_DATA, "SQL_ATTR_RETRIEVE_DATA", Value::NUMBER, {SQL_RD_ON, SQL_RD_OFF, SQL_RD_ON, 2}},
    {SQL_ATTR_NOSCAN, "SQL_ATTR_NOSCAN", Value::NUMBER, {SQL_NOSCAN_OFF, SQL_NOSCAN_ON, 0, 1}},
    {SQL_ATTR_METADATA_ID, "SQL_ATTR_METADATA_ID", Value::NUMBER, {SQL_FALSE, SQL_TRUE, 0, 1}},
    {SQL_ATTR_ENABLE_AUTO_IPD, "SQL_ATTR_ENABLE_AUTO_IPD", Value::NUMBER, {SQL_FALSE, SQL_TRUE, 1, 0}},
    {SQL_ATTR_KEYSET_SIZE, "SQL_ATTR_KEYSET_SIZE", Value::NUMBER, {0, 10, 0, 1}},
    {SQL_ATTR_ROW_NUMBER, "SQL_ATTR_ROW_NUMBER", Value::NUMBER, {1, 0, 1, 0}},
    {SQL_ROWSET_SIZE, "SQL_ROWSET_SIZE", Value::NUMBER, {1, 2, 4, 0}},
    {SQL_ATTR_APP_ROW_DESC, "SQL_ATTR_APP_ROW_DESC", Value::DESCRIPTOR, {}},
    {SQL_ATTR_APP_ROW_DESC, "SQL_ATTR_APP_ROW_DESC", Value::DESCRIPTOR, {}},
    {SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_PARAM_DESC", Value::DESCRIPTOR, {}},
    {SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_PARAM_DESC", Value::DESCRIPTOR, {}},
    {SQL_ATTR_IMP_ROW_DESC, "SQL_ATTR_IMP_ROW_DESC", Value::DESCRIPTOR, {}},
    {SQL_ATTR_IMP_PARAM_DESC, "SQL_ATTR_IMP_PARAM_DESC", Value::DESCRIPTOR, {}},
    {9999, "9999", Value::NUMBER, {0, 1, 0, 1}},
};

// Connection attributes for the set and get calls; only SQL_ATTR_CURRENT_CATALOG takes a text, and
// 9999 is not a connection attribute.
constexpr Attribute CONNECTION_ATTRIBUTES[] = {
    {SQL_ATTR_AUTOCOMMIT, "SQL_ATTR_AUTOCOMMIT", Value::NUMBER, {SQL_AUTOCOMMIT_ON, SQL_AUTOCOMMIT_OFF, SQL_AUTOCOMMIT_ON, 7}},
    {SQL_ATTR_ACCESS_MODE, "SQL_ATTR_ACCESS_MODE", Value::NUMBER, {SQL_MODE_READ_WRITE, SQL_MODE_READ_ONLY, 0, 9}},
    {SQL_ATTR_LOGIN_TIMEOUT, "SQL_ATTR_LOGIN_TIMEOUT", Value::NUMBER, {0, 5, 0, 1}},
    {SQL_ATTR_CONNECTION_TIMEOUT, "SQL_ATTR_CONNECTION_TIMEOUT", Value::NUMBER, {0, 5, 0, 1}},
    {SQL_ATTR_TXN_ISOLATION, "SQL_ATTR_TXN_ISOLATION", Value::NUMBER, {SQL_TXN_READ_COMMITTED, SQL_TXN_SERIALIZABLE, 0, 3}},
    {SQL_ATTR_ASYNC_ENABLE, "SQL_ATTR_ASYNC_ENABLE", Value::NUMBER, {SQL_ASYNC_ENABLE_ON, SQL_ASYNC_ENABLE_OFF, SQL_ASYNC_ENABLE_OFF, 4}},
    {SQL_ATTR_METADATA_ID, "SQL_ATTR_METADATA_ID", Value::NUMBER, {SQL_FALSE, SQL_TRUE, 0, 2}},
    {SQL_ATTR_PACKET_SIZE, "SQL_ATTR_PACKET_SIZE", Value::NUMBER, {4096, 0, 512, 1}},
    {SQL_ATTR_CURRENT_CATALOG, "SQL_ATTR_CURRENT_CATALOG", Value::TEXT, {}},
    {SQL_ATTR_MAX_ROWS, "SQL_ATTR_MAX_ROWS", Value::NUMBER, {0, 2, 0, 10}},
    {SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT", Value::NUMBER, {0, 1, 0, 5}},
    {SQL_ATTR_CONNECTION_DEAD, "SQL_ATTR_CONNECTION_DEAD", Value::NUMBER, {SQL_CD_TRUE, SQL_CD_FALSE, 0, 1}},
    {9999, "9999", Value::NUMBER, {0, 1, 0, 1}},
};

// ODBC passes integer attribute values in the pointer argument itself, so the number is cast into
// a pointer rather than pointed to.
SQLPOINTER NumberValue(SQLULEN in_number)
{
    return reinterpret_cast<SQLPOINTER>(in_number);
}

/// A row or parameter descriptor for a statement: mostly an explicit one (or the empty slot of
/// one, which gives the implicit descriptor back), sometimes null, sometimes any descriptor.
HandleArg PickDescriptorValue(SequenceCall& io_call)
{
    // Choices 0 to 2 take slot 0 and 3 to 4 take slot 1, so the first descriptor is favoured; 5
    // gives null and any other choice defers to Descriptor().
    const uint32_t choice = io_call.in.Below(8);
    if (choice < 5)
    {
        const int slot = choice < 3 ? 0 : 1;
        // A freed slot is usually allocated again first, on connection 0, but one time in four it
        // is passed as it stands, so the driver also sees the freed or null handle.
        if (io_call.IsFreedDescriptor(slot) && !io_call.in.OneIn(4))
        {
            AllocateDescriptorInto(io_call, slot, io_call.ConnectionAt(0));
        }
        // The pool's descriptors can change under another thread, so the handle is read under the
        // pool's lock.
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        const SQLHANDLE handle = io_call.pool.descriptors[slot];
        return HandleArg{SQL_HANDLE_DESC, handle, io_call.Live(), -1,
                         "D" + std::to_string(slot) + (handle == SQL_NULL_HANDLE ? "(freed: null)" : "")};
    }
    if (choice == 5)
    {
        // A null descriptor is marked INVALID, as it asks the statement to go back to its implicit
        // descriptor instead of naming one.
        return HandleArg{SQL_HANDLE_DESC, SQL_NULL_HANDLE, Validity::INVALID, -1, "null"};
    }
    return io_call.Descriptor();
}

/// The value of a statement or connection attribute to set, with its length, shown in out_shown.
SQLPOINTER ValueOf(SequenceCall& io_call, const Attribute& in_attribute, bool in_isWide, SQLINTEGER& out_length,
                   std::string& out_shown)
{
    // Zero unless a case sets it, so pointer values (statuses, counts, offsets and descriptors) go
    // with a length of 0.
    out_length = 0;
    switch (in_attribute.value)
    {
    case Value::NUMBER:
    {
        const SQLULEN number = in_attribute.numbers[io_call.in.Below(4)];
        out_shown = std::to_string(number);
        // One time in four the length names the value an unsigned integer; otherwise 0 is passed,
        // so both forms are tried.
        out_length = io_call.in.OneIn(4) ? SQL_IS_UINTEGER : 0;
        return NumberValue(number);
    }
    case Value::STATUSES:
        out_shown = "&statuses";
        // Null one time in four, which unbinds the array; otherwise a buffer with room for a
        // status per row of the pool.
        return io_call.in.OneIn(4) ? nullptr
                                   : io_call.Buffer(SequencePool::ROWS * sizeof(SQLUSMALLINT), in_attribute.name, 0);
    case Value::COUNT:
        out_shown = "&count";
        return io_call.in.OneIn(4) ? nullptr : io_call.Buffer(sizeof(SQLULEN), in_attribute.name);
    case Value::OFFSET:
        out_shown = "&offset";
        // The offset buffer is made with 0, the binding offset of 0 that the Value enum names;
        // null one time in three.
        return io_call.in.OneIn(3) ? nullptr : io_call.Buffer(sizeof(SQLLEN), in_attribute.name, 0);
    case Value::DESCRIPTOR:
    {
        // The value passed is the chosen descriptor's handle itself, not a pointer to it.
        const HandleArg descriptor = PickDescriptorValue(io_call);
        out_shown = descriptor.name;
        return descriptor.value;
    }
    case Value::TEXT:
    {
        const TextArg text = MakeText(io_call, io_call.in.OneIn(2) ? "canned" : "", in_isWide);
        out_shown = text.shown;
        // Lengths are in bytes, so a wide text's positive character count is doubled (6 characters
        // give 12); 0 and negative lengths such as a terminator-ended marker pass unchanged.
        out_length = text.length > 0 && in_isWide ? text.length * 2 : text.length;
        return text.data;
    }
    }
    // Reached only if the value kind is none of the enum's cases.
    return nullptr;
}

/// A buffer for an attribute's value: a text of the declared length, or a number of 8 bytes.
void* AttributeBuffer(SequenceCall& io_call, bool in_isText, SQLINTEGER& out_length, const char* in_label)
{
    // Text lengths cover zero, short buffers that cut the value, a roomy one and -1.
    static const SQLINTEGER LENGTHS[] = {0, 1, 2, 5, 64, -1};
    out_length = in_isText ? LENGTHS[io_call.in.Below(std::size(LENGTHS))] : SQL_IS_UINTEGER;
    // A negative length gets a zero-size buffer while -1 is still passed to the driver; a number
    // gets room for a SQLULEN whatever the attribute.
    const size_t size = in_isText ? static_cast<size_t>(std::max<SQLINTEGER>(out_length, 0)) : sizeof(SQLULEN);
    // One time in ten no buffer is given at all.
    return io_call.in.OneIn(10) ? nullptr : io_call.Buffer(size, in_label);
}

bool Succeeded(SQLRETURN in_code)
{
    // Only these two codes mean the call did its work, so they alone let later bookkeeping and
    // checks run.
    return in_code == SQL_SUCCESS || in_code == SQL_SUCCESS_WITH_INFO;
}

/// What SQLNativeSql gave back: its buffer of in_length characters, the length it wrote and its
/// return code.
struct NativeText
{
    // The output buffer, or null when none was given.
    const void* out;
    // The buffer's size in characters as passed to the driver, which may be 0 or negative.
    SQLINTEGER length;
    bool isWide;
    // Where the driver wrote the text's full length; may be null.
    const SQLINTEGER* written;
    SQLRETURN code;
};

/// The store's texts hold no escape sequences, so their native form is the text itself: the
/// length given is the whole text's, and a buffer takes as much of it as fits before a
/// terminator, warning when that is not all of it.
void CheckNativeText(SequenceCall& io_call, const std::string& in_text, const NativeText& in_native)
{
    // Checked first, even with no buffer: the length written is the whole text's, not what fit.
    if (in_native.written != nullptr && *in_native.written != static_cast<SQLINTEGER>(in_text.size()))
    {
        io_call.Fail("SQLNativeSql gave a length of " + std::to_string(*in_native.written) + " for a text of "
                     + std::to_string(in_text.size()) + " characters");
    }
    // With no buffer or an empty text nothing was copied, so there is nothing more to compare.
    if (in_native.out == nullptr || in_text.empty())
    {
        return;
    }
    // A buffer holding fewer than the text's characters plus a terminator cuts it; for an
    // 8-character text a length of 8 already cuts, leaving 7 and the terminator.
    const bool isCut = static_cast<size_t>(in_native.length) <= in_text.size();
    // A cut must come with SQL_SUCCESS_WITH_INFO and a whole text with SQL_SUCCESS; either
    // mismatch fails.
    if (isCut != (in_native.code == SQL_SUCCESS_WITH_INFO))
    {
        io_call.Fail(isCut ? "SQLNativeSql cut the text short without a warning" : "SQLNativeSql warned of a text that fits");
    }
    // A zero-length buffer holds not even a terminator, so there is nothing to read back.
    if (in_native.length == 0)
    {
        return;
    }
    // For "SELECT 1" and a length of 5, kept is 4 and the loop reads 5 characters, expecting
    // "SELE" and a terminator; with 64 it reads all 8 and the terminator.
    const size_t kept = std::min(in_text.size(), static_cast<size_t>(in_native.length) - 1);
    std::string read;
    for (size_t i = 0; i <= kept; ++i)
    {
        // Each wide character is narrowed to a byte, which is enough because the store's texts are
        // compared character by character.
        read += in_native.isWide ? static_cast<char>(static_cast<const SQLWCHAR*>(in_native.out)[i])
                                 : static_cast<const char*>(in_native.out)[i];
    }
    // The terminator is part of the comparison, so a buffer missing it after the kept characters
    // fails too.
    if (read != in_text.substr(0, kept) + '\0')
    {
        io_call.Fail("SQLNativeSql wrote \"" + read.substr(0, kept) + "\" for \"" + in_text + "\"");
    }
}

} // namespace

void SetStmtAttr(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    // Half the calls go through the wide entry point.
    const bool isWide = io_call.in.OneIn(2);
    const Attribute& attribute = io_call.Pick(STATEMENT_ATTRIBUTES);
    SQLINTEGER length = 0;
    std::string shown;
    SQLPOINTER value = ValueOf(io_call, attribute, isWide, length, shown);
    // Set before the call and whatever the value, so the pool is marked as possibly async once
    // this attribute has been tried.
    if (attribute.attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        io_call.pool.mayBeAsync = true;
    }
    // Row descriptors are always checked before sharing; parameter descriptors only when
    // statements are shared between threads.
    const bool isApplicationDescriptor = attribute.attribute == SQL_ATTR_APP_ROW_DESC
                                         || (io_call.isShared && attribute.attribute == SQL_ATTR_APP_PARAM_DESC);
    // When sharing is refused the descriptor is replaced with null, so the call still goes to the
    // driver but names no descriptor.
    if (isApplicationDescriptor
        && !io_call.MayShareRowDescriptor(statement, HandleArg{SQL_HANDLE_DESC, value, Validity::UNSURE, -1, shown}))
    {
        value = nullptr;
        shown = "null";
    }
    const SQLRETURN code = isWide ? io_call.odbc.SQLSetStmtAttrW(statement.value, attribute.attribute, value, length)
                                  : io_call.odbc.SQLSetStmtAttr(statement.value, attribute.attribute, value, length);
    io_call.Done(isWide ? "SQLSetStmtAttrW" : "SQLSetStmtAttr", statement,
                 statement.name + ", " + attribute.name + ", " + shown + ", " + std::to_string(length), code,
                 io_call.ExpectedFor(statement, "SQLSetStmtAttr"));
}

void SwitchDescriptor(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    // Two calls in three switch the row descriptor, the rest the parameter descriptor.
    const bool isRows = !io_call.in.OneIn(3);
    const SQLINTEGER attribute = isRows ? SQL_ATTR_APP_ROW_DESC : SQL_ATTR_APP_PARAM_DESC;
    HandleArg descriptor = PickDescriptorValue(io_call);
    // The same sharing rule as SetStmtAttr, falling back to a null descriptor marked INVALID.
    if ((isRows || io_call.isShared) && !io_call.MayShareRowDescriptor(statement, descriptor))
    {
        descriptor = HandleArg{SQL_HANDLE_DESC, SQL_NULL_HANDLE, Validity::INVALID, -1, "null"};
    }
    // Always the narrow call with SQL_IS_POINTER, since the value is a handle.
    const SQLRETURN code = io_call.odbc.SQLSetStmtAttr(statement.value, attribute, descriptor.value, SQL_IS_POINTER);
    io_call.Done("SQLSetStmtAttr", statement,
                 statement.name + (isRows ? ", SQL_ATTR_APP_ROW_DESC, " : ", SQL_ATTR_APP_PARAM_DESC, ") + descriptor.name
                     + ", SQL_IS_POINTER",
                 code, io_call.ExpectedFor(statement, "SQLSetStmtAttr"));
}

void ShareDescriptorAtStart(SequenceCall& io_call)
{
    struct Sharing
    {
        SQLINTEGER first;
        SQLINTEGER second;
        const char* firstName;
        const char* secondName;
    };
    // A zero byte leaves each statement its own descriptors, the usual road.
    static const Sharing SHARINGS[] = {
        {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_ROW_DESC, "SQL_ATTR_APP_ROW_DESC", "SQL_ATTR_APP_ROW_DESC"},
        {SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_PARAM_DESC", "SQL_ATTR_APP_PARAM_DESC"},
        {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC, "SQL_ATTR_APP_ROW_DESC", "SQL_ATTR_APP_PARAM_DESC"},
    };
    // Six choices for three sharings, so half the sequences share nothing.
    const uint32_t choice = io_call.in.Below(std::size(SHARINGS) + 3);
    if (choice < 3)
    {
        return;
    }
    // Choices 3 to 5 pick one of the sharings, and that sharing is set on both statements.
    const Sharing& sharing = SHARINGS[choice - 3];
    // Both statements are pointed at the same descriptor, D0.
    const SQLHANDLE descriptor = io_call.pool.descriptors[0];
    for (int slot = 0; slot < 2; ++slot)
    {
        const HandleArg statement = io_call.StatementOf(slot);
        // Statement 0 takes the first attribute and statement 1 the second, so the third sharing
        // uses D0 as 0's rows and 1's parameters.
        const SQLINTEGER attribute = slot == 0 ? sharing.first : sharing.second;
        const SQLRETURN code = io_call.odbc.SQLSetStmtAttr(statement.value, attribute, descriptor, SQL_IS_POINTER);
        io_call.Done("SQLSetStmtAttr", statement,
                     statement.name + ", " + (slot == 0 ? sharing.firstName : sharing.secondName) + ", D0, SQL_IS_POINTER",
                     code, io_call.ExpectedFor(statement, "SQLSetStmtAttr"));
    }
}

void GetStmtAttr(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const bool isWide = io_call.in.OneIn(2);
    const Attribute& attribute = io_call.Pick(STATEMENT_ATTRIBUTES);
    SQLINTEGER length = 0;
    // Statement attributes are all read as numbers, so the length is always SQL_IS_UINTEGER.
    void* value = AttributeBuffer(io_call, false, length, "SQLGetStmtAttr value");
    auto* written = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetStmtAttr length"));
    const SQLRETURN code = isWide ? io_call.odbc.SQLGetStmtAttrW(statement.value, attribute.attribute, value, length, written)
                                  : io_call.odbc.SQLGetStmtAttr(statement.value, attribute.attribute, value, length, written);
    io_call.Done(isWide ? "SQLGetStmtAttrW" : "SQLGetStmtAttr", statement,
                 statement.name + ", " + attribute.name + ", " + Show(value, "value") + ", " + std::to_string(length), code,
                 value != nullptr ? io_call.ExpectedFor(statement, "SQLGetStmtAttr") : nullptr);
}

void SetConnectAttr(SequenceCall& io_call)
{
    const HandleArg connection = io_call.Connection();
    const bool isWide = io_call.in.OneIn(2);
    const Attribute& attribute = io_call.Pick(CONNECTION_ATTRIBUTES);
    SQLINTEGER length = 0;
    std::string shown;
    const SQLPOINTER value = ValueOf(io_call, attribute, isWide, length, shown);
    // As for statements, the pool is marked as possibly async before the call, whatever the value.
    if (attribute.attribute == SQL_ATTR_ASYNC_ENABLE)
    {
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        io_call.pool.mayBeAsync = true;
    }
    const SQLRETURN code = isWide ? io_call.odbc.SQLSetConnectAttrW(connection.value, attribute.attribute, value, length)
                                  : io_call.odbc.SQLSetConnectAttr(connection.value, attribute.attribute, value, length);
    io_call.Done(isWide ? "SQLSetConnectAttrW" : "SQLSetConnectAttr", connection,
                 connection.name + ", " + attribute.name + ", " + shown + ", " + std::to_string(length), code);
    if (attribute.attribute == SQL_ATTR_AUTOCOMMIT && Succeeded(code))
    {
        // Committing closes cursors as the data source says.
        io_call.Forget(-1);
        std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
        // Sticky: once autocommit was set to anything but on, by a call that succeeded, the pool
        // keeps assuming commits may be manual.
        io_call.pool.mayBeManualCommit = io_call.pool.mayBeManualCommit || value != NumberValue(SQL_AUTOCOMMIT_ON);
    }
}

void GetConnectAttr(SequenceCall& io_call)
{
    const HandleArg connection = io_call.Connection();
    const bool isWide = io_call.in.OneIn(2);
    const Attribute& attribute = io_call.Pick(CONNECTION_ATTRIBUTES);
    SQLINTEGER length = 0;
    // Only a text attribute gets a text-sized buffer; the rest get room for a number.
    void* value = AttributeBuffer(io_call, attribute.value == Value::TEXT, length, "SQLGetConnectAttr value");
    auto* written = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetConnectAttr length"));
    const SQLRETURN code = isWide
                               ? io_call.odbc.SQLGetConnectAttrW(connection.value, attribute.attribute, value, length, written)
                               : io_call.odbc.SQLGetConnectAttr(connection.value, attribute.attribute, value, length, written);
    io_call.Done(isWide ? "SQLGetConnectAttrW" : "SQLGetConnectAttr", connection,
                 connection.name + ", " + attribute.name + ", " + Show(value, "value") + ", " + std::to_string(length), code);
}

void CursorName(SequenceCall& io_call)
{
    static const char* const NAMES[] = {"c1", "c2", "SQL_CUR9", "", "a_rather_long_cursor_name_of_40_chars_xx"};
    const HandleArg statement = io_call.Statement();
    const bool isWide = io_call.in.OneIn(2);
    // Half the calls set a name and half read one.
    if (io_call.in.OneIn(2))
    {
        const TextArg name = MakeText(io_call, NAMES[io_call.in.Below(std::size(NAMES))], isWide);
        const auto length = static_cast<SQLSMALLINT>(name.length);
        const SQLRETURN code = isWide ? io_call.odbc.SQLSetCursorNameW(statement.value, static_cast<SQLWCHAR*>(name.data), length)
                                      : io_call.odbc.SQLSetCursorName(statement.value, static_cast<SQLCHAR*>(name.data), length);
        // Only a valid, non-empty name without the reserved "SQL_CUR" prefix is checked against
        // the statement's state; "SQL_CUR9" and "" are expected to be refused.
        io_call.Done(isWide ? "SQLSetCursorNameW" : "SQLSetCursorName", statement, statement.name + ", " + name.shown, code,
                     name.isValid && !name.text.empty() && name.text.rfind("SQL_CUR", 0) != 0
                         ? io_call.ExpectedFor(statement, "SQLSetCursorName")
                         : nullptr);
        return;
    }
    static const SQLSMALLINT LENGTHS[] = {0, 1, 3, 5, 64, -1};
    const SQLSMALLINT length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    const size_t unit = isWide ? sizeof(SQLWCHAR) : 1;
    // A buffer of length characters; null one time in eight or when the length is -1, so a
    // negative length never sizes a buffer.
    void* name = io_call.in.OneIn(8) || length < 0 ? nullptr : io_call.Buffer(static_cast<size_t>(length) * unit, "SQLGetCursorName name");
    auto* written = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetCursorName length"));
    const SQLRETURN code = isWide ? io_call.odbc.SQLGetCursorNameW(statement.value, static_cast<SQLWCHAR*>(name), length, written)
                                  : io_call.odbc.SQLGetCursorName(statement.value, static_cast<SQLCHAR*>(name), length, written);
    io_call.Done(isWide ? "SQLGetCursorNameW" : "SQLGetCursorName", statement,
                 statement.name + ", " + Show(name, "name") + ", " + std::to_string(length), code);
}

void GetInfo(SequenceCall& io_call)
{
    struct Info
    {
        SQLUSMALLINT type;
        const char* name;
        bool isText;
    };
    static const Info INFOS[] = {
        {SQL_DRIVER_NAME, "SQL_DRIVER_NAME", true},           {SQL_DBMS_NAME, "SQL_DBMS_NAME", true},
        {SQL_SERVER_NAME, "SQL_SERVER_NAME", true},           {SQL_CATALOG_NAME_SEPARATOR, "SQL_CATALOG_NAME_SEPARATOR", true},
        {SQL_SEARCH_PATTERN_ESCAPE, "SQL_SEARCH_PATTERN_ESCAPE", true}, {SQL_KEYWORDS, "SQL_KEYWORDS", true},
        {SQL_MAX_COLUMNS_IN_SELECT, "SQL_MAX_COLUMNS_IN_SELECT", false}, {SQL_TXN_CAPABLE, "SQL_TXN_CAPABLE", false},
        {SQL_CURSOR_COMMIT_BEHAVIOR, "SQL_CURSOR_COMMIT_BEHAVIOR", false}, {SQL_GETDATA_EXTENSIONS, "SQL_GETDATA_EXTENSIONS", false},
        {SQL_ASYNC_MODE, "SQL_ASYNC_MODE", false},             {SQL_DRIVER_HSTMT, "SQL_DRIVER_HSTMT", false},
        {SQL_DRIVER_HDESC, "SQL_DRIVER_HDESC", false},         {9999, "9999", true},
    };
    const HandleArg connection = io_call.Connection();
    const bool isWide = io_call.in.OneIn(2);
    const Info& info = INFOS[io_call.in.Below(std::size(INFOS))];
    static const SQLSMALLINT LENGTHS[] = {0, 1, 2, 5, 64, 300};
    // Numeric information gets 8 bytes; texts get lengths from none to more than enough.
    const SQLSMALLINT length = info.isText ? LENGTHS[io_call.in.Below(std::size(LENGTHS))] : 8;
    // The driver's handle values come back through the buffer: it holds the handle to read on entry.
    const bool isHandleInfo = info.type == SQL_DRIVER_HSTMT || info.type == SQL_DRIVER_HDESC;
    // OneIn(10) is drawn before the handle test, so the same input is used either way; handle
    // information always gets its buffer.
    void* value = io_call.in.OneIn(10) && !isHandleInfo ? nullptr : io_call.Buffer(static_cast<size_t>(length), "SQLGetInfo value", 0);
    if (isHandleInfo)
    {
        // The buffer holds a statement or descriptor handle on entry, the one the driver is asked
        // about.
        const HandleArg handle = info.type == SQL_DRIVER_HSTMT ? io_call.Statement() : io_call.Descriptor();
        *static_cast<SQLHANDLE*>(value) = handle.value;
    }
    auto* written = static_cast<SQLSMALLINT*>(Output(io_call, sizeof(SQLSMALLINT), "SQLGetInfo length"));
    const SQLRETURN code = isWide ? io_call.odbc.SQLGetInfoW(connection.value, info.type, value, length, written)
                                  : io_call.odbc.SQLGetInfo(connection.value, info.type, value, length, written);
    io_call.Done(isWide ? "SQLGetInfoW" : "SQLGetInfo", connection,
                 connection.name + ", " + info.name + ", " + Show(value, "value") + ", " + std::to_string(length), code);
}

void NativeSql(SequenceCall& io_call)
{
    static const SQLINTEGER LENGTHS[] = {0, 1, 5, 14, 64, 300, -1};
    const HandleArg connection = io_call.Connection();
    const bool isWide = io_call.in.OneIn(2);
    int number = -1;
    // Text sets number to the store's index when the text comes from the store, and leaves it at
    // -1 otherwise.
    const std::string chosen = io_call.Text(number);
    const TextArg text = MakeText(io_call, chosen, isWide);
    // Buffer lengths in characters, from none, through lengths that cut typical texts, to -1.
    const SQLINTEGER length = LENGTHS[io_call.in.Below(std::size(LENGTHS))];
    const size_t unit = isWide ? sizeof(SQLWCHAR) : 1;
    // The buffer is sized in bytes from the character length, with no buffer for a negative one
    // and none one time in eight.
    void* out = io_call.in.OneIn(8) ? nullptr
                                    : io_call.Buffer(static_cast<size_t>(std::max<SQLINTEGER>(length, 0)) * unit, "SQLNativeSql text");
    auto* written = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLNativeSql length"));
    const SQLRETURN code =
        isWide ? io_call.odbc.SQLNativeSqlW(connection.value, static_cast<SQLWCHAR*>(text.data), text.length,
                                            static_cast<SQLWCHAR*>(out), length, written)
               : io_call.odbc.SQLNativeSql(connection.value, static_cast<SQLCHAR*>(text.data), text.length,
                                           static_cast<SQLCHAR*>(out), length, written);
    io_call.Done(isWide ? "SQLNativeSqlW" : "SQLNativeSql", connection,
                 connection.name + ", " + text.shown + ", " + Show(out, "out") + ", " + std::to_string(length) + ", "
                     + Show(written, "length"),
                 code);
    // The result is checked only for store texts, passed validly, on success, since only then is
    // the native form known to be the text itself.
    if (number >= 0 && text.isValid && Succeeded(code))
    {
        CheckNativeText(io_call, text.text, NativeText{out, length, isWide, written, code});
    }
}

void EndTran(SequenceCall& io_call)
{
    // The 5 is no completion type, so the driver's refusal is tried too.
    static const Named COMPLETIONS[] = {{SQL_COMMIT, "SQL_COMMIT"}, {SQL_ROLLBACK, "SQL_ROLLBACK"}, {5, "5"}};
    // One call in three ends every connection of the environment.
    const bool isEnvironment = io_call.in.OneIn(3);
    const HandleArg handle = isEnvironment ? io_call.Environment() : io_call.Connection();
    const Named& completion = io_call.Pick(COMPLETIONS);
    const std::string arguments =
        std::string(isEnvironment ? "SQL_HANDLE_ENV, " : "SQL_HANDLE_DBC, ") + handle.name + ", " + completion.name;
    if (isEnvironment)
    {
        const SQLRETURN code = io_call.odbc.SQLEndTran(handle.type, handle.value, static_cast<SQLSMALLINT>(completion.value));
        io_call.Done("SQLEndTran", handle, arguments, code);
        // Every statement's cursor may have closed, so what the pool knew of them is dropped.
        io_call.Forget(-1);
        return;
    }
    // A connection's may run asynchronously: one thread leaves it pending, and the statements'
    // states are unknown until it is collected.
    const OdbcFunctions& odbc = io_call.odbc;
    const SQLHANDLE value = handle.value;
    const auto type = static_cast<SQLSMALLINT>(completion.value);
    // The collecting callback forgets the statements again once the call is finished; the last
    // argument lets a shared sequence leave the call pending on one thread.
    RunConnectionCall(
        io_call, handle, "SQLEndTran", arguments, [&odbc, value, type] { return odbc.SQLEndTran(SQL_HANDLE_DBC, value, type); },
        [&io_call](SQLRETURN) { io_call.Forget(-1); }, io_call.isShared);
    // Also forgotten here, as the statements' states are unknown while the call may be pending.
    io_call.Forget(-1);
}

void EnvAttr(SequenceCall& io_call)
{
    // Environment attributes; 9999 is none, and the fourth candidates are out of range.
    static const Attribute ATTRIBUTES[] = {
        {SQL_ATTR_ODBC_VERSION, "SQL_ATTR_ODBC_VERSION", Value::NUMBER, {SQL_OV_ODBC3, SQL_OV_ODBC2, SQL_OV_ODBC3_80, 7}},
        {SQL_ATTR_OUTPUT_NTS, "SQL_ATTR_OUTPUT_NTS", Value::NUMBER, {SQL_TRUE, SQL_FALSE, SQL_TRUE, 5}},
        {SQL_ATTR_CONNECTION_POOLING, "SQL_ATTR_CONNECTION_POOLING", Value::NUMBER, {SQL_CP_OFF, SQL_CP_ONE_PER_DRIVER, 0, 9}},
        {SQL_ATTR_CP_MATCH, "SQL_ATTR_CP_MATCH", Value::NUMBER, {SQL_CP_STRICT_MATCH, SQL_CP_RELAXED_MATCH, 0, 9}},
        {9999, "9999", Value::NUMBER, {0, 1, 0, 1}},
    };
    const HandleArg environment = io_call.Environment();
    const Attribute& attribute = ATTRIBUTES[io_call.in.Below(std::size(ATTRIBUTES))];
    // The version stays as the sequence began: the states it expects are named by it.
    if (io_call.in.OneIn(2) || attribute.attribute == SQL_ATTR_ODBC_VERSION)
    {
        auto* value = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetEnvAttr value"));
        auto* written = static_cast<SQLINTEGER*>(Output(io_call, sizeof(SQLINTEGER), "SQLGetEnvAttr length"));
        // A buffer length of 0 is passed, as each value read here is an integer.
        const SQLRETURN code = io_call.odbc.SQLGetEnvAttr(environment.value, attribute.attribute, value, 0, written);
        io_call.Done("SQLGetEnvAttr", environment, environment.name + ", " + attribute.name + ", " + Show(value, "value"), code);
        return;
    }
    const SQLULEN number = attribute.numbers[io_call.in.Below(4)];
    // Set with a length of 0, the value passed in the pointer itself.
    const SQLRETURN code = io_call.odbc.SQLSetEnvAttr(environment.value, attribute.attribute, NumberValue(number), 0);
    io_call.Done("SQLSetEnvAttr", environment, environment.name + ", " + attribute.name + ", " + std::to_string(number), code);
}

} // namespace Test
} // namespace Pelta
