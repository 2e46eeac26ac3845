/*
 * Implements S5, where a cursor is open over the current result but no row has been fetched yet.
 * The constructor creates the cursor. Each fetch call builds the next state and hands it to the
 * shared cursor base, which returns that state along with the fetch's result.
 */
#include "ODBC/States/StatementState5.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Handles/Statement.h"
#include "ODBC/Queries/QueryManager.h"
#include "ODBC/States/StatementState6.h"
#include "ODBC/States/StatementState7.h"

#include <sqlext.h>

namespace Orvik {
namespace ODBC {

StatementState5::StatementState5(Statement& io_statement) : StatementStateCursor(io_statement)
{
    // A missing query manager is refused the same way as a manager with no current result, because
    // a cursor can only be made over an existing result.
    QueryManager* manager = io_statement.GetQueryManager();
    if (manager == nullptr || manager->GetCurrentResult() == nullptr)
    {
        throw ODBCInternalException(u"NoAvailableResultSet");
    }
    manager->CreateCursor();
}

StatementStateResult StatementState5::DoSQLExtendedFetch(SQLUSMALLINT in_orientation,
                                                         SQLLEN in_offset,
                                                         SQLULEN* out_rowCount,
                                                         SQLUSMALLINT* out_rowStatus)
{
    // S7 is built before the fetch so the base can return it whatever the fetch yields; only a
    // cancellation makes the base close the cursor instead.
    return ExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus,
                         std::make_unique<StatementState7>(m_statement));
}

StatementStateResult StatementState5::DoSQLFetch()
{
    return Fetch(SQL_FETCH_NEXT, 0, std::make_unique<StatementState6>(m_statement));
}

StatementStateResult StatementState5::DoSQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    return Fetch(in_orientation, in_offset, std::make_unique<StatementState6>(m_statement));
}

void StatementState5::DoSQLGetStmtAttrW(SQLINTEGER in_attribute,
                                        SQLPOINTER out_value,
                                        SQLINTEGER in_bufferLength,
                                        SQLINTEGER* out_stringLength)
{
    // Runs before the base, which would otherwise report the query manager's row number for
    // SQL_ATTR_ROW_NUMBER.
    RefuseRowNumber(in_attribute);
    StatementStateCursor::DoSQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
}

} // namespace ODBC
} // namespace Orvik
