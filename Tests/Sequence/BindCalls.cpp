// The calls that bind and unbind columns and parameters, and close cursors.

#include "Sequence/SequenceCalls.h"

namespace Pelta {
namespace Test {

// Draws each argument of SQLBindCol from io_call's input, makes the call, and hands the return
// code to Done together with the arguments as text.
void BindCol(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const SQLUSMALLINT column = PickNumber(io_call);
    const Named& cType = PickCType(io_call);
    const SQLLEN length = PickBufferLength(io_call);
    const std::string label = "SQLBindCol(" + statement.name + ", " + std::to_string(column) + ")";
    // When in.OneIn(8) holds, the target stays null; otherwise the buffer is labeled with the
    // statement and column. The indicator is chosen the same way with OneIn(5).
    void* target = io_call.in.OneIn(8) ? nullptr : io_call.BoundBuffer(label + " target");
    SQLLEN* indicator = io_call.in.OneIn(5) ? nullptr : io_call.IndicatorBuffer(label + " indicator");
    const SQLRETURN code = io_call.odbc.SQLBindCol(statement.value, column, static_cast<SQLSMALLINT>(cType.value), target,
                                                   length, indicator);
    // Only a bind of columns 1 to 3 with a length of at least 0 and a C type other than 1234 is
    // checked against an expected result; any other is recorded with nullptr. For example, column
    // 2 with length 16 is checked, but column 0 or length -1 is not.
    const bool isPlain = column >= 1 && column <= 3 && length >= 0 && cType.value != 1234;
    io_call.Done("SQLBindCol", statement,
                 statement.name + ", " + std::to_string(column) + ", " + cType.name + ", " + Show(target, "target") + ", "
                     + std::to_string(length) + ", " + Show(indicator, "indicator"),
                 code, isPlain ? io_call.ExpectedFor(statement, "SQLBindCol") : nullptr);
}

// Works like BindCol for SQLBindParameter, but Done never gets an expected result here.
void BindParameter(SequenceCall& io_call)
{
    // SQL_PARAM_INPUT fills three of the six entries; each entry is one candidate for Pick.
    static const Named DIRECTIONS[] = {
        {SQL_PARAM_INPUT, "SQL_PARAM_INPUT"},   {SQL_PARAM_INPUT, "SQL_PARAM_INPUT"},
        {SQL_PARAM_INPUT, "SQL_PARAM_INPUT"},   {SQL_PARAM_OUTPUT, "SQL_PARAM_OUTPUT"},
        {SQL_PARAM_INPUT_OUTPUT, "SQL_PARAM_INPUT_OUTPUT"}, {9, "9"},
    };
    static const SQLULEN SIZES[] = {0, 1, 10, 4000};
    const HandleArg statement = io_call.Statement();
    const SQLUSMALLINT number = PickNumber(io_call);
    const Named& direction = io_call.Pick(DIRECTIONS);
    const Named& cType = PickCType(io_call);
    const Named& sqlType = PickSqlType(io_call);
    // Both the size and digits are drawn with in.Below(4): the size indexes the four entries of
    // SIZES, and digits is used as the number itself.
    const SQLULEN size = SIZES[io_call.in.Below(std::size(SIZES))];
    const auto digits = static_cast<SQLSMALLINT>(io_call.in.Below(4));
    const SQLLEN length = PickBufferLength(io_call);
    const std::string label = "SQLBindParameter(" + statement.name + ", " + std::to_string(number) + ")";
    void* value = io_call.in.OneIn(10) ? nullptr : io_call.BoundBuffer(label + " value");
    SQLLEN* indicator = io_call.in.OneIn(6) ? nullptr : io_call.IndicatorBuffer(label + " indicator");
    const SQLRETURN code =
        io_call.odbc.SQLBindParameter(statement.value, number, static_cast<SQLSMALLINT>(direction.value),
                                      static_cast<SQLSMALLINT>(cType.value), static_cast<SQLSMALLINT>(sqlType.value), size,
                                      digits, value, length, indicator);
    io_call.Done("SQLBindParameter", statement,
                 statement.name + ", " + std::to_string(number) + ", " + direction.name + ", " + cType.name + ", "
                     + sqlType.name + ", " + std::to_string(size) + ", " + std::to_string(digits) + ", " + Show(value, "value")
                     + ", " + std::to_string(length) + ", " + Show(indicator, "indicator"),
                 code);
}

// Picks a statement and one of the eight option entries, of which SQL_CLOSE fills three, and
// leaves the call and the model's update to FreeStmtOn.
void FreeStmt(SequenceCall& io_call)
{
    static const Named OPTIONS[] = {
        {SQL_CLOSE, "SQL_CLOSE"},   {SQL_CLOSE, "SQL_CLOSE"},           {SQL_CLOSE, "SQL_CLOSE"},
        {SQL_UNBIND, "SQL_UNBIND"}, {SQL_UNBIND, "SQL_UNBIND"},         {SQL_RESET_PARAMS, "SQL_RESET_PARAMS"},
        {SQL_DROP, "SQL_DROP"},     {7, "7"},
    };
    const HandleArg statement = io_call.Statement();
    FreeStmtOn(io_call, statement, io_call.Pick(OPTIONS));
}

// Calls SQLFreeStmt with the given option and reports it. It then brings the pool's model of the
// statement in line with the option and return code.
void FreeStmtOn(SequenceCall& io_call, const HandleArg& in_statement, const Named& in_option)
{
    const SQLRETURN code = io_call.odbc.SQLFreeStmt(in_statement.value, static_cast<SQLUSMALLINT>(in_option.value));
    io_call.Done("SQLFreeStmt", in_statement, in_statement.name + ", " + in_option.name, code,
                 in_option.value == SQL_CLOSE ? io_call.ExpectedFor(in_statement, "SQLFreeStmt") : nullptr);
    // A statement the model does not track is left alone, except for a drop of a handle not marked
    // INVALID, which may still hold a pool slot to release.
    if (io_call.Model(in_statement) == nullptr && !(in_option.value == SQL_DROP && in_statement.validity != Validity::INVALID))
    {
        return;
    }
    if (in_option.value == SQL_DROP)
    {
        if (code == SQL_SUCCESS)
        {
            // The pool lock is held while the slot is read, its handles are listed stale and the
            // slot is reset, so no other step sees the slot half cleared.
            std::lock_guard<std::recursive_mutex> lock(io_call.pool.lock);
            StatementSlot& slot = io_call.pool.statements[in_statement.statement];
            // The slot is cleared only if it still holds this very handle; otherwise it is left as
            // it is.
            if (slot.handle == in_statement.value)
            {
                io_call.pool.AddStale(SQL_HANDLE_STMT, in_statement.value, in_statement.name);
                // Dropping a statement also ends its four implicit descriptors, so each is listed
                // stale along with the statement.
                for (int kind = 0; kind < 4; ++kind)
                {
                    io_call.pool.AddStale(SQL_HANDLE_DESC, slot.implicit[kind], in_statement.name + " implicit descriptor");
                }
                slot = StatementSlot();
            }
        }
        // A drop ends here whatever its return code; a failed drop changes nothing in the model.
        return;
    }
    // While the statement is pending, the model is not changed by a close or by any other option.
    if (io_call.Model(in_statement) == nullptr || io_call.pool.statements[in_statement.statement].pending)
    {
        return;
    }
    if (in_option.value == SQL_CLOSE)
    {
        AfterClose(io_call, in_statement.statement, code);
    }
    else if (code != SQL_SUCCESS)
    {
        UnknownUnlessRefused(io_call, in_statement.statement, code);
    }
}

// Calls SQLCloseCursor, whose result is always checked against an expected one, and then updates
// the model the same way a SQL_CLOSE does in FreeStmtOn.
void CloseCursor(SequenceCall& io_call)
{
    const HandleArg statement = io_call.Statement();
    const SQLRETURN code = io_call.odbc.SQLCloseCursor(statement.value);
    io_call.Done("SQLCloseCursor", statement, statement.name, code, io_call.ExpectedFor(statement, "SQLCloseCursor"));
    if (io_call.Model(statement) != nullptr && !io_call.pool.statements[statement.statement].pending)
    {
        AfterClose(io_call, statement.statement, code);
    }
}

} // namespace Test
} // namespace Pelta
