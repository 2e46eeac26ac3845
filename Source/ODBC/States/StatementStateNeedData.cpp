/*
 * Takes a statement out of its need-data state. The KINDS table, indexed by m_kind, gives the
 * state to return to on cancel or failure and the state to reach once the data is complete, and
 * says whether completing runs the held execution. DoSQLCancel and Fail reset the query manager's
 * execution context, then make the return state. Complete either makes the kind's fixed state, or
 * clears diagnostics, executes and pairs MakeExecutedState with the execution's result. A kind
 * outside the table gives no state.
 */
#include "ODBC/States/StatementStateNeedData.h"

#include "ODBC/Diagnostics/DiagManager.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Parameters/ExecutionContext.h"
#include "ODBC/Queries/QueryManager.h"
#include "ODBC/States/StatementState1.h"
#include "ODBC/States/StatementState2.h"
#include "ODBC/States/StatementState3.h"
#include "ODBC/States/StatementState5.h"
#include "ODBC/States/StatementState6.h"
#include "ODBC/States/StatementState7.h"
#include "Support/ErrorException.h"

#include <iterator>

namespace Orvik {
namespace ODBC {

using namespace Support;

namespace {

/// Where each origin kind returns on cancel or failure, where it leads once the data is
/// complete (0: where the execution's result leads), and whether completing runs the execution.
struct KindRow
{
    int32_t m_returnState;
    int32_t m_completeState;
    bool m_runsExecution;
};

// Indexed by m_kind in the order of the trailing names, so reordering rows changes every kind's
// states; e.g. kind 3, PREPARED_ROW_COUNT, returns to S2 and executes on completion.
constexpr KindRow KINDS[] = {
    {1, 0, true},  // DIRECT_RESULT_SET
    {1, 0, true},  // DIRECT_ROW_COUNT
    {3, 0, true},  // PREPARED_RESULT_SET
    {2, 0, true},  // PREPARED_ROW_COUNT
    {7, 7, false}, // EXTENDED_FETCHED
    {5, 5, false}, // CURSOR_OPEN
    {6, 6, false}, // FETCHED
};

// A negative kind or one of 7 and up gives null, which callers turn into a null state.
const KindRow* FindKind(int32_t in_kind)
{
    return in_kind >= 0 && in_kind < static_cast<int32_t>(std::size(KINDS)) ? &KINDS[in_kind] : nullptr;
}

std::unique_ptr<StatementState> MakeState(int32_t in_number, Statement& io_statement)
{
    switch (in_number)
    {
    case 1:
        return std::make_unique<StatementState1>(io_statement);
    case 2:
        return std::make_unique<StatementState2>(io_statement);
    case 3:
        return std::make_unique<StatementState3>(io_statement);
    case 5:
        return std::make_unique<StatementState5>(io_statement);
    case 6:
        return std::make_unique<StatementState6>(io_statement);
    // Besides 7, any number without its own case also makes S7.
    default:
        return std::make_unique<StatementState7>(io_statement);
    }
}

} // namespace

std::unique_ptr<StatementState> StatementStateNeedData::MakeReturnState()
{
    const KindRow* kind = FindKind(m_kind);
    return kind != nullptr ? MakeState(kind->m_returnState, m_statement) : nullptr;
}

ExecutionContext& StatementStateNeedData::GetExecutionContext()
{
    return m_statement.GetQueryManager()->GetExecutionContext();
}

std::unique_ptr<StatementState> StatementStateNeedData::DoSQLCancel()
{
    // When a cancel is already requested, the base class handles it, and the execution context is
    // left alone.
    if (m_statement.IsCancelRequested())
    {
        return StatementState::DoSQLCancel();
    }
    // The pending execution is dropped before the origin state replaces this one; e.g.
    // PREPARED_RESULT_SET goes back to S3.
    GetExecutionContext().ResetAndCancel();
    return MakeReturnState();
}

void StatementStateNeedData::DoSQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
{
    // No attribute is set here: the cursor-shaping ones get HY011 and every other one HY010.
    if (IsCursorShapingAttribute(in_attribute))
    {
        throw ErrorException(DIAG_ATTRIBUTE_CANNOT_BE_SET_NOW, ODBC_COMPONENT_ID, u"AttrCantBeSetNow", -1, -1);
    }
    throw ErrorException(DIAG_FUNCTION_SEQUENCE_ERROR, ODBC_COMPONENT_ID, u"FuncSeqErr", -1, -1);
}

StatementStateResult StatementStateNeedData::Complete()
{
    const KindRow* kind = FindKind(m_kind);
    if (kind == nullptr)
    {
        return {nullptr, SQL_ERROR};
    }
    // Kinds entered from a cursor (4 to 6) go back to S7, S5 or S6 with SQL_SUCCESS.
    if (!kind->m_runsExecution)
    {
        return {MakeState(kind->m_completeState, m_statement), SQL_SUCCESS};
    }
    // Earlier records are cleared, so the diagnostics hold only what this execution posts.
    m_statement.GetDiagManager().Clear();
    const SQLRETURN result = GetExecutionContext().Execute();
    return {MakeExecutedState(), result};
}

StatementStateResult StatementStateNeedData::Fail(const char* in_class, const char* in_method)
{
    // The failure is posted first, then the execution is dropped, and the origin state comes back
    // with SQL_ERROR.
    PostFailure(in_class, in_method);
    GetExecutionContext().ResetAndCancel();
    std::unique_ptr<StatementState> next = MakeReturnState();
    return {std::move(next), SQL_ERROR};
}

} // namespace ODBC
} // namespace Orvik
